/*
 * Runs a dialog template modally through a procedure instance that is freed once the dialog has
 * ended, optionally with a message filter hooked in around it.
 */
#include "dlgkit/runner.h"

#include "dlgkit/filter.h"

INT16 RunDialogWithFilter(HINSTANCE instance, HGLOBAL hTemplate, HWND owner, FARPROC dialogProc,
                          INT16 helpContext) {
  FILTERFRAME frame;
  frame.helpContext = helpContext;
  frame.owner = owner;
  frame.filterProc = reinterpret_cast<FARPROC>(ZWINHLPDEFFILTER);
  frame.previousHook = nullptr;
  frame.notifyMessage = FILTER_NOTIFY_MESSAGE;
  frame.previous = CurrentFilterFrame;
  // The frame lives on this stack and is linked in before the hook is set. It is unlinked only
  // after the hook is gone, and its previous link restores the outer frame when dialogs nest.
  CurrentFilterFrame = &frame;

  HOOKPROC filter = reinterpret_cast<HOOKPROC>(MakeProcInstance(frame.filterProc, instance));
  frame.previousHook = SetWindowsHook(WH_MSGFILTER, filter);
  FARPROC proc = MakeProcInstance(dialogProc, instance);
  int result = DialogBoxIndirect(instance, hTemplate, owner, reinterpret_cast<DLGPROC>(proc));
  FreeProcInstance(proc);
  // The hook is identified by the instance address, so it must be removed before that instance is
  // freed.
  UnhookWindowsHook(WH_MSGFILTER, filter);
  FreeProcInstance(reinterpret_cast<FARPROC>(filter));
  CurrentFilterFrame = frame.previous;
  return INT16(result);
}

INT16 RunDialog(HINSTANCE instance, HGLOBAL hTemplate, HWND owner, FARPROC dialogProc) {
  FARPROC proc = MakeProcInstance(dialogProc, instance);
  int result = DialogBoxIndirect(instance, hTemplate, owner, reinterpret_cast<DLGPROC>(proc));
  FreeProcInstance(proc);
  return INT16(result);
}
