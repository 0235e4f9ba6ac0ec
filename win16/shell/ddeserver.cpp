// The stand-in's DDE server: application and topic PROGMAN. Each client's
// conversation has a hidden child window of the main window of its own,
// which answers the client's execute requests and its terminate.
#include <cstring>

#include "shell/progman.h"

namespace win16::shell {

namespace {

constexpr char kConversationClass[] = "ProgmanConversation";
constexpr char kName[] = "PROGMAN";

// The conversation window's extra word: its client's window.
constexpr int kClientWord = 0;

// True for a null atom (any name) or one naming PROGMAN.
bool Matches(ATOM atom) {
  if (atom == 0) return true;
  char name[64];
  GlobalGetAtomName(atom, name, sizeof name);
  return lstrcmpi(name, kName) == 0;
}

HWND ClientOf(HWND conversation) { return HWND(GetWindowWord(conversation, kClientWord)); }

// Runs the commands of an execute request: all of them, or none when one is
// malformed; a command that fails stops the rest. True when every command
// was carried out.
bool Execute(HWND conversation, HGLOBAL block) {
  const char* text = static_cast<const char*>(GlobalLock(block));
  if (!text) return false;
  DWORD size = GlobalSize(block);
  std::string commands(text, strnlen(text, size));
  GlobalUnlock(block);

  std::vector<Command> parsed;
  std::string error;
  bool ok = ParseCommands(commands, &parsed, &error);
  for (const Command& c : parsed) {
    if (!RunCommand(&TheStore, c, &error)) {
      ok = false;
      break;
    }
  }
  if (!ok) {
    std::string line = "PROGMAN: refused " + commands + ": " + error;
    OutputDebugString(line.c_str());
  }
  SyncGroupWindows(GetParent(conversation));
  return ok;
}

LRESULT CALLBACK ConversationProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DDE_EXECUTE: {
      if (HWND(wParam) != ClientOf(hwnd)) return 0;
      HGLOBAL block = HGLOBAL(HIWORD(lParam));
      WORD status = Execute(hwnd, block) ? DDE_FACK : 0;
      PostMessage(HWND(wParam), WM_DDE_ACK, WPARAM(hwnd), MAKELPARAM(status, block));
      return 0;
    }
    case WM_DDE_TERMINATE:
      if (HWND(wParam) != ClientOf(hwnd)) return 0;
      PostMessage(HWND(wParam), WM_DDE_TERMINATE, WPARAM(hwnd), 0);
      DestroyWindow(hwnd);
      return 0;
    case WM_DDE_ACK:
    case WM_DDE_DATA:
      // Nothing is ever asked of a client here; a stray answer carries
      // atoms the receiver deletes.
      if (message == WM_DDE_DATA && LOWORD(lParam)) GlobalFree(HGLOBAL(LOWORD(lParam)));
      if (HIWORD(lParam)) GlobalDeleteAtom(ATOM(HIWORD(lParam)));
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

ATOM RegisterConversationClass(HINSTANCE instance) {
  WNDCLASS wc = {};
  wc.lpfnWndProc = ConversationProc;
  wc.cbWndExtra = 2;
  wc.hInstance = instance;
  wc.lpszClassName = kConversationClass;
  return RegisterClass(&wc);
}

void UnregisterConversationClass(HINSTANCE instance) { UnregisterClass(kConversationClass, instance); }

void AnswerInitiate(HWND mainWindow, HWND client, LPARAM atoms) {
  if (!Matches(LOWORD(atoms)) || !Matches(HIWORD(atoms))) return;
  if (!IsWindow(client) || client == mainWindow) return;
  HINSTANCE instance = HINSTANCE(GetWindowWord(mainWindow, GWW_HINSTANCE));
  HWND conversation = CreateWindow(kConversationClass, "", WS_CHILD, 0, 0, 0, 0, mainWindow, 0,
                                   instance, nullptr);
  if (!conversation) return;
  SetWindowWord(conversation, kClientWord, WORD(client));
  ATOM application = GlobalAddAtom(kName);
  ATOM topic = GlobalAddAtom(kName);
  SendMessage(client, WM_DDE_ACK, WPARAM(conversation), MAKELPARAM(application, topic));
}

void EndConversations(HWND mainWindow) {
  for (HWND c = GetWindow(mainWindow, GW_CHILD); c;) {
    HWND next = GetWindow(c, GW_HWNDNEXT);
    HWND client = ClientOf(c);
    if (client) PostMessage(client, WM_DDE_TERMINATE, WPARAM(c), 0);
    DestroyWindow(c);
    c = next;
  }
}

}  // namespace win16::shell
