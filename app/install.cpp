#include "app/install.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/mainwnd.h"
#include "app/setupstr.h"
#include "base/alloc.h"
#include "base/instance.h"
#include "dlgkit/filter.h"
#include "dlgkit/gauge.h"
#include "dlgkit/helpers.h"
#include "dlgkit/input.h"
#include "package/dirchain.h"
#include "package/extract.h"
#include "progman/group.h"
#include "win16/portable.h"

// The table points at the setup-string pointers rather than at the texts,
// so that it reads each string as it is after start-up has descrambled it.
#define ITEM_ENTRY(file, title) {&SetupStringTable.text[file], &SetupStringTable.text[title]}

static char kEmptyText[] = "";
static char* const kEmpty = kEmptyText;

const PROGMANITEMENTRY ProgmanItemTable[PROGMAN_MAX_ITEMS + 1] = {
    ITEM_ENTRY(S_ITEM1_FILE, S_ITEM1_TITLE),
    ITEM_ENTRY(S_ITEM2_FILE, S_ITEM2_TITLE),
    ITEM_ENTRY(S_ITEM3_FILE, S_ITEM3_TITLE),
    ITEM_ENTRY(S_ITEM4_FILE, S_ITEM4_TITLE),
    ITEM_ENTRY(S_ITEM5_FILE, S_ITEM5_TITLE),
    {&kEmpty, &kEmpty},
};

// The entry extraction was at when it stopped: the progress callback names
// each file before it is written.
static INSTANCE_DATA char CurrentEntry[PACKAGE_NAME_FIELD + 1];

// The directory the files were written to, as the DOS layer made it and
// reports it once it is current: each level as DOS cut it (C:\APPS\MARLINNO
// for C:\APPS\MARLINNOTEPAD) and a relative destination made absolute. The
// group's items name it.
static INSTANCE_DATA char InstalledDirectory[DOS_MAX_PATH];

INT16 AskDestination(HINSTANCE instance, HWND owner, LPSTR buffer) {
  INPUTDIALOGPARAMS params = INPUTDIALOGPARAMS();
  params.caption = InstallSettings.title;
  params.prompt = SETUP_STRING(S_PROMPT);
  params.labels = SETUP_STRING(S_BUTTONS);
  params.editStyle = ES_UPPERCASE;
  params.helpContext = NO_HELP_CONTEXT;
  params.validate = nullptr;
  params.user = 0;
  return InputDialog(instance, owner, &params, buffer);
}

namespace {

// The joined format, freed when ReportTooLong's frame goes, also when the
// environment ends the task inside the message box (a run that stops).
struct JoinedFormat {
  char* text;
  ~JoinedFormat() { std::free(text); }
};

}  // namespace

// Tells the user that the path entered does not fit a destination: the
// directory-creation message, with the product's note on the limit added.
static void ReportTooLong(LPCSTR entry) {
  LPCSTR format = SETUP_STRING(S_MSG_MKDIR);
  LPCSTR note = SETUP_STRING(S_NOTE_TOO_LONG);
  std::size_t size = std::strlen(format) + std::strlen(note) + 1;
  JoinedFormat withNote = {static_cast<char*>(AllocOrExit(std::uint16_t(size)))};
  std::strcpy(withNote.text, format);
  std::strcat(withNote.text, note);
  MessageBoxPrintf(InstallSettings.title, withNote.text, entry);
}

// Asks for the destination until the user confirms a path that can be
// created, or cancels. A path the user enters that is too long is refused
// with a message and offered again for correction. When the prompt cannot
// be shown, its default is tried once. TRUE when the destination exists.
static BOOL AskAndCreateDestination(HWND hwnd) {
  char entry[INPUT_TEXT_SIZE];
  BoundedCopy(entry, InstallSettings.destination, INPUT_TEXT_SIZE - 1);
  for (;;) {
    INT16 r = AskDestination(AppInstance, hwnd, entry);
    if (r == 0) return FALSE;
    if (std::strlen(entry) > DIRCHAIN_MAX_PATH) {
      ReportTooLong(entry);
      if (r < 0) return FALSE;
      continue;
    }
    std::strcpy(InstallSettings.destination, entry);
    if (CreateDirectoryChain(InstallSettings.destination) == 0) return TRUE;
    MessageBoxPrintf(InstallSettings.title, SETUP_STRING(S_MSG_MKDIR), InstallSettings.destination);
    // A prompt that cannot be shown cannot be answered differently.
    if (r < 0) return FALSE;
  }
}

// Makes the destination's drive (when it names one) and the destination
// itself current, so that extraction writes there.
static void MakeDestinationCurrent() {
  const char* d = InstallSettings.destination;
  if (std::isalpha(static_cast<unsigned char>(d[0])) && d[1] == ':')
    dos_chdrive(std::toupper(static_cast<unsigned char>(d[0])) - 'A' + 1);
  if (dos_chdir(d) != 0 || !dos_getcwd(InstalledDirectory, sizeof InstalledDirectory))
    BoundedCopy(InstalledDirectory, d, sizeof InstalledDirectory - 1);
  // The items add the separator themselves: a root ("C:\\") gives "C:".
  std::size_t n = std::strlen(InstalledDirectory);
  if (n == 3 && InstalledDirectory[1] == ':' && InstalledDirectory[2] == '\\')
    InstalledDirectory[2] = '\0';
}

INT16 InstallSequence(HWND hwnd) {
  if (!AskAndCreateDestination(hwnd)) return 0;
  UpdateWindow(hwnd);
  MakeDestinationCurrent();
  ModuleRelativePath(AppInstance, InstallSettings.packagePath, SETUP_STRING(S_PACKAGE_FILE));
  RunExtraction(hwnd);
  if (!InstallSettings.succeeded) return 1;

  SetWaitCursor();
  BuildProgmanItems(&ProgmanGroup, SETUP_STRING(S_GROUP), ProgmanItemTable, InstalledDirectory);
  // The message stays in front of the window a shell may open for the group.
  if (CreateProgmanGroup(AppInstance, &ProgmanGroup)) KeepInFrontOfShellGroup(SETUP_STRING(S_GROUP));
  SetArrowCursor();
  BringWindowToTop(hwnd);
  UpdateWindow(hwnd);
  MessageBoxPrintf(InstallSettings.title, SETUP_STRING(S_MSG_DONE));
  return 1;
}

INT16 RunExtraction(HWND owner) {
  GAUGEDIALOGPARAMS params = GAUGEDIALOGPARAMS();
  params.caption = InstallSettings.title;
  params.buttonLabel = SETUP_STRING(S_PROGRESS_BUTTON);
  params.work = ExtractWorkProc;
  params.cancel = nullptr;
  params.user = 0;
  params.staticStyle = SS_CENTER;
  return GaugeDialog(AppInstance, owner, &params);
}

// Shows a message about the file extraction stopped at, named by its path
// in the destination.
static void ReportEntryFile(LPCSTR format) {
  char file[DOS_MAX_PATH];
  const char* d = InstallSettings.destination;
  std::size_t n = std::strlen(d);
  const char* separator = n > 0 && (d[n - 1] == '\\' || d[n - 1] == '/' || d[n - 1] == ':') ? "" : "\\";
  // The destination (65 characters at most) and an 8.3 name always fit; a
  // path that did not would be shown cut rather than not at all.
  if (std::snprintf(file, sizeof file, "%s%s%s", d, separator, CurrentEntry) < 0) file[0] = '\0';
  MessageBoxPrintf(InstallSettings.title, format, file);
}

void ExtractWorkProc(DWORD) {
  InstallSettings.embedded =
      std::uint8_t(FindEmbeddedPackage(AppInstance, InstallSettings.packageOffset));
  if (InstallSettings.embedded)
    GetModuleFileName(AppInstance, InstallSettings.packagePath, sizeof InstallSettings.packagePath);

  CurrentEntry[0] = '\0';
  int result = PKG_NOFILE;
  int handle = dos_open_read(InstallSettings.packagePath);
  if (handle >= 0) {
    if (InstallSettings.embedded)
      dos_lseek(handle, long(InstallSettings.packageOffset), DOS_SEEK_SET);
    result = ExtractPackage(handle, SetupProductId, InstallSettings.packagePath, "",
                            InstallProgressProc, 0);
    dos_close(handle);
  }

  switch (result) {
    case PKG_OK:
      InstallSettings.succeeded = 1;
      break;
    case PKG_NOFILE:
      MessageBoxPrintf(InstallSettings.title, SETUP_STRING(S_MSG_OPEN), InstallSettings.packagePath);
      break;
    case PKG_WRITEERR:
      ReportEntryFile(SETUP_STRING(S_MSG_WRITE));
      break;
    case PKG_CREATEERR:
      ReportEntryFile(SETUP_STRING(S_MSG_CREATE));
      break;
    default:
      MessageBoxPrintf(InstallSettings.title, SETUP_STRING(S_MSG_EXTRACT),
                       InstallSettings.packagePath);
      break;
  }
}

std::uint16_t InstallProgressProc(const char* name, std::uint16_t index, std::uint16_t count,
                                  std::uint32_t) {
  BoundedCopy(CurrentEntry, name, PACKAGE_NAME_FIELD);
  GaugeSetLine1(SETUP_STRING(S_PROGRESS_LINE));
  GaugeSetLine2(name);
  GaugeSetMeter(WORD(index + 1), count);
  GaugePump();
  return 0;
}

void SetWaitCursor() { SetCursor(LoadCursor(0, IDC_WAIT)); }

void SetArrowCursor() { SetCursor(LoadCursor(0, IDC_ARROW)); }
