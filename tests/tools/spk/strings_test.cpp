// spk strings refuses each kind of bad product file with a message that
// names the key and its line, and writes reproducible tables from a seed.
#include <sstream>

#include "spkrun.h"

namespace {

// The sample product's file, with its files folder made absolute so the
// copy works from anywhere.
std::string SampleProduct() {
  std::string text = ReadWhole(std::string(INS_SAMPLE_DIR) + "/product.ini");
  // The line breaks on both sides make this match a whole line only, so a longer path or another
  // key ending in the same words stays as it is. Both are put back by the replacement, which is
  // why 15 characters go: 13 of text and two line breaks. A sample without this line passes
  // through unchanged.
  std::size_t at = text.find("\nfiles = files\n");
  if (at != std::string::npos)
    text.replace(at, 15, std::string("\nfiles = ") + INS_SAMPLE_DIR + "/files\n");
  return text;
}

// Splits at line breaks and drops them. Empty lines are kept, so an index here plus one is the
// line number in the file, which the tests compare with the numbers spk prints. A final line break
// adds no empty line at the end.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream ss(text);
  for (std::string line; std::getline(ss, line);) lines.push_back(line);
  return lines;
}

// The reverse of Lines, except that the result ends in a line break even if the split text did
// not: "a\n\nb" comes back as "a\n\nb\n".
std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The index of the line that gives key, or -1.
int LineOf(const std::vector<std::string>& lines, const std::string& key) {
  // Counts from 0 and stops at the first match, so a key that stands in two sections is found in
  // the earlier one. The key must start the line and have exactly one space before the '=':
  // "title" matches "title = X" but not "item1.title = X".
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(key + " =", 0) == 0) return static_cast<int>(i);
  return -1;
}

// An edit of the product file: set a key's value (with its continuation
// lines dropped), remove a key, or add a line at the end of a section.
struct Edit {
  // Set and Remove go by key and need it to be in the text already. The three Add kinds ignore key
  // and insert value as a complete raw line, which lets a case add lines that are not valid keys
  // at all.
  enum Kind { Set, Remove, AddToStrings, AddToProduct, AddAtEnd } kind;
  std::string key;
  std::string value;
};

// Edits apply in order, each to the lines the one before left behind. A value with a line break
// goes in as a single element, so indexes match line numbers again only after the joined result is
// split anew; callers that need line numbers do that.
std::string Apply(const std::string& text, const std::vector<Edit>& edits) {
  std::vector<std::string> lines = Lines(text);
  for (const Edit& e : edits) {
    if (e.kind == Edit::AddAtEnd) {
      lines.push_back(e.value);
      continue;
    }
    if (e.kind == Edit::AddToStrings || e.kind == Edit::AddToProduct) {
      // The new line goes directly above package.file or id, and so into the section that holds
      // that key. The expected "unknown key in [strings]" and "unknown key in [product]" messages
      // depend on this.
      int at = LineOf(lines, e.kind == Edit::AddToStrings ? "package.file" : "id");
      lines.insert(lines.begin() + at, e.value);
      continue;
    }
    int at = LineOf(lines, e.key);
    // Finds the end of the value: the key's line and the lines starting with "  |" right behind
    // it. With the key at index 5 and two continuation lines, end moves from 6 to 8 and the erase
    // takes 5, 6 and 7. Left behind, those lines would become part of the value put in their
    // place, or of the key above.
    std::size_t end = static_cast<std::size_t>(at) + 1;
    while (end < lines.size() && lines[end].rfind("  |", 0) == 0) ++end;
    lines.erase(lines.begin() + at, lines.begin() + static_cast<long>(end));
    // After the erase, at is the place where the key stood, so the new value stays in the same
    // section and at the same line number. An empty value still leaves "key = ", which LineOf
    // finds; that differs from Remove, after which the key is missing.
    if (e.kind == Edit::Set) lines.insert(lines.begin() + at, e.key + " = " + e.value);
  }
  return Join(lines);
}

// One way to spoil the sample and the complaint it must cause. A key in brackets is a section
// header, and an empty key means the message names a place but no key.
struct RefusalCase {
  const char* what;
  // With an empty key, the first edit's value must be the complete bad line, since the test finds
  // the expected line number by comparing whole lines with it.
  std::vector<Edit> edits;
  const char* key;      // the key the message names
  bool hasLine;         // whether it names the key's line too
  const char* message;  // what it says
};

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

// Adds nothing to the fixture but the name the tests are grouped under; each test starts in an
// empty folder of its own.
class Strings : public SpkFixture {};

// Each case must end with status 2, a message at the right place and no output file. The cases
// share one output path, so a file written by one of them would fail the check in those after it
// too.
TEST_F(Strings, RefusesEachKindOfBadProductFile) {
  // Most length cases are one over the limit, so a limit that is off by one shows. The long
  // destination is 3 for the drive and root, 6 times 8 for the levels, 6 backslashes and 9 for the
  // last level: 66. The extraction message has 3921 plain characters, which leaves 79 of the 4000
  // for what replaces %s. The 4006 is 3900 plus 106 that come from the sample's own message.mkdir,
  // so it changes with that text. Columns count characters from 1: "Marlin " fills 7, so the next
  // one is column 8.
  const RefusalCase cases[] = {
      {"package file not 8.3", {{Edit::Set, "package.file", "MARLIN.PACKAGE"}}, "package.file",
       true, "'MARLIN.PACKAGE': it is not a DOS 8.3 name"},
      {"package file a device", {{Edit::Set, "package.file", "AUX.PKG"}}, "package.file", true,
       "it names the DOS device AUX"},
      {"destination not from the root", {{Edit::Set, "destination", "APPS\\MARLIN"}},
       "destination", true, "it does not start at a root directory"},
      {"destination too long",
       {{Edit::Set, "destination", "C:\\" + Repeat('D', 8) + "\\" + Repeat('E', 8) + "\\" +
                                       Repeat('F', 8) + "\\" + Repeat('G', 8) + "\\" +
                                       Repeat('H', 8) + "\\" + Repeat('I', 8) + "\\ABCDEFG.X"}},
       "destination", true, "it has 66 characters, more than 65"},
      {"destination with a bad level", {{Edit::Set, "destination", "C:\\APPS\\MAR*LIN"}},
       "destination", true, "level 'MAR*LIN': it is not a DOS 8.3 name"},
      {"destination with a trailing backslash", {{Edit::Set, "destination", "C:\\APPS\\"}},
       "destination", true, "it has an empty level"},
      {"title too long", {{Edit::Set, "title", Repeat('t', 100)}}, "title", true,
       "100 characters, more than the 99 of the title field"},
      {"banner too long", {{Edit::Set, "banner2", Repeat('b', 100)}}, "banner2", true,
       "more than the 99 of the banner field"},
      {"group too long", {{Edit::Set, "group", Repeat('g', 85)}}, "group", true,
       "85 characters, more than the 84 that fit the CreateGroup command"},
      {"group with a comma", {{Edit::Set, "group", "Marlin, Notes"}}, "group", true,
       "a group name may not hold , ( ) [ ]"},
      {"item file not shipped", {{Edit::Set, "item1.file", "MNP.COM"}}, "item1.file", true,
       "MNP.COM is not among the product's files"},
      {"item file not 8.3", {{Edit::Set, "item1.file", "MN P.EXE"}}, "item1.file", true,
       "'MN P.EXE': it is not a DOS 8.3 name"},
      {"a gap in the items",
       {{Edit::Set, "item2.file", ""}, {Edit::Set, "item2.title", ""},
        {Edit::Set, "item3.file", "QTOUR.EXE"}, {Edit::Set, "item3.title", "Tour"}},
       "item3.file", true, "item 3 follows the empty item 2"},
      {"an item title without a file", {{Edit::Set, "item3.title", "Orphan"}}, "item3.title", true,
       "a title without a file (item3.file is empty)"},
      {"an item title with brackets", {{Edit::Set, "item1.title", "Notepad (new)"}}, "item1.title",
       true, "a title may not hold , ( ) [ ]"},
      {"an item title too long", {{Edit::Set, "item1.title", Repeat('n', 100)}}, "item1.title",
       true, "100 characters, more than the 99 of the item title field"},
      {"OK label too long", {{Edit::Set, "button.ok", Repeat('o', 30)}}, "button.ok", true,
       "30 characters, more than the 29 of a button label"},
      {"Cancel label too long", {{Edit::Set, "button.cancel", Repeat('c', 30)}}, "button.cancel",
       true, "30 characters, more than the 29 of a button label"},
      {"progress line too long", {{Edit::Set, "progress.line", Repeat('p', 51)}}, "progress.line",
       true, "51 characters, more than the 50 that the progress dialog shows"},
      {"completion message with %s", {{Edit::Set, "message.done", "Installed in %s."}},
       "message.done", true, "takes no %s, found 1"},
      {"completion message with a conversion", {{Edit::Set, "message.done", "100% done."}},
       "message.done", true, "conversion '% d' is not allowed"},
      {"directory message without %s", {{Edit::Set, "message.mkdir", "No directory."}},
       "message.mkdir", true, "needs exactly one %s, found 0"},
      {"directory message with two %s", {{Edit::Set, "message.mkdir", "%s or %s failed"}},
       "message.mkdir", true, "needs exactly one %s, found 2"},
      {"directory message ending in %", {{Edit::Set, "message.mkdir", "%s failed 100%"}},
       "message.mkdir", true, "conversion a lone '%' at the end is not allowed"},
      {"open message with %d", {{Edit::Set, "message.open", "Cannot open %d"}}, "message.open",
       true, "conversion '%d' is not allowed"},
      {"extraction message with a width", {{Edit::Set, "message.extract", "Bad %-20s package"}},
       "message.extract", true, "conversion '%-20s' is not allowed"},
      {"extraction message too long for its box",
       {{Edit::Set, "message.extract", "%s" + Repeat('x', 3921)}}, "message.extract", true,
       "the message can reach 4000 characters, more than the 3999 its box holds"},
      {"write message without %s", {{Edit::Set, "message.write", "The disk is full."}},
       "message.write", true, "needs exactly one %s, found 0"},
      {"creation message with two %s", {{Edit::Set, "message.create", "%s in %s"}},
       "message.create", true, "needs exactly one %s, found 2"},
      {"length note with %s", {{Edit::Set, "message.toolong", "%s is too long"}},
       "message.toolong", true, "takes no %s, found 1"},
      {"directory message and length note too long together",
       {{Edit::Set, "message.toolong", Repeat('n', 3900)}}, "message.toolong", true,
       "behind message.mkdir the message can reach 4006 characters, more than the 3999"},
      {"a character Windows-1252 lacks", {{Edit::Set, "title", "Marlin \xE2\x86\x92 Notepad"}},
       "title", true, "U+2192 at column 8 is not in Windows-1252"},
      {"a position Windows-1252 leaves empty", {{Edit::Set, "banner1", "A\xC2\x81"}}, "banner1",
       true, "U+0081 at column 2 is not in Windows-1252"},
      {"malformed UTF-8", {{Edit::Set, "title", "Marlin \xC3( Notepad"}}, "title", true,
       "malformed UTF-8 at column 8"},
      {"a line break in the title", {{Edit::Set, "title", "Marlin\n  |Notepad"}}, "title", true,
       "a line break in a one-line text"},
      {"a tab in the footer", {{Edit::Set, "footer", "(C) 1993\tBrackwater"}}, "footer", true,
       "control character \\x09"},
      {"an unknown key", {{Edit::AddToStrings, "", "titel = Marlin"}}, "titel", true,
       "unknown key in [strings]"},
      {"a missing key", {{Edit::Remove, "footer", ""}}, "footer", false, "missing in [strings]"},
      {"a key given twice", {{Edit::AddAtEnd, "", "title = Again"}}, "", true,
       "key 'title' appears again (first at line"},
      {"a short identifier", {{Edit::Set, "id", "SHORT"}}, "id", true,
       "'SHORT' is not 11 printable ASCII characters"},
      {"a missing identifier", {{Edit::Remove, "id", ""}}, "id", false, "missing in [product]"},
      {"no files folder", {{Edit::Set, "files", "/nonexistent/folder"}}, "files", true,
       "the folder /nonexistent/folder does not exist"},
      {"an unknown key in [product]", {{Edit::AddToProduct, "", "version = 2.1"}}, "version", true,
       "unknown key in [product]"},
      {"an unknown section", {{Edit::AddAtEnd, "", "[extra]"}}, "[extra]", true,
       "unknown section"},
      {"a line that is no key", {{Edit::AddToStrings, "", "just words"}}, "", true,
       "expected 'key = value'"},
      {"a version that is no version", {{Edit::Set, "version", "2.x"}}, "version", true,
       "'2.x' is not a version: one to four numbers from 0 to 65535 joined by dots"},
      {"a version of five numbers", {{Edit::Set, "version", "1.2.3.4.5"}}, "version", true,
       "is not a version"},
      {"a version number over 65535", {{Edit::Set, "version", "2.65536"}}, "version", true,
       "is not a version"},
      {"an empty product name", {{Edit::Set, "product", ""}}, "product", true, "empty"},
      {"a copyright too long", {{Edit::Set, "copyright", Repeat('c', 256)}}, "copyright", true,
       "256 characters, more than the 255 a version text may have"},
      {"an icon that is no icon file", {{Edit::Set, "icon", "product.ini"}}, "icon", true,
       "product.ini' is not an icon file (.ico)"},
      {"a missing key in [windows]", {{Edit::Remove, "company", ""}}, "company", false,
       "missing in [windows]"},
  };
  // Read once and never changed: Apply returns an edited copy, so no case sees the edits of
  // another.
  const std::string sample = SampleProduct();
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = Apply(sample, c.edits);
    WriteWhole(P("product.ini"), text);
    RunResult r = Spk({"strings", P("product.ini"), "-o", P("out.cpp")});
    EXPECT_EQ(r.status, 2);
    std::string where = P("product.ini");
    if (c.hasLine) {
      // Split again from the finished text, so that a value with a line break counts as the lines
      // it really takes up. The number expected is that of the key's line, not of a continuation
      // line.
      std::vector<std::string> lines = Lines(text);
      int line = -1;
      if (c.key[0] != '\0' && c.key[0] != '[') line = LineOf(lines, c.key);
      // A section header has no " =" behind it, so LineOf cannot find it; the whole line is
      // compared instead.
      if (c.key[0] == '[')
        for (std::size_t i = 0; i < lines.size(); ++i)
          if (lines[i] == c.key) line = static_cast<int>(i);
      if (c.key[0] == '\0') {
        // A line the reader cannot take: the message names that line.
        for (std::size_t i = 0; i < lines.size(); ++i)
          if (lines[i] == c.edits[0].value) line = static_cast<int>(i);
      }
      // Still -1 here means that the case's key or line is not in the edited text, so the table is
      // wrong and not spk. The index counts from 0 and the message from 1, hence the + 1 below.
      ASSERT_GE(line, 0);
      where += ":" + std::to_string(line + 1);
    }
    // The message is one line that starts with the place and the key.
    std::string prefix = where + ": " + (c.key[0] ? std::string(c.key) + ": " : "");
    // The prefix looks like "product.ini:12: title: " with the full path in front, or has no
    // number for a missing key.
    std::size_t at = r.err.find(prefix);
    // Only the rest of that one line is searched, so the right words said about another key do not
    // pass. Without the prefix the line is empty, and the check below fails and prints all of
    // stderr.
    std::string line = at == std::string::npos ? "" : r.err.substr(at, r.err.find('\n', at) - at);
    EXPECT_NE(line.find(c.message), std::string::npos)
        << "no line '" << prefix << "... " << c.message << "' in\n" << r.err;
    EXPECT_FALSE(std::filesystem::exists(root_ / "out.cpp"));
  }
}

// Missing and unknown keys do not hide the bad values: one run names every
// problem, and nothing about the texts that are missing.
TEST_F(Strings, OneRunNamesMissingKeysUnknownKeysAndBadValues) {
  // Two of the removals leave related keys in place: item1.title without its item1.file, and
  // button.ok without button.cancel.
  std::string text = Apply(SampleProduct(), {{Edit::Remove, "footer", ""},
                                             {Edit::Remove, "item1.file", ""},
                                             {Edit::Remove, "button.cancel", ""},
                                             {Edit::AddToStrings, "", "titel = Marlin"},
                                             {Edit::Set, "title", Repeat('t', 100)},
                                             {Edit::Set, "group", "Marlin, Notes"},
                                             {Edit::Set, "message.mkdir", "No directory."}});
  WriteWhole(P("product.ini"), text);
  RunResult r = Spk({"strings", P("product.ini"), "-o", P("out.cpp")});
  EXPECT_EQ(r.status, 2);
  const char* wanted[] = {"footer: missing in [strings]",
                          "item1.file: missing in [strings]",
                          "button.cancel: missing in [strings]",
                          "titel: unknown key in [strings]",
                          "title: 100 characters, more than the 99",
                          "group: a group name may not hold",
                          "message.mkdir: needs exactly one %s, found 0"};
  for (const char* w : wanted) EXPECT_NE(r.err.find(w), std::string::npos) << w << "\n" << r.err;
  // Seven wanted messages and exactly seven lines: this is what rules out follow-on complaints,
  // such as one about item1.title now that item1.file is gone.
  EXPECT_EQ(static_cast<std::size_t>(std::count(r.err.begin(), r.err.end(), '\n')),
            std::size(wanted))
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(root_ / "out.cpp"));
}

TEST_F(Strings, SeededTablesRepeatAndFreshKeysDiffer) {
  WriteWhole(P("product.ini"), SampleProduct());
  // Writes one table and returns its text. The checks are EXPECT and not ASSERT because an ASSERT
  // returns without a value, which a lambda that gives back a string cannot do.
  auto run = [&](const std::vector<std::string>& extra, const char* out) {
    std::vector<std::string> args = {"strings", P("product.ini"), "-o", P(out)};
    args.insert(args.end(), extra.begin(), extra.end());
    RunResult r = Spk(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return ReadWhole(P(out));
  };
  // The equal pair is written under two different names, so the output file's name may not appear
  // in the table either. The third seed is off by only one and must still change the result.
  std::string a = run({"--seed", "12345"}, "a.cpp");
  std::string b = run({"--seed", "12345"}, "b.cpp");
  std::string c = run({"--seed", "12346"}, "c.cpp");
  std::string d = run({}, "d.cpp");
  std::string e = run({}, "e.cpp");
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_NE(d, e);
  EXPECT_NE(a, d);
  // The texts never appear in the clear.
  for (const std::string& s : {a, d}) {
    // Searched in a seeded and an unseeded table. The product identifier is the exception: it is
    // expected as plain text below.
    EXPECT_EQ(s.find("Marlin"), std::string::npos);
    EXPECT_NE(s.find("SETUPSTRINGTABLE SetupStringTable"), std::string::npos);
    EXPECT_NE(s.find("const char SetupProductId[] = \"VANTROQ4826\";"), std::string::npos);
  }
  // The "-3" must be taken as the value of --seed and refused, not read as another option.
  RunResult bad = Spk({"strings", P("product.ini"), "-o", P("f.cpp"), "--seed", "-3"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--seed '-3' is not a number"), std::string::npos);
}

}  // namespace

namespace {

// --keys prints what a build reads first, the shipped files in package order
// included, the same with a byte order mark in front, and names the file and
// the line of a file it cannot read.
TEST_F(Strings, KeysAreWhatTheBuildReadsFirst) {
  std::string text = SampleProduct();
  std::string files = std::string(INS_SAMPLE_DIR) + "/files";
  // The whole of stdout is compared, so the order of these lines counts, and so does any extra
  // line. The folder is absolute here because SampleProduct made it so.
  std::string want = "id=VANTROQ4826\nfiles=" + files + "\npackage.file=MARLN.PKG\n";
  for (const char* name : {"LICENSE.TXT", "MNP.EXE", "QTOUR.EXE", "README.TXT", "WELCOME.MNP"})
    want += "file=" + files + "/" + name + "\n";
  // The same file without and with the three bytes of a UTF-8 byte order mark; left in place, they
  // would stand in front of the first line's text.
  for (const std::string& prefix : {std::string(), std::string("\xEF\xBB\xBF")}) {
    WriteWhole(P("product.ini"), prefix + text);
    RunResult r = Spk({"strings", P("product.ini"), "--keys"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, want);
  }
  // The line that is no key is the third, which gives the ":3:" expected below.
  WriteWhole(P("product.ini"), "[product]\nid = X\nnot a key line\n");
  RunResult bad = Spk({"strings", P("product.ini"), "--keys"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find(P("product.ini") + ":3: expected 'key = value'"), std::string::npos)
      << bad.err;
}

// A value with what looks like a comment behind it ("text ; note") keeps
// it, as comments are whole lines; the line is warned of, and -q leaves the
// warning out. A ';' or '#' within the text is no comment.
TEST_F(Strings, AValueThatLooksAsIfACommentFollowedIsWarnedOf) {
  struct Case {
    const char* key;
    std::string value;
    // In these cases a warning needs a space before the ';' or '#' and a space or the line's end
    // behind it. "Disk #2" lacks the second, "Tools;Extras" both.
    const char* warned;  // the part named, or "" for no warning
  } cases[] = {
      {"group", "Kestrel Ledger ; the group", "'; the group'"},
      {"title", "Marlin Notepad # setup", "'# setup'"},
      {"message.done", "Setup is done.\n  |Enjoy it ;\n  |Marlin", "';'"},
      {"banner1", "Disk #2 of the set", ""},
      {"banner2", "Tools;Extras", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Applied first and split afterwards, because message.done brings two continuation lines
    // along. The warning gives the line of the key, although the ';' stands on the line below it.
    std::vector<std::string> lines = Lines(Apply(SampleProduct(), {{Edit::Set, c.key, c.value}}));
    WriteWhole(P("product.ini"), Join(lines));
    int line = LineOf(lines, c.key) + 1;
    RunResult r = Spk({"strings", P("product.ini"), "-o", P("out.cpp")});
    EXPECT_EQ(r.status, 0) << r.err;
    if (c.warned[0] == '\0') {
      EXPECT_EQ(r.err, "");
    } else {
      // Compared as a whole, so one warning and nothing else may be on stderr. The quoted part
      // runs from the mark to the end of its line.
      EXPECT_EQ(r.err, "spk: strings: " + P("product.ini") + ":" + std::to_string(line) + ": " +
                           c.key + ": warning: " + c.warned +
                           " looks like a comment, but only a whole line is one: it is part of "
                           "the text\n");
    }
    RunResult quiet = Spk({"strings", "-q", P("product.ini"), "-o", P("out.cpp")});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
  }
  // The text keeps what follows the ';': here that breaks a rule.
  WriteWhole(P("product.ini"),
             Apply(SampleProduct(), {{Edit::Set, "group", "Kestrel Ledger ; (the group)"}}));
  // The only brackets stand behind the ';', so the group name can be refused only if that part was
  // kept. Both messages must come from one run: the error does not replace the warning.
  RunResult kept = Spk({"strings", P("product.ini"), "-o", P("out2.cpp")});
  EXPECT_EQ(kept.status, 2);
  EXPECT_NE(kept.err.find("group: warning: '; (the group)'"), std::string::npos) << kept.err;
  EXPECT_NE(kept.err.find("group: a group name may not hold"), std::string::npos) << kept.err;
}

}  // namespace

// The Windows build's resource script: the version information from
// [windows] with its texts in Windows-1252 and quotes and backslashes
// escaped, the product's icon as resource 1, and neither without the
// section.
TEST_F(Strings, TheResourceScriptCarriesVersionAndIcon) {
  std::vector<unsigned char> icon = {0, 0, 1, 0, 1, 0};
  icon.resize(22, 0);
  // Built from the iterator pair, which keeps the zero bytes; as a C string the content would end
  // at the first byte.
  WriteWhole(P("app.ico"), std::string(icon.begin(), icon.end()));
  // The icon is named relative to the product file. The child runs in the test's own working
  // folder, so the full path expected in the script shows that it was resolved against the folder
  // of product.ini.
  std::string text = Apply(SampleProduct(), {{Edit::Set, "description", "Say \"hi\" \\ go"},
                                             {Edit::Set, "version", "2.1.7"},
                                             {Edit::Set, "icon", "app.ico"}});
  WriteWhole(P("product.ini"), text);
  RunResult r = Spk({"strings", P("product.ini"), "-o", P("out.cpp"), "--rc", P("out.rc")});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string rc = ReadWhole(P("out.rc"));
  for (const std::string& want :
       {std::string("#pragma code_page(1252)\n"), "1 ICON \"" + P("app.ico") + "\"\n",
        std::string("FILEVERSION 2,1,7,0\nPRODUCTVERSION 2,1,7,0\n"),
        std::string("VALUE \"FileDescription\", \"Say \"\"hi\"\" \\\\ go\"\n"),
        std::string("VALUE \"LegalCopyright\", \"\xA9 1993 Brackwater Software\"\n"),
        std::string("VALUE \"ProductName\", \"Marlin Notepad\"\n"),
        std::string("VALUE \"ProductVersion\", \"2.1.7\"\n")})
    EXPECT_NE(rc.find(want), std::string::npos) << want << " in\n" << rc;

  std::string bare = SampleProduct();
  // Cuts from one header up to the next, which removes just this section as long as [strings]
  // follows [windows] directly in the sample. It starts from a fresh sample, so the icon and
  // version set above are not in it.
  std::size_t from = bare.find("[windows]");
  bare.erase(from, bare.find("[strings]") - from);
  WriteWhole(P("product.ini"), bare);
  // Writes over the script of the first run. Leaving the section out is no error, unlike leaving
  // out one of its keys, which the refusal cases expect to fail.
  r = Spk({"strings", P("product.ini"), "-o", P("out.cpp"), "--rc", P("out.rc")});
  ASSERT_EQ(r.status, 0) << r.err;
  rc = ReadWhole(P("out.rc"));
  EXPECT_EQ(rc.find("VERSIONINFO"), std::string::npos) << rc;
  EXPECT_EQ(rc.find("ICON"), std::string::npos) << rc;
}

