// WH_MSGFILTER hooks: installed in front, chained with DefHookProc through
// the stored previous hook, called by CallMsgFilter, removed, counted.
#include "win16/win16test.h"

using namespace w16test;

namespace {

class HookTest : public Win16Test {};

// Shared by the hooks in this file and kept across tests, so a test that reads it clears it first.
// Entries are appended on entry to a hook, so their order is the call order.
std::vector<std::string> gCalls;
HOOKPROC gNextOfFirst = nullptr;
HOOKPROC gNextOfSecond = nullptr;
LRESULT gFirstAnswer = 0;

// Passes on negative codes only; for any other code it ends the chain here, and gFirstAnswer
// becomes the result that SecondHook hands back through DefHookProc.
LRESULT CALLBACK FirstHook(int code, WPARAM w, LPARAM l) {
  gCalls.push_back("first " + std::to_string(code));
  if (code < 0) return DefHookProc(code, w, l, &gNextOfFirst);
  return gFirstAnswer;
}

LRESULT CALLBACK SecondHook(int code, WPARAM w, LPARAM l) {
  // For WH_MSGFILTER the LPARAM carries a pointer to the MSG; a null one is logged as message 0
  // instead of being dereferenced.
  const MSG* m = reinterpret_cast<const MSG*>(l);
  gCalls.push_back("second " + std::to_string(code) + " " + MessageName(m ? m->message : 0));
  return DefHookProc(code, w, l, &gNextOfSecond);
}

TEST_F(HookTest, HooksChainThroughDefHookProcAndComeOutAgain) {
  RunTask([] {
    gCalls.clear();
    gFirstAnswer = 0;
    HTASK me = GetCurrentTask();
    Win16Usage u;
    // The return value is the hook that was in front before. It has to be kept in the variable
    // whose address the hook gives to DefHookProc, or the chain breaks there.
    gNextOfFirst = SetWindowsHook(WH_MSGFILTER, FirstHook);
    EXPECT_EQ(nullptr, gNextOfFirst);
    gNextOfSecond = SetWindowsHook(WH_MSGFILTER, SecondHook);
    EXPECT_EQ(HOOKPROC(FirstHook), gNextOfSecond);
    Win16TaskUsage(me, &u);
    EXPECT_EQ(2, u.count[WIN16_RES_HOOKS]);

    MSG msg{0, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
    // Third case: code 1 enters SecondHook, which logs "second 1 WM_KEYDOWN" and chains; FirstHook
    // logs "first 1" and returns 1, so CallMsgFilter reports TRUE.
    struct Case {
      LRESULT firstAnswer;
      int code;
      BOOL handled;
      std::vector<std::string> calls;
    } cases[] = {
        {0, MSGF_DIALOGBOX, FALSE, {"second 0 WM_KEYDOWN", "first 0"}},
        {1, MSGF_DIALOGBOX, TRUE, {"second 0 WM_KEYDOWN", "first 0"}},
        {1, MSGF_MESSAGEBOX, TRUE, {"second 1 WM_KEYDOWN", "first 1"}},
        // A negative code goes down the chain to the end, answered with 0.
        {1, -1, FALSE, {"second -1 WM_KEYDOWN", "first -1"}},
    };
    for (const Case& c : cases) {
      gCalls.clear();
      gFirstAnswer = c.firstAnswer;
      EXPECT_EQ(c.handled, CallMsgFilter(&msg, c.code));
      EXPECT_EQ(c.calls, gCalls);
    }

    EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, SecondHook));
    // The hook is already out of the chain, so a repeated removal has nothing to find and fails.
    EXPECT_FALSE(UnhookWindowsHook(WH_MSGFILTER, SecondHook));
    gCalls.clear();
    gFirstAnswer = 1;
    EXPECT_TRUE(CallMsgFilter(&msg, MSGF_DIALOGBOX));
    EXPECT_EQ(std::vector<std::string>{"first 0"}, gCalls);
    EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, FirstHook));
    gCalls.clear();
    EXPECT_FALSE(CallMsgFilter(&msg, MSGF_DIALOGBOX));
    EXPECT_TRUE(gCalls.empty());
    Win16TaskUsage(me, &u);
    EXPECT_EQ(0, u.count[WIN16_RES_HOOKS]);
  });
}

// The same procedure hooked twice (a filtered dialog inside another) is
// called twice: the inner one reaches the outer one through DefHookProc.
HOOKPROC gStoredOuter = nullptr;
HOOKPROC gStoredInner = nullptr;
int gDepth = 0;
// Depth tells the two installations apart, as the procedure address is the same. At depth 1 it
// follows gStoredInner, which is TwiceHook again; at depth 2 gStoredOuter is null, so it returns 0
// and the chain ends.
LRESULT CALLBACK TwiceHook(int code, WPARAM w, LPARAM l) {
  ++gDepth;
  gCalls.push_back("call " + std::to_string(gDepth));
  HOOKPROC* next = gDepth == 1 ? &gStoredInner : &gStoredOuter;
  LRESULT r = *next ? DefHookProc(code, w, l, next) : 0;
  --gDepth;
  return r;
}

TEST_F(HookTest, OneProcedureHookedTwiceIsCalledOncePerHook) {
  RunTask([] {
    gCalls.clear();
    gStoredOuter = SetWindowsHook(WH_MSGFILTER, TwiceHook);
    gStoredInner = SetWindowsHook(WH_MSGFILTER, TwiceHook);
    EXPECT_EQ(nullptr, gStoredOuter);
    EXPECT_EQ(HOOKPROC(TwiceHook), gStoredInner);
    MSG msg{};
    EXPECT_FALSE(CallMsgFilter(&msg, MSGF_DIALOGBOX));
    EXPECT_EQ((std::vector<std::string>{"call 1", "call 2"}), gCalls);
    // One call takes out one installation, so two hooks need two removals.
    EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, TwiceHook));
    EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, TwiceHook));
  });
}

TEST_F(HookTest, HooksLeftAtTheEndAreCountedAndFreed) {
  RunTask([] {
    SetWindowsHook(WH_MSGFILTER, FirstHook);
    // The instance is the procedure's own address, yet it is still counted. p is deliberately
    // never freed, while q is, which leaves one for the report below.
    FARPROC p = MakeProcInstance(FARPROC(FirstHook), 0);
    EXPECT_EQ(FARPROC(FirstHook), p);
    FARPROC q = MakeProcInstance(FARPROC(SecondHook), 0);
    FreeProcInstance(q);
    // An unknown hook type is refused.
    EXPECT_EQ(nullptr, SetWindowsHook(WH_CBT, FirstHook));
  });
  ASSERT_EQ(1u, Win16EndedTasks().size());
  const Win16Usage& left = Win16EndedTasks()[0].leftovers;
  EXPECT_EQ(1, left.count[WIN16_RES_HOOKS]);
  EXPECT_EQ(1, left.count[WIN16_RES_PROC_INSTANCES]);
  EXPECT_EQ("1 hook, 1 procedure instance", left.Describe());
}

}  // namespace
