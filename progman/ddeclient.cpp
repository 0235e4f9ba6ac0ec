#include "progman/ddeclient.h"

#include "base/instance.h"
#include "win16/portable.h"

// The window's extra bytes: the server's window, 0 while none is stored.
#define GWW_SERVER 0

// The client window whose initiate is being broadcast. Acknowledgements of
// an initiate are sent while the broadcast runs; any other WM_DDE_ACK that
// reaches the window procedure is a late answer and is ignored.
static INSTANCE_DATA HWND Initiating = 0;

ATOM RegisterDdeClientClass(HINSTANCE instance) {
  WNDCLASS wc = WNDCLASS();
  wc.style = 0;
  wc.lpfnWndProc = INSPMWNDPROC;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = WINDOW_HWND_BYTES;
  wc.hInstance = instance;
  wc.lpszClassName = DDE_CLIENT_CLASS;
  return RegisterClass(&wc);
}

BOOL UnregisterDdeClientClass(HINSTANCE instance) {
  return UnregisterClass(DDE_CLIENT_CLASS, instance);
}

HWND OpenDdeConversation(HINSTANCE instance, ATOM application, ATOM topic) {
  LPARAM atoms = MAKELPARAM(application, topic);
  return CreateWindow(DDE_CLIENT_CLASS, "", 0, 0, 0, 0, 0, 0, 0, instance,
                      reinterpret_cast<void*>(atoms));
}

static HWND Server(HWND hwnd) { return GetWindowHwnd(hwnd, GWW_SERVER); }

// Sends the initiate to every top-level window; servers answer with
// WM_DDE_ACK while it runs.
static void BroadcastInitiate(HWND hwnd, LPARAM atoms) {
  HWND saved = Initiating;
  Initiating = hwnd;
  SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, WPARAM(hwnd), atoms);
  Initiating = saved;
}

// Opens the conversation while the window is created: a broadcast, and when
// nobody answers, the server's program is started and asked once more.
static LRESULT ClientNcCreate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  LRESULT created = DefWindowProc(hwnd, WM_NCCREATE, wParam, lParam);
  if (!created) return 0;
  const CREATESTRUCT FAR* cs = reinterpret_cast<const CREATESTRUCT FAR*>(lParam);
  LPARAM atoms = LPARAM(DWORD(reinterpret_cast<std::uintptr_t>(cs->lpCreateParams)));
  BroadcastInitiate(hwnd, atoms);
  if (Server(hwnd)) return created;

  char program[100];
  GlobalGetAtomName(LOWORD(atoms), program, sizeof program);
  WinExec(program, SW_RESTORE);
  BroadcastInitiate(hwnd, atoms);
  if (Server(hwnd)) return created;

  DefWindowProc(hwnd, WM_NCDESTROY, 0, 0);
  return 0;
}

// An answer to the initiate: the first server becomes the partner, every
// later one is told at once to end its conversation. The atoms the answer
// carries are the receiver's to delete.
static void ClientAck(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (hwnd != Initiating) return;
  HWND sender = HWND(wParam);
  if (!Server(hwnd))
    SetWindowHwnd(hwnd, GWW_SERVER, sender);
  else
    PostMessage(sender, WM_DDE_TERMINATE, WPARAM(hwnd), 0);
  if (LOWORD(lParam)) GlobalDeleteAtom(LOWORD(lParam));
  if (HIWORD(lParam)) GlobalDeleteAtom(HIWORD(lParam));
}

// The partner ends the conversation: answer, and forget it. A terminate
// from another window (a server told to leave, answering) changes nothing.
static void ClientTerminate(HWND hwnd, WPARAM wParam) {
  HWND server = Server(hwnd);
  if (!server || HWND(wParam) != server) return;
  PostMessage(server, WM_DDE_TERMINATE, WPARAM(hwnd), 0);
  SetWindowHwnd(hwnd, GWW_SERVER, 0);
}

// Forwards an execute request and waits for the server's acknowledgement,
// taking only this window's WM_DDE_ACK and WM_DDE_TERMINATE from the queue.
// A server that ends the conversation meanwhile, or does not answer within
// the time limit, has refused; the conversation is then over.
static LRESULT ClientExecute(HWND hwnd, LPARAM lParam) {
  HWND server = Server(hwnd);
  if (!server) return 0;
  if (!PostMessage(server, WM_DDE_EXECUTE, WPARAM(hwnd), lParam)) return 0;
  DWORD deadline = GetTickCount() + DDE_EXECUTE_TIMEOUT;
  MSG msg;
  for (;;) {
    if (PeekMessage(&msg, hwnd, WM_DDE_ACK, WM_DDE_ACK, PM_REMOVE | PM_NOYIELD)) {
      WORD status = DdeTakeAckStatus(msg.lParam);
      if (HWND(msg.wParam) == server) return (status & DDE_FACK) ? 1 : 0;
      continue;  // not from our partner
    }
    if (PeekMessage(&msg, hwnd, WM_DDE_TERMINATE, WM_DDE_TERMINATE, PM_REMOVE)) {
      ClientTerminate(hwnd, msg.wParam);
      if (!Server(hwnd)) return 0;
      continue;
    }
    if (GetTickCount() - deadline < 0x80000000u) break;
  }
  // No answer in time: end the conversation rather than take a late
  // acknowledgement for the next request's.
  PostMessage(server, WM_DDE_TERMINATE, WPARAM(hwnd), 0);
  SetWindowHwnd(hwnd, GWW_SERVER, 0);
  return 0;
}

// Data from anyone but the partner is released.
static void ClientData(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (HWND(wParam) == Server(hwnd)) return;
  HGLOBAL data;
  ATOM item;
  DdeTakeData(lParam, &data, &item);
  if (data) GlobalFree(data);
  if (item) GlobalDeleteAtom(item);
}

// Ends the conversation on the way out: the terminate, and a wait of at
// most DDE_TERMINATE_TIMEOUT for the server's answer. Nothing is sent when
// the server has already ended it.
static void ClientDestroy(HWND hwnd) {
  HWND server = Server(hwnd);
  if (!server) return;
  PostMessage(server, WM_DDE_TERMINATE, WPARAM(hwnd), 0);
  SetWindowHwnd(hwnd, GWW_SERVER, 0);
  DWORD deadline = GetTickCount() + DDE_TERMINATE_TIMEOUT;
  MSG msg;
  for (;;) {
    if (PeekMessage(&msg, hwnd, WM_DDE_TERMINATE, WM_DDE_TERMINATE, PM_REMOVE) &&
        HWND(msg.wParam) == server)
      break;
    if (GetTickCount() - deadline < 0x80000000u) break;
  }
}

LRESULT CALLBACK INSPMWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      return ClientNcCreate(hwnd, wParam, lParam);
    case WM_DDE_ACK:
      ClientAck(hwnd, wParam, lParam);
      return 0;
    case WM_DDE_EXECUTE:
      return ClientExecute(hwnd, lParam);
    case WM_DDE_DATA:
      ClientData(hwnd, wParam, lParam);
      return 0;
    case WM_DDE_TERMINATE:
      ClientTerminate(hwnd, wParam);
      return 0;
    case WM_DESTROY:
      ClientDestroy(hwnd);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}
