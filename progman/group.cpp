#include "progman/group.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "progman/ddeclient.h"
#include "win16/portable.h"

INSTANCE_DATA PROGMANGROUP ProgmanGroup;

void BuildProgmanItems(PROGMANGROUP FAR* group, LPCSTR groupName,
                       const PROGMANITEMENTRY FAR* table, LPCSTR directory) {
  // Only the pointer is kept, so the name must outlive the group.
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

BOOL QuoteProgmanArgument(LPSTR out, int size, LPCSTR text) {
  if (std::strchr(text, '"')) return FALSE;
  bool quote = std::strpbrk(text, ",()[] \t") != nullptr;
  // snprintf returns the length the whole text needs, so a cut shows as length >= size. A text of
  // 99 characters in quotes makes 101, which still fits PROGMAN_ARG_SIZE, 102.
  int length = std::snprintf(out, std::size_t(size), quote ? "\"%s\"" : "%s", text);
  return length >= 0 && length < size;
}

BOOL ProgmanExecute(HWND client, LPCSTR format, ...) {
  char command[PROGMAN_COMMAND_SIZE];
  std::va_list args;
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
  LRESULT result = SendMessage(client, WM_DDE_EXECUTE, 0, DdeExecuteParam(block));
  GlobalFree(block);
  return BOOL(LOWORD(result));
}

BOOL CreateProgmanGroup(HINSTANCE instance, const PROGMANGROUP FAR* group) {
  ATOM application = GlobalAddAtom("PROGMAN");
  ATOM topic = GlobalAddAtom("PROGMAN");
  HWND client = OpenDdeConversation(instance, application, topic);
  // The initiate is sent while the window is being created, so the atoms have done their work by
  // now.
  GlobalDeleteAtom(application);
  GlobalDeleteAtom(topic);
  if (!client) return FALSE;

  // Looked up only now, because opening the conversation may have started Program Manager.
  HWND progman = FindWindow("PROGMAN", nullptr);
  if (progman) {
    ShowWindow(progman, SW_RESTORE);
    EnableWindow(progman, FALSE);
  }
  // A destination may hold parentheses, a title blanks: such arguments go in
  // quotes, so that each stays one argument of the command.
  char name[PROGMAN_COMMAND_SIZE];
  BOOL result = QuoteProgmanArgument(name, sizeof name, group->groupName) &&
                ProgmanExecute(client, "[CreateGroup(%s)]", name);
  for (INT16 i = 0; i < group->itemCount && result == 1; ++i) {
    char commandLine[PROGMAN_ARG_SIZE], title[PROGMAN_ARG_SIZE];
    result = QuoteProgmanArgument(commandLine, sizeof commandLine, group->items[i].commandLine) &&
             QuoteProgmanArgument(title, sizeof title, group->items[i].title) &&
             ProgmanExecute(client, "[AddItem(%s,%s)]", commandLine, title);
  }
  DestroyWindow(client);
  if (progman && IsWindow(progman)) EnableWindow(progman, TRUE);
  return result;
}
