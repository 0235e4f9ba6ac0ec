#include "dlgkit/filter.h"

#include "base/alloc.h"

INSTANCE_DATA FILTERFRAME FAR* CurrentFilterFrame = nullptr;
INSTANCE_DATA char HelpFileName[HELP_FILE_NAME_SIZE];

// How many calls of the filter are under way. A filtered dialog opened
// inside another installs the filter a second time, and the inner call
// reaches the outer one through its previous-hook field: the outer call then
// only passes the message on, through the enclosing run's own frame, so a
// key is acted on once.
static INSTANCE_DATA int FilterCallsActive = 0;

void SetHelpFileName(LPCSTR name) {
  BoundedCopy(HelpFileName, name ? name : "", HELP_FILE_NAME_SIZE - 1);
}

// Passes the message to the next hook of the frame's run.
static LRESULT PassOn(FILTERFRAME FAR* frame, int code, WPARAM wParam, LPARAM lParam) {
  ++FilterCallsActive;
  LRESULT r = DefHookProc(code, wParam, lParam, &frame->previousHook);
  --FilterCallsActive;
  return r;
}

// The frame of the run whose hook this call is: the innermost for the
// first call, the enclosing ones for calls reached through the chain.
static FILTERFRAME FAR* FrameOfThisCall() {
  FILTERFRAME FAR* frame = CurrentFilterFrame;
  for (int i = 0; i < FilterCallsActive && frame; ++i) frame = frame->previous;
  return frame;
}

LRESULT CALLBACK ZWINHLPDEFFILTER(int code, WPARAM wParam, LPARAM lParam) {
  FILTERFRAME FAR* frame = FrameOfThisCall();
  if (!frame) return 0;
  LRESULT result = 0;
  bool passOn = true;
  const MSG FAR* msg = reinterpret_cast<const MSG FAR*>(lParam);
  if (FilterCallsActive == 0 && code == MSGF_DIALOGBOX && msg && msg->message == WM_KEYDOWN) {
    if (msg->wParam == VK_F1 && frame->helpContext != NO_HELP_CONTEXT) {
      ShowHelp(frame->owner, frame->helpContext);
      result = 1;
      passOn = false;
    } else if (frame->notifyMessage >= WM_USER) {
      PostMessage(msg->hwnd, frame->notifyMessage, msg->wParam, 0);
    }
  }
  if (code < 0) return PassOn(frame, code, wParam, lParam);
  if (passOn && frame->previousHook) return PassOn(frame, code, wParam, lParam);
  return result;
}

BOOL ShowHelp(HWND hwnd, INT16 command) {
  switch (command) {
    case SHOWHELP_INDEX:
      return WinHelp(hwnd, HelpFileName, HELP_INDEX, 0);
    case SHOWHELP_HELPONHELP:
      return WinHelp(hwnd, HelpFileName, HELP_HELPONHELP, 0);
    default:
      return WinHelp(hwnd, HelpFileName, HELP_CONTEXT, DWORD(LONG(command)));
  }
}
