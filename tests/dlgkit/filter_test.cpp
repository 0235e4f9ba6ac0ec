// The keyboard filter: what it does with each kind of filtered message, what
// it passes on to the hook before it, and how a nested filtered run shares
// it. The filter is hooked in here as the dialog runner hooks it.
#include "dlgkit/filter.h"

#include <gtest/gtest.h>

#include <vector>

#include "win16/win16test.h"

namespace {

// One call as the earlier hook saw it, copied out of the MSG because that message belongs to the
// caller.
struct PrevCall {
  int code;
  UINT message;
  WPARAM key;
};
std::vector<PrevCall> gPrevCalls;

// The hook that was installed before the filter.
LRESULT CALLBACK EarlierHook(int code, WPARAM, LPARAM lParam) {
  const MSG* m = reinterpret_cast<const MSG*>(lParam);
  gPrevCalls.push_back({code, m ? m->message : UINT(0), m ? m->wParam : WPARAM(0)});
  // Neither the 1 of a handled key nor the 0 of a missing earlier hook, so a 7 coming out of the
  // filter proves that the call was passed on.
  return 7;
}

// Pushes a frame and hooks the filter in, as a filtered run does.
struct FilteredRun {
  // The global frame pointer refers to this member, so a run must not be copied or moved, and
  // nested runs must end in the reverse order of their start.
  FILTERFRAME frame{};
  HOOKPROC filter;
  FilteredRun(HWND owner, INT16 help, UINT notify = FILTER_NOTIFY_MESSAGE) {
    frame.helpContext = help;
    frame.owner = owner;
    frame.filterProc = reinterpret_cast<FARPROC>(ZWINHLPDEFFILTER);
    frame.notifyMessage = notify;
    // The old frame is saved before the global is overwritten; the destructor restores it from
    // here.
    frame.previous = CurrentFilterFrame;
    CurrentFilterFrame = &frame;
    // The instance made here is kept in a member because unhooking and freeing both need this same
    // pointer, not the bare procedure.
    filter = reinterpret_cast<HOOKPROC>(MakeProcInstance(frame.filterProc, 0));
    frame.previousHook = SetWindowsHook(WH_MSGFILTER, filter);
  }
  ~FilteredRun() {
    // Unhook first: freeing the instance while it is still in the chain would leave the hook
    // pointing at released code.
    UnhookWindowsHook(WH_MSGFILTER, filter);
    FreeProcInstance(reinterpret_cast<FARPROC>(filter));
    CurrentFilterFrame = frame.previous;
  }
};

// The notifications waiting in the queue, taken out.
std::vector<MSG> TakeNotifications() {
  std::vector<MSG> out;
  MSG m;
  // The equal lower and upper bounds let only the notification through, and PM_NOYIELD keeps other
  // tasks from running in between.
  while (PeekMessage(&m, 0, FILTER_NOTIFY_MESSAGE, FILTER_NOTIFY_MESSAGE, PM_REMOVE | PM_NOYIELD))
    out.push_back(m);
  return out;
}

class Filter : public w16test::Win16Test {};

// Calls the filter directly, one table row per task, and compares its result with three side
// effects: the posted notification, the call to the earlier hook and the WinHelp request.
TEST_F(Filter, ActsOnKeyDownsInDialogsOnly) {
  struct Row {
    const char* what;
    INT16 help;
    int code;
    UINT message;
    WPARAM key;
    LRESULT result;        // of the filter call
    bool notified;         // FILTER_NOTIFY_MESSAGE posted to the focus with the key
    bool passedOn;         // the earlier hook saw the message
    int helpCommand;       // the WinHelp command, 0 for none
    DWORD helpData;
  };
  // F1 with a help context is swallowed with result 1. Contexts 1 and 2 select the help index and
  // help on help with no data, while 42 is handed over as the context number. Other key-downs in a
  // dialog, and F1 without help, are both posted and passed on. Key-ups, characters, message boxes
  // and menus are only passed on.
  const Row rows[] = {
      {"F1 with help", 42, MSGF_DIALOGBOX, WM_KEYDOWN, VK_F1, 1, false, false, HELP_CONTEXT, 42},
      {"F1 with help index", 1, MSGF_DIALOGBOX, WM_KEYDOWN, VK_F1, 1, false, false, HELP_INDEX, 0},
      {"F1 with help on help", 2, MSGF_DIALOGBOX, WM_KEYDOWN, VK_F1, 1, false, false, HELP_HELPONHELP, 0},
      {"F1 without help", NO_HELP_CONTEXT, MSGF_DIALOGBOX, WM_KEYDOWN, VK_F1, 7, true, true, 0, 0},
      {"another key", 42, MSGF_DIALOGBOX, WM_KEYDOWN, 'A', 7, true, true, 0, 0},
      {"F1 key-up", 42, MSGF_DIALOGBOX, WM_KEYUP, VK_F1, 7, false, true, 0, 0},
      {"a character", 42, MSGF_DIALOGBOX, WM_CHAR, 'a', 7, false, true, 0, 0},
      {"F1 in a message box", 42, MSGF_MESSAGEBOX, WM_KEYDOWN, VK_F1, 7, false, true, 0, 0},
      {"F1 in a menu", 42, MSGF_MENU, WM_KEYDOWN, VK_F1, 7, false, true, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    w16test::RunTask([&](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
      w16test::RegisterLogged(hinst, "CTL");
      HWND owner = CreateWindow("CTL", "owner", WS_POPUP, 0, 0, 10, 10, 0, 0, hinst, nullptr);
      ASSERT_NE(owner, 0);
      HWND focus = CreateWindow("CTL", "edit", WS_POPUP, 0, 0, 10, 10, 0, 0, hinst, nullptr);
      ASSERT_NE(focus, 0);
      gPrevCalls.clear();
      // Hooked before the filter, so that the filter's frame records it as the previous hook.
      SetWindowsHook(WH_MSGFILTER, EarlierHook);
      // The list of help calls keeps growing from row to row, so each row looks only at the
      // difference.
      std::size_t helpBefore = Win16HelpCalls().size();
      {
        FilteredRun run(owner, r.help);
        MSG m{focus, r.message, r.key, 0, 0, {0, 0}};
        EXPECT_EQ(ZWINHLPDEFFILTER(r.code, 0, LPARAM(&m)), r.result);
      }
      // The run has already ended here; posted messages stay in the queue after the filter is
      // unhooked.
      std::vector<MSG> posted = TakeNotifications();
      ASSERT_EQ(posted.size(), r.notified ? 1u : 0u);
      if (r.notified) {
        EXPECT_EQ(posted[0].hwnd, focus);
        EXPECT_EQ(posted[0].wParam, r.key);
        EXPECT_EQ(posted[0].lParam, 0);
      }
      EXPECT_EQ(gPrevCalls.size(), r.passedOn ? 1u : 0u);
      const auto& help = Win16HelpCalls();
      ASSERT_EQ(help.size() - helpBefore, r.helpCommand ? 1u : 0u);
      if (r.helpCommand) {
        EXPECT_EQ(help.back().hwnd, owner);
        EXPECT_EQ(help.back().command, UINT(r.helpCommand));
        EXPECT_EQ(help.back().data, r.helpData);
        EXPECT_EQ(help.back().file, "");
      }
      UnhookWindowsHook(WH_MSGFILTER, EarlierHook);
      DestroyWindow(focus);
      DestroyWindow(owner);
      UnregisterClass("CTL", hinst);
    });
  }
}

TEST_F(Filter, PassesNegativeCodesOnOrAnswersZero) {
  w16test::RunTask([]() {
    MSG m{0, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
    {
      FilteredRun run(0, NO_HELP_CONTEXT);
      EXPECT_EQ(ZWINHLPDEFFILTER(MSGF_DIALOGBOX, 0, LPARAM(&m)), 0);
      EXPECT_EQ(ZWINHLPDEFFILTER(-1, 0, LPARAM(&m)), 0);
    }
    TakeNotifications();
    gPrevCalls.clear();
    SetWindowsHook(WH_MSGFILTER, EarlierHook);
    {
      FilteredRun run(0, 42);
      m.wParam = VK_F1;
      EXPECT_EQ(ZWINHLPDEFFILTER(-1, 0, LPARAM(&m)), 7) << "a negative code goes on even for F1";
      ASSERT_EQ(gPrevCalls.size(), 1u);
      EXPECT_EQ(gPrevCalls[0].code, -1);
    }
    UnhookWindowsHook(WH_MSGFILTER, EarlierHook);
  });
}

TEST_F(Filter, ANotifyMessageBelowWmUserPostsNothing) {
  w16test::RunTask([]() {
    FilteredRun run(0, NO_HELP_CONTEXT, WM_USER - 1);
    MSG m{0, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
    ZWINHLPDEFFILTER(MSGF_DIALOGBOX, 0, LPARAM(&m));
    MSG any;
    // Looks for any message, since TakeNotifications would miss one posted under the lower number.
    EXPECT_FALSE(PeekMessage(&any, 0, 0, 0, PM_REMOVE | PM_NOYIELD));
  });
}

// The installed chain is called the way the dialog manager calls it.
TEST_F(Filter, NestedRunsActOnAKeyOnceAndRestoreTheirFrames) {
  // Two runs put two instances of the same filter into the chain, and the key passes through the
  // real hook chain instead of a direct call.
  w16test::RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    w16test::RegisterLogged(hinst, "CTL");
    HWND focus = CreateWindow("CTL", "edit", WS_POPUP, 0, 0, 10, 10, 0, 0, hinst, nullptr);
    ASSERT_NE(focus, 0);
    gPrevCalls.clear();
    SetWindowsHook(WH_MSGFILTER, EarlierHook);
    ASSERT_EQ(CurrentFilterFrame, nullptr);
    {
      FilteredRun outer(0, NO_HELP_CONTEXT);
      {
        FilteredRun inner(0, NO_HELP_CONTEXT);
        ASSERT_EQ(CurrentFilterFrame, &inner.frame);
        MSG m{focus, WM_KEYDOWN, 'Q', 0, 0, {0, 0}};
        EXPECT_EQ(CallMsgFilter(&m, MSGF_DIALOGBOX), TRUE) << "the earlier hook's 7";
      }
      EXPECT_EQ(CurrentFilterFrame, &outer.frame);
    }
    EXPECT_EQ(CurrentFilterFrame, nullptr);
    // One notification and one call to the earlier hook, although both runs were hooked in when
    // the key arrived.
    EXPECT_EQ(TakeNotifications().size(), 1u);
    EXPECT_EQ(gPrevCalls.size(), 1u);
    UnhookWindowsHook(WH_MSGFILTER, EarlierHook);
    DestroyWindow(focus);
  });
  // The record of leftovers exists only once the task has ended, so it is read outside RunTask.
  // Zero counts show that each run released its hook and its instance.
  ASSERT_FALSE(Win16EndedTasks().empty());
  EXPECT_EQ(Win16EndedTasks().back().leftovers.count[WIN16_RES_HOOKS], 0);
  EXPECT_EQ(Win16EndedTasks().back().leftovers.count[WIN16_RES_PROC_INSTANCES], 0);
}

TEST(HelpFile, SetHelpFileNameIsCutToTheBuffer) {
  // 79 characters and the NUL remain of the 100 given.
  SetHelpFileName(std::string(100, 'H').c_str());
  EXPECT_EQ(std::string(HelpFileName), std::string(79, 'H'));
  // Null clears the name, which also leaves the global empty for the help rows that compare the
  // file name.
  SetHelpFileName(nullptr);
  EXPECT_STREQ(HelpFileName, "");
}

}  // namespace
