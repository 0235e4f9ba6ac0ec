#include "gdi/facefind.h"
#include "gdi/startup.h"

#include <fontconfig/fontconfig.h>
#include FT_MODULE_H
#include FT_WINFONTS_H

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace win16::gdi {

namespace {

// Where Debian's fonts-wine package puts its Windows bitmap fonts, unless
// the host names another folder (WIN16_BITMAP_FONT_DIR).
constexpr const char* kBitmapFontDir = "/usr/share/wine/fonts";
std::string gBitmapFontDir = kBitmapFontDir;

// One size of a Windows bitmap font, as its FNT header describes it.
struct Strike {
  std::string family;
  std::string path;
  int index;
  int cell;     // pixel height of the character cell
  int charH;    // cell minus internal leading
  int weight;
  bool italic;
};

// A Windows bitmap font the configuration lists: one face of a .fon file.
struct BitmapEntry {
  std::string path;
  int index;
  std::vector<std::string> families;  // lower case
};

// What the scalable face found for a request depends on: the family (in
// full), whether only that family will do, boldness and slant.
using ScalableKey = std::tuple<std::string, bool, bool, bool>;

// A fontconfig configuration and the scalable fonts a request is sorted
// among in it.
struct Lookup {
  void Close();

  FcConfig* config = nullptr;
  bool own = false;  // the environment's own configuration, no rules in it
  bool scalableListed = false;
  FcFontSet* scalable = nullptr;
};

struct Fonts {
  ~Fonts() { Close(); }
  void Close();

  bool started = false;
  FT_Library lib = nullptr;
  // The folders of the environment's own families and of the bitmap fonts,
  // made at start; and the machine's whole font set, made only when a
  // request asks for a face those folders do not have.
  Lookup near;
  Lookup whole;
  bool wholeStarted = false;
  std::vector<Strike> strikes;
  std::set<std::string> listed;  // families whose strikes are listed, lower case
  bool bitmapsListed = false;
  std::vector<BitmapEntry> bitmaps;
  std::vector<std::unique_ptr<FaceFile>> faces;
  std::map<ScalableKey, FaceFile*> found;  // FindScalable's answers
  std::set<std::string> warned;
};

Fonts& F() {
  static Fonts fonts;
  return fonts;
}

// An ASCII letter in lower case; any other byte as it is (what the C
// library's tolower does in the "C" locale the environment runs in, without
// a call for each byte).
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(std::string s) {
  for (char& c : s) c = AsciiLower(c);
  return s;
}

// Whether two names are the same but for the case of ASCII letters.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

void Warn(const std::string& key, const std::string& text) {
  if (F().warned.insert(key).second) std::fprintf(stderr, "win16: %s\n", text.c_str());
}

bool IsDirectory(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// The Windows bitmap fonts of the bitmap font folder, read from the near
// configuration's font sets once (a walk over the sets costs a fraction of
// a listing query).
const std::vector<BitmapEntry>& BitmapEntries(Fonts& f) {
  if (f.bitmapsListed) return f.bitmaps;
  f.bitmapsListed = true;
  for (FcSetName which : {FcSetSystem, FcSetApplication}) {
    FcFontSet* set = FcConfigGetFonts(f.near.config, which);
    for (int i = 0; set && i < set->nfont; ++i) {
      FcPattern* p = set->fonts[i];
      FcChar8* format = nullptr;
      FcChar8* file = nullptr;
      if (FcPatternGetString(p, FC_FONTFORMAT, 0, &format) != FcResultMatch ||
          !SameName(reinterpret_cast<const char*>(format), "Windows FNT") ||
          FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch)
        continue;
      BitmapEntry e{reinterpret_cast<const char*>(file), 0, {}};
      FcPatternGetInteger(p, FC_INDEX, 0, &e.index);
      FcChar8* fam = nullptr;
      for (int k = 0; FcPatternGetString(p, FC_FAMILY, k, &fam) == FcResultMatch; ++k)
        e.families.push_back(Lower(reinterpret_cast<const char*>(fam)));
      f.bitmaps.push_back(std::move(e));
    }
  }
  return f.bitmaps;
}

// A file's bytes, in a buffer kept from file to file: it is read into as
// soon as it is made larger, so it is not cleared first.
class FileBytes {
 public:
  const unsigned char* data() const { return buffer_.get(); }
  unsigned char* data() { return buffer_.get(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  unsigned char operator[](std::size_t i) const { return buffer_[i]; }
  void clear() { size_ = 0; }
  // The size becomes n; the bytes are left as they are.
  void resize(std::size_t n) {
    if (n > capacity_) {
      buffer_.reset(new unsigned char[n]);
      capacity_ = n;
    }
    size_ = n;
  }

 private:
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t capacity_ = 0, size_ = 0;
};

// The whole of a small file, or nothing.
bool ReadSmallFile(const std::string& path, FileBytes* out) {
  constexpr off_t kLargest = 4 << 20;  // .fon files are a few dozen KiB
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= kLargest;
  if (ok) {
    out->resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (ok && got < out->size()) {
      ssize_t n = read(fd, out->data() + got, out->size() - got);
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      if (ok) got += static_cast<std::size_t>(n);
    }
  }
  close(fd);
  return ok;
}

// Opens one face of a Windows bitmap font: from the file's bytes, when they
// could be read, with FreeType's Windows font driver alone (no other driver
// probes it); from the file otherwise.
FT_Face OpenBitmapFace(Fonts& f, const std::string& path, int index, const FileBytes& bytes) {
  FT_Face face = nullptr;
  FT_Module driver = FT_Get_Module(f.lib, "winfonts");
  if (!bytes.empty() && driver) {
    FT_Open_Args args{};
    args.flags = FT_OPEN_MEMORY | FT_OPEN_DRIVER;
    args.memory_base = bytes.data();
    args.memory_size = static_cast<FT_Long>(bytes.size());
    args.driver = driver;
    if (FT_Open_Face(f.lib, &args, index, &face)) face = nullptr;
    return face;
  }
  if (FT_New_Face(f.lib, path.c_str(), index, &face)) face = nullptr;
  return face;
}

// Whether face index of a .fon file's bytes is certainly not a strike to
// keep: the file is in the NE format (a Windows 3 font library), its index'th
// font resource lies within the file, and that font's header gives a
// character set other than Windows' or a vertical resolution other than
// VGA's. Anything else (another format, a table out of bounds) is left to
// FreeType, which reads the same header.
bool SkippableStrike(const FileBytes& b, int index) {
  auto u16 = [&](std::size_t at) { return static_cast<unsigned>(b[at] | b[at + 1] << 8); };
  std::size_t size = b.size();
  if (index < 0 || size < 0x40 || b[0] != 'M' || b[1] != 'Z') return false;
  std::size_t ne = u16(0x3C) | static_cast<std::size_t>(u16(0x3E)) << 16;
  if (ne > size || size - ne < 0x28 || b[ne] != 'N' || b[ne + 1] != 'E') return false;
  std::size_t table = ne + u16(ne + 0x24);
  if (table > size - 2) return false;
  unsigned shift = u16(table);
  if (shift > 16) return false;
  // Resource groups: type, count, four bytes; then count entries of twelve.
  for (std::size_t at = table + 2; at <= size - 8;) {
    unsigned type = u16(at), count = u16(at + 2);
    if (type == 0) return false;
    if (type != 0x8008) {
      at += 8 + 12 * static_cast<std::size_t>(count);
      continue;
    }
    if (static_cast<unsigned>(index) >= count) return false;
    std::size_t entry = at + 8 + 12 * static_cast<std::size_t>(index);
    if (entry > size - 12) return false;
    std::size_t font = static_cast<std::size_t>(u16(entry)) << shift;
    // The header gives the vertical resolution at byte 70, the character set at 85.
    if (font > size || size - font < 86) return false;
    return b[font + 85] != 0 || u16(font + 70) != 96;
  }
  return false;
}

// Adds the VGA-resolution, Windows-character-set bitmap fonts of a family
// to the strikes, the first time the family is asked for: only its own
// files are read, each once, for their headers.
void ListStrikes(Fonts& f, const std::string& family) {
  std::string want = Lower(family);
  if (!f.listed.insert(want).second) return;
  std::vector<const BitmapEntry*> mine;
  for (const BitmapEntry& e : BitmapEntries(f))
    if (std::find(e.families.begin(), e.families.end(), want) != e.families.end()) mine.push_back(&e);
  // A file's faces one after the other, so that its bytes are read once.
  std::stable_sort(mine.begin(), mine.end(),
                   [](const BitmapEntry* a, const BitmapEntry* b) { return a->path < b->path; });
  FileBytes bytes;
  const std::string* read = nullptr;
  for (const BitmapEntry* e : mine) {
    if (!read || *read != e->path) {
      read = &e->path;
      if (!ReadSmallFile(e->path, &bytes)) bytes.clear();
    }
    if (SkippableStrike(bytes, e->index)) continue;
    FT_Face face = OpenBitmapFace(f, e->path, e->index, bytes);
    if (!face) continue;
    FT_WinFNT_HeaderRec h;
    if (!FT_Get_WinFNT_Header(face, &h) && h.charset == 0 && h.vertical_resolution == 96) {
      f.strikes.push_back(Strike{face->family_name ? face->family_name : "", e->path, e->index,
                                 h.pixel_height, h.pixel_height - h.internal_leading, h.weight,
                                 h.italic != 0});
    }
    FT_Done_Face(face);
  }
  std::sort(f.strikes.begin(), f.strikes.end(), [](const Strike& a, const Strike& b) {
    if (a.family != b.family) return a.family < b.family;
    if (a.cell != b.cell) return a.cell < b.cell;
    if (a.path != b.path) return a.path < b.path;
    return a.index < b.index;
  });
}

// Loads a configuration given as text into config; false when it is refused.
bool LoadConfig(FcConfig* config, const std::string& xml) {
  return FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue) == FcTrue;
}

// The families every Windows face name is mapped to (kBitmapNames,
// kScalableNames, FamilyDefault), and the folders their packages put them
// in. A request for one of them is answered from these folders when they
// hold that family, whatever else the machine has, so that the start-up
// reads the caches of a few folders and not of every font the machine has
// (nor rescans every font where a cache is stale).
constexpr const char* kOwnFamilies[] = {"Liberation Sans", "Liberation Serif", "Liberation Mono",
                                        "Liberation Sans Narrow"};
const char kNearConfig[] =
    "<?xml version=\"1.0\"?><fontconfig>"
    "<dir>/usr/share/fonts/truetype/liberation</dir><dir>/usr/share/fonts/truetype/liberation2</dir>"
    "<cachedir>/var/cache/fontconfig</cachedir><cachedir prefix=\"xdg\">fontconfig</cachedir>"
    "<cachedir>~/.fontconfig</cachedir>"
    "<selectfont><rejectfont><pattern><patelt name=\"scalable\"><bool>false</bool></patelt>"
    "</pattern></rejectfont></selectfont>";

// The configuration of the machine's whole font set, instead of parsing the
// machine's own one (dozens of files): the usual font folders and the
// caches fc-cache keeps for them, bitmap fonts rejected as the usual
// configuration does. Names and substitutes are chosen here, in FindFace,
// not by the configuration's rules.
const char kOwnConfig[] =
    "<?xml version=\"1.0\"?><fontconfig>"
    "<dir>/usr/share/fonts</dir><dir>/usr/local/share/fonts</dir>"
    "<dir prefix=\"xdg\">fonts</dir><dir>~/.fonts</dir>"
    "<cachedir>/var/cache/fontconfig</cachedir><cachedir prefix=\"xdg\">fontconfig</cachedir>"
    "<cachedir>~/.fontconfig</cachedir>"
    "<selectfont><rejectfont><pattern><patelt name=\"scalable\"><bool>false</bool></patelt>"
    "</pattern></rejectfont></selectfont>"
    "</fontconfig>";

bool HasScalableFont(FcConfig* config) {
  FcFontSet* set = FcConfigGetFonts(config, FcSetSystem);
  for (int i = 0; set && i < set->nfont; ++i) {
    FcBool scalable = FcFalse;
    if (FcPatternGetBool(set->fonts[i], FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable) return true;
  }
  return false;
}

// A folder's name as the text of an XML element.
std::string XmlText(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// The folder of Windows bitmap fonts as configuration (nothing when it is
// not there): it joins the configuration, and its fonts are accepted even
// where the configuration rejects bitmap fonts.
std::string BitmapFolderConfig() {
  const char* dir = gBitmapFontDir.c_str();
  if (!IsDirectory(dir)) return "";
  return "<dir>" + XmlText(gBitmapFontDir) +
         "</dir><selectfont><acceptfont><pattern><patelt name=\"fontformat\"><string>Windows "
         "FNT</string></patelt></pattern></acceptfont></selectfont>";
}

void AddBitmapFolder(FcConfig* config) {
  std::string folder = BitmapFolderConfig();
  if (!folder.empty()) LoadConfig(config, "<?xml version=\"1.0\"?><fontconfig>" + folder + "</fontconfig>");
}

void Start() {
  Fonts& f = F();
  if (f.started) return;
  f.started = true;
  if (FT_Init_FreeType(&f.lib)) {
    f.lib = nullptr;
    std::fprintf(stderr, "win16: FreeType could not start; text will not be drawn\n");
    return;
  }
  f.near.config = FcConfigCreate();
  // One document, parsed once: the families' folders and the bitmap folder.
  if (f.near.config && LoadConfig(f.near.config, kNearConfig + BitmapFolderConfig() + "</fontconfig>")) {
    FcConfigBuildFonts(f.near.config);
    f.near.own = true;
  } else {
    if (f.near.config) FcConfigDestroy(f.near.config);
    f.near.config = nullptr;
    std::fprintf(stderr, "win16: fontconfig could not start; text will not be drawn\n");
  }
}

// The machine's whole font set, made the first time it is needed.
Lookup* Whole() {
  Fonts& f = F();
  if (!f.wholeStarted) {
    f.wholeStarted = true;
    Lookup& w = f.whole;
    w.config = FcConfigCreate();
    bool own = w.config && LoadConfig(w.config, kOwnConfig);
    if (own) {
      AddBitmapFolder(w.config);
      FcConfigBuildFonts(w.config);
      own = HasScalableFont(w.config);
    }
    w.own = own;
    if (!own) {
      // Fonts kept where only the machine's configuration knows them.
      if (w.config) FcConfigDestroy(w.config);
      w.config = FcInitLoadConfig();
      if (w.config) {
        AddBitmapFolder(w.config);
        FcConfigBuildFonts(w.config);
      }
    }
  }
  return f.whole.config ? &f.whole : nullptr;
}

FaceFile* OpenFace(const std::string& path, int index, bool bitmap, bool bold, bool italic,
                   const std::string& family) {
  Fonts& f = F();
  for (auto& face : f.faces)
    if (face->path == path && face->index == index) return face.get();
  FT_Face ft = nullptr;
  // A Windows bitmap font goes to FreeType's Windows font driver alone, as
  // the listing opened it; any other font to whichever driver knows it.
  FT_Module driver = bitmap ? FT_Get_Module(f.lib, "winfonts") : nullptr;
  if (driver) {
    FT_Open_Args args{};
    args.flags = FT_OPEN_PATHNAME | FT_OPEN_DRIVER;
    args.pathname = const_cast<char*>(path.c_str());
    args.driver = driver;
    if (FT_Open_Face(f.lib, &args, index, &ft)) return nullptr;
  } else if (FT_New_Face(f.lib, path.c_str(), index, &ft)) {
    return nullptr;
  }
  if (bitmap && ft->num_charmaps > 0) FT_Set_Charmap(ft, ft->charmaps[0]);
  else FT_Select_Charmap(ft, FT_ENCODING_UNICODE);
  f.faces.push_back(std::make_unique<FaceFile>(FaceFile{path, index, ft, bitmap, bold, italic, family, false, {}, {}}));
  return f.faces.back().get();
}

// Windows names of bitmap fonts, and the scalable face to use where the
// machine lacks the bitmap font.
struct BitmapName {
  const char* name;
  const char* family;    // family name inside the bitmap font files
  const char* scalable;  // the substitute
};
constexpr BitmapName kBitmapNames[] = {
    {"System", "System", "Liberation Sans"},
    {"MS Sans Serif", "MS Sans Serif", "Liberation Sans"},
    {"Helv", "MS Sans Serif", "Liberation Sans"},
    {"Courier", "Courier", "Liberation Mono"},
    {"Fixedsys", "Fixedsys", "Liberation Mono"},
    {"Terminal", "Terminal", "Liberation Mono"},
    {"Small Fonts", "Small Fonts", "Liberation Sans"},
    {"MS Serif", "MS Serif", "Liberation Serif"},
    {"Tms Rmn", "MS Serif", "Liberation Serif"},
};

// Windows names of scalable faces and their metric-compatible equivalents.
struct ScalableName {
  const char* name;
  const char* family;
};
constexpr ScalableName kScalableNames[] = {
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};

// The default scalable family for a LOGFONT's pitch and family bits.
const char* FamilyDefault(const LOGFONT& lf) {
  int family = lf.lfPitchAndFamily & 0xF0;
  if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN) return "Liberation Mono";
  if (family == FF_ROMAN) return "Liberation Serif";
  return "Liberation Sans";
}

// The cell height a LOGFONT asks of a bitmap font: positive heights are
// cells, negative ones character heights, 0 the default.
FaceFile* FindStrike(const std::string& family, const LOGFONT& lf) {
  int want = lf.lfHeight == 0 ? 16 : (lf.lfHeight > 0 ? lf.lfHeight : -lf.lfHeight);
  auto measure = [&](const Strike& s) { return lf.lfHeight < 0 ? s.charH : s.cell; };
  // The largest size not above the request; the smallest when all are above.
  const Strike* below = nullptr;
  const Strike* above = nullptr;
  ListStrikes(F(), family);
  for (const Strike& s : F().strikes) {
    if (!SameName(s.family, family)) continue;
    int m = measure(s);
    if (m <= want) {
      if (!below || m > measure(*below)) below = &s;
    } else if (!above || m < measure(*above)) {
      above = &s;
    }
  }
  const Strike* best = below ? below : above;
  if (!best) return nullptr;
  return OpenFace(best->path, best->index, true, best->weight >= FW_SEMIBOLD, best->italic,
                  best->family);
}

// Adds a font of another set to out, which then holds a reference of its
// own; on failure out is destroyed and false returned.
bool AddShared(FcFontSet* out, FcPattern* p) {
  FcPatternReference(p);
  if (FcFontSetAdd(out, p)) return true;
  FcPatternDestroy(p);
  FcFontSetDestroy(out);
  return false;
}

// The machine's scalable fonts, for sorting a request among them alone
// instead of among every font (most of them bitmap fonts, which sorting
// spends most of its time on). A request asks for a scalable, not variable
// font, and those two come first in fontconfig's order of comparison, so
// each scalable font sorts before every bitmap font and the scalable fonts'
// order is the same either way. nullptr (sort them all) when that is in
// doubt: under the machine's configuration (whose rules may add to a
// request), or with a variable font or one that does not say whether it is
// scalable.
FcFontSet* ScalableFonts(Lookup& f) {
  if (f.scalableListed) return f.scalable;
  f.scalableListed = true;
  if (!f.own) return nullptr;
  FcFontSet* system = FcConfigGetFonts(f.config, FcSetSystem);
  FcFontSet* out = FcFontSetCreate();
  for (int i = 0; out && system && i < system->nfont; ++i) {
    FcPattern* p = system->fonts[i];
    FcBool variable = FcFalse, scalable = FcFalse;
    FcResult v = FcPatternGetBool(p, FC_VARIABLE, 0, &variable);
    if ((v != FcResultMatch && v != FcResultNoMatch) || variable != FcFalse ||
        FcPatternGetBool(p, FC_SCALABLE, 0, &scalable) != FcResultMatch ||
        (scalable != FcTrue && scalable != FcFalse)) {
      FcFontSetDestroy(out);
      return nullptr;
    }
    if (!scalable) continue;
    if (!AddShared(out, p)) return nullptr;
  }
  f.scalable = out;
  return out;
}

// A family name as fontconfig compares it (case and spaces aside), or ""
// for a name with anything but plain ASCII in it, which is then compared
// with every name.
std::string FamilyKey(const char* name) {
  std::string key;
  for (const char* c = name; *c; ++c) {
    unsigned char u = static_cast<unsigned char>(*c);
    if (u == ' ') continue;
    if (u < 0x21 || u > 0x7E) return "";
    key += AsciiLower(static_cast<char>(u));
  }
  return key.empty() ? std::string(1, ' ') : key;
}

// The fonts of scalable that may have the family among their names, as
// fontconfig compares family names (a font whose names cannot be told
// apart that simply is kept). A request under the environment's own
// configuration names that family alone, and the family is the first thing
// its scalable fonts differ in, so they sort before every other scalable
// font: when only that family will do, sorting them alone gives them in
// the same order.
FcFontSet* FamilyFonts(FcFontSet* scalable, const std::string& family) {
  FcFontSet* out = FcFontSetCreate();
  std::string want = FamilyKey(family.c_str());
  for (int i = 0; out && i < scalable->nfont; ++i) {
    FcPattern* p = scalable->fonts[i];
    FcChar8* fam = nullptr;
    bool named = false;
    for (int k = 0; !named && FcPatternGetString(p, FC_FAMILY, k, &fam) == FcResultMatch; ++k) {
      std::string key = FamilyKey(reinterpret_cast<const char*>(fam));
      named = want.empty() || key.empty() || key == want;
    }
    if (!named) continue;
    if (!AddShared(out, p)) return nullptr;
  }
  return out;
}

// Asks one configuration for a scalable face of the family; with exact
// set, only a face of that very family will do.
FaceFile* SortScalable(Lookup& l, const std::string& family, const LOGFONT& lf, bool exact) {
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, lf.lfWeight >= FW_SEMIBOLD ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(l.config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcFontSet* set = nullptr;
  if (FcFontSet* scalable = ScalableFonts(l)) {
    // As FcFontSort does, with the system's scalable fonts (of the family,
    // when only it will do) for its own.
    FcFontSet* familyFonts = exact ? FamilyFonts(scalable, family) : nullptr;
    FcFontSet* sets[2] = {familyFonts ? familyFonts : scalable, FcConfigGetFonts(l.config, FcSetApplication)};
    set = FcFontSetSort(l.config, sets, sets[1] ? 2 : 1, pat, FcFalse, nullptr, &result);
    if (familyFonts) FcFontSetDestroy(familyFonts);
  } else {
    set = FcFontSort(l.config, pat, FcFalse, nullptr, &result);
  }
  FcPatternDestroy(pat);
  FaceFile* chosen = nullptr;
  for (int i = 0; set && i < set->nfont && !chosen; ++i) {
    FcPattern* m = set->fonts[i];
    FcBool scalable = FcFalse;
    FcPatternGetBool(m, FC_SCALABLE, 0, &scalable);
    FcChar8* file = nullptr;
    if (!scalable || FcPatternGetString(m, FC_FILE, 0, &file) != FcResultMatch) continue;
    FcChar8* fam = nullptr;
    bool named = false;
    for (int k = 0; FcPatternGetString(m, FC_FAMILY, k, &fam) == FcResultMatch; ++k)
      if (SameName(reinterpret_cast<const char*>(fam), family)) named = true;
    if (exact && !named) continue;
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(m, FC_INDEX, 0, &index);
    FcPatternGetInteger(m, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(m, FC_SLANT, 0, &slant);
    FcPatternGetString(m, FC_FAMILY, 0, &fam);
    chosen = OpenFace(reinterpret_cast<const char*>(file), index, false, weight >= FC_WEIGHT_DEMIBOLD,
                      slant != FC_SLANT_ROMAN, fam ? reinterpret_cast<const char*>(fam) : family);
  }
  if (set) FcFontSetDestroy(set);
  return chosen;
}

bool OwnFamily(const std::string& family) {
  for (const char* own : kOwnFamilies)
    if (SameName(family, own)) return true;
  return false;
}

// A scalable face of the family; with exact set, only a face of that very
// family will do. The environment's own families come from their folders
// where those have them; any other request, from the whole font set.
FaceFile* FindScalable(const std::string& family, const LOGFONT& lf, bool exact) {
  Fonts& f = F();
  // Sorting fonts for a request is the dear part: the same request
  // (whatever its size) gets the same answer.
  ScalableKey key{family, exact, lf.lfWeight >= FW_SEMIBOLD, lf.lfItalic != 0};
  auto known = f.found.find(key);
  if (known != f.found.end()) return known->second;
  FaceFile* chosen = nullptr;
  if (exact && f.near.config && OwnFamily(family)) chosen = SortScalable(f.near, family, lf, true);
  if (!chosen) {
    if (Lookup* whole = Whole()) chosen = SortScalable(*whole, family, lf, exact);
  }
  f.found.emplace(std::move(key), chosen);
  return chosen;
}

}  // namespace

void SetBitmapFontFolder(const char* folder) {
  gBitmapFontDir = (folder && *folder) ? folder : kBitmapFontDir;
}

FT_Library FontLibrary() {
  Start();
  return F().lib;
}

FaceFile* FindFace(const LOGFONT& lf) {
  Start();
  Fonts& f = F();
  if (!f.lib || !f.near.config) return nullptr;
  std::string name(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) name = "Arial";

  for (const BitmapName& b : kBitmapNames) {
    if (!SameName(name, b.name)) continue;
    if (FaceFile* face = FindStrike(b.family, lf)) return face;
    Warn(name, "font \"" + name + "\": no bitmap font on this machine, using \"" + b.scalable + "\"");
    if (FaceFile* face = FindScalable(b.scalable, lf, true)) return face;
    name = b.scalable;
    break;
  }
  std::string family = name;
  for (const ScalableName& s : kScalableNames)
    if (SameName(name, s.name)) family = s.family;
  if (FaceFile* face = FindScalable(family, lf, true)) return face;
  // A bitmap font asked for by its own family name.
  if (FaceFile* face = FindStrike(family, lf)) return face;
  std::string fallback = FamilyDefault(lf);
  Warn(name, "font \"" + name + "\" not found, using \"" + fallback + "\"");
  if (FaceFile* face = FindScalable(fallback, lf, true)) return face;
  if (FaceFile* face = FindScalable(fallback, lf, false)) return face;
  Warn("", "no scalable font found; text will not be drawn");
  return nullptr;
}

bool WholeFontSetLoaded() { return F().wholeStarted; }

void Lookup::Close() {
  if (scalable) FcFontSetDestroy(scalable);
  scalable = nullptr;
  scalableListed = false;
  own = false;
  if (config) FcConfigDestroy(config);
  config = nullptr;
}

void Fonts::Close() {
  for (auto& face : faces) FT_Done_Face(face->ft);
  faces.clear();
  strikes.clear();
  listed.clear();
  bitmaps.clear();
  bitmapsListed = false;
  found.clear();
  bool fontconfigUsed = near.config || whole.config;
  near.Close();
  whole.Close();
  wholeStarted = false;
  if (fontconfigUsed) FcFini();
  if (lib) FT_Done_FreeType(lib);
  lib = nullptr;
  started = false;
}

void ShutdownFaces() { F().Close(); }

}  // namespace win16::gdi
