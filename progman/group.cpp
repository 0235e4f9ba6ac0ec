#include "progman/group.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "progman/ddeclient.h"

INSTANCE_DATA PROGMANGROUP ProgmanGroup;

void BuildProgmanItems(PROGMANGROUP FAR* group, LPCSTR groupName,
                       const PROGMANITEMENTRY FAR* table, LPCSTR directory) {
  group->groupName = groupName;
  INT16 n = 0;
  for (; n < PROGMAN_MAX_ITEMS; ++n) {
    LPCSTR file = *table[n].file;
    if (!file || !*file) break;
    std::snprintf(group->items[n].commandLine, PROGMAN_TEXT_SIZE, "%s\\%s", directory, file);
    std::snprintf(group->items[n].title, PROGMAN_TEXT_SIZE, "%s", *table[n].title);
  }
  group->itemCount = n;
}

BOOL ProgmanExecute(HWND client, LPCSTR format, ...) {
  char command[PROGMAN_COMMAND_SIZE];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(command, sizeof command, format, args);
  va_end(args);
  // A command cut to fit would be another command: it is not sent.
  if (length < 0 || length >= PROGMAN_COMMAND_SIZE) return FALSE;

  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(length) + 1);
  if (!block) return FALSE;
  char FAR* text = static_cast<char FAR*>(GlobalLock(block));
  std::memcpy(text, command, std::size_t(length) + 1);
  GlobalUnlock(block);
  LRESULT result = SendMessage(client, WM_DDE_EXECUTE, 0, MAKELPARAM(0, block));
  GlobalFree(block);
  return BOOL(LOWORD(result));
}

BOOL CreateProgmanGroup(HINSTANCE instance, const PROGMANGROUP FAR* group) {
  ATOM application = GlobalAddAtom("PROGMAN");
  ATOM topic = GlobalAddAtom("PROGMAN");
  HWND client = OpenDdeConversation(instance, application, topic);
  GlobalDeleteAtom(application);
  GlobalDeleteAtom(topic);
  if (!client) return FALSE;

  HWND progman = FindWindow("PROGMAN", nullptr);
  if (progman) {
    ShowWindow(progman, SW_RESTORE);
    EnableWindow(progman, FALSE);
  }
  BOOL result = ProgmanExecute(client, "[CreateGroup(%s)]", group->groupName);
  for (INT16 i = 0; i < group->itemCount && result == 1; ++i)
    result = ProgmanExecute(client, "[AddItem(%s,%s)]", group->items[i].commandLine,
                            group->items[i].title);
  DestroyWindow(client);
  if (progman && IsWindow(progman)) EnableWindow(progman, TRUE);
  return result;
}
