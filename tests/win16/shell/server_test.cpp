// The Program Manager stand-in as a task: its window, its DDE conversation
// (initiate, execute, terminate) with a plain client written here, and its
// start by WinExec.
#include <gtest/gtest.h>

#include "support/dosfixture.h"
#include "win16/shell.h"
#include "win16/win16test.h"

namespace {

// Runs Program Manager and a client as tasks side by side and lets them talk through DDE messages.
// RunClient starts both and calls a test's body inside the client's task. There Initiate has to
// come first, because the acknowledgement it brings fills in the server window that Execute and
// Terminate post to. The state of the conversation is kept in one global, which SetUp clears and
// OnAck fills. Results are checked in the windows, in their pixels and, after the client has
// ended, in the files on disk.
struct Conversation {
  HWND client = 0;
  HWND server = 0;
  int acks = 0;
  std::string ackNames;
};
// Global because OnAck and the static helpers of the fixture have no object to keep it in.
Conversation gConv;

// The client's window: takes the initiate's acknowledgements and deletes
// the atoms they carry, as the receiver must.
LRESULT OnAck(HWND, WPARAM wParam, LPARAM lParam) {
  // Counts the answers that arrive as sent messages, so a second server answering the same
  // broadcast would show up as 2.
  ++gConv.acks;
  // The first window to answer stays the partner, even if another answer follows.
  if (!gConv.server) gConv.server = HWND(wParam);
  char a[64], t[64];
  // The names have to be read before the atoms are deleted below, since deleting the last
  // reference removes the name.
  GlobalGetAtomName(LOWORD(lParam), a, sizeof a);
  GlobalGetAtomName(HIWORD(lParam), t, sizeof t);
  gConv.ackNames = std::string(a) + "|" + t;
  GlobalDeleteAtom(LOWORD(lParam));
  GlobalDeleteAtom(HIWORD(lParam));
  return 0;
}

// Program Manager's group windows, top first.
std::vector<HWND> GroupWindows(HWND progman) {
  std::vector<HWND> out;
  // GW_CHILD gives the topmost child and GW_HWNDNEXT the one beneath it, so the result is in
  // z-order. Tests rely on front() being the top group.
  for (HWND w = GetWindow(progman, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    char cls[32];
    GetClassName(w, cls, sizeof cls);
    // Children of other classes, such as a conversation window, are passed over.
    if (lstrcmpi(cls, "PMGroup") == 0) out.push_back(w);
  }
  return out;
}

class ProgmanServer : public DosFixture {
 protected:
  void SetUp() override {
    DosFixture::SetUp();
    Win16Reset();
    w16test::ResetLog();
    gConv = Conversation();
    // Makes the module known under its name, which RunClient needs to start it with WinExec.
    ASSERT_TRUE(Win16RegisterProgman());
  }
  void TearDown() override {
    // Takes things down in the reverse order of SetUp: the running system, then the registered
    // modules, then the DOS side.
    Win16Reset();
    Win16UnregisterModules();
    DosFixture::TearDown();
  }

  // The client's task: Program Manager started (unless told), a client
  // window, then body. The client must keep nothing.
  void RunClient(const std::function<void()>& body, bool start = true) {
    w16test::RunTask(
        [&](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
          if (start) {
            // WinExec reports success with a value above 32; lower values are error codes.
            ASSERT_GT(WinExec("PROGMAN", SW_SHOWNORMAL), 32u);
          }
          // The handler is in place before the client window exists, and so before a body can send
          // its first initiate.
          w16test::Handlers()[WM_DDE_ACK] = OnAck;
          w16test::RegisterLogged(hinst, "CLI");
          gConv.client = CreateWindow("CLI", "client", WS_POPUP, 0, 0, 1, 1, 0, 0, hinst, nullptr);
          ASSERT_NE(gConv.client, 0);
          // An ASSERT that fails in the body returns from the body alone, so the window and class
          // below are still removed.
          body();
          // The window goes first, because a class cannot be unregistered while a window of it
          // exists.
          DestroyWindow(gConv.client);
          UnregisterClass("CLI", hinst);
        },
        "CLIENT");
    // Picks out the client's report by its module name; what Program Manager's own task leaves is
    // not checked here.
    for (const Win16TaskReport& r : Win16EndedTasks()) {
      if (r.module == "CLIENT") {
        EXPECT_EQ(r.leftovers.Total(), 0) << r.leftovers.Describe();
      }
    }
  }

  static void Initiate(const char* application, const char* topic) {
    // A null name becomes atom 0, which in a DDE initiate means any application or any topic.
    ATOM a = application ? GlobalAddAtom(application) : ATOM(0);
    ATOM t = topic ? GlobalAddAtom(topic) : ATOM(0);
    // SendMessage returns after the receivers have handled the message, and they send their
    // acknowledgements from within it. OnAck has therefore run by now, and the client's own
    // references to the atoms can be dropped.
    SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, WPARAM(gConv.client), MAKELPARAM(a, t));
    if (a) GlobalDeleteAtom(a);
    if (t) GlobalDeleteAtom(t);
  }

  // Sends one execute request and returns its acknowledgement's status.
  static WORD Execute(const std::string& text) {
    // One byte more than the text for its closing zero; GMEM_DDESHARE marks the block as one to be
    // passed to another task.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(text.size() + 1));
    lstrcpy(static_cast<char*>(GlobalLock(block)), text.c_str());
    GlobalUnlock(block);
    // The request is posted, not sent, so the block must stay allocated until the acknowledgement
    // has come back.
    PostMessage(gConv.server, WM_DDE_EXECUTE, WPARAM(gConv.client), MAKELPARAM(0, block));
    MSG m;
    // Waiting here lets the server's task run. The filter takes this one message from the queue
    // without dispatching it, so OnAck does not see it and the count of initiate answers stays as
    // it was.
    GetMessage(&m, gConv.client, WM_DDE_ACK, WM_DDE_ACK);
    EXPECT_EQ(HWND(m.wParam), gConv.server);
    EXPECT_EQ(HIWORD(m.lParam), block) << "the acknowledgement hands the block back";
    // The client allocated the block and frees it once the server has handed it back, whether the
    // request was carried out or refused.
    GlobalFree(block);
    return LOWORD(m.lParam);
  }

  static void Terminate() {
    PostMessage(gConv.server, WM_DDE_TERMINATE, WPARAM(gConv.client), 0);
    MSG m;
    // Both sides end a DDE conversation with a terminate, so the server has to answer with its
    // own.
    GetMessage(&m, gConv.client, WM_DDE_TERMINATE, WM_DDE_TERMINATE);
    EXPECT_EQ(HWND(m.wParam), gConv.server);
    // Gives the server's task a few turns to destroy its conversation window after it has posted
    // the answer.
    for (int i = 0; i < 3; ++i) Yield();
    EXPECT_FALSE(IsWindow(gConv.server)) << "the conversation window is gone";
  }

  std::string HostText(const std::string& rel) {
    std::vector<unsigned char> b = ReadHost(rel);
    return std::string(b.begin(), b.end());
  }
};

TEST_F(ProgmanServer, AnswersInitiatesForProgmanOrAny) {
  struct Row {
    const char* application;
    const char* topic;
    bool answered;
  };
  const Row rows[] = {
      {"PROGMAN", "PROGMAN", true}, {"progman", nullptr, true}, {nullptr, nullptr, true},
      {"OTHER", "PROGMAN", false},  {"PROGMAN", "OTHER", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.application ? r.application : "(any)") + "/" + (r.topic ? r.topic : "(any)"));
    // SetUp cleared this for the first row only; a server kept from an earlier row would make
    // OnAck ignore the new one.
    gConv = Conversation();
    RunClient([&] {
      Initiate(r.application, r.topic);
      // No waiting is needed to prove that nobody answered, because Initiate returns after all
      // receivers have had the message.
      EXPECT_EQ(gConv.acks, r.answered ? 1 : 0);
      if (r.answered) {
        EXPECT_EQ(lstrcmpi(gConv.ackNames.c_str(), "PROGMAN|PROGMAN"), 0) << gConv.ackNames;
        EXPECT_EQ(GetParent(gConv.server), FindWindow("PROGMAN", nullptr));
        Terminate();
      }
      // Names added by Initiate and by the server's answer must all have been released, including
      // in the rows where no one answers.
      EXPECT_EQ(GlobalFindAtom("PROGMAN"), 0) << "no atom left";
    });
    // Ends the Program Manager of this row, so that the next RunClient starts a new one.
    Win16Reset();
  }
}

TEST_F(ProgmanServer, CarriesOutAndAcknowledgesRequests) {
  struct Row {
    const char* text;
    bool ack;
  };
  // The rows share one conversation and one store: the items of the second row go to the group
  // that the first one created.
  const Row rows[] = {
      {"[CreateGroup(Marlin Notepad)]", true},
      {"[AddItem(C:\\APPS\\MARLIN\\MNP.EXE,Marlin Notepad 2.1)][AddItem(C:\\APPS\\MARLIN\\QTOUR.EXE,Quick Tour)]", true},
      {"[CreateGroup(Broken)][AddItem(X.EXE", false},  // malformed: nothing is done
      {"[ShowGroup(Nobody,1)][CreateGroup(Later)]", false},  // the failure stops the rest
      {"[Reload()]", false},
  };
  RunClient([&] {
    Initiate("PROGMAN", "PROGMAN");
    ASSERT_NE(gConv.server, 0);
    for (const Row& r : rows) {
      SCOPED_TRACE(r.text);
      // A refused request is acknowledged too, with DDE_FACK clear, and the conversation goes on
      // with the next row.
      WORD status = Execute(r.text);
      EXPECT_EQ((status & DDE_FACK) != 0, r.ack);
      EXPECT_EQ(status & DDE_FBUSY, 0);
    }
    Terminate();
  });
  // A single entry shows that neither Broken nor Later reached the list.
  EXPECT_EQ(HostText("c/WINDOWS/PROGMAN.INI"), "[Groups]\r\nGroup1=C:\\WINDOWS\\MARLINNO.GRP\r\n");
  std::string group = HostText("c/WINDOWS/MARLINNO.GRP");
  EXPECT_NE(group.find("Command=C:\\APPS\\MARLIN\\MNP.EXE"), std::string::npos) << group;
  EXPECT_NE(group.find("Title=Quick Tour"), std::string::npos) << group;
  EXPECT_FALSE(HostExists("c/WINDOWS/BROKEN.GRP"));
  EXPECT_FALSE(HostExists("c/WINDOWS/LATER.GRP"));
}

TEST_F(ProgmanServer, ShowsItsGroupsAndReadsThemAtStart) {
  std::string ini = "[Groups]\r\nGroup1=C:\\WINDOWS\\OLD.GRP\r\n";
  WriteHost("c/WINDOWS/PROGMAN.INI", std::vector<unsigned char>(ini.begin(), ini.end()));
  std::string grp = "[Group]\r\nName=Old Group\r\n[Item]\r\nTitle=Old\r\nCommand=C:\\OLD.EXE\r\n";
  WriteHost("c/WINDOWS/OLD.GRP", std::vector<unsigned char>(grp.begin(), grp.end()));
  RunClient([&] {
    HWND progman = FindWindow("PROGMAN", nullptr);
    ASSERT_NE(progman, 0);
    char title[64];
    GetWindowText(progman, title, sizeof title);
    EXPECT_STREQ(title, "Program Manager");
    EXPECT_TRUE(IsWindowVisible(progman));
    // Painted: the group read from disk, as a window with its item's icon.
    for (int i = 0; i < 5; ++i) Yield();
    ASSERT_EQ(GroupWindows(progman).size(), 1u);
    HWND group = GroupWindows(progman).front();
    GetWindowText(group, title, sizeof title);
    EXPECT_STREQ(title, "Old Group");
    HDC hdc = GetDC(group);
    // Counts dark blue pixels in the part of the first cell above the title. Asking for more than
    // 100 rules out a stray line or a few dots.
    int navy = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 77; ++x) navy += GetPixel(hdc, x, y) == RGB(0, 0, 128);
    ReleaseDC(group, hdc);
    EXPECT_GT(navy, 100);
    Initiate("PROGMAN", "PROGMAN");
    // The group that came from disk is found whatever the case of its name and can be worked on
    // like a new one.
    EXPECT_EQ(Execute("[ShowGroup(old group,1)][AddItem(C:\\NEW.EXE,New)]") & DDE_FACK, DDE_FACK);
    Terminate();
  });
  std::string group = HostText("c/WINDOWS/OLD.GRP");
  // Adding an item writes the group file again, and the item read at the start must survive that.
  EXPECT_NE(group.find("Title=Old\r\n"), std::string::npos) << group;
  EXPECT_NE(group.find("Title=New\r\n"), std::string::npos) << group;
}

// The groups as windows: each group a child window with its name as the
// caption, each item a program icon in rows with its title below; the
// group last worked on on top; a deleted group's window gone.
TEST_F(ProgmanServer, ShowsEachGroupAsAWindowWithAnIconPerItem) {
  // Filled inside the client's task and compared after it has ended.
  struct Seen {
    std::vector<std::string> captions;  // the group windows, top first
    int icons = 0;                      // icon caption bars where the cells are
    int titleInk = 0;                   // cells with a title (or its highlight) below the icon
    bool fourthCellEmpty = false;
    std::vector<std::string> afterDelete;
  } seen;
  auto caption = [](HWND w) {
    char text[64];
    GetWindowText(w, text, sizeof text);
    return std::string(text);
  };
  RunClient([&] {
    Initiate("PROGMAN", "PROGMAN");
    ASSERT_EQ(Execute("[CreateGroup(Games)][AddItem(C:\\G\\CARDS.EXE,Cards)]") & DDE_FACK, DDE_FACK);
    ASSERT_EQ(Execute("[CreateGroup(Tools)][AddItem(C:\\T\\A.EXE,Editor)][AddItem(C:\\T\\B.EXE,Quick Tour)]"
                      "[AddItem(C:\\T\\C.EXE,Clock)]") & DDE_FACK,
              DDE_FACK);
    for (int i = 0; i < 5; ++i) Yield();
    HWND progman = FindWindow("PROGMAN", nullptr);
    for (HWND w : GroupWindows(progman)) {
      seen.captions.push_back(caption(w));
      EXPECT_TRUE(GetWindowLong(w, GWL_STYLE) & WS_CAPTION);
    }
    // Tools was worked on last, so its window is on top and comes first.
    HWND tools = GroupWindows(progman).front();
    RECT client;
    GetClientRect(tools, &client);
    // Cells are 77 pixels wide and 74 high and fill the rows from the left. In a client area 240
    // pixels wide, 240 / 77 gives 3 columns, so cell 3 starts the second row at x 0, y 74.
    int columns = client.right / 77;
    HDC hdc = GetDC(tools);
    for (int k = 0; k < 4; ++k) {
      int x = (k % columns) * 77, y = (k / columns) * 74;
      // The icon's caption bar, 22 pixels in and 6 down; its title below.
      bool icon = GetPixel(hdc, x + 22 + 16, y + 6 + 6) == RGB(0, 0, 128);
      bool ink = false;
      // Searches the 26 rows from 41 downwards, leaving 2 pixels free at either side; one pixel
      // that is not white counts as a title.
      for (int ty = y + 41; ty < y + 41 + 26; ++ty)
        for (int tx = x + 2; tx < x + 75; ++tx) ink = ink || GetPixel(hdc, tx, ty) != RGB(255, 255, 255);
      if (k < 3) {
        seen.icons += icon;
        seen.titleInk += ink;
      } else {
        // Tools has three items, so the fourth cell must show neither icon nor title.
        seen.fourthCellEmpty = !icon && !ink;
      }
    }
    ReleaseDC(tools, hdc);
    // Closing a group window (its system-menu box) leaves it there.
    SendMessage(GroupWindows(progman).back(), WM_CLOSE, 0, 0);
    EXPECT_EQ(GroupWindows(progman).size(), 2u);
    EXPECT_EQ(Execute("[DeleteGroup(Games)]") & DDE_FACK, DDE_FACK);
    // Read directly after the acknowledgement, with no Yield between, so the window must be gone
    // by the time the server answers.
    for (HWND w : GroupWindows(progman)) seen.afterDelete.push_back(caption(w));
    Terminate();
  });
  EXPECT_EQ(seen.captions, (std::vector<std::string>{"Tools", "Games"}));
  EXPECT_EQ(seen.icons, 3);
  EXPECT_EQ(seen.titleInk, 3);
  EXPECT_TRUE(seen.fourthCellEmpty);
  EXPECT_EQ(seen.afterDelete, std::vector<std::string>{"Tools"});
}

// The group the commands last worked on has its caption drawn active while
// Program Manager's window is active and inactive while it is not, however
// many commands in a row work on it; the other groups' captions are
// inactive.
TEST_F(ProgmanServer, TheGroupsCaptionFollowsTheMainWindow) {
  // One look at the screen. The looks are collected in the task and judged together at the end,
  // where the index of a step decides what is expected.
  struct Step {
    std::string what;
    bool mainActive;
    COLORREF tools, games;
  };
  std::vector<Step> steps;
  RunClient([&] {
    Initiate("PROGMAN", "PROGMAN");
    HWND progman = FindWindow("PROGMAN", nullptr);
    auto captionColour = [&](const char* name) {
      for (HWND w : GroupWindows(progman)) {
        char text[64];
        GetWindowText(w, text, sizeof text);
        if (std::string(text) != name) continue;
        int frame = GetSystemMetrics(SM_CXFRAME);
        HDC hdc = GetWindowDC(w);
        // A window DC counts from the corner of the whole window. The point lies past the frame
        // and the system-menu box, 3 pixels further right and 2 down, where the caption's
        // background shows.
        COLORREF c = GetPixel(hdc, frame + GetSystemMetrics(SM_CXSIZE) + 3, frame + 2);
        ReleaseDC(w, hdc);
        return c;
      }
      // No group window has this name. The value equals neither of the expected colours, so the
      // comparison fails.
      return COLORREF(0xFFFFFFFF);
    };
    auto look = [&](const std::string& what) {
      // Lets the other task handle its messages and paint before the pixels are read.
      for (int i = 0; i < 5; ++i) Yield();
      steps.push_back({what, GetActiveWindow() == progman, captionColour("Tools"), captionColour("Games")});
    };
    ASSERT_EQ(Execute("[CreateGroup(Games)][CreateGroup(Tools)]") & DDE_FACK, DDE_FACK);
    SetActiveWindow(progman);
    look("Tools made last, main window activated");
    // Several commands in a row on the same group, because its caption must not switch between
    // active and inactive from one to the next.
    for (const char* item : {"A", "B", "C"}) {
      ASSERT_EQ(Execute(std::string("[AddItem(C:\\T\\") + item + ".EXE," + item + ")]") & DDE_FACK, DDE_FACK);
      look(std::string("item ") + item + " added to Tools");
    }
    // The client window was created hidden, so it is shown before it is made active.
    ShowWindow(gConv.client, SW_SHOWNORMAL);
    SetActiveWindow(gConv.client);
    look("another window activated");
    // Work on a group while another window is active must neither activate Program Manager nor
    // colour the caption.
    ASSERT_EQ(Execute("[AddItem(C:\\T\\D.EXE,D)]") & DDE_FACK, DDE_FACK);
    look("an item added while it is active");
    SetActiveWindow(progman);
    look("main window active again");
    ASSERT_EQ(Execute("[ShowGroup(Games,1)]") & DDE_FACK, DDE_FACK);
    look("Games shown");
    Terminate();
  });
  constexpr COLORREF kActive = RGB(0, 0, 128), kInactive = RGB(255, 255, 255);
  // One step after the groups are made, three for the items, then four for the changes of window
  // and group.
  ASSERT_EQ(steps.size(), 8u);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    SCOPED_TRACE(s.what);
    bool gamesActive = i == 7;
    // Steps 4 and 5 are the two looks taken while the client's window is active.
    EXPECT_EQ(s.mainActive, i != 4 && i != 5);
    // In step 7 the sampled point of Tools may be covered by Games, so nothing more than "not
    // active" can be asked of it.
    if (gamesActive) EXPECT_NE(s.tools, kActive);  // under Games, where Games overlaps it
    else EXPECT_EQ(s.tools, s.mainActive ? kActive : kInactive);
    EXPECT_EQ(s.games, gamesActive && s.mainActive ? kActive : kInactive);
  }
}

TEST_F(ProgmanServer, WinExecStartsOneProgramManager) {
  // Passes false for start, because this test has to see the state before Program Manager runs.
  RunClient(
      [&] {
        EXPECT_EQ(FindWindow("PROGMAN", nullptr), 0);
        EXPECT_GT(WinExec("PROGMAN", SW_SHOWNORMAL), 32u);
        // Looked up with no Yield in between: the main window must exist as soon as WinExec
        // returns.
        HWND first = FindWindow("PROGMAN", nullptr);
        ASSERT_NE(first, 0);
        // A full path to the same program must also report success, but without a second main
        // window.
        EXPECT_GT(WinExec("C:\\WINDOWS\\PROGMAN.EXE", SW_SHOWNORMAL), 32u);
        for (int i = 0; i < 5; ++i) Yield();
        int windows = 0;
        // Walks all top-level windows, because FindWindow stops at the first match and could not
        // reveal a second one.
        for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
          char cls[32];
          GetClassName(w, cls, sizeof cls);
          windows += lstrcmpi(cls, "PROGMAN") == 0;
        }
        EXPECT_EQ(windows, 1);
      },
      false);
}

}  // namespace
