// The Program Manager group of the installed programs: one named group with
// one item per configured program (at most five), made through a DDE
// conversation with Program Manager. The caller names the group and hands
// over the table of its programs.
#pragma once

#include "base/instance.h"
#include "win16/windows.h"

#define PROGMAN_MAX_ITEMS 5
#define PROGMAN_TEXT_SIZE 100  // an item's command line or title, with its NUL
// A command argument as sent: a full text field, in quotes when it needs them.
#define PROGMAN_ARG_SIZE (PROGMAN_TEXT_SIZE + 2)
// An execute command, with its NUL: "[AddItem(", two full quoted fields, ","
// and ")]" fit, so every command line the prompt accepts and every title
// reaches Program Manager whole.
#define PROGMAN_COMMAND_SIZE (12 + 2 * (PROGMAN_ARG_SIZE - 1) + 1)

// The programs' file names and titles, in pairs; the first empty file name
// ends the table, and a table of the most items ends with an empty pair.
// Each field points at the string's pointer rather than at the text, so a
// table made before its strings are ready reads them as they are when the
// group is built.
struct PROGMANITEMENTRY {
  char* const FAR* file;
  char* const FAR* title;
};

struct PROGMANITEM {
  char commandLine[PROGMAN_TEXT_SIZE];
  char title[PROGMAN_TEXT_SIZE];
};

struct PROGMANGROUP {
  LPCSTR groupName;
  PROGMANITEM items[PROGMAN_MAX_ITEMS];
  INT16 itemCount;
};

// The installer's group, filled once after a successful extraction.
extern INSTANCE_DATA PROGMANGROUP ProgmanGroup;

// Fills the group: its name, and from the item table each command line as
// the directory, one backslash and the file name (cut to 99 characters) and
// each title as the item's title.
void BuildProgmanItems(PROGMANGROUP FAR* group, LPCSTR groupName,
                       const PROGMANITEMENTRY FAR* table, LPCSTR directory);

// Makes the group and its items in Program Manager (started when it does
// not run), its window disabled meanwhile. 1 when the group and every item
// were acknowledged, 0 when no conversation was opened or a command was
// refused (the commands after it are not sent).
BOOL CreateProgmanGroup(HINSTANCE instance, const PROGMANGROUP FAR* group);

// Copies one command argument into a buffer of size bytes, in double quotes
// when it holds a character the command syntax reserves (, ( ) [ ] or a
// blank), as it is otherwise. 0 when it does not fit or holds a double quote,
// which no argument can carry.
BOOL QuoteProgmanArgument(LPSTR out, int size, LPCSTR text);

// Formats one command printf-style and sends it as an execute request
// through the client window. 1 when it was acknowledged positively; 0 when
// it was refused, or could not be sent: a command that does not fit the
// buffer
// or a block that cannot be allocated.
BOOL ProgmanExecute(HWND client, LPCSTR format, ...);
