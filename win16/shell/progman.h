// The Program Manager stand-in's parts: the command language of its DDE
// execute requests, the groups it keeps on disk, and its windows.
#pragma once

#include <string>
#include <vector>

#include "win16/windows.h"

namespace win16::shell {

// ---------------------------------------------------------------------------
// Commands: "[Name(arg,arg,...)]", several in one text, arguments quoted
// ("a, b") or not (blanks around them dropped).

struct Command {
  std::string name;               // as written
  std::vector<std::string> args;  // without quotes
};

// Parses every command of an execute request and checks each one's name and
// arguments. On an error returns false with a message naming what is wrong,
// and nothing is to be run.
bool ParseCommands(const std::string& text, std::vector<Command>* commands, std::string* error);

// ---------------------------------------------------------------------------
// Groups, kept in the Windows directory: PROGMAN.INI lists the group files
// in its [Groups] section, and each group file holds one group (see
// docs/progman.md for the format).

struct Item {
  std::string title;
  std::string command;
  std::string directory;
  std::string iconPath;
  int iconIndex = 0;
};

struct Group {
  std::string name;
  std::string file;     // its DOS path
  int showCommand = 1;  // SW_ value of the last ShowGroup
  std::vector<Item> items;
};

struct Store {
  std::string windowsDir = "C:\\WINDOWS";
  std::vector<Group> groups;
  int current = -1;  // the group AddItem and DeleteItem work on
  // Lines of PROGMAN.INI outside its [Groups] section, kept as read.
  std::vector<std::string> otherIniLines;
};

// Reads PROGMAN.INI and the group files it lists; a file that cannot be read
// is left out. False when PROGMAN.INI exists but cannot be read.
bool LoadStore(Store* store);
// Runs one parsed command; false, with the reason, when it fails (the store
// keeps what earlier commands did).
bool RunCommand(Store* store, const Command& command, std::string* error);
// The group of this name (without regard to case), or -1.
int FindGroup(const Store& store, const std::string& name);

// The text of a group file and of PROGMAN.INI, and their reading.
std::string GroupFileText(const Group& group);
bool ParseGroupFile(const std::string& text, Group* group);
std::string IniText(const Store& store);

// ---------------------------------------------------------------------------
// Windows of the stand-in.

#define PROGMAN_CLASS "PROGMAN"
#define PROGMAN_TITLE "Program Manager"

// The task's store, read at start.
extern Store TheStore;

// The group windows inside the main window (groupwnd.cpp).
#define PROGMAN_GROUP_CLASS "PMGroup"
constexpr int kProgmanIconSpacing = 77;  // the width of an item's cell
constexpr int kProgmanIconTop = 6;       // the icon's place below the cell's top
ATOM RegisterGroupClass(HINSTANCE instance);
void UnregisterGroupClass(HINSTANCE instance);
// Makes the group windows match the store: one for each group (a new one
// cascades from the top left), none for a group that is gone, each
// repainted; the window of the group the commands last worked on becomes
// the active group.
void SyncGroupWindows(HWND mainWindow);
// The active group window, shown with an active caption while the main
// window is active, and its change.
HWND ActiveGroupWindow(HWND mainWindow);
void ActivateGroupWindow(HWND mainWindow, HWND group);
// Draws a group window's caption active or not (WM_NCACTIVATE).
void ShowGroupCaption(HWND group, bool active);

LRESULT CALLBACK ProgmanWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Registers the class of the conversation windows (one per client).
ATOM RegisterConversationClass(HINSTANCE instance);
void UnregisterConversationClass(HINSTANCE instance);
// Answers an initiate sent to the main window: a conversation window for
// the client when the application and topic are PROGMAN (or left open).
void AnswerInitiate(HWND mainWindow, HWND client, LPARAM atoms);
// Ends every open conversation (the stand-in is closing).
void EndConversations(HWND mainWindow);

}  // namespace win16::shell
