// The 16-bit hook calls over SetWindowsHookEx. The hooks this program set
// are kept in the order they were set, so that SetWindowsHook can answer
// with the one that was first before and UnhookWindowsHook finds the
// system's handle of a procedure.
#include "win16/user.h"

namespace {

struct HookRecord {
  int id;
  HOOKPROC proc;
  HHOOK handle;
};

#define MAX_HOOKS 32
thread_local HookRecord Hooks[MAX_HOOKS];
thread_local int HookCount = 0;

}  // namespace

HOOKPROC SetWindowsHook(int idHook, HOOKPROC hkprc) {
  if (HookCount == MAX_HOOKS) return nullptr;
  HHOOK handle = SetWindowsHookExA(idHook, hkprc, nullptr, GetCurrentThreadId());
  if (!handle) return nullptr;
  HOOKPROC previous = nullptr;
  for (int i = HookCount - 1; i >= 0; --i) {
    if (Hooks[i].id == idHook) {
      previous = Hooks[i].proc;
      break;
    }
  }
  Hooks[HookCount++] = HookRecord{idHook, hkprc, handle};
  return previous;
}

BOOL PortUnhookWindowsHook(int idHook, HOOKPROC hkprc) {
  for (int i = HookCount - 1; i >= 0; --i) {
    if (Hooks[i].id != idHook || Hooks[i].proc != hkprc) continue;
    BOOL done = UnhookWindowsHookEx(Hooks[i].handle);
    for (int j = i; j + 1 < HookCount; ++j) Hooks[j] = Hooks[j + 1];
    --HookCount;
    return done;
  }
  return FALSE;
}

LRESULT DefHookProc(int code, WPARAM wParam, LPARAM lParam, HOOKPROC* lplpfnNextHook) {
  if (!lplpfnNextHook || !*lplpfnNextHook) return 0;
  // The system follows its own chain from the hook that runs.
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
