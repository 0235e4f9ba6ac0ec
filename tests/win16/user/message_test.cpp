// Message delivery: sent against posted, re-entered window procedures,
// filters, WM_PAINT, WM_QUIT, sends between tasks and broadcasts.
#include "win16/win16test.h"

using namespace w16test;

namespace {

class MessageTest : public Win16Test {};

void Drain() {
  MSG m;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) MessageLog::Get().Dispatch(&m);
}

TEST_F(MessageTest, SentMessagesRunBeforePostedOnes) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    ResetLog();
    auto& log = MessageLog::Get();
    static int depth = 0, deepest = 0;
    depth = deepest = 0;
    // WM_USER+1 with n sends itself WM_USER+1 with n-1 from inside its
    // handler, down to 0; each level adds its own n to the answer.
    Handlers()[WM_USER + 1] = [](HWND h, WPARAM w, LPARAM) -> LRESULT {
      ++depth;
      deepest = std::max(deepest, depth);
      LRESULT inner = w > 0 ? SendMessage(h, WM_USER + 1, WPARAM(w - 1), 0) : 0;
      --depth;
      return inner * 10 + LRESULT(w);
    };
    RegisterLogged(hinst, "Logged");
    HWND a = CreateWindow("Logged", "", WS_POPUP, 0, 0, 10, 10, 0, 0, hinst, nullptr);
    log.Clear();
    log.Name(a, "a");
    EXPECT_TRUE(PostMessage(a, WM_USER, 1, 0));
    EXPECT_EQ(12, SendMessage(a, WM_USER + 1, 2, 0));
    EXPECT_EQ(3, deepest);
    Drain();
    EXPECT_TRUE(LogIs(log.Rows(), {
        {"a", WM_USER + 1, SENT, 2, 0},
        {"a", WM_USER + 1, SENT, 1, 0},
        {"a", WM_USER + 1, SENT, 0, 0},
        {"a", WM_USER, POSTED, 1, 0},
    }));
    DestroyWindow(a);
    return 0;
  });
}

TEST_F(MessageTest, FilteredGetMessageLeavesTheRest) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    ResetLog();
    RegisterLogged(hinst, "Logged");
    HWND a = CreateWindow("Logged", "", WS_POPUP, 0, 0, 10, 10, 0, 0, hinst, nullptr);
    HWND b = CreateWindow("Logged", "", WS_POPUP, 0, 0, 10, 10, 0, 0, hinst, nullptr);
    PostMessage(a, WM_USER, 1, 0);
    PostMessage(b, WM_USER + 1, 2, 0);
    PostMessage(a, WM_USER + 1, 3, 0);
    PostMessage(b, WM_USER, 4, 0);
    MSG m;
    ASSERT_TRUE(GetMessage(&m, a, WM_USER + 1, WM_USER + 1));
    EXPECT_EQ(a, m.hwnd);
    EXPECT_EQ(3, m.wParam);
    // PM_NOREMOVE looks without taking.
    ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(2, m.wParam);
    std::vector<WPARAM> rest;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) rest.push_back(m.wParam);
    EXPECT_EQ((std::vector<WPARAM>{1, 2, 4}), rest);
    // A range that matches nothing finds nothing, and the quit message is
    // handed out only when the filter allows it.
    PostMessage(a, WM_USER, 5, 0);
    PostQuitMessage(9);
    EXPECT_FALSE(PeekMessage(&m, 0, WM_USER + 5, WM_USER + 9, PM_REMOVE | PM_NOYIELD));
    EXPECT_FALSE(PeekMessage(&m, a, WM_QUIT, WM_QUIT, PM_REMOVE | PM_NOYIELD));
    ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(5, m.wParam);
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(WM_QUIT, m.message);
    EXPECT_EQ(9, m.wParam);
    DestroyWindow(a);
    DestroyWindow(b);
  });
}

TEST_F(MessageTest, PaintComesWhenNothingElseWaits) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    ResetLog();
    auto& log = MessageLog::Get();
    RegisterLogged(hinst, "Logged");
    HWND a = CreateWindow("Logged", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, hinst, nullptr);
    log.Name(a, "a");
    PostMessage(a, WM_USER, 1, 0);
    PostMessage(a, WM_USER, 2, 0);
    Drain();
    // The paint is not removed by PeekMessage; DefWindowProc validates, so
    // it comes once.
    EXPECT_TRUE(LogIs(log.Only({WM_USER, WM_PAINT}), {
        {"a", WM_USER, POSTED, 1, 0},
        {"a", WM_USER, POSTED, 2, 0},
        {"a", WM_PAINT, POSTED, 0, 0},
    }));
    log.Clear();
    log.Name(a, "a");
    UpdateWindow(a);  // nothing to paint: nothing sent
    RECT rc{0, 0, 10, 10};
    InvalidateRect(a, &rc, FALSE);
    UpdateWindow(a);
    RECT upd;
    EXPECT_FALSE(GetUpdateRect(a, &upd, FALSE));
    Drain();
    EXPECT_TRUE(LogIs(log.Only({WM_PAINT}), {{"a", WM_PAINT, SENT, 0, 0}}));
    // A hidden window has nothing to paint.
    ShowWindow(a, SW_HIDE);
    InvalidateRect(a, nullptr, TRUE);
    EXPECT_FALSE(GetUpdateRect(a, &upd, FALSE));
    DestroyWindow(a);
    return 0;
  });
}

// Two tasks send to each other: A to B while B waits in a GetMessage
// filtered to another message, B back to A from inside that message, and B
// to A while A waits in a filtered GetMessage.
std::vector<Row> RunTwoTaskSends() {
  static HWND a, b;
  Win16RegisterModuleFn("PEER", [](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    RegisterLogged(hinst, "PeerClass");
    b = CreateWindow("PeerClass", "peer", WS_POPUP, 0, 0, 10, 10, 0, 0, hinst, nullptr);
    MessageLog::Get().Name(b, "b");
    MSG m;
    GetMessage(&m, b, WM_USER + 2, WM_USER + 2);
    EXPECT_EQ(WM_USER + 2, m.message);
    LRESULT r = SendMessage(a, WM_USER + 1, 30, 0);
    PostMessage(a, WM_USER + 3, WPARAM(r), 0);
    DestroyWindow(b);
    return 0;
  });
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    ResetLog();
    Handlers()[WM_USER] = [](HWND, WPARAM, LPARAM) -> LRESULT {
      EXPECT_TRUE(InSendMessage());
      return SendMessage(a, WM_USER + 1, 20, 0) + 100;
    };
    Handlers()[WM_USER + 1] = [](HWND, WPARAM w, LPARAM) -> LRESULT {
      EXPECT_TRUE(InSendMessage());
      return LRESULT(w) + 1;
    };
    RegisterLogged(hinst, "Logged");
    a = CreateWindow("Logged", "main", WS_POPUP, 0, 0, 10, 10, 0, 0, hinst, nullptr);
    MessageLog::Get().Name(a, "a");
    EXPECT_GT(WinExec("PEER", SW_SHOWNORMAL), 32u);
    EXPECT_EQ(121, SendMessage(b, WM_USER, 10, 0));
    PostMessage(b, WM_USER + 2, 0, 0);
    MSG m;
    ASSERT_TRUE(GetMessage(&m, a, WM_USER + 3, WM_USER + 3));
    EXPECT_EQ(31, m.wParam);
    DestroyWindow(a);
  });
  return MessageLog::Get().Rows();
}

TEST_F(MessageTest, SendsBetweenTasksRunOnTheReceiver) {
  std::vector<Row> rows = RunTwoTaskSends();
  EXPECT_TRUE(LogIs(MessageLog::Get().Only({WM_USER, WM_USER + 1, WM_USER + 2, WM_USER + 3}), {
      {"b", WM_USER, SENT, 10, 0},
      {"a", WM_USER + 1, SENT, 20, 0},
      {"a", WM_USER + 1, SENT, 30, 0},
  }));
  // Every run of the scheduler gives the same order of every message.
  for (int i = 0; i < 3; ++i) {
    Win16Reset();
    EXPECT_TRUE(LogIs(RunTwoTaskSends(), rows));
  }
}

// PeekMessage on an empty queue lets the other tasks run, and what they
// post meanwhile, or the host thread puts in as input, is what it returns;
// with nobody else to run it finds nothing.
TEST_F(MessageTest, PeekMessageReturnsWhatCameWhileItYielded) {
  static HTASK peeker = 0;
  Win16RegisterModuleFn("POSTER", [](HINSTANCE, HINSTANCE, LPSTR, int) {
    Yield();
    PostAppMessage(peeker, WM_USER + 7, 7, 0);
    return 0;
  });
  static bool typeNow = false;
  typeNow = false;
  Win16SetIdleHook([](const Win16IdleInfo&) {
    if (typeNow) Win16InjectChar('z');
    typeNow = false;
    return WIN16_IDLE_CONTINUE;
  });
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    peeker = GetCurrentTask();
    MSG m;
    WinExec("POSTER", SW_SHOWNORMAL);
    EXPECT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(UINT(WM_USER + 7), m.message);
    EXPECT_EQ(7u, m.wParam);
    while (GetModuleHandle("POSTER")) Yield();
    RegisterLogged(hinst, "Logged");
    HWND h = CreateWindow("Logged", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, 0, 0, hinst, nullptr);
    SetFocus(h);
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) DispatchMessage(&m);
    // The host's turn puts the key in; the same PeekMessage returns it.
    typeNow = true;
    EXPECT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_FALSE(typeNow);
    for (int i = 0; i < 10 && m.message != WM_CHAR; ++i) {
      TranslateMessage(&m);
      if (!PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) break;
    }
    EXPECT_EQ(UINT(WM_CHAR), m.message);
    EXPECT_EQ('z', m.wParam);
    DestroyWindow(h);
    return 0;
  });
}

// A window procedure runs on its task's thread only: the host thread (here
// the idle hook, between the tasks' turns) that sends to a task's window is
// refused, loudly, and the procedure is not called; what it posts arrives.
TEST_F(MessageTest, ASendFromOutsideATaskIsRefused) {
  static HWND target;
  static LRESULT answer;
  static std::string said;
  target = 0;
  answer = -1;
  said.clear();
  Win16SetIdleHook([](const Win16IdleInfo&) {
    if (!target || !said.empty()) return WIN16_IDLE_NOTHING_MORE;
    ::testing::internal::CaptureStderr();
    answer = SendMessage(target, WM_USER, 1, 2);
    said = ::testing::internal::GetCapturedStderr();
    PostMessage(target, WM_USER + 1, 3, 4);
    return WIN16_IDLE_CONTINUE;
  });
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    ResetLog();
    RegisterLogged(hinst, "Logged");
    Handlers()[WM_USER] = [](HWND, WPARAM, LPARAM) -> LRESULT { return 77; };
    Handlers()[WM_USER + 1] = [](HWND, WPARAM, LPARAM) -> LRESULT {
      PostQuitMessage(0);
      return 0;
    };
    target = CreateWindow("Logged", "", WS_POPUP, 0, 0, 10, 10, 0, 0, hinst, nullptr);
    MessageLog::Get().Name(target, "w");
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) MessageLog::Get().Dispatch(&m);
    DestroyWindow(target);
  });
  Win16SetIdleHook(nullptr);
  EXPECT_EQ(0, answer);
  EXPECT_NE(std::string::npos, said.find("SendMessage")) << said;
  EXPECT_NE(std::string::npos, said.find("refused")) << said;
  EXPECT_TRUE(LogIs(MessageLog::Get().Only({WM_USER, WM_USER + 1}), {{"w", WM_USER + 1, POSTED, 3, 4}}));
}

TEST_F(MessageTest, ABroadcastIsAnsweredBySendsBack) {
  static HWND client;
  static std::vector<HWND> servers;
  servers.clear();
  Win16RegisterModuleFn("SERVER", [](HINSTANCE hinst, HINSTANCE hPrev, LPSTR, int) {
    if (!hPrev) RegisterLogged(hinst, "Server");
    HWND s = CreateWindow("Server", "server", WS_POPUP, 0, 0, 10, 10, 0, 0, hinst, nullptr);
    EXPECT_NE(0, s);
    servers.push_back(s);
    MessageLog::Get().Name(s, "s" + std::to_string(servers.size()));
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    // As the installer does: every copy tries, the one that owns it succeeds.
    UnregisterClass("Server", hinst);
    return 0;
  });
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    ResetLog();
    auto& log = MessageLog::Get();
    Handlers()[WM_DDE_INITIATE] = [](HWND h, WPARAM w, LPARAM l) -> LRESULT {
      if (HWND(w) != h) SendMessage(HWND(w), WM_DDE_ACK, h, l);
      return 0;
    };
    Handlers()[WM_DESTROY] = [](HWND h, WPARAM, LPARAM) -> LRESULT {
      if (h != client) PostQuitMessage(0);
      return 0;
    };
    RegisterLogged(hinst, "Client");
    client = CreateWindow("Client", "client", WS_POPUP, 0, 0, 10, 10, 0, 0, hinst, nullptr);
    log.Name(client, "c");
    WinExec("SERVER", SW_SHOWNORMAL);
    WinExec("SERVER", SW_SHOWNORMAL);
    ASSERT_EQ(2u, servers.size());
    SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, client, MAKELONG(1, 2));
    // Top-level windows in z-order: the newest first.
    EXPECT_TRUE(LogIs(log.Only({WM_DDE_INITIATE, WM_DDE_ACK}), {
        {"s2", WM_DDE_INITIATE, SENT, client, MAKELONG(1, 2)},
        {"c", WM_DDE_ACK, SENT, servers[1], MAKELONG(1, 2)},
        {"s1", WM_DDE_INITIATE, SENT, client, MAKELONG(1, 2)},
        {"c", WM_DDE_ACK, SENT, servers[0], MAKELONG(1, 2)},
        {"c", WM_DDE_INITIATE, SENT, client, MAKELONG(1, 2)},
    }));
    for (HWND s : servers) SendMessage(s, WM_CLOSE, 0, 0);
    DestroyWindow(client);
    UnregisterClass("Client", hinst);
  });
  for (const Win16TaskReport& r : Win16EndedTasks()) {
    EXPECT_FALSE(r.endedByEnvironment) << r.module;
    EXPECT_EQ(0, r.leftovers.Total()) << r.module << ": " << r.leftovers.Describe();
  }
}

TEST_F(MessageTest, PostsToAGoneWindowFailOrAreDropped) {
  RunTask([](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    ResetLog();
    RegisterLogged(hinst, "Logged");
    HWND a = CreateWindow("Logged", "", WS_POPUP, 0, 0, 10, 10, 0, 0, hinst, nullptr);
    PostMessage(a, WM_USER, 1, 0);
    DestroyWindow(a);
    EXPECT_FALSE(PostMessage(a, WM_USER, 2, 0));
    EXPECT_EQ(0, SendMessage(a, WM_USER, 3, 0));
    MessageLog::Get().Clear();
    Drain();
    EXPECT_TRUE(MessageLog::Get().Rows().empty());
    return 0;
  });
}

}  // namespace

namespace {

// A task that ends while it serves a message sent to it answers 0, and the
// sender goes on.
TEST_F(MessageTest, SenderGetsZeroWhenTheReceiverEnds) {
  static HWND peer = 0;
  Win16RegisterModuleFn("QUITTER", [](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    Handlers()[WM_USER] = [](HWND, WPARAM, LPARAM) -> LRESULT { Win16ExitTask(4); };
    RegisterLogged(hinst, "Quitter");
    peer = CreateWindow("Quitter", "", WS_POPUP, 0, 0, 1, 1, 0, 0, hinst, nullptr);
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    return 0;
  });
  RunTask([] {
    ResetLog();
    WinExec("QUITTER", SW_SHOWNORMAL);
    EXPECT_EQ(0, SendMessage(peer, WM_USER, 0, 0));
    EXPECT_FALSE(IsWindow(peer));
  });
  ASSERT_EQ(2u, Win16EndedTasks().size());
  EXPECT_EQ("QUITTER", Win16EndedTasks()[0].module);
  EXPECT_EQ(4, Win16EndedTasks()[0].exitCode);
}

// When the program's task ends, the tasks still running are ended by the
// environment and the run returns the program's code.
TEST_F(MessageTest, TasksStillRunningAreEndedWithTheProgram) {
  Win16RegisterModuleFn("STAYS", [](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    RegisterLogged(hinst, "Stays");
    CreateWindow("Stays", "", WS_POPUP, 0, 0, 1, 1, 0, 0, hinst, nullptr);
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    return 0;
  });
  EXPECT_EQ(5, RunTask([] {
    WinExec("STAYS", SW_SHOWNORMAL);
    return 5;
  }));
  ASSERT_EQ(2u, Win16EndedTasks().size());
  EXPECT_EQ("STAYS", Win16EndedTasks()[1].module);
  EXPECT_TRUE(Win16EndedTasks()[1].endedByEnvironment);
  EXPECT_FALSE(Win16EndedTasks()[0].endedByEnvironment);
}

}  // namespace
