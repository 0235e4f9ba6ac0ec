// Procedure instances. A procedure needs no binding to its data here, so
// MakeProcInstance hands back the procedure itself; every one handed out is
// recorded for its task until FreeProcInstance.
#include <cstdio>

#include "kernel/task.h"
#include "win16/accounting.h"

namespace win16 {

void ProcInstanceTaskEnded(Task* t) {
  for (auto& [proc, n] : t->procInstances) Account(t, WIN16_RES_PROC_INSTANCES, -n);
  t->procInstances.clear();
}

}  // namespace win16

using namespace win16;

FARPROC WINAPI MakeProcInstance(FARPROC lpProc, HINSTANCE hInstance) {
  if (!lpProc) return nullptr;
  Task* t = CurrentTask();
  if (hInstance && !InstanceExists(hInstance)) {
    std::fprintf(stderr, "win16: MakeProcInstance for an unknown instance %04X\n", unsigned(hInstance));
    return nullptr;
  }
  if (t) {
    ++t->procInstances[lpProc];
    Account(t, WIN16_RES_PROC_INSTANCES, 1);
  }
  return lpProc;
}

void WINAPI FreeProcInstance(FARPROC lpProc) {
  Task* t = CurrentTask();
  if (!t || !lpProc) return;
  auto it = t->procInstances.find(lpProc);
  if (it == t->procInstances.end()) {
    std::fprintf(stderr, "win16: FreeProcInstance of a procedure instance not handed out\n");
    return;
  }
  if (--it->second == 0) t->procInstances.erase(it);
  Account(t, WIN16_RES_PROC_INSTANCES, -1);
}
