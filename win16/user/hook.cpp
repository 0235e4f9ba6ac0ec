// Hooks: the calling task's WH_MSGFILTER chain and the system's
// WH_SYSMSGFILTER chain. SetWindowsHook puts a hook in front and returns the
// hook that was first; DefHookProc calls the one after the hook that runs.
#include <algorithm>
#include <cstdio>

#include "user/queue.h"
#include "win16/accounting.h"

namespace win16 {

namespace {

// Runs message filters over two chains, one kept in each task's user state and one shared by all
// tasks in gSysChain. CallMsgFilter starts the front hook of a chain through CallAt, which notes
// the chain and position in tCalls. A hook that calls DefHookProc is passed on to the next
// position from that note. Installing, removing and task end each pair the chain change with an
// Account call for the task concerned.
struct SysHook {
  HOOKPROC proc;
  HTASK task;
};
std::vector<SysHook> gSysChain;

// Which chain and position each running hook call is at, per task.
struct HookCall {
  int idHook;
  std::size_t index;
};
// A stack, because a hook may start another filter run before it returns; the back entry is the
// innermost call.
thread_local std::vector<HookCall> tCalls;

// Returns a copy, so a hook that installs or removes hooks while it runs does not disturb the
// vector being called from.
std::vector<HOOKPROC> ChainOf(int idHook) {
  std::vector<HOOKPROC> chain;
  if (idHook == WH_MSGFILTER) {
    Task* t = CurrentTask();
    if (t) chain = t->user->msgFilterHooks;
  } else if (idHook == WH_SYSMSGFILTER) {
    for (const SysHook& h : gSysChain) chain.push_back(h.proc);
  }
  return chain;
}

LRESULT CallAt(int idHook, std::size_t index, int code, WPARAM wParam, LPARAM lParam) {
  std::vector<HOOKPROC> chain = ChainOf(idHook);
  // Ends the chain: with two hooks, DefHookProc from index 1 asks for index 2 and gets 0.
  if (index >= chain.size()) return 0;
  tCalls.push_back(HookCall{idHook, index});
  LRESULT r = chain[index](code, wParam, lParam);
  tCalls.pop_back();
  return r;
}

}  // namespace

void HookTaskEnded(Task* t) {
  // The size must be read before the clear, and made an int before it is negated because size() is
  // unsigned: three hooks give -3.
  Account(t, WIN16_RES_HOOKS, -int(t->user->msgFilterHooks.size()));
  t->user->msgFilterHooks.clear();
  for (auto it = gSysChain.begin(); it != gSysChain.end();) {
    if (it->task == t->htask) {
      Account(t, WIN16_RES_HOOKS, -1);
      it = gSysChain.erase(it);
    } else {
      ++it;
    }
  }
}

void HookReset() { gSysChain.clear(); }

}  // namespace win16

using namespace win16;

HOOKPROC WINAPI SetWindowsHook(int idHook, HOOKPROC hkprc) {
  Task* t = CurrentTask();
  if (!t || !hkprc) return nullptr;
  HOOKPROC prev = nullptr;
  if (idHook == WH_MSGFILTER) {
    auto& chain = t->user->msgFilterHooks;
    prev = chain.empty() ? nullptr : chain.front();
    chain.insert(chain.begin(), hkprc);
  } else if (idHook == WH_SYSMSGFILTER) {
    prev = gSysChain.empty() ? nullptr : gSysChain.front().proc;
    gSysChain.insert(gSysChain.begin(), SysHook{hkprc, t->htask});
  } else {
    std::fprintf(stderr, "win16: SetWindowsHook: hook type %d is not provided\n", idHook);
    return nullptr;
  }
  Account(t, WIN16_RES_HOOKS, 1);
  return prev;
}

BOOL WINAPI UnhookWindowsHook(int idHook, HOOKPROC hkprc) {
  Task* t = CurrentTask();
  if (!t || !hkprc) return FALSE;
  if (idHook == WH_MSGFILTER) {
    auto& chain = t->user->msgFilterHooks;
    auto it = std::find(chain.begin(), chain.end(), hkprc);
    if (it == chain.end()) return FALSE;
    chain.erase(it);
  } else if (idHook == WH_SYSMSGFILTER) {
    // The task must match too, so a task cannot remove another task's entry for the same
    // procedure.
    auto it = std::find_if(gSysChain.begin(), gSysChain.end(),
                           [&](const SysHook& h) { return h.proc == hkprc && h.task == t->htask; });
    if (it == gSysChain.end()) return FALSE;
    gSysChain.erase(it);
  } else {
    return FALSE;
  }
  Account(t, WIN16_RES_HOOKS, -1);
  return TRUE;
}

LRESULT WINAPI DefHookProc(int code, WPARAM wParam, LPARAM lParam, HOOKPROC FAR* lplpfnNextHook) {
  if (!lplpfnNextHook || !*lplpfnNextHook) return 0;
  if (!tCalls.empty()) {
    // Inside a hook the stored pointer is only tested for null; the position comes from tCalls, so
    // the hook at index 0 continues at index 1.
    HookCall cur = tCalls.back();
    return CallAt(cur.idHook, cur.index + 1, code, wParam, lParam);
  }
  // Outside a hook call: the stored hook itself, where it is in a chain.
  for (int id : {WH_MSGFILTER, WH_SYSMSGFILTER}) {
    std::vector<HOOKPROC> chain = ChainOf(id);
    auto it = std::find(chain.begin(), chain.end(), *lplpfnNextHook);
    if (it != chain.end()) return CallAt(id, std::size_t(it - chain.begin()), code, wParam, lParam);
  }
  return 0;
}

BOOL WINAPI CallMsgFilter(MSG FAR* lpmsg, int nCode) {
  if (!lpmsg) return FALSE;
  // The system chain goes first, and a nonzero answer there keeps the message from the task's own
  // hooks.
  if (!gSysChain.empty() && CallAt(WH_SYSMSGFILTER, 0, nCode, 0, LPARAM(lpmsg))) return TRUE;
  Task* t = CurrentTask();
  if (t && !t->user->msgFilterHooks.empty() && CallAt(WH_MSGFILTER, 0, nCode, 0, LPARAM(lpmsg)))
    return TRUE;
  return FALSE;
}
