// The script language: each command's forms, and the errors that name the
// line that caused them.
#include <cstdio>
#include <gtest/gtest.h>

#include "display/keys.h"
#include "win16/script.h"

namespace {

using win16::Script;
using win16::ScriptCommand;
using win16::ScriptOp;

// Adds the line feed itself, so callers pass a bare line. A parse error or a count other than one
// is recorded without ending the test, and an empty script gives a default command, so the
// caller's checks go on without indexing an empty vector.
ScriptCommand ParseOne(const std::string& line) {
  Script s;
  std::string error;
  EXPECT_TRUE(win16::ParseScript(line + "\n", "t.scr", &s, &error)) << line << ": " << error;
  EXPECT_EQ(s.commands.size(), 1u) << line;
  return s.commands.empty() ? ScriptCommand{} : s.commands[0];
}

TEST(ScriptParse, ReadsEveryCommand) {
  ScriptCommand c = ParseOne("wait \"Sample Setup\"");
  EXPECT_EQ(c.op, ScriptOp::Wait);
  EXPECT_EQ(c.text, "Sample Setup");
  // The line gives no limit, so this is the default, in seconds.
  EXPECT_EQ(c.seconds, 10);
  c = ParseOne("wait-text \"Done\" 120");
  EXPECT_EQ(c.op, ScriptOp::WaitText);
  EXPECT_EQ(c.seconds, 120);
  // Blanks before the command, between its arguments and after the last one carry no meaning.
  c = ParseOne("  wait-gone \"Installing\"   3  ");
  EXPECT_EQ(c.op, ScriptOp::WaitGone);
  EXPECT_EQ(c.text, "Installing");
  EXPECT_EQ(c.seconds, 3);
  c = ParseOne("type \"C:\\APPS\\NEW\"");  // backslashes are literal
  EXPECT_EQ(c.op, ScriptOp::Type);
  EXPECT_EQ(c.text, "C:\\APPS\\NEW");
  // Empty quoted text is a valid argument, distinct from a missing one.
  c = ParseOne("type \"\"");
  EXPECT_EQ(c.text, "");
  c = ParseOne("key RETURN");
  EXPECT_EQ(c.op, ScriptOp::Key);
  EXPECT_EQ(c.vk, static_cast<UINT>(VK_RETURN));
  EXPECT_FALSE(c.shift);
  c = ParseOne("key SHIFT+TAB");
  EXPECT_EQ(c.vk, static_cast<UINT>(VK_TAB));
  EXPECT_TRUE(c.shift);
  // Modifier and key names match in any case; F4 is VK_F1 + 3 because the function keys have
  // consecutive codes.
  c = ParseOne("key alt+f4");
  EXPECT_EQ(c.vk, static_cast<UINT>(VK_F1 + 3));
  EXPECT_TRUE(c.alt);
  c = ParseOne("click \"&OK\"");
  EXPECT_EQ(c.op, ScriptOp::ClickText);
  // The parser keeps the ampersand of a mnemonic as part of the text.
  EXPECT_EQ(c.text, "&OK");
  // The argument picks the op: quoted text gives ClickText, two numbers give ClickAt.
  c = ParseOne("click 320 240");
  EXPECT_EQ(c.op, ScriptOp::ClickAt);
  EXPECT_EQ(c.x, 320);
  EXPECT_EQ(c.y, 240);
  // Unlike the text of wait or type, a file name may stand without quotes; they let it hold a
  // space.
  c = ParseOne("shot out/first.png");
  EXPECT_EQ(c.op, ScriptOp::Shot);
  EXPECT_EQ(c.text, "out/first.png");
  c = ParseOne("shot \"with space.png\"");
  EXPECT_EQ(c.text, "with space.png");
  c = ParseOne("sleep 250");
  EXPECT_EQ(c.op, ScriptOp::Sleep);
  EXPECT_EQ(c.ms, 250);
}

TEST(ScriptParse, SkipsCommentsAndBlankLinesAndCountsLines) {
  Script s;
  std::string error;
  ASSERT_TRUE(win16::ParseScript("# start\n\n   \nwait \"A\"\r\n# more\nkey ESCAPE", "t.scr", &s, &error));
  ASSERT_EQ(s.commands.size(), 2u);
  EXPECT_EQ(s.commands[0].line, 4);
  EXPECT_EQ(s.commands[1].line, 6);
  EXPECT_EQ(s.commands[1].vk, static_cast<UINT>(VK_ESCAPE));
}

TEST(ScriptParse, ErrorsNameTheScriptAndTheLine) {
  struct Case {
    const char* text;
    const char* where;  // the start of the error
    const char* what;   // a part of it
  } cases[] = {
      {"wait \"A\"\njump \"B\"\n", "t.scr:2: ", "unknown command \"jump\""},
      {"wait Sample\n", "t.scr:1: ", "quoted text"},
      {"\n\nwait \"A\n", "t.scr:3: ", "no closing"},
      {"wait \"A\" soon\n", "t.scr:1: ", "soon"},
      {"wait \"A\" 0\n", "t.scr:1: ", "seconds"},
      {"wait \"A\" 5 6\n", "t.scr:1: ", "optional limit"},
      {"type hello\n", "t.scr:1: ", "quoted text"},
      {"key PANIC\n", "t.scr:1: ", "\"PANIC\" names no key"},
      {"key HYPER+A\n", "t.scr:1: ", "names no key"},
      {"key \"RETURN\"\n", "t.scr:1: ", "key name"},
      {"click 10\n", "t.scr:1: ", "coordinates"},
      {"click -5 10\n", "t.scr:1: ", "coordinates"},
      {"shot\n", "t.scr:1: ", "file name"},
      {"sleep 1.5\n", "t.scr:1: ", "milliseconds"},
      {"wait \"A\"x\n", "t.scr:1: ", "followed by a space"},
      {"\"wait\"\n", "t.scr:1: ", "starts with a command"},
  };
  for (const Case& c : cases) {
    Script s;
    std::string error;
    EXPECT_FALSE(win16::ParseScript(c.text, "t.scr", &s, &error)) << c.text;
    // A search backwards from position 0 can match only there, so this demands that the error
    // begin with the script's name and line.
    EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.text << " -> " << error;
    EXPECT_NE(error.find(c.what), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(ScriptParse, MissingFileIsReported) {
  Script s;
  std::string error;
  EXPECT_FALSE(win16::LoadScriptFile("/nonexistent/demo.scr", &s, &error));
  EXPECT_NE(error.find("/nonexistent/demo.scr"), std::string::npos);
  // A folder is no script either.
  std::string folder = testing::TempDir();
  // Still holds the first failure's message; emptied so that the check below sees only what the
  // second call reports.
  error.clear();
  EXPECT_FALSE(win16::LoadScriptFile(folder.c_str(), &s, &error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

// A file is read whole, however long, its last line without a line feed
// included.
TEST(ScriptParse, AFileIsReadToItsLastLine) {
  std::string path = testing::TempDir() + "/long.scr";
  std::string text;
  for (int i = 0; i < 500; ++i) text += "# a comment line to make the file longer than one read\r\n";
  text += "wait \"Setup\"\r\nkey RETURN";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), f), text.size());
  // Buffered bytes may reach the file only at the close, so it has to succeed before the script is
  // loaded.
  ASSERT_EQ(std::fclose(f), 0);
  Script s;
  std::string error;
  ASSERT_TRUE(win16::LoadScriptFile(path.c_str(), &s, &error)) << error;
  ASSERT_EQ(s.commands.size(), 2u);
  EXPECT_EQ(s.commands[0].text, "Setup");
  EXPECT_EQ(s.commands[1].line, 502);
  EXPECT_EQ(s.commands[1].vk, static_cast<UINT>(VK_RETURN));
  std::remove(path.c_str());
}

// Commands built by these functions carry the same fields as parsed ones, but a bad key name has
// no error string to go to: it shows as a vk of 0.
TEST(ScriptParse, CommandsMadeInCodeMatchParsedOnes) {
  ScriptCommand k = win16::ScriptKey("SHIFT+TAB");
  EXPECT_EQ(k.vk, static_cast<UINT>(VK_TAB));
  EXPECT_TRUE(k.shift);
  EXPECT_EQ(win16::ScriptKey("NOPE").vk, 0u);
  EXPECT_EQ(win16::ScriptWaitText("Done", 120).seconds, 120);
  EXPECT_EQ(win16::ScriptClickAt(3, 4).op, ScriptOp::ClickAt);
}

TEST(Keys, NamesScanCodesAndCharacters) {
  EXPECT_EQ(win16::KeyFromName("return"), static_cast<UINT>(VK_RETURN));
  EXPECT_EQ(win16::KeyFromName("F12"), static_cast<UINT>(VK_F12));
  // Zero stands for no such key, both for a name past the last function key known here and for an
  // empty one.
  EXPECT_EQ(win16::KeyFromName("F13"), 0u);
  EXPECT_EQ(win16::KeyFromName("a"), static_cast<UINT>('A'));
  EXPECT_EQ(win16::KeyFromName(""), 0u);
  bool ext;
  EXPECT_EQ(win16::ScanCodeOf('A', &ext), 0x1Eu);
  // Scan codes follow a key's place on the keyboard, not the alphabet: A is 0x1E and M is 0x32.
  EXPECT_EQ(win16::ScanCodeOf('M', &ext), 0x32u);
  EXPECT_EQ(win16::ScanCodeOf(VK_RETURN, &ext), 0x1Cu);
  EXPECT_FALSE(ext);
  EXPECT_EQ(win16::ScanCodeOf(VK_DELETE, &ext), 0x53u);
  // Delete shares 0x53 with the keypad's decimal key; the extended flag is what tells them apart.
  EXPECT_TRUE(ext);
  UINT vk;
  bool shift;
  // On the US layout the colon is the shifted semicolon key, VK_OEM_1, while the backslash has a
  // key of its own and needs no Shift.
  ASSERT_TRUE(win16::KeyForChar(':', &vk, &shift));
  EXPECT_EQ(vk, static_cast<UINT>(VK_OEM_1));
  EXPECT_TRUE(shift);
  ASSERT_TRUE(win16::KeyForChar('\\', &vk, &shift));
  EXPECT_EQ(vk, static_cast<UINT>(VK_OEM_5));
  EXPECT_FALSE(shift);
  // A character outside ASCII has no key here, so the call returns false and the test reads
  // neither output after it.
  EXPECT_FALSE(win16::KeyForChar(0xE9, &vk, &shift));
}

}  // namespace
