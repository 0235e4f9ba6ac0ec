// The DDE client window: opening a conversation (with a server that runs,
// one that must be started, none, two), execute requests and their answers,
// a server that ends the conversation or does not answer, and the end of
// the conversation. Each test checks that the client's task keeps nothing.
#include "progman/ddeclient.h"
#include "win16/accounting.h"
#include "win16/run.h"

#include <gtest/gtest.h>

#include <functional>

#include "ddeserver_fixture.h"

namespace {

using w16test::ANY;
using w16test::LogIs;
using w16test::POSTED;
using w16test::Row;
using w16test::SENT;

class DdeClient : public w16test::Win16Test {
 protected:
  void SetUp() override {
    Win16Test::SetUp();
    w16test::ResetLog();
    w16test::MessageLog::Get().Ignore({WM_NCCREATE, WM_CREATE, WM_NCCALCSIZE, WM_GETMINMAXINFO,
                                      WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE,
                                      WM_SHOWWINDOW, WM_ACTIVATE, WM_ACTIVATEAPP, WM_NCACTIVATE,
                                      WM_SETFOCUS, WM_KILLFOCUS, WM_PAINT, 0x0085, WM_ERASEBKGND,
                                      WM_DESTROY, WM_NCDESTROY, WM_SETCURSOR, WM_MOUSEACTIVATE});
  }

  // Runs body in the client's task with the class registered; servers
  // listed in running are started first. The client task must keep nothing.
  void RunClient(const std::vector<std::string>& running, const std::function<void(HINSTANCE)>& body) {
    w16test::RunTask(
        [&](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
          // Waiting until each server has its window makes sure that the client's first broadcast
          // can find it.
          for (const std::string& s : running) {
            Win16StartModule(s.c_str(), "", SW_SHOWNORMAL);
            ASSERT_NE(ddetest::WaitForServer(s), 0);
          }
          // A failed ASSERT here or above leaves only this lambda; the check of the leftovers
          // below still runs.
          ASSERT_NE(RegisterDdeClientClass(hinst), 0);
          body(hinst);
          EXPECT_TRUE(UnregisterDdeClientClass(hinst));
        },
        "CLIENT");
    // What a task left behind is reported once it has ended, so this check stands outside the
    // task.
    for (const Win16TaskReport& r : Win16EndedTasks()) {
      if (r.module == "CLIENT") {
        EXPECT_EQ(r.leftovers.Total(), 0) << r.leftovers.Describe();
      }
    }
  }

  // Registers TSERVER with behaviour b, starts it, and runs body in the
  // client's task with a conversation opened with it; the client window goes
  // afterwards unless body destroyed it.
  void Converse(const ddetest::Behaviour& b, const std::function<void(HWND)>& body) {
    ddetest::RegisterServer("TSERVER", b);
    RunClient({"TSERVER"}, [&](HINSTANCE hinst) {
      HWND client = Open(hinst);
      ASSERT_NE(client, 0);
      body(client);
      if (IsWindow(client)) DestroyWindow(client);
    });
  }

  // Opens a conversation on TOPIC and returns its client window, or 0. The atoms are deleted
  // whatever the result, so the client cannot rely on these references after the call.
  static HWND Open(HINSTANCE hinst, const char* application = "TSERVER") {
    ATOM a = GlobalAddAtom(application);
    ATOM t = GlobalAddAtom("TOPIC");
    HWND client = OpenDdeConversation(hinst, a, t);
    GlobalDeleteAtom(a);
    GlobalDeleteAtom(t);
    return client;
  }

  // Passes the text on as an execute request and returns the client window's answer, 1 or 0.
  // SendMessage returns only when an acknowledgement, a terminate or the time limit has settled
  // the request, so the block stays valid during the wait, and this function, not the client
  // window, frees it.
  static LRESULT Execute(HWND client, const char* text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, lstrlen(text) + 1);
    lstrcpy(static_cast<char*>(GlobalLock(block)), text);
    GlobalUnlock(block);
    LRESULT r = SendMessage(client, WM_DDE_EXECUTE, 0, MAKELPARAM(0, block));
    GlobalFree(block);
    return r;
  }

  // The client window keeps its partner in window word 0, which reads 0 once the conversation is
  // over.
  static HWND Server(HWND client) { return HWND(GetWindowWord(client, 0)); }
};

TEST_F(DdeClient, ARunningServerIsFoundWithOneBroadcast) {
  Converse(ddetest::Behaviour{}, [](HWND client) {
    EXPECT_EQ(Server(client), ddetest::Servers()["TSERVER"].window);
    EXPECT_EQ(Execute(client, "[One()]"), 1);
    EXPECT_TRUE(DestroyWindow(client));
    EXPECT_FALSE(IsWindow(client));
  });
  const ddetest::ServerState& s = ddetest::Servers()["TSERVER"];
  EXPECT_EQ(s.commands, std::vector<std::string>{"[One()]"});
  // The log must match row for row, so a repeated broadcast or terminate would fail here. The
  // initiate is sent, while the execute and the terminate are posted.
  EXPECT_TRUE(LogIs(w16test::MessageLog::Get().Only({WM_DDE_INITIATE, WM_DDE_EXECUTE, WM_DDE_TERMINATE}),
                    {{"TSERVER", WM_DDE_INITIATE, SENT, ANY, ANY},
                     {"TSERVER", WM_DDE_EXECUTE, POSTED, ANY, ANY},
                     {"TSERVER", WM_DDE_TERMINATE, POSTED, ANY, 0}}));
  int started = 0;
  for (const Win16TaskReport& r : Win16EndedTasks()) started += r.module == "TSERVER";
  EXPECT_EQ(started, 1) << "no second copy was started";
}

TEST_F(DdeClient, AServerThatDoesNotRunIsStartedAndAskedAgain) {
  ddetest::RegisterServer("TSERVER");
  // No server runs, so the first broadcast finds nobody; the client has to start the module named
  // like the application and ask again.
  RunClient({}, [](HINSTANCE hinst) {
    HWND client = Open(hinst);
    ASSERT_NE(client, 0);
    EXPECT_EQ(Server(client), ddetest::Servers()["TSERVER"].window);
    DestroyWindow(client);
  });
  // shownWith is -1 until the module runs, so this value comes from the client's own start of it.
  EXPECT_EQ(ddetest::Servers()["TSERVER"].shownWith, SW_RESTORE);
}

TEST_F(DdeClient, WithoutAServerCreationFailsAndLeavesNothing) {
  ddetest::RegisterServer("TSERVER");
  // TSERVER runs and is there to hear the broadcast, but it does not answer to another name, and
  // the test registers no module NOBODY that could be started.
  RunClient({"TSERVER"}, [](HINSTANCE hinst) {
    EXPECT_EQ(Open(hinst, "NOBODY"), 0);
    // Counted while the task still runs, so a window left by the failed opening shows here
    // already.
    Win16Usage u;
    Win16TaskUsage(GetCurrentTask(), &u);
    EXPECT_EQ(u.count[WIN16_RES_WINDOWS], 0);
  });
}

TEST_F(DdeClient, OfTwoServersTheSecondIsToldToLeave) {
  ddetest::RegisterServer("TSERVER");
  ddetest::RegisterServer("TSERVER2", ddetest::Behaviour{});
  RunClient({"TSERVER", "TSERVER2"}, [](HINSTANCE hinst) {
    HWND client = Open(hinst);
    ASSERT_NE(client, 0);
    HWND first = Server(client);
    EXPECT_TRUE(first == ddetest::Servers()["TSERVER"].window || first == ddetest::Servers()["TSERVER2"].window);
    std::string other = first == ddetest::Servers()["TSERVER"].window ? "TSERVER2" : "TSERVER";
    // The second server's terminate, and its answer, leave the conversation.
    for (int i = 0; i < 5; ++i) Yield();
    EXPECT_EQ(ddetest::Servers()[other].terminates, 1);
    EXPECT_EQ(Execute(client, "[Still()]"), 1);
    EXPECT_EQ(Server(client), first);
    DestroyWindow(client);
  });
}

TEST_F(DdeClient, ExecuteAnswersFollowTheFackBit) {
  ddetest::Behaviour b;
  b.ackStatus = {WORD(DDE_FACK | 3), 0, DDE_FBUSY, DDE_FACK};
  Converse(b, [](HWND client) {
    EXPECT_EQ(Execute(client, "[A]"), 1);
    EXPECT_EQ(Execute(client, "[B]"), 0) << "refused";
    EXPECT_EQ(Execute(client, "[C]"), 0) << "busy counts as a refusal";
    EXPECT_EQ(Execute(client, "[D]"), 1) << "the conversation stays open";
  });
  EXPECT_EQ(ddetest::Servers()["TSERVER"].executes, 4);
}

TEST_F(DdeClient, AServerThatEndsItEndsTheWaitAndLaterOnes) {
  ddetest::Behaviour b;
  b.terminateOnExecute = true;
  Converse(b, [](HWND client) {
    DWORD start = GetTickCount();
    EXPECT_EQ(Execute(client, "[A]"), 0);
    EXPECT_LT(GetTickCount() - start, DWORD(DDE_EXECUTE_TIMEOUT)) << "the terminate ended the wait";
    EXPECT_EQ(Server(client), 0);
    EXPECT_EQ(Execute(client, "[B]"), 0);
    start = GetTickCount();
    DestroyWindow(client);
    EXPECT_LT(GetTickCount() - start, DWORD(DDE_TERMINATE_TIMEOUT)) << "no wait for an answer that cannot come";
  });
  const ddetest::ServerState& s = ddetest::Servers()["TSERVER"];
  EXPECT_EQ(s.executes, 1) << "nothing was posted after the end";
  EXPECT_EQ(s.terminates, 1) << "the client answered the terminate once";
}

TEST_F(DdeClient, AServerThatNeverAnswersIsGivenUpInTime) {
  ddetest::Behaviour b;
  b.silentOnExecute = true;
  Converse(b, [](HWND client) {
    DWORD start = GetTickCount();
    EXPECT_EQ(Execute(client, "[A]"), 0);
    EXPECT_GE(GetTickCount() - start, DWORD(DDE_EXECUTE_TIMEOUT));
    EXPECT_EQ(Server(client), 0) << "the conversation is over";
    EXPECT_EQ(Execute(client, "[B]"), 0);
  });
  EXPECT_EQ(ddetest::Servers()["TSERVER"].executes, 1);
  EXPECT_EQ(ddetest::Servers()["TSERVER"].terminates, 1);
}

TEST_F(DdeClient, DestructionWaitsAtMostTheTimeLimit) {
  ddetest::Behaviour b;
  b.answerTerminate = false;
  Converse(b, [](HWND client) {
    DWORD start = GetTickCount();
    EXPECT_TRUE(DestroyWindow(client));
    DWORD waited = GetTickCount() - start;
    EXPECT_GE(waited, DWORD(DDE_TERMINATE_TIMEOUT));
    EXPECT_LT(waited, DWORD(DDE_TERMINATE_TIMEOUT + 1000));
  });
  EXPECT_EQ(ddetest::Servers()["TSERVER"].terminates, 1);
}

TEST_F(DdeClient, DataFromAnyoneButThePartnerIsReleased) {
  Converse(ddetest::Behaviour{}, [](HWND client) {
    HWND server = Server(client);
    struct Row {
      const char* what;
      bool fromServer;
      bool withBlock;
    };
    for (const Row& r : {Row{"a stranger's atom", false, false}, Row{"a stranger's block", false, true},
                         Row{"the partner's data", true, true}}) {
      SCOPED_TRACE(r.what);
      ATOM item = GlobalAddAtom("ITEM");
      HGLOBAL data = r.withBlock ? GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 8) : HGLOBAL(0);
      // The data handle travels in the low word and the item atom in the high word. What a
      // stranger sends must be released by the client window, or it would stay allocated;
      // SendMessage returns after that is done, so the checks can follow at once.
      SendMessage(client, WM_DDE_DATA, WPARAM(r.fromServer ? server : HWND(1)), MAKELPARAM(data, item));
      if (r.fromServer) {
        EXPECT_EQ(GlobalFindAtom("ITEM"), item) << "kept";
        EXPECT_NE(GlobalSize(data), 0u);
        GlobalFree(data);
        GlobalDeleteAtom(item);
      } else {
        // The atom was added once, so a single delete removes the name altogether.
        EXPECT_EQ(GlobalFindAtom("ITEM"), 0) << "deleted";
        if (r.withBlock) {
          EXPECT_EQ(GlobalSize(data), 0u) << "freed";
        }
      }
    }
  });
}

// A late acknowledgement (here after the server ended the conversation)
// must not make its sender the partner again.
TEST_F(DdeClient, ALateAcknowledgementChangesNothing) {
  ddetest::Behaviour b;
  b.terminateOnExecute = true;
  Converse(b, [](HWND client) {
    // Taken before the execute, because the server's terminate clears window word 0.
    HWND server = Server(client);
    EXPECT_EQ(Execute(client, "[A]"), 0);
    ASSERT_EQ(Server(client), 0);
    // DDE_FACK makes this look like a good answer, but no request is waiting for it. The loop
    // below dispatches it, and the partner must stay 0.
    PostMessage(client, WM_DDE_ACK, WPARAM(server), MAKELPARAM(DDE_FACK, 0));
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    EXPECT_EQ(Server(client), 0);
    EXPECT_EQ(Execute(client, "[B]"), 0);
  });
  EXPECT_EQ(ddetest::Servers()["TSERVER"].executes, 1);
}

}  // namespace
