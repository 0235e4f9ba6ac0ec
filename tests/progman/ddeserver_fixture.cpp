/*
 * Plays DDE servers for the client tests, each a task with one window whose messages are
 * dispatched through w16test's log. RegisterServer resets a server's state, installs the handlers
 * for initiate, execute and terminate, and registers the module that creates the window when
 * started. The handlers find their server by its window in the shared map, record what arrived and
 * answer as its behaviour says. A server must be registered before it is started, and
 * WaitForServer then gives its task time to create the window.
 */
#include "ddeserver_fixture.h"
#include "win16/module.h"

namespace ddetest {

namespace {

// Null for a window not yet stored in the map, as during its creation; the handlers then do
// nothing.
ServerState* StateOf(HWND hwnd) {
  for (auto& [name, s] : Servers()) {
    if (s.window == hwnd) return &s;
  }
  return nullptr;
}

bool NamesApplication(ATOM atom, const std::string& name) {
  char buf[100];
  GlobalGetAtomName(atom, buf, sizeof buf);
  return lstrcmpi(buf, name.c_str()) == 0;
}

LRESULT OnInitiate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  ServerState* s = StateOf(hwnd);
  if (!s || !NamesApplication(LOWORD(lParam), s->behaviour.application)) return 0;
  s->client = HWND(wParam);
  ATOM a = GlobalAddAtom(s->behaviour.application.c_str());
  ATOM t = GlobalAddAtom("TOPIC");
  SendMessage(HWND(wParam), WM_DDE_ACK, WPARAM(hwnd), MAKELPARAM(a, t));
  return 0;
}

LRESULT OnExecute(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  ServerState* s = StateOf(hwnd);
  if (!s) return 0;
  HGLOBAL block = HGLOBAL(HIWORD(lParam));
  const char* text = static_cast<const char*>(GlobalLock(block));
  s->commands.push_back(text ? text : "(no block)");
  s->enabledAtExecute.push_back(IsWindowEnabled(hwnd) != FALSE);
  GlobalUnlock(block);
  // n counts executes from 0 and picks the entry of ackStatus; past the end of that list the
  // answer is DDE_FACK.
  int n = s->executes++;
  if (s->behaviour.terminateOnExecute) {
    PostMessage(HWND(wParam), WM_DDE_TERMINATE, WPARAM(hwnd), 0);
    return 0;
  }
  if (s->behaviour.silentOnExecute) return 0;
  WORD status = std::size_t(n) < s->behaviour.ackStatus.size() ? s->behaviour.ackStatus[std::size_t(n)] : WORD(DDE_FACK);
  // The block goes back in the high word and is not freed here, since the sender of the request
  // frees it.
  PostMessage(HWND(wParam), WM_DDE_ACK, WPARAM(hwnd), MAKELPARAM(status, block));
  return 0;
}

LRESULT OnTerminate(HWND hwnd, WPARAM wParam, LPARAM) {
  ServerState* s = StateOf(hwnd);
  if (!s) return 0;
  ++s->terminates;
  if (s->behaviour.answerTerminate) PostMessage(HWND(wParam), WM_DDE_TERMINATE, WPARAM(hwnd), 0);
  return 0;
}

}  // namespace

std::map<std::string, ServerState>& Servers() {
  static std::map<std::string, ServerState> servers;
  return servers;
}

void RegisterServer(const std::string& module, const Behaviour& behaviour) {
  Servers()[module] = ServerState();
  Servers()[module].behaviour = behaviour;
  w16test::Handlers()[WM_DDE_INITIATE] = OnInitiate;
  w16test::Handlers()[WM_DDE_EXECUTE] = OnExecute;
  w16test::Handlers()[WM_DDE_TERMINATE] = OnTerminate;
  Win16RegisterModuleFn(module.c_str(), [module](HINSTANCE hinst, HINSTANCE, LPSTR, int show) -> int {
    ServerState& s = Servers()[module];
    s.shownWith = show;
    w16test::RegisterLogged(hinst, s.behaviour.windowClass.c_str());
    s.window = CreateWindow(s.behaviour.windowClass.c_str(), module.c_str(), WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, hinst, nullptr);
    w16test::MessageLog::Get().Name(s.window, module);
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) w16test::MessageLog::Get().Dispatch(&m);
    return 0;
  });
}

HWND WaitForServer(const std::string& module) {
  // Each Yield lets the server's task run; after 1000 without a window the result is 0.
  for (int i = 0; i < 1000 && !Servers()[module].window; ++i) Yield();
  return Servers()[module].window;
}

}  // namespace ddetest
