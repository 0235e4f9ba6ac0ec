// The global atom table: names without regard to case, reference counts,
// integer atoms, limits, and references charged to the tasks that hold them.
#include <string>

#include "win16/win16test.h"

using namespace w16test;

namespace {

class AtomTest : public Win16Test {};

TEST_F(AtomTest, AtomsAreCountedAndFoundWithoutRegardToCase) {
  RunTask([] {
    ATOM a = GlobalAddAtom("PROGMAN");
    EXPECT_GE(a, MAXINTATOM);
    EXPECT_EQ(a, GlobalAddAtom("progman"));
    EXPECT_EQ(a, GlobalFindAtom("ProgMan"));
    char name[16];
    EXPECT_EQ(7u, GlobalGetAtomName(a, name, sizeof name));
    EXPECT_STREQ("PROGMAN", name);
    EXPECT_EQ(3u, GlobalGetAtomName(a, name, 4));  // cut to fit, with its NUL
    EXPECT_STREQ("PRO", name);
    Win16Usage u;
    Win16TaskUsage(GetCurrentTask(), &u);
    EXPECT_EQ(2, u.count[WIN16_RES_ATOMS]);
    EXPECT_EQ(0, GlobalDeleteAtom(a));
    EXPECT_EQ(a, GlobalFindAtom("PROGMAN"));  // one reference left
    EXPECT_EQ(0, GlobalDeleteAtom(a));
    EXPECT_EQ(0, GlobalFindAtom("PROGMAN"));
    EXPECT_EQ(a, GlobalDeleteAtom(a));  // no such atom any more
    EXPECT_EQ(0u, GlobalGetAtomName(a, name, sizeof name));
  });
}

TEST_F(AtomTest, IntegerAtomsAndNamesOutsideTheLimits) {
  RunTask([] {
    struct Case {
      std::string name;
      ATOM expected;
    } cases[] = {
        {"#123", 123},
        {"#0", 0},
        {"#49152", 0},  // not below MAXINTATOM
        {"", 0},
        {std::string(256, 'x'), 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name.substr(0, 8));
      EXPECT_EQ(c.expected, GlobalAddAtom(c.name.c_str()));
    }
    EXPECT_NE(0, GlobalAddAtom(std::string(255, 'x').c_str()));
    char name[8];
    EXPECT_EQ(4u, GlobalGetAtomName(123, name, sizeof name));
    EXPECT_STREQ("#123", name);
    EXPECT_EQ(0, GlobalDeleteAtom(123));
    EXPECT_EQ(77, GlobalAddAtom(MAKEINTATOM(77)));
  });
}

// A task that deletes an atom another task added (the receiver of a DDE
// message) takes that task's reference, so neither is left holding one.
TEST_F(AtomTest, DeletingAnotherTasksAtomTakesItsReference) {
  static ATOM shared = 0;
  Win16RegisterModuleFn("ADDER", [](HINSTANCE, HINSTANCE, LPSTR, int) {
    shared = GlobalAddAtom("Topic");
    Yield();
    return 0;
  });
  RunTask([] {
    HINSTANCE adder = HINSTANCE(WinExec("ADDER", SW_SHOWNORMAL));
    EXPECT_GT(adder, 32);
    EXPECT_EQ(0, GlobalDeleteAtom(shared));
    EXPECT_EQ(0, GlobalFindAtom("Topic"));
    while (GetModuleHandle("ADDER")) Yield();
  });
  for (const Win16TaskReport& r : Win16EndedTasks()) EXPECT_EQ(0, r.leftovers.Total()) << r.module;
}

}  // namespace
