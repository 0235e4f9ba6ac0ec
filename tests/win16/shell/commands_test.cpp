// The command language of the Program Manager stand-in: what is accepted,
// how arguments are split and unquoted, and what is refused with a reason.
#include <gtest/gtest.h>

#include "shell/progman.h"

namespace {

using win16::shell::Command;
using win16::shell::ParseCommands;

// Feeds command texts straight to ParseCommands, with no store or window involved, and checks what
// comes back. A first table holds texts that must parse into given names and arguments. A second
// holds texts that must fail with a telling reason and an empty command list, and a last test
// approaches the argument length limit from both sides. In the two tables, every row gets fresh
// output variables, so a result cannot leak from one row into the next.
TEST(ProgmanCommands, AcceptsQuotesAndSeveralCommands) {
  struct Row {
    const char* text;
    std::vector<std::vector<std::string>> expected;  // name, then arguments
  };
  // Names keep the spelling they were written with (createGROUP), blanks around names and unquoted
  // arguments go, and a comma or parenthesis inside quotes does not split: "Quick, Tour (demo)" is
  // one argument.
  const Row rows[] = {
      {"[CreateGroup(Marlin Notepad)]", {{"CreateGroup", "Marlin Notepad"}}},
      {"  [ createGROUP ( Tools , C:\\WINDOWS\\TOOLS.GRP ) ]  ", {{"createGROUP", "Tools", "C:\\WINDOWS\\TOOLS.GRP"}}},
      {"[AddItem(C:\\APPS\\MNP.EXE,Marlin Notepad 2.1)][AddItem(C:\\APPS\\Q.EXE,\"Quick, Tour (demo)\")]",
       {{"AddItem", "C:\\APPS\\MNP.EXE", "Marlin Notepad 2.1"}, {"AddItem", "C:\\APPS\\Q.EXE", "Quick, Tour (demo)"}}},
      {"[AddItem(X.EXE,,,3,10,20,C:\\WORK,0,1)]", {{"AddItem", "X.EXE", "", "", "3", "10", "20", "C:\\WORK", "0", "1"}}},
      {"[ShowGroup(\"Main\",1)]\r\n[DeleteItem(Old)]", {{"ShowGroup", "Main", "1"}, {"DeleteItem", "Old"}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    std::vector<Command> got;
    std::string error;
    ASSERT_TRUE(ParseCommands(r.text, &got, &error)) << error;
    ASSERT_EQ(got.size(), r.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      // Name and arguments are joined into one list so that one comparison covers both, empty
      // arguments included: X.EXE,,,3 must give two empty strings before the 3.
      std::vector<std::string> flat = {got[i].name};
      flat.insert(flat.end(), got[i].args.begin(), got[i].args.end());
      EXPECT_EQ(flat, r.expected[i]);
    }
  }
}

TEST(ProgmanCommands, RefusesMalformedTextsWhole) {
  struct Row {
    const char* text;
    const char* reason;  // part of the message
  };
  // The last row matters most to callers: its first command is good, yet the bad second one must
  // empty the whole list.
  const Row rows[] = {
      {"", "no command"},
      {"   ", "no command"},
      {"CreateGroup(G)", "outside"},
      {"[CreateGroup(G)", "does not end with ']'"},
      {"[CreateGroup(G]", "']' in an unquoted argument"},
      {"[CreateGroup(\"G)]", "does not end"},
      {"[(G)]", "without a name"},
      {"[CreateGroup(G)] junk", "outside"},
      {"[Reload()]", "unknown command Reload"},
      {"[CreateGroup()]", "CreateGroup"},
      {"[CreateGroup( )]", "takes a group name"},
      {"[CreateGroup(\"\")]", "empty"},
      {"[CreateGroup(A,B,C)]", "CreateGroup"},
      {"[CreateGroup(a(b))]", "'(' in an unquoted argument"},
      {"[CreateGroup(\"line\nbreak\")]", "control character"},
      {"[AddItem()]", "AddItem"},
      {"[AddItem(X.EXE,T,I,icon)]", "icon index"},
      {"[AddItem(X.EXE,T,I,0,10)]", "both x and y"},
      {"[AddItem(X.EXE,T,I,0,a,b)]", "position"},
      {"[AddItem(X.EXE,T,I,0,1,2,D,K)]", "hot key"},
      {"[AddItem(X.EXE,T,I,0,1,2,D,0,2)]", "minimize"},
      {"[ShowGroup(G)]", "ShowGroup"},
      {"[ShowGroup(G,9)]", "1 to 8"},
      {"[DeleteGroup(A,B)]", "DeleteGroup"},
      {"[DeleteItem()]", "DeleteItem"},
      {"[CreateGroup(Good)][DeleteGroup(\"\")]", "DeleteGroup"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    std::vector<Command> got;
    std::string error;
    EXPECT_FALSE(ParseCommands(r.text, &got, &error));
    EXPECT_TRUE(got.empty()) << "nothing is to be run";
    EXPECT_NE(error.find(r.reason), std::string::npos) << error;
  }
}

TEST(ProgmanCommands, RefusesArgumentsLongerThan255Characters) {
  std::vector<Command> got;
  std::string error;
  // The limit counts the characters of one argument, not of the whole text: 255 pass and 256 fail.
  EXPECT_TRUE(ParseCommands("[CreateGroup(" + std::string(255, 'g') + ")]", &got, &error)) << error;
  EXPECT_FALSE(ParseCommands("[CreateGroup(" + std::string(256, 'g') + ")]", &got, &error));
}

}  // namespace
