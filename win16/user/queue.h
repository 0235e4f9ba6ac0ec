// USER's internal interfaces between its files: message delivery and
// waiting, the system input queue, update regions, positions, classes and
// the task-end and reset steps.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "kernel/task.h"
#include "user/window.h"

namespace win16 {

// A message sent from one task to a window of another, until answered.
struct SentMessage {
  Task* sender = nullptr;
  HWND hwnd = 0;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;
};

// USER's state of a task, reached through Task::user.
struct TaskUserState {
  std::deque<MSG> posted;
  std::deque<SentMessage*> sentIn;        // sent to this task, not yet served
  std::vector<SentMessage*> serving;      // being served, innermost last
  bool quit = false;
  int quitCode = 0;
  DWORD lastTime = 0;                     // GetMessageTime
  DWORD lastPos = 0;                      // GetMessagePos
  UINT changedBits = 0;                   // QS_ bits new since GetQueueStatus
  std::vector<HOOKPROC> msgFilterHooks;   // WH_MSGFILTER chain, first first
  HWND waitHwnd = 0;                      // the window of its last wait, for the stall report
  // A window of the task may need painting: set whenever one of its windows
  // is woken for anything, cleared when a search for WM_PAINT finds none,
  // so that an empty queue is not searched window by window on every poll.
  bool paintMaybe = true;
  // How many of its windows have an update region or a frame to paint,
  // shown or not: 0 means no search for WM_PAINT can find anything.
  int paintCount = 0;
};

// --- message.cpp
// Waits, serving messages sent to this task, until pred() holds. On the host
// thread (no task) it only checks pred once.
void UserWaitUntil(const char* what, HWND hwnd, const std::function<bool()>& pred,
                   bool waitsForInput = false);
// Serves one message sent to the task by another task; false when none.
bool ServeOneSent(Task* self);
// Calls the window procedure of w on this thread.
LRESULT CallProc(Window* w, UINT msg, WPARAM wParam, LPARAM lParam);
// Answers every message sent to a task that ends, with 0.
void AnswerPendingSends(Task* t);
// Whether a message matches a GetMessage filter.
bool FilterMatches(HWND msgHwnd, UINT message, HWND hwnd, UINT min, UINT max);
// Wakes the task that serves the window (new message, paint or input).
void WakeWindowTask(const Window* w);

// --- input.cpp
// The message of the system queue's first event, when it is for this task
// and passes the filter; removes it with remove.
bool InputPeek(Task* self, HWND hwnd, UINT min, UINT max, bool remove, MSG* out);
// Whether the first input event is for this task.
bool InputWaitingFor(Task* self);
// A window goes: focus, activation and capture let go of it; quiet: without
// messages (the environment ends the task).
void InputWindowGoing(Window* w, bool quiet = false);
// A top-level window was hidden or disabled: activation moves on.
void InputWindowHidden(Window* w);
// Activates a top-level window (nullptr: none), sending the activation
// messages; how is WA_ACTIVE or WA_CLICKACTIVE.
void ActivateWindow(Window* w, int how);
void InputReset();
HWND ActiveWindowHandle();
HWND FocusHandle();

// --- paint.cpp
// A WM_PAINT for the first window of the task that needs painting.
bool PaintPeek(Task* self, HWND hwnd, UINT min, UINT max, MSG* out);
// Screen area that came into view: the windows there (and the desktop) must
// paint it.
void ExposeScreen(const RECT& area);
// The whole window and its children need painting.
void InvalidateWhole(Window* w);
// Screen area where a window (or a child of it) came into view: it paints
// what of the area it shows, frame and client.
void ExposeWindowArea(Window* w, const Region& area);
// A window came into view without being painted: what it and its children
// had to paint before is looked for again, by every task.
void PaintMaybeAnywhere();
// Every window record went at once (a reset): nothing is left to paint.
void PaintReset();
bool NeedsPaint(const Window* w);

// --- windc.cpp
// DefWindowProc's drawing work: WM_PAINT (BeginPaint, EndPaint), WM_NCPAINT,
// WM_ERASEBKGND (the class brush), WM_ICONERASEBKGND, WM_CTLCOLOR (system
// colours and brush), and for WM_NCACTIVATE and WM_SETTEXT the caption drawn
// again at once. Returns true when it handled the message, with the result
// in *result (ignored for WM_NCACTIVATE and WM_SETTEXT, whose results
// DefWindowProc gives). Called after DefWindowProc has done its own part of
// the message (the text set).
bool DefPaint(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
// Part of the desktop (screen coordinates) came into view: it shows the
// background colour.
void DesktopExposed(const Region& area);
// A window is about to go: its device contexts go, and its caption state.
void PaintWindowGone(HWND hwnd);

// --- metrics.cpp
// A solid brush of a system colour (COLOR_*), made once and never deleted;
// 0 for an index that names no colour.
HBRUSH SysColorBrush(int index);
// The brush a window class names: a brush handle, or a system colour
// index + 1 as Windows allows for class backgrounds.
HBRUSH ClassBrush(HBRUSH brush);

// --- winpos.cpp
// Sets a window's rectangles from a window rectangle in screen coordinates,
// computing the client rectangle with WM_NCCALCSIZE; children move along.
void PlaceWindow(Window* w, const RECT& screenRect, bool sendCalcSize);
// The window rectangle in its parent's client coordinates.
RECT RectInParent(const Window* w);
// Moves a top-level window to the top of the z-order with its owned windows
// above it; a child to the top of its siblings.
void RaiseWindow(Window* w);
// Frame thickness of a window's frame kind.
int FrameWidth(FrameKind k);
int FrameHeight(FrameKind k);
// The default client rectangle for a window rectangle and styles.
RECT DefaultClientRect(const RECT& windowRect, DWORD style, DWORD exStyle, bool minimized);
// The default hit test of a screen point.
LRESULT DefaultHitTest(Window* w, int x, int y);
void DefaultMinMaxInfo(Window* w, MINMAXINFO* mmi);
int ScreenWidth();
int ScreenHeight();
void ScreenReset();

// --- class.cpp
WindowClass* FindClass(LPCSTR name, HINSTANCE hInstance);
// A window of the class goes; frees an orphaned class with its last window.
void ClassWindowGone(WindowClass* cls);
// The task ends: its classes pass to another instance of its module, or are
// removed (and were left behind); orphaned when windows still use them.
void ClassTaskEnding(Task* t);
void ClassTaskEnded(Task* t);
void ClassReset();

// --- window.cpp
// Destroys a window and its children; callProcs false: without messages.
void DestroyWindowTree(Window* w, bool callProcs);
void WindowReset();
// Every window, in tree order (parents before children, topmost first).
std::vector<Window*> AllWindows();

// --- hook.cpp
void HookTaskEnded(Task* t);
void HookReset();

// --- stall.cpp
// For the stall report: " at window \"Caption\" (class NAME)" or " with no
// window".
std::string DescribeWait(Task* t);

// --- cursor.cpp
void CursorReset();

}  // namespace win16
