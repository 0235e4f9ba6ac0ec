// The script language: parsing lines into commands, and the same commands
// made in code.
#include <cctype>
#include <cstdio>
#include <string>

#include "display/keys.h"
#include "win16/script.h"

namespace win16 {

namespace {

// Splits a line into words; a double-quoted text is one word (with quoted
// set) and ends at the next double quote.
struct Word {
  // Without the quotes for a quoted text, so it may be empty; an unquoted word never is.
  std::string text;
  // Keeps "5" apart from 5: Number refuses a quoted word, and wait, type and click insist on one
  // for their text.
  bool quoted;
};

// Appends to words without clearing them. The line wait "Main Window" 5 gives wait, Main Window
// (quoted) and 5.
bool SplitWords(const std::string& line, std::vector<Word>* words, std::string* error) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    if (line[i] == '"') {
      std::size_t end = line.find('"', i + 1);
      if (end == std::string::npos) {
        *error = "a quoted text has no closing \"";
        return false;
      }
      words->push_back(Word{line.substr(i + 1, end - i - 1), true});
      i = end + 1;
      // Without this check "a"b would pass as two words.
      if (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
        *error = "a quoted text must be followed by a space or the end of the line";
        return false;
      }
      continue;
    }
    // A double quote inside an unquoted word is an ordinary character: ab"c is one word.
    std::size_t end = i;
    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
    words->push_back(Word{line.substr(i, end - i), false});
    i = end;
  }
  return true;
}

// A whole non-negative decimal number within limit.
bool Number(const Word& w, int limit, int* out) {
  // Nine digits at most keep v below 1000000000, which fits even a 32-bit long, so the sum cannot
  // overflow before it is compared with limit. Leading zeros count towards the nine.
  if (w.quoted || w.text.empty() || w.text.size() > 9) return false;
  long v = 0;
  for (char c : w.text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    v = v * 10 + (c - '0');
  }
  if (v > limit) return false;
  *out = static_cast<int>(v);
  return true;
}

// Parses NAME or MOD+...+NAME into a key command; false for a name that
// names no key.
bool ParseKey(const std::string& keyName, ScriptCommand* c) {
  std::string rest = keyName;
  for (;;) {
    std::size_t plus = rest.find('+');
    // A plus sign at the very end belongs to the key name, not to a modifier: SHIFT++ sets shift
    // and leaves "+" to be looked up, while CTRL+ is looked up whole.
    if (plus == std::string::npos || plus + 1 >= rest.size()) break;
    std::string mod = rest.substr(0, plus);
    for (char& ch : mod) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (mod == "SHIFT") c->shift = true;
    else if (mod == "CTRL" || mod == "CONTROL") c->ctrl = true;
    else if (mod == "ALT") c->alt = true;
    else return false;
    rest = rest.substr(plus + 1);
  }
  c->vk = KeyFromName(rest.c_str());
  return c->vk != 0;
}

// In seconds, 86400. Sleep allows this times 1000, and 86400000 still fits a 32-bit int.
constexpr int kMaxSeconds = 24 * 3600;

}  // namespace

// Stops at the first bad line, with error set to name:line: reason; script then still holds the
// commands parsed before it. On success error is left as it was.
bool ParseScript(const std::string& text, const std::string& name, Script* script, std::string* error) {
  script->name = name;
  script->commands.clear();
  std::string line;
  int number = 0;
  // Captures number by reference, so a message names the line being read when it fails.
  auto fail = [&](const std::string& what) {
    *error = name + ":" + std::to_string(number) + ": " + what;
    return false;
  };
  // Line by line; a last line needs no line feed.
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    line.assign(text, at, end - at);
    // Steps over the line feed; after a last line without one, at passes the size and ends the
    // loop.
    at = end + 1;
    ++number;
    // Lets files with CR LF line ends parse the same as those with LF alone.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::vector<Word> w;
    std::string why;
    if (!SplitWords(line, &w, &why)) return fail(why);
    if (w[0].quoted) return fail("a line starts with a command, not a quoted text");
    const std::string& cmd = w[0].text;
    ScriptCommand c;
    c.line = number;
    if (cmd == "wait" || cmd == "wait-text" || cmd == "wait-gone") {
      c.op = cmd == "wait" ? ScriptOp::Wait : cmd == "wait-text" ? ScriptOp::WaitText : ScriptOp::WaitGone;
      if (w.size() < 2 || w.size() > 3 || !w[1].quoted)
        return fail(cmd + " takes a quoted text and an optional limit in seconds");
      c.text = w[1].text;
      // Number accepts 0, so that is refused separately. With no third word c.seconds keeps the
      // default of ScriptCommand.
      if (w.size() == 3 && (!Number(w[2], kMaxSeconds, &c.seconds) || c.seconds == 0))
        return fail(cmd + ": the limit \"" + w[2].text + "\" is not a number of seconds from 1 to 86400");
    } else if (cmd == "type") {
      c.op = ScriptOp::Type;
      if (w.size() != 2 || !w[1].quoted) return fail("type takes one quoted text");
      c.text = w[1].text;
      for (unsigned char ch : c.text)
        if (ch < 0x20 || ch == 0x7F)
          return fail("type: the text holds a control character; use key for it");
    } else if (cmd == "key") {
      c.op = ScriptOp::Key;
      if (w.size() != 2 || w[1].quoted) return fail("key takes one key name, such as RETURN or SHIFT+TAB");
      c.text = w[1].text;
      if (!ParseKey(c.text, &c)) return fail("key: \"" + c.text + "\" names no key");
    } else if (cmd == "click") {
      if (w.size() == 2 && w[1].quoted) {
        c.op = ScriptOp::ClickText;
        c.text = w[1].text;
      } else if (w.size() == 3 && Number(w[1], 32767, &c.x) && Number(w[2], 32767, &c.y)) {
        c.op = ScriptOp::ClickAt;
      } else {
        return fail("click takes a quoted text or two screen coordinates");
      }
    } else if (cmd == "shot") {
      c.op = ScriptOp::Shot;
      // The file name may be quoted, which lets it hold spaces; only a quoted one can be empty.
      if (w.size() != 2 || w[1].text.empty()) return fail("shot takes one file name");
      c.text = w[1].text;
    } else if (cmd == "sleep") {
      c.op = ScriptOp::Sleep;
      if (w.size() != 2 || !Number(w[1], kMaxSeconds * 1000, &c.ms))
        return fail("sleep takes a number of milliseconds");
    } else {
      return fail("unknown command \"" + cmd + "\"");
    }
    script->commands.push_back(c);
  }
  return true;
}

bool LoadScriptFile(const char* path, Script* script, std::string* error) {
  std::FILE* in = std::fopen(path, "rb");
  std::string text;
  bool ok = in != nullptr;
  char buffer[4096];
  while (ok) {
    std::size_t n = std::fread(buffer, 1, sizeof buffer, in);
    text.append(buffer, n);
    // A short read means the end or an error, and ferror tells which. A file of exactly 4096 bytes
    // takes a second read, which returns 0.
    if (n < sizeof buffer) {
      ok = !std::ferror(in);
      break;
    }
  }
  if (in) std::fclose(in);
  // A failed read returns before ParseScript, so script keeps its old contents.
  if (!ok) {
    *error = std::string(path) + ": the script cannot be read";
    return false;
  }
  return ParseScript(text, path, script, error);
}

namespace {

// Leaves line at its default, as no script line stands behind the command. The run reads seconds
// only for the three waits.
ScriptCommand Make(ScriptOp op, const std::string& text, int seconds = 10) {
  ScriptCommand c;
  c.op = op;
  c.text = text;
  c.seconds = seconds;
  return c;
}

}  // namespace

ScriptCommand ScriptWait(const std::string& caption, int seconds) { return Make(ScriptOp::Wait, caption, seconds); }
ScriptCommand ScriptWaitText(const std::string& text, int seconds) { return Make(ScriptOp::WaitText, text, seconds); }
ScriptCommand ScriptWaitGone(const std::string& caption, int seconds) { return Make(ScriptOp::WaitGone, caption, seconds); }
ScriptCommand ScriptType(const std::string& text) { return Make(ScriptOp::Type, text); }
ScriptCommand ScriptKey(const std::string& name) {
  ScriptCommand c = Make(ScriptOp::Key, name);
  // There is no way to report a bad name here, so vk 0 carries it to the run, where PressKey fails
  // the command.
  if (!ParseKey(name, &c)) c.vk = 0;
  return c;
}
ScriptCommand ScriptClick(const std::string& text) { return Make(ScriptOp::ClickText, text); }
// The point is compared with the screen size only when the command runs, in ClickPoint.
ScriptCommand ScriptClickAt(int x, int y) {
  ScriptCommand c = Make(ScriptOp::ClickAt, "");
  c.x = x;
  c.y = y;
  return c;
}
ScriptCommand ScriptShot(const std::string& file) { return Make(ScriptOp::Shot, file); }
ScriptCommand ScriptSleep(int ms) {
  ScriptCommand c = Make(ScriptOp::Sleep, "");
  c.ms = ms;
  return c;
}

}  // namespace win16
