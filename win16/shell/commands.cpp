// The command language of the stand-in's execute requests.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "shell/progman.h"

namespace win16::shell {

namespace {

// The longest argument taken; a group file line stays readable.
constexpr std::size_t kMaxArg = 255;

// Line breaks count as blanks, so a request may spread its commands over several lines.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// An empty text or a decimal integer (optionally signed) in the range.
bool IsNumberOrEmpty(const std::string& s, long lo, long hi) {
  if (s.empty()) return true;
  // strtol stops at the first character it can't use, so "12x" leaves end on the 'x' and fails. A
  // number too large for a long comes back clamped to the limit of long, which lies outside the
  // ranges asked for here.
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  return end && *end == '\0' && v >= lo && v <= hi;
}

// A cursor over the request: each method starts at pos and leaves it just after what it took. It
// holds the text by reference, so the string must outlive the parser.
struct Parser {
  const std::string& text;
  std::size_t pos = 0;
  std::string error;

  bool AtEnd() const { return pos >= text.size(); }
  // The '\0' at the end matches none of the punctuation the callers test for, so they need no end
  // check of their own.
  char Peek() const { return AtEnd() ? '\0' : text[pos]; }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(text[pos])) ++pos;
  }
  // Positions count from 1: for "[Foo" the missing ']' is noticed at pos 4 and reported at
  // position 5. The result is false so that callers can return it directly.
  bool Fail(const std::string& what) {
    error = what + " at position " + std::to_string(pos + 1);
    return false;
  }

  // One argument: quoted, or the text up to the next ',' or ')'.
  bool Argument(std::string* arg) {
    SkipBlanks();
    arg->clear();
    // Quotes let an argument hold commas, parentheses and brackets, and keep its outer blanks.
    // There is no escape, so the next quote ends it.
    if (Peek() == '"') {
      ++pos;
      while (!AtEnd() && text[pos] != '"') arg->push_back(text[pos++]);
      if (AtEnd()) return Fail("a quoted argument does not end");
      ++pos;
      SkipBlanks();
    } else {
      while (!AtEnd() && text[pos] != ',' && text[pos] != ')') {
        char c = text[pos];
        if (c == '(' || c == '[' || c == ']' || c == '"')
          return Fail(std::string("'") + c + "' in an unquoted argument");
        arg->push_back(c);
        ++pos;
      }
      while (!arg->empty() && IsBlank(arg->back())) arg->pop_back();
    }
    // This covers both forms: a tab or line break inside an argument is refused, though blanks
    // around it were skipped.
    for (char c : *arg) {
      if (static_cast<unsigned char>(c) < 0x20) return Fail("a control character in an argument");
    }
    if (arg->size() > kMaxArg) return Fail("an argument longer than 255 characters");
    return true;
  }

  // "()" or "(arg, ...)", after the '('.
  bool ArgumentList(Command* command) {
    SkipBlanks();
    // Handled apart because Argument would accept the nothing before ')' as one empty argument.
    if (Peek() == ')') {
      ++pos;
      return true;
    }
    for (;;) {
      std::string arg;
      if (!Argument(&arg)) return false;
      command->args.push_back(arg);
      if (Peek() == ',') {
        // A comma promises another argument, so "(a,)" gives two, the second empty.
        ++pos;
        continue;
      }
      if (Peek() == ')') {
        ++pos;
        return true;
      }
      return Fail("an argument list that does not end with ')'");
    }
  }

  // "[Name]" or "[Name(args)]".
  bool OneCommand(Command* command) {
    // The caller has already seen the '['.
    ++pos;  // '['
    SkipBlanks();
    while (!AtEnd() && std::isalpha(static_cast<unsigned char>(text[pos]))) command->name.push_back(text[pos++]);
    if (command->name.empty()) return Fail("a command without a name");
    SkipBlanks();
    if (Peek() == '(') {
      ++pos;
      if (!ArgumentList(command)) return false;
      SkipBlanks();
    }
    if (Peek() != ']') return Fail("a command that does not end with ']'");
    ++pos;
    return true;
  }
};

// Checks a command's name and the number and form of its arguments.
bool CheckCommand(const Command& c, std::string* error) {
  std::size_t n = c.args.size();
  // An argument left out reads as empty, so the optional ones can be checked without looking at n.
  auto arg = [&](std::size_t i) { return i < n ? c.args[i] : std::string(); };
  auto bad = [&](const std::string& why) {
    *error = c.name + ": " + why;
    return false;
  };
  // Names match in any case; c.name keeps the sender's spelling, which the error texts repeat.
  if (lstrcmpi(c.name.c_str(), "CreateGroup") == 0) {
    if (n < 1 || n > 2) return bad("takes a group name and an optional group file");
    if (arg(0).empty()) return bad("the group name is empty");
  } else if (lstrcmpi(c.name.c_str(), "AddItem") == 0) {
    if (n < 1 || n > 9) return bad("takes a command line and up to eight more arguments");
    if (arg(0).empty()) return bad("the command line is empty");
    if (!IsNumberOrEmpty(arg(3), 0, 32767)) return bad("the icon index is not a number");
    if (!IsNumberOrEmpty(arg(4), -32768, 32767) || !IsNumberOrEmpty(arg(5), -32768, 32767))
      return bad("the position is not a pair of numbers");
    // Five arguments means the list stops after x, with no place for y.
    if (n == 5) return bad("the position needs both x and y");
    if (!IsNumberOrEmpty(arg(7), 0, 65535)) return bad("the hot key is not a number");
    if (!IsNumberOrEmpty(arg(8), 0, 1)) return bad("the minimize flag is not 0 or 1");
  } else if (lstrcmpi(c.name.c_str(), "ShowGroup") == 0) {
    if (n != 2) return bad("takes a group name and a show command");
    if (arg(0).empty()) return bad("the group name is empty");
    // The empty test is needed because IsNumberOrEmpty lets an empty text pass.
    if (arg(1).empty() || !IsNumberOrEmpty(arg(1), 1, 8)) return bad("the show command is not 1 to 8");
  } else if (lstrcmpi(c.name.c_str(), "DeleteGroup") == 0) {
    if (n != 1 || arg(0).empty()) return bad("takes a group name");
  } else if (lstrcmpi(c.name.c_str(), "DeleteItem") == 0) {
    if (n != 1 || arg(0).empty()) return bad("takes an item name");
  } else {
    *error = "unknown command " + c.name;
    return false;
  }
  return true;
}

}  // namespace

// All or nothing: one bad command empties the list, even if those before it were good, so a caller
// never sees part of a request.
bool ParseCommands(const std::string& text, std::vector<Command>* commands, std::string* error) {
  commands->clear();
  Parser p{text, 0, std::string()};
  p.SkipBlanks();
  if (p.AtEnd()) {
    *error = "no command";
    return false;
  }
  while (!p.AtEnd()) {
    if (p.Peek() != '[') {
      p.Fail("text outside '[...]'");
      *error = p.error;
      commands->clear();
      return false;
    }
    Command c;
    // CheckCommand runs only on a command that parsed, and writes to the parser's error too, so
    // one copy serves both failures.
    if (!p.OneCommand(&c) || !CheckCommand(c, &p.error)) {
      *error = p.error;
      commands->clear();
      return false;
    }
    commands->push_back(c);
    p.SkipBlanks();
  }
  return true;
}

}  // namespace win16::shell
