// Program group creation: the group record built from the item table, the
// commands sent and their order, refusals, commands that do not fit, and
// Program Manager's window during the conversation.
#include "progman/group.h"
#include "win16/accounting.h"
#include "win16/allocfail.h"
#include "win16/run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ddeserver_fixture.h"
#include "progman/ddeclient.h"

namespace {

// An item table over the test's own strings: file, title, file, title, ...
// (ten strings, empty ones where there is no item), with the empty pair
// behind the fifth item.
class ItemTable {
 public:
  // The entries hold pointers into pointers_, and those point into texts_, so the order of the
  // steps here matters and the finished table must stay where it is, uncopied.
  explicit ItemTable(std::vector<std::string> texts) : texts_(std::move(texts)) {
    // Before the addresses are taken: growing the vector later could move the strings, and a short
    // string's characters move with it. Strings a test leaves out become empty ones.
    texts_.resize(2 * PROGMAN_MAX_ITEMS + 2);
    for (std::string& t : texts_) pointers_.push_back(t.data());
    // A second loop, since push_back may move pointers_ while it grows. The <= fills one entry
    // more than the maximum, the one that ends a full table.
    for (int i = 0; i <= PROGMAN_MAX_ITEMS; ++i)
      entries_[i] = {&pointers_[std::size_t(2 * i)], &pointers_[std::size_t(2 * i + 1)]};
  }
  // Valid only as long as this ItemTable lives.
  const PROGMANITEMENTRY* get() const { return entries_; }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
  PROGMANITEMENTRY entries_[PROGMAN_MAX_ITEMS + 1];
};

// The sample product's two programs.
const ItemTable& SampleItems() {
  static const ItemTable table(
      {"MNP.EXE", "Marlin Notepad 2.1", "QTOUR.EXE", "Quick Tour"});
  return table;
}

TEST(BuildProgmanItems, JoinsTheFolderAndFilesToAnEmptyOne) {
  struct Row {
    const char* what;
    const char* directory;
    std::vector<std::string> items;  // file, title, file, title, ... (10 strings)
    std::vector<std::string> commandLines;
  };
  const Row rows[] = {
      {"two items", "C:\\APPS", {"X.EXE", "Ex", "Y.EXE", "Why", "", "", "", "", "", ""},
       {"C:\\APPS\\X.EXE", "C:\\APPS\\Y.EXE"}},
      {"a directory ending in a backslash", "C:\\APPS\\", {"X.EXE", "Ex", "", "", "", "", "", "", "", ""},
       {"C:\\APPS\\\\X.EXE"}},
      {"no items", "C:\\APPS", {"", "T", "Y.EXE", "Why", "", "", "", "", "", ""}, {}},
      {"five items", "D:\\P", {"A", "1", "B", "2", "C", "3", "D", "4", "E", "5"},
       {"D:\\P\\A", "D:\\P\\B", "D:\\P\\C", "D:\\P\\D", "D:\\P\\E"}},
      {"an empty item ends the list", "C:\\", {"A", "1", "", "", "C", "3", "", "", "", ""}, {"C:\\\\A"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ItemTable table(r.items);
    PROGMANGROUP g;
    // Filled with bytes that are not zero, so that the count and the ends of the strings can only
    // come from BuildProgmanItems.
    std::memset(&g, 0x55, sizeof g);
    BuildProgmanItems(&g, "Group Name", table.get(), r.directory);
    EXPECT_STREQ(g.groupName, "Group Name");
    // Fatal, because the loop below reads as many items as the row expects.
    ASSERT_EQ(g.itemCount, INT16(r.commandLines.size()));
    for (std::size_t i = 0; i < r.commandLines.size(); ++i) {
      EXPECT_EQ(g.items[i].commandLine, r.commandLines[i]);
      EXPECT_EQ(g.items[i].title, r.items[2 * i + 1]);
    }
  }
}

// The joined command would be 95 + 1 + 12 = 108 characters and the title has 150; both are cut to
// 99 and still end in a zero, without which strlen would run on.
TEST(BuildProgmanItems, CutsCommandsAndTitlesToTheirFields) {
  ItemTable table({"LONGNAME.EXE", std::string(150, 't')});
  PROGMANGROUP g;
  BuildProgmanItems(&g, "Group", table.get(), std::string(95, 'D').c_str());
  EXPECT_EQ(std::strlen(g.items[0].commandLine), 99u);
  EXPECT_EQ(std::strlen(g.items[0].title), 99u);
}

TEST(QuoteProgmanArgument, QuotesOnlyWhatTheSyntaxReserves) {
  struct Row {
    const char* text;
    const char* sent;  // nullptr: refused
  };
  // Blanks, commas, parentheses and brackets bring quotes; colons, backslashes and dots do not. An
  // empty text stays empty, and a quote inside the text is refused, not escaped.
  const Row rows[] = {
      {"C:\\APPS\\MARLIN\\MNP.EXE", "C:\\APPS\\MARLIN\\MNP.EXE"},
      {"C:\\MY(1)\\MNP.EXE", "\"C:\\MY(1)\\MNP.EXE\""},
      {"Quick Tour", "\"Quick Tour\""},
      {"a,b", "\"a,b\""},
      {"[x]", "\"[x]\""},
      {"", ""},
      {"say \"hi\"", nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    char out[PROGMAN_ARG_SIZE];
    BOOL ok = QuoteProgmanArgument(out, sizeof out, r.text);
    // A comparison of integers: success has to be exactly 1, not just nonzero.
    EXPECT_EQ(ok, r.sent != nullptr);
    if (ok) {
      EXPECT_STREQ(out, r.sent);
    }
  }
  // A full field fits with its quotes, one more character does not.
  char out[PROGMAN_ARG_SIZE];
  // The blank forces the quotes. 99 characters, two quotes and the closing zero take 102 bytes;
  // the 100 characters of the next line need 103.
  EXPECT_TRUE(QuoteProgmanArgument(out, sizeof out, (std::string(98, 'x') + " ").c_str()));
  EXPECT_FALSE(QuoteProgmanArgument(out, sizeof out, (std::string(99, 'x') + " ").c_str()));
}

class Group : public w16test::Win16Test {
 protected:
  void SetUp() override {
    Win16Test::SetUp();
    w16test::ResetLog();
    // The tests find the server's window by this class name with FindWindow. A test that changes
    // the behaviour does so before RegisterServer, which starts the server's state from it.
    behaviour.application = "PROGMAN";
    behaviour.windowClass = "PROGMAN";
  }
  // Runs the client's task with Program Manager running (when registered).
  void RunInstaller(bool startProgman, const std::function<void(HINSTANCE)>& body) {
    w16test::RunTask(
        [&](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
          if (startProgman) {
            Win16StartModule("PROGMAN", "", SW_SHOWNORMAL);
            // Without this wait the body could look for Program Manager before it has a window to
            // answer with. A failed ASSERT leaves only this function: the body is skipped, but the
            // test goes on behind RunTask.
            ASSERT_NE(ddetest::WaitForServer("PROGMAN"), 0);
          }
          ASSERT_NE(RegisterDdeClientClass(hinst), 0);
          // An ASSERT that fails in the body returns from the body alone, so the class is still
          // unregistered.
          body(hinst);
          UnregisterDdeClientClass(hinst);
        },
        "INS");
    // Every test that runs the client's task also checks here that it left nothing behind; reports
    // of other modules, such as the server's, are passed over.
    for (const Win16TaskReport& r : Win16EndedTasks()) {
      if (r.module == "INS") {
        EXPECT_EQ(r.leftovers.Total(), 0) << r.leftovers.Describe();
      }
    }
  }
  const ddetest::ServerState& Progman() { return ddetest::Servers()["PROGMAN"]; }

  ddetest::Behaviour behaviour;
};

TEST_F(Group, SendsTheGroupAndItemsInOrder) {
  ddetest::RegisterServer("PROGMAN", behaviour);
  RunInstaller(true, [](HINSTANCE hinst) {
    // ProgmanGroup is shared by the tests, so each one fills it anew before sending.
    BuildProgmanItems(&ProgmanGroup, "Marlin Notepad", SampleItems().get(), "C:\\APPS\\MARLIN");
    EXPECT_EQ(CreateProgmanGroup(hinst, &ProgmanGroup), 1);
    HWND progman = FindWindow("PROGMAN", nullptr);
    EXPECT_TRUE(IsWindowEnabled(progman)) << "enabled again";
    EXPECT_TRUE(IsWindowVisible(progman)) << "restored";
    EXPECT_EQ(GlobalFindAtom("PROGMAN"), 0) << "no atom left";
  });
  EXPECT_EQ(Progman().commands,
            (std::vector<std::string>{"[CreateGroup(\"Marlin Notepad\")]",
                                      "[AddItem(C:\\APPS\\MARLIN\\MNP.EXE,\"Marlin Notepad 2.1\")]",
                                      "[AddItem(C:\\APPS\\MARLIN\\QTOUR.EXE,\"Quick Tour\")]"}));
  // One entry per command: the window was disabled at all three, while the check in the task finds
  // it enabled again afterwards.
  EXPECT_EQ(Progman().enabledAtExecute, (std::vector<bool>{false, false, false}));
  // A single terminate shows that the group and its items went through one conversation.
  EXPECT_EQ(Progman().terminates, 1);
}

TEST_F(Group, TheLongestFieldsReachProgmanWhole) {
  // The longest destination the prompt takes, the longest 8.3 name and a
  // title of 99 characters with blanks; a second item in a folder with
  // parentheses.
  ddetest::RegisterServer("PROGMAN", behaviour);
  std::string destination = "C:";
  // Seven folders of a backslash and eight letters: 2 + 7 * 9 = 65 characters.
  for (char c : std::string("ABCDEFG")) destination += "\\" + std::string(8, c);
  ASSERT_EQ(destination.size(), 65u);
  std::string title = std::string(49, 't') + " " + std::string(49, 'u');
  ItemTable items({"LONGNAME.EXE", title, "QTOUR.EXE", "Quick Tour"});
  RunInstaller(true, [&](HINSTANCE hinst) {
    BuildProgmanItems(&ProgmanGroup, "Marlin Notepad", items.get(), destination.c_str());
    EXPECT_EQ(CreateProgmanGroup(hinst, &ProgmanGroup), 1);
    BuildProgmanItems(&ProgmanGroup, "Marlin Notepad", items.get(), "C:\\MY(1)");
    EXPECT_EQ(CreateProgmanGroup(hinst, &ProgmanGroup), 1);
  });
  // Both groups go to the same server, three commands each, so index 4 is the first item of the
  // second group.
  ASSERT_EQ(Progman().commands.size(), 6u);
  EXPECT_EQ(Progman().commands[1],
            "[AddItem(" + destination + "\\LONGNAME.EXE,\"" + title + "\")]");
  EXPECT_EQ(Progman().commands[4], "[AddItem(\"C:\\MY(1)\\LONGNAME.EXE\",\"" + title + "\")]");
}

TEST_F(Group, TheFirstRefusalEndsTheCommands) {
  struct Row {
    const char* what;
    std::vector<WORD> acks;
    std::size_t sent;
  };
  // Executes without a listed status are acknowledged, so a command sent after the refusal would
  // succeed and show up only in the count.
  const Row rows[] = {
      {"group refused", {0}, 1},
      {"second item refused", {DDE_FACK, DDE_FACK, 0}, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Win16Reset();
    behaviour.ackStatus = r.acks;
    ddetest::RegisterServer("PROGMAN", behaviour);
    RunInstaller(true, [](HINSTANCE hinst) {
      ItemTable three({"MNP.EXE", "Marlin Notepad 2.1", "QTOUR.EXE", "Quick Tour", "THIRD.EXE",
                       "Third"});
      BuildProgmanItems(&ProgmanGroup, "Marlin Notepad", three.get(), "C:\\A");
      // With three items a complete run sends four commands; stopping at three is therefore the
      // refusal's work and not the end of the table.
      ASSERT_EQ(ProgmanGroup.itemCount, 3);
      EXPECT_EQ(CreateProgmanGroup(hinst, &ProgmanGroup), 0);
      // The way out after a refusal has to enable the window again too.
      EXPECT_TRUE(IsWindowEnabled(FindWindow("PROGMAN", nullptr)));
    });
    EXPECT_EQ(Progman().commands.size(), r.sent);
  }
}

TEST_F(Group, WithoutProgramManagerNothingIsSent) {
  RunInstaller(false, [](HINSTANCE hinst) {
    BuildProgmanItems(&ProgmanGroup, "Marlin Notepad", SampleItems().get(), "C:\\A");
    EXPECT_EQ(CreateProgmanGroup(hinst, &ProgmanGroup), 0);
  });
}

TEST_F(Group, ACommandThatDoesNotFitIsNotSent) {
  ddetest::RegisterServer("PROGMAN", behaviour);
  RunInstaller(true, [](HINSTANCE hinst) {
    // The same name added twice gives one atom with a count of two, hence the two deletes once the
    // conversation is open.
    ATOM a = GlobalAddAtom("PROGMAN");
    ATOM t = GlobalAddAtom("PROGMAN");
    HWND client = OpenDdeConversation(hinst, a, t);
    GlobalDeleteAtom(a);
    GlobalDeleteAtom(t);
    ASSERT_NE(client, 0);
    // One byte goes to the closing zero and two to the brackets; tooLong is one character longer.
    std::string fits(PROGMAN_COMMAND_SIZE - 1 - 2, 'x');
    EXPECT_EQ(ProgmanExecute(client, "[%s]", fits.c_str()), 1);
    std::string tooLong(PROGMAN_COMMAND_SIZE - 1 - 1, 'x');
    EXPECT_EQ(ProgmanExecute(client, "[%s]", tooLong.c_str()), 0);
    // The short command would fit, so its 0 comes from the failed allocation. Failing is switched
    // off again before the window is destroyed.
    Win16FailAllocations(0, 1);
    EXPECT_EQ(ProgmanExecute(client, "[%s]", "short"), 0);
    Win16FailAllocations(0, 0);
    DestroyWindow(client);
  });
  // Neither the long command nor the one without memory reached the server, not even in part.
  EXPECT_EQ(Progman().commands,
            std::vector<std::string>{"[" + std::string(PROGMAN_COMMAND_SIZE - 3, 'x') + "]"});
}

}  // namespace
