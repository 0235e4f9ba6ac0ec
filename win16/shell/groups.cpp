// The stand-in's groups on disk: PROGMAN.INI in the Windows directory lists
// the group files, each a small text file of its own.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/progman.h"
#include "win16/dos.h"

namespace win16::shell {

namespace {

// ReadFile accepts exactly this many bytes: a file of 65535 is read, one of 65536 is refused.
constexpr long kMaxFile = 65535;

// Names in groups, commands and Program Manager's files are compared
// without regard to case.
bool SameText(const std::string& a, const std::string& b) {
  return lstrcmpi(a.c_str(), b.c_str()) == 0;
}

std::string IniPath(const Store& store) { return store.windowsDir + "\\PROGMAN.INI"; }

// The whole of a file, at most 64 KB; false when it cannot be read.
bool ReadFile(const std::string& path, std::string* text) {
  int h = dos_open_read(path.c_str());
  if (h < 0) return false;
  text->clear();
  char buf[4096];
  bool ok = true;
  for (;;) {
    int n = dos_read(h, buf, sizeof buf);
    // A negative count is a read error and zero is the end of the file. After a failure *text can
    // hold the part read so far, so callers use it only on a true return.
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    text->append(buf, std::size_t(n));
    if (long(text->size()) > kMaxFile) {
      ok = false;
      break;
    }
  }
  dos_close(h);
  return ok;
}

// Writes a file whole; false when it cannot be created or written (a full
// disk), reported with the path.
// The text goes into a new file beside the old one first, which takes the
// old one's name only when it is whole: a disk that fills up leaves the old
// file as it was. The new file's name is this process's own, so that two
// copies of Program Manager (two installers at once) do not share it.
bool WriteFile(const std::string& path, const std::string& text, std::string* error) {
  std::size_t slash = path.find_last_of("\\:");
  char own[16];
  std::snprintf(own, sizeof own, "PM%06X.$$$", static_cast<unsigned>(getpid()) & 0xFFFFFFu);
  std::string temp = (slash == std::string::npos ? "" : path.substr(0, slash + 1)) + own;
  // The clearing and the create share one look at the folder.
  dos_begin_folder_batch();
  dos_unlink(temp.c_str());  // left by a run that ended halfway
  int h = dos_creat(temp.c_str());
  dos_end_folder_batch();
  if (h < 0) {
    *error = "cannot create " + path;
    return false;
  }
  int n = text.empty() ? 0 : dos_write(h, text.data(), unsigned(text.size()));
  bool closed = dos_close(h) == 0;
  if (n != int(text.size()) || !closed) {
    dos_unlink(temp.c_str());
    *error = "cannot write " + path;
    return false;
  }
  // One step, so that a kill leaves the old file or the new one under the name.
  if (dos_replace(temp.c_str(), path.c_str()) != 0) {
    dos_unlink(temp.c_str());
    *error = "cannot create " + path;
    return false;
  }
  return true;
}

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text) {
  // Blank lines are kept as empty strings, which lets LoadStore hand foreign lines of PROGMAN.INI
  // back unchanged in number. A text that ends in a line end gives no extra empty line.
  std::vector<std::string> lines;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      lines.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

std::string Trim(const std::string& s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// "[Name]" gives the section name; "" for other lines.
std::string SectionOf(const std::string& line) {
  std::string t = Trim(line);
  // "[]" also gives "", so callers treat it as an ordinary line and not as a section.
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return "";
  return Trim(t.substr(1, t.size() - 2));
}

// "key=value": false for a line without '='.
bool KeyValue(const std::string& line, std::string* key, std::string* value) {
  // The split is at the first '=', so a value may contain more of them: "Command=A.EXE /X=1" gives
  // the value "A.EXE /X=1". A line with nothing before the '=' is refused too.
  std::size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  *key = Trim(line.substr(0, eq));
  *value = Trim(line.substr(eq + 1));
  return !key->empty();
}

// The whole string must be a decimal number, else the fallback is returned: "12" gives 12, "12x"
// gives the fallback. The empty string needs its own test because strtol stops at its end without
// complaint.
int ToInt(const std::string& s, int fallback) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  return (s.empty() || !end || *end) ? fallback : int(v);
}

// A file name for a new group: the letters and digits of its name, upper
// case, at most eight, then ".GRP"; digits replace the end of the name
// until no other group uses it.
std::string NewGroupFile(const Store& store, const std::string& name) {
  std::string base;
  for (char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80 && base.size() < 8)
      base.push_back(char(std::toupper(static_cast<unsigned char>(c))));
  }
  if (base.empty()) base = "GROUP";
  // For "Main Tools" the base is MAINTOOL, so the names tried are MAINTOOL, MAINTOO1 and so on,
  // then MAINTO10 when two digits are needed. A short base is only extended: GAMES becomes GAMES1.
  for (int n = 0; n < 10000; ++n) {
    std::string stem = base;
    if (n > 0) {
      std::string digits = std::to_string(n);
      stem = base.substr(0, 8 - std::min<std::size_t>(8, digits.size())) + digits;
    }
    std::string path = store.windowsDir + "\\" + stem + ".GRP";
    bool used = false;
    for (const Group& g : store.groups) used = used || SameText(g.file, path);
    if (!used) return path;
  }
  return store.windowsDir + "\\GROUP.GRP";
}

// The title an item without one gets: its program's file name without
// directory and extension.
std::string TitleFromCommand(const std::string& command) {
  // Only the text before the first space counts as the program: "C:\APPS\EDIT.EXE /N" gives EDIT.
  // The directory goes before the extension, so a dot in a directory name does no harm. When
  // nothing is left, the whole command becomes the title.
  std::string word = command.substr(0, command.find(' '));
  std::size_t slash = word.find_last_of("\\/:");
  if (slash != std::string::npos) word = word.substr(slash + 1);
  std::size_t dot = word.find('.');
  if (dot != std::string::npos) word = word.substr(0, dot);
  return word.empty() ? command : word;
}

// Whether a directory exists: it can be made current. The current
// directory of its drive is put back afterwards.
bool DirectoryExists(const std::string& path) {
  // Drives are numbered from 1 for A, so "C:\WINDOWS" gives 3. A path without a drive letter is
  // looked up on the current drive.
  int drive = (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':')
                  ? std::toupper(static_cast<unsigned char>(path[0])) - 'A' + 1
                  : dos_getdrive();
  char before[DOS_MAX_PATH];
  // The old directory is fetched before the attempt, since a successful change overwrites it. If
  // it cannot be fetched nothing is changed.
  if (!dos_getdcwd(drive, before, sizeof before)) return false;
  bool exists = dos_chdir(path.c_str()) == 0;
  dos_chdir(before);
  return exists;
}

bool EnsureWindowsDir(const Store& store) {
  return DirectoryExists(store.windowsDir) || dos_mkdir(store.windowsDir.c_str()) == 0;
}

// The directory comes first because WriteFile creates its new file there. On a first start it may
// not exist yet.
bool SaveIni(const Store& store, std::string* error) {
  if (!EnsureWindowsDir(store)) {
    *error = "cannot create " + store.windowsDir;
    return false;
  }
  return WriteFile(IniPath(store), IniText(store), error);
}

// The group is passed apart from the store so that a caller can save a changed copy before
// touching the store. Only the Windows directory is created on demand; a group file placed
// elsewhere needs its directory to be there already.
bool SaveGroup(const Store& store, const Group& group, std::string* error) {
  if (!EnsureWindowsDir(store)) {
    *error = "cannot create " + store.windowsDir;
    return false;
  }
  return WriteFile(group.file, GroupFileText(group), error);
}

// Only the last part of the path, name and extension, is checked against the DOS naming rules;
// drive and directory are not. A path that ends in a separator has no name and is refused.
bool IsDosPath(const std::string& path) {
  if (path.empty() || path.size() >= DOS_MAX_PATH) return false;
  char name[DOS_MAX_FNAME];
  char ext[DOS_MAX_EXT];
  dos_splitpath(path.c_str(), nullptr, nullptr, name, ext);
  return name[0] != '\0' && dos_valid_name((std::string(name) + ext).c_str());
}

// A name already in the store is not an error: that group becomes the current one, nothing is
// written and a file argument is ignored. This lets a client send CreateGroup again and go on
// adding items. args[0] must be present.
bool CreateGroup(Store* store, const Command& c, std::string* error) {
  int found = FindGroup(*store, c.args[0]);
  if (found >= 0) {
    store->current = found;
    return true;
  }
  Group g;
  g.name = c.args[0];
  if (c.args.size() > 1 && !c.args[1].empty()) {
    if (!IsDosPath(c.args[1])) {
      *error = "CreateGroup: " + c.args[1] + " is not a DOS file name";
      return false;
    }
    g.file = c.args[1];
    for (char& ch : g.file) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    // A bare name such as TOOLS.GRP goes into the Windows directory; a name with a backslash or a
    // drive is used as given.
    if (g.file.find('\\') == std::string::npos && g.file.find(':') == std::string::npos)
      g.file = store->windowsDir + "\\" + g.file;
  } else {
    g.file = NewGroupFile(*store, g.name);
  }
  if (!SaveGroup(*store, g, error)) {
    dos_unlink(g.file.c_str());
    return false;
  }
  // The group's file is already on disk here, so PROGMAN.INI is not made to list a file that was
  // never written. The group has to join the store before SaveIni, which lists what the store
  // holds, and leaves it again if that fails.
  store->groups.push_back(g);
  if (!SaveIni(*store, error)) {
    store->groups.pop_back();
    dos_unlink(g.file.c_str());
    return false;
  }
  store->current = int(store->groups.size()) - 1;
  return true;
}

// Works on the group that CreateGroup or ShowGroup last made current. The arguments are command,
// title, icon path and icon index, with the directory at index 6; those at 4 and 5 are not used.
// Only the command must be present.
bool AddItem(Store* store, const Command& c, std::string* error) {
  if (store->current < 0) {
    *error = "AddItem: no group has been created or shown";
    return false;
  }
  Group& g = store->groups[std::size_t(store->current)];
  Item item;
  item.command = c.args[0];
  item.title = (c.args.size() > 1 && !c.args[1].empty()) ? c.args[1] : TitleFromCommand(item.command);
  if (c.args.size() > 2) item.iconPath = c.args[2];
  if (c.args.size() > 3) item.iconIndex = ToInt(c.args[3], 0);
  if (c.args.size() > 6) item.directory = c.args[6];
  // The change is made and saved on a copy, and the store takes it over only after the save, so a
  // failed write leaves the group in memory as it was.
  Group changed = g;
  bool replaced = false;
  for (Item& old : changed.items) {
    if (SameText(old.title, item.title)) {
      // An item with the same title is replaced where it stands, keeping its place in the group.
      // The whole item is replaced, so arguments left out now fall back to their defaults.
      old = item;
      replaced = true;
      break;
    }
  }
  if (!replaced) changed.items.push_back(item);
  if (!SaveGroup(*store, changed, error)) return false;
  g = changed;
  return true;
}

// Needs two arguments, the name and the show command; one that is not a number counts as 1. The
// group also becomes current, so a following AddItem or DeleteItem works on it.
bool ShowGroup(Store* store, const Command& c, std::string* error) {
  int found = FindGroup(*store, c.args[0]);
  if (found < 0) {
    *error = "ShowGroup: there is no group " + c.args[0];
    return false;
  }
  store->current = found;
  store->groups[std::size_t(found)].showCommand = ToInt(c.args[1], 1);
  return SaveGroup(*store, store->groups[std::size_t(found)], error);
}

bool DeleteGroup(Store* store, const Command& c, std::string* error) {
  int found = FindGroup(*store, c.args[0]);
  if (found < 0) {
    *error = "DeleteGroup: there is no group " + c.args[0];
    return false;
  }
  // The copy supplies the file's path after the erase and lets the group return to its old
  // position if PROGMAN.INI cannot be written. The file is deleted only after that write, so the
  // list on disk does not name a deleted file.
  Group removed = store->groups[std::size_t(found)];
  store->groups.erase(store->groups.begin() + found);
  if (!SaveIni(*store, error)) {
    store->groups.insert(store->groups.begin() + found, removed);
    return false;
  }
  dos_unlink(removed.file.c_str());
  // Groups behind the removed one move down by one, and the current index follows: with current 3,
  // removing group 1 makes it 2. Removing the current group leaves none, and item commands are
  // refused until one is created or shown.
  if (store->current == found)
    store->current = -1;
  else if (store->current > found)
    --store->current;
  return true;
}

bool DeleteItem(Store* store, const Command& c, std::string* error) {
  if (store->current < 0) {
    *error = "DeleteItem: no group has been created or shown";
    return false;
  }
  // As in AddItem, the copy is saved before the store changes. Only the first item with the title
  // is removed, and the loop is left at once, so the shifted indexes do not matter.
  Group changed = store->groups[std::size_t(store->current)];
  for (std::size_t i = 0; i < changed.items.size(); ++i) {
    if (SameText(changed.items[i].title, c.args[0])) {
      changed.items.erase(changed.items.begin() + long(i));
      if (!SaveGroup(*store, changed, error)) return false;
      store->groups[std::size_t(store->current)] = changed;
      return true;
    }
  }
  *error = "DeleteItem: the group has no item " + c.args[0];
  return false;
}

}  // namespace

// The result is an index into store.groups, or -1; it holds only until groups are added or
// removed. Of several groups with the same name the first is found.
int FindGroup(const Store& store, const std::string& name) {
  for (std::size_t i = 0; i < store.groups.size(); ++i) {
    if (SameText(store.groups[i].name, name)) return int(i);
  }
  return -1;
}

// The keys written here are the ones ParseGroupFile looks for, so a change to one needs the other.
// The order of the [Item] sections is the order of the items.
std::string GroupFileText(const Group& group) {
  std::string s = "; A program group of Program Manager\r\n[Group]\r\n";
  s += "Name=" + group.name + "\r\n";
  s += "ShowCommand=" + std::to_string(group.showCommand) + "\r\n";
  for (const Item& item : group.items) {
    s += "\r\n[Item]\r\n";
    s += "Title=" + item.title + "\r\n";
    s += "Command=" + item.command + "\r\n";
    s += "Directory=" + item.directory + "\r\n";
    s += "IconPath=" + item.iconPath + "\r\n";
    s += "IconIndex=" + std::to_string(item.iconIndex) + "\r\n";
  }
  return s;
}

// Fills everything but the group's file path, which LoadStore sets. Unknown keys and sections are
// skipped. A text without a group name is refused, since commands and group windows find a group
// by its name.
bool ParseGroupFile(const std::string& text, Group* group) {
  group->name.clear();
  group->showCommand = 1;
  group->items.clear();
  std::string section;
  for (const std::string& line : Lines(text)) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';') continue;
    std::string s = SectionOf(t);
    if (!s.empty()) {
      section = s;
      // Each [Item] header starts a new item with default values, and the keys below it go to the
      // last item in the list.
      if (SameText(section, "Item")) group->items.emplace_back();
      continue;
    }
    std::string key;
    std::string value;
    if (!KeyValue(t, &key, &value)) continue;
    if (SameText(section, "Group")) {
      if (SameText(key, "Name")) group->name = value;
      if (SameText(key, "ShowCommand")) group->showCommand = ToInt(value, 1);
    } else if (SameText(section, "Item") && !group->items.empty()) {
      Item& item = group->items.back();
      if (SameText(key, "Title")) item.title = value;
      if (SameText(key, "Command")) item.command = value;
      if (SameText(key, "Directory")) item.directory = value;
      if (SameText(key, "IconPath")) item.iconPath = value;
      if (SameText(key, "IconIndex")) item.iconIndex = ToInt(value, 0);
    }
  }
  return !group->name.empty();
}

std::string IniText(const Store& store) {
  std::string s;
  for (const std::string& line : store.otherIniLines) s += line + "\r\n";
  // The groups come last, after the lines kept from other sections; lines written after this
  // header would be read back as group entries. Keys are numbered afresh from 1, so when the
  // second of three groups is deleted the third becomes Group2.
  s += "[Groups]\r\n";
  for (std::size_t i = 0; i < store.groups.size(); ++i)
    s += "Group" + std::to_string(i + 1) + "=" + store.groups[i].file + "\r\n";
  return s;
}

bool LoadStore(Store* store) {
  store->groups.clear();
  store->otherIniLines.clear();
  store->current = -1;
  std::string text;
  if (!ReadFile(IniPath(*store), &text)) return dos_lasterror() == DOSERR_FILE_NOT_FOUND ||
                                                 dos_lasterror() == DOSERR_PATH_NOT_FOUND;
  bool inGroups = false;
  for (const std::string& line : Lines(text)) {
    std::string section = SectionOf(line);
    // The [Groups] header itself is not kept among the other lines, because IniText writes its
    // own.
    if (!section.empty()) inGroups = SameText(section, "Groups");
    if (!inGroups) {
      store->otherIniLines.push_back(line);
      continue;
    }
    std::string key;
    std::string path;
    // The key is not looked at: the order of the lines alone sets the order of the groups.
    if (!section.empty() || !KeyValue(line, &key, &path)) continue;
    std::string groupText;
    Group g;
    // An entry whose file cannot be read or names no group is left out, and the load goes on.
    if (!ReadFile(path, &groupText) || !ParseGroupFile(groupText, &g)) continue;
    g.file = path;
    store->groups.push_back(g);
  }
  return true;
}

// Argument counts are not checked here or in the handlers, so the command must arrive with the
// ones its handler reads: two for ShowGroup, one for the others. On failure *error holds the
// reason, which Execute adds to its debug line.
bool RunCommand(Store* store, const Command& c, std::string* error) {
  const std::string& n = c.name;
  if (SameText(n, "CreateGroup")) return CreateGroup(store, c, error);
  if (SameText(n, "AddItem")) return AddItem(store, c, error);
  if (SameText(n, "ShowGroup")) return ShowGroup(store, c, error);
  if (SameText(n, "DeleteGroup")) return DeleteGroup(store, c, error);
  if (SameText(n, "DeleteItem")) return DeleteItem(store, c, error);
  *error = "unknown command " + n;
  return false;
}

}  // namespace win16::shell
