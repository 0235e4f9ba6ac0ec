// The stand-in's groups on disk: what each command does to PROGMAN.INI and
// the group files, reading them back, and failures that change nothing.
#include <gtest/gtest.h>

#include "shell/progman.h"
#include "support/dosfixture.h"

namespace {

using namespace win16::shell;

// Runs command texts against a Store and checks both the groups in memory and the files they leave
// under c/WINDOWS, which is C:\WINDOWS as the commands see it. Run parses a whole text before it
// carries out any of it, then hands the commands to RunCommand in order and stops at the first
// failure. The fixture's store lives through a test, so later texts build on the groups and the
// current group that earlier ones left. Where the files themselves must be proved readable, a
// second Store is loaded from disk and compared.
class ProgmanGroups : public DosFixture {
 protected:
  // Parses and runs one execute request's text.
  bool Run(const std::string& text, std::string* error = nullptr) {
    std::vector<Command> commands;
    std::string e;
    // A malformed command anywhere in the text returns here, before the store has been touched.
    if (!ParseCommands(text, &commands, &e)) {
      if (error) *error = e;
      return false;
    }
    for (const Command& c : commands) {
      // Commands that ran before the failing one are not undone; the rest are skipped.
      if (!RunCommand(&store, c, &e)) {
        if (error) *error = e;
        return false;
      }
    }
    return true;
  }
  std::string HostText(const std::string& rel) {
    std::vector<unsigned char> b = ReadHost(rel);
    return std::string(b.begin(), b.end());
  }

  // Googletest builds a new fixture object for each test, so the groups of one test are not seen
  // by the next.
  Store store;
};

TEST_F(ProgmanGroups, CreateGroupAndAddItemWriteTheFiles) {
  ASSERT_TRUE(LoadStore(&store)) << "no PROGMAN.INI yet is an empty store";
  ASSERT_TRUE(Run("[CreateGroup(Marlin Notepad)][AddItem(C:\\APPS\\MARLIN\\MNP.EXE,Marlin Notepad 2.1)]"
                  "[AddItem(C:\\APPS\\MARLIN\\QTOUR.EXE,Quick Tour)]"));
  // The file name is the group name without its blank, in capitals and cut to eight characters:
  // Marlin Notepad gives MARLINNO.
  EXPECT_EQ(HostText("c/WINDOWS/PROGMAN.INI"), "[Groups]\r\nGroup1=C:\\WINDOWS\\MARLINNO.GRP\r\n");
  EXPECT_EQ(HostText("c/WINDOWS/MARLINNO.GRP"),
            "; A program group of Program Manager\r\n"
            "[Group]\r\nName=Marlin Notepad\r\nShowCommand=1\r\n"
            "\r\n[Item]\r\nTitle=Marlin Notepad 2.1\r\nCommand=C:\\APPS\\MARLIN\\MNP.EXE\r\n"
            "Directory=\r\nIconPath=\r\nIconIndex=0\r\n"
            "\r\n[Item]\r\nTitle=Quick Tour\r\nCommand=C:\\APPS\\MARLIN\\QTOUR.EXE\r\n"
            "Directory=\r\nIconPath=\r\nIconIndex=0\r\n");

  // A separate store can know the groups from the files alone, so this proves that what was
  // written can be read back.
  Store again;
  ASSERT_TRUE(LoadStore(&again));
  ASSERT_EQ(again.groups.size(), 1u);
  EXPECT_EQ(again.groups[0].name, "Marlin Notepad");
  EXPECT_EQ(again.groups[0].file, "C:\\WINDOWS\\MARLINNO.GRP");
  ASSERT_EQ(again.groups[0].items.size(), 2u);
  EXPECT_EQ(again.groups[0].items[1].command, "C:\\APPS\\MARLIN\\QTOUR.EXE");
}

TEST_F(ProgmanGroups, ItemsGoToTheGroupLastCreatedOrShown) {
  // B.EXE lands in Two, the group created last. ShowGroup(one,2) then makes One current, whatever
  // the case of the name, so Alpha lands there, and the 2 is kept as its show command.
  ASSERT_TRUE(Run("[CreateGroup(One)][CreateGroup(Two)][AddItem(B.EXE)][ShowGroup(one,2)][AddItem(A.EXE,Alpha)]"));
  ASSERT_EQ(store.groups.size(), 2u);
  ASSERT_EQ(store.groups[0].items.size(), 1u);
  EXPECT_EQ(store.groups[0].items[0].title, "Alpha");
  EXPECT_EQ(store.groups[0].showCommand, 2);
  ASSERT_EQ(store.groups[1].items.size(), 1u);
  EXPECT_EQ(store.groups[1].items[0].title, "B") << "a title from the program's name";
  // CreateGroup of an existing group selects it and creates nothing.
  ASSERT_TRUE(Run("[CreateGroup(TWO)][AddItem(C.EXE,Gamma)]"));
  EXPECT_EQ(store.groups.size(), 2u);
  EXPECT_EQ(store.groups[1].items.size(), 2u);
}

TEST_F(ProgmanGroups, AnItemOfTheSameTitleIsReplaced) {
  // Ex and EX count as the same title, so the second AddItem takes the place of the first instead
  // of adding a second item.
  ASSERT_TRUE(Run("[CreateGroup(G)][AddItem(C:\\OLD\\X.EXE,Ex)][AddItem(C:\\NEW\\X.EXE,EX)]"));
  ASSERT_EQ(store.groups[0].items.size(), 1u);
  EXPECT_EQ(store.groups[0].items[0].command, "C:\\NEW\\X.EXE");
}

TEST_F(ProgmanGroups, GroupFilesGetDistinctDosNames) {
  // Both Accessories names shorten to ACCESSOR, so the second gives up its last letter for a digit
  // and becomes ACCESSO1. A name of asterisks leaves nothing usable and falls back to GROUP, while
  // a file name given as second argument is used as it stands.
  ASSERT_TRUE(Run("[CreateGroup(Accessories 1)][CreateGroup(Accessories 2)][CreateGroup(***)]"
                  "[CreateGroup(Mine,MY.GRP)]"));
  ASSERT_EQ(store.groups.size(), 4u);
  EXPECT_EQ(store.groups[0].file, "C:\\WINDOWS\\ACCESSOR.GRP");
  EXPECT_EQ(store.groups[1].file, "C:\\WINDOWS\\ACCESSO1.GRP");
  EXPECT_EQ(store.groups[2].file, "C:\\WINDOWS\\GROUP.GRP");
  EXPECT_EQ(store.groups[3].file, "C:\\WINDOWS\\MY.GRP");
  for (const char* f : {"ACCESSOR.GRP", "ACCESSO1.GRP", "GROUP.GRP", "MY.GRP"})
    EXPECT_TRUE(HostExists(std::string("c/WINDOWS/") + f)) << f;
}

TEST_F(ProgmanGroups, DeleteItemAndDeleteGroup) {
  ASSERT_TRUE(Run("[CreateGroup(A)][AddItem(X.EXE,Ex)][AddItem(Y.EXE,Why)][CreateGroup(B)]"));
  // DeleteItem names no group and works on the current one. B was created last, so A has to be
  // shown first.
  ASSERT_TRUE(Run("[ShowGroup(A,1)][DeleteItem(ex)]"));
  ASSERT_EQ(store.groups[0].items.size(), 1u);
  EXPECT_EQ(store.groups[0].items[0].title, "Why");
  ASSERT_TRUE(Run("[DeleteGroup(a)]"));
  ASSERT_EQ(store.groups.size(), 1u);
  EXPECT_FALSE(HostExists("c/WINDOWS/A.GRP"));
  // The list is renumbered without a gap: B was the second group and is now Group1.
  EXPECT_EQ(HostText("c/WINDOWS/PROGMAN.INI"), "[Groups]\r\nGroup1=C:\\WINDOWS\\B.GRP\r\n");
  std::string error;
  // B still exists, but it does not become current by itself, so an item has nowhere to go until a
  // group is created or shown.
  EXPECT_FALSE(Run("[AddItem(Z.EXE)]", &error)) << "the deleted group was the current one";
  EXPECT_NE(error.find("no group"), std::string::npos) << error;
}

TEST_F(ProgmanGroups, ImpossibleCommandsFailWithAReason) {
  ASSERT_TRUE(Run("[CreateGroup(G)][AddItem(X.EXE)]"));
  struct Row {
    const char* text;
    const char* reason;
  };
  const Row rows[] = {
      {"[ShowGroup(Nope,1)]", "no group Nope"},
      {"[DeleteGroup(Nope)]", "no group Nope"},
      {"[DeleteItem(Nope)]", "no item Nope"},
      {"[CreateGroup(H,\"BAD NAME.GRP\")]", "not a DOS file name"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    std::string error;
    EXPECT_FALSE(Run(r.text, &error));
    EXPECT_NE(error.find(r.reason), std::string::npos) << error;
  }
  // The four refused rows ran against the same store, so these counts show that none of them left
  // a trace.
  EXPECT_EQ(store.groups.size(), 1u);
  EXPECT_EQ(store.groups[0].items.size(), 1u);
}

TEST_F(ProgmanGroups, AFullDiskFailsTheCommandAndChangesNothing) {
  ASSERT_TRUE(Run("[CreateGroup(G)][AddItem(X.EXE,Ex)]"));
  // A copy of the file from before the failures, to be compared byte for byte afterwards.
  std::string before = HostText("c/WINDOWS/G.GRP");
  ASSERT_FALSE(before.empty());
  DosSimulateDiskFull(10);
  std::string error;
  EXPECT_FALSE(Run("[AddItem(Y.EXE,Why)]", &error));
  EXPECT_FALSE(Run("[CreateGroup(H)]", &error));
  DosSimulateDiskFull(-1);
  // Run overwrites the error at each failure, so this is the reason given for CreateGroup(H).
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_FALSE(HostExists("c/WINDOWS/H.GRP")) << "no half-written group file";
  EXPECT_EQ(HostText("c/WINDOWS/G.GRP"), before) << "the group file as it was";
  EXPECT_NE(HostText("c/WINDOWS/PROGMAN.INI").find("G.GRP"), std::string::npos)
      << "the list as it was";
  EXPECT_EQ(HostText("c/WINDOWS/PROGMAN.INI").find("H.GRP"), std::string::npos);
  // Looks through the whole directory, since a failed write of a group file or of the list could
  // leave a temporary file behind.
  for (const auto& e : std::filesystem::directory_iterator(Host("c/WINDOWS")))
    EXPECT_NE(e.path().extension(), ".$$$") << "a new file left behind: " << e.path();
  // Memory must agree with the disk: neither the item Why nor the group H may have stayed in the
  // store.
  ASSERT_EQ(store.groups.size(), 1u);
  EXPECT_EQ(store.groups[0].items.size(), 1u);
  // A later request sees the store as it was, and writes it whole.
  ASSERT_TRUE(Run("[AddItem(Z.EXE,Zed)]"));
  Store again;
  ASSERT_TRUE(LoadStore(&again));
  ASSERT_EQ(again.groups.size(), 1u);
  // The two are Ex and Zed. A leftover Why from the failed command would make three.
  EXPECT_EQ(again.groups[0].items.size(), 2u);
}

TEST_F(ProgmanGroups, ReadingSkipsUnreadableGroups) {
  // GONE.GRP is listed but not created, and the section before [Groups] is one that the store has
  // no groups in.
  std::string ini = "[Settings]\r\nWindow=1 2 3\r\n[Groups]\r\nGroup1=C:\\WINDOWS\\GONE.GRP\r\nGroup2=C:\\WINDOWS\\OK.GRP\r\n";
  WriteHost("c/WINDOWS/PROGMAN.INI", std::vector<unsigned char>(ini.begin(), ini.end()));
  // This group file ends its lines with a bare line feed and leaves out several keys, and must
  // still be read.
  std::string grp = "[Group]\nName=Kept\n[Item]\nTitle=T\nCommand=C:\\T.EXE\nIconIndex=2\n";
  WriteHost("c/WINDOWS/OK.GRP", std::vector<unsigned char>(grp.begin(), grp.end()));
  ASSERT_TRUE(LoadStore(&store));
  // The missing file costs its own entry, while loading as a whole still succeeds.
  ASSERT_EQ(store.groups.size(), 1u);
  EXPECT_EQ(store.groups[0].name, "Kept");
  ASSERT_EQ(store.groups[0].items.size(), 1u);
  EXPECT_EQ(store.groups[0].items[0].iconIndex, 2);
  ASSERT_TRUE(Run("[CreateGroup(New)]"));
  // Writing the list drops the unreadable group and numbers the others from 1, so OK.GRP moves
  // from Group2 to Group1. The [Settings] section must come through unchanged.
  EXPECT_EQ(HostText("c/WINDOWS/PROGMAN.INI"),
            "[Settings]\r\nWindow=1 2 3\r\n[Groups]\r\nGroup1=C:\\WINDOWS\\OK.GRP\r\nGroup2=C:\\WINDOWS\\NEW.GRP\r\n");
}

}  // namespace
