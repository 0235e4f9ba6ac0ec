// Font realization: sizes, widths, weights and slants of scalable faces,
// the bitmap faces of the system and dialog fonts, substitutes for missing
// faces, one-bit rendering and the Windows character set.
#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <filesystem>
#include <tuple>
#include <unistd.h>

#include "gdi/facefind.h"
#include "gdi/fonts.h"
#include "gdi/startup.h"
#include "surface_fixture.h"

#include FT_WINFONTS_H
#include <fontconfig/fontconfig.h>

namespace {

class FontsTest : public SurfaceTest {
 protected:
  void SetUp() override { Make(200, 60); }
  void TearDown() override {
    if (font_) {
      SelectObject(dc_, old_);
      EXPECT_TRUE(DeleteObject(font_));
    }
    SurfaceTest::TearDown();
  }
  // Selects a new font into the DC (replacing the one a previous call made).
  void Use(const LOGFONT& lf) {
    if (font_) {
      SelectObject(dc_, old_);
      DeleteObject(font_);
    }
    font_ = CreateFontIndirect(&lf);
    ASSERT_NE(font_, 0);
    old_ = SelectObject(dc_, font_);
  }
  TEXTMETRIC Metrics() {
    TEXTMETRIC tm{};
    EXPECT_TRUE(GetTextMetrics(dc_, &tm));
    return tm;
  }
  std::string Face() {
    char face[LF_FACESIZE];
    GetTextFace(dc_, sizeof face, face);
    return face;
  }
  static LOGFONT Font(const char* face, int height, int width = 0, int weight = FW_NORMAL, bool italic = false) {
    LOGFONT lf{};
    lf.lfHeight = static_cast<INT16>(height);
    lf.lfWidth = static_cast<INT16>(width);
    lf.lfWeight = static_cast<INT16>(weight);
    lf.lfItalic = italic;
    lf.lfQuality = DRAFT_QUALITY;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
    return lf;
  }
  win16::gdi::RealFont* Real() { return win16::gdi::DcFont(win16::gdi::LookupDc(dc_)); }

  HFONT font_ = 0;
  HGDIOBJ old_ = 0;
};

// The backdrop's banner font: a heavy italic Arial 40 high and 20 wide.
TEST_F(FontsTest, BannerFontIsABoldItalicFaceOfTheRequestedSize) {
  Use(Font("Arial", 40, 20, FW_HEAVY, true));
  TEXTMETRIC tm = Metrics();
  EXPECT_EQ(Face(), "Liberation Sans");
  EXPECT_EQ(tm.tmHeight, 40);
  EXPECT_NEAR(tm.tmAveCharWidth, 20, 1);
  EXPECT_GE(tm.tmWeight, FW_BOLD);
  EXPECT_TRUE(tm.tmItalic);
  ASSERT_NE(Real()->face, nullptr);
  EXPECT_TRUE(Real()->face->bold);    // the face itself, not emboldened
  EXPECT_TRUE(Real()->face->italic);  // nor slanted
  EXPECT_EQ(Real()->boldExtra, 0);
  EXPECT_FALSE(Real()->synthItalic);
}

// With lfWidth 0 the face keeps its own proportions at every height; a
// given width scales the glyphs horizontally only.
TEST_F(FontsTest, AWidthScalesHorizontally) {
  Use(Font("Arial", 40));
  int natural40 = Metrics().tmAveCharWidth;
  int text40 = LOWORD(GetTextExtent(dc_, "Proportion", 10));
  Use(Font("Arial", 80));
  int natural80 = Metrics().tmAveCharWidth;
  EXPECT_NEAR(natural80, 2 * natural40, 1);
  EXPECT_NEAR(LOWORD(GetTextExtent(dc_, "Proportion", 10)), 2 * text40, 4);
  Use(Font("Arial", 40, 2 * natural40));
  TEXTMETRIC wide = Metrics();
  EXPECT_EQ(wide.tmHeight, 40);
  EXPECT_EQ(wide.tmAveCharWidth, 2 * natural40);
  EXPECT_NEAR(LOWORD(GetTextExtent(dc_, "Proportion", 10)), 2 * text40, 4);
}

TEST_F(FontsTest, PositiveHeightIsTheCellNegativeTheCharacter) {
  Use(Font("Arial", 24));
  TEXTMETRIC cell = Metrics();
  EXPECT_EQ(cell.tmHeight, 24);
  EXPECT_EQ(cell.tmAscent + cell.tmDescent, 24);
  Use(Font("Arial", -24));
  TEXTMETRIC character = Metrics();
  EXPECT_EQ(character.tmHeight - character.tmInternalLeading, 24);
  EXPECT_GT(character.tmHeight, 24);
}

TEST_F(FontsTest, RegularOnBoldOnlySynthesizesNothing) {
  Use(Font("Arial", 20, 0, FW_NORMAL, false));
  EXPECT_FALSE(Real()->face->bold);
  EXPECT_FALSE(Real()->face->italic);
  EXPECT_EQ(Metrics().tmWeight, FW_NORMAL);
}

// The system font (every DC's default) and the dialog font come from the
// Windows bitmap fonts that the set-up installs; their metrics are those
// of the Windows 3.1 VGA fonts and must not drift.
TEST_F(FontsTest, SystemFontHasStableMetrics) {
  TEXTMETRIC tm = Metrics();  // nothing selected: the default font
  EXPECT_EQ(Face(), "System");
  EXPECT_TRUE(Real()->bitmap);
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmAscent, 13);
  EXPECT_EQ(tm.tmInternalLeading, 3);
  EXPECT_EQ(tm.tmAveCharWidth, 7);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  EXPECT_EQ(HIWORD(GetTextExtent(dc_, "X", 1)), 16);
  EXPECT_EQ(LOWORD(GetTextExtent(dc_, "100%", 4)), 35);
}

TEST_F(FontsTest, DialogFontHasStableMetrics) {
  Use(Font("MS Sans Serif", -11));  // 8 points at 96 dots an inch
  TEXTMETRIC tm = Metrics();
  EXPECT_EQ(Face(), "MS Sans Serif");
  EXPECT_TRUE(Real()->bitmap);
  EXPECT_EQ(tm.tmHeight, 13);
  EXPECT_EQ(tm.tmAscent, 11);
  EXPECT_EQ(tm.tmInternalLeading, 2);
  EXPECT_EQ(tm.tmAveCharWidth, 5);
  EXPECT_EQ(LOWORD(GetTextExtent(dc_, "Cancel", 6)), 33);
  EXPECT_EQ(LOWORD(GetTextExtent(dc_, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52)), 323);
  // The same cell asked for by its height picks the same size.
  Use(Font("MS Sans Serif", 13));
  EXPECT_EQ(Metrics().tmHeight, 13);
  // A bold request draws the bitmap twice, a pixel apart.
  Use(Font("MS Sans Serif", -11, 0, FW_BOLD));
  EXPECT_EQ(Metrics().tmOverhang, 1);
  EXPECT_EQ(LOWORD(GetTextExtent(dc_, "Cancel", 6)), 33 + 6);
}

// A bitmap face has no italic of its own: its rows are slanted, each half
// its height above the cell's bottom to the right.
TEST_F(FontsTest, ItalicBitmapTextIsSlanted) {
  Use(Font("MS Sans Serif", -11, 0, FW_NORMAL, true));
  EXPECT_TRUE(Real()->synthItalic);
  EXPECT_TRUE(Metrics().tmItalic);
  EXPECT_EQ(Metrics().tmOverhang, (13 - 1) / 2);
  SetBkMode(dc_, TRANSPARENT);
  ASSERT_TRUE(TextOut(dc_, 10, 10, "l", 1));
  RECT ink = Bounds(RGB(0, 0, 0));
  int topX = -1, bottomX = -1;
  for (int x = 0; x < 200; ++x) {
    if (ColorAt(x, ink.top) == RGB(0, 0, 0) && topX < 0) topX = x;
    if (ColorAt(x, ink.bottom - 1) == RGB(0, 0, 0) && bottomX < 0) bottomX = x;
  }
  EXPECT_GT(topX, bottomX + 2);
}

TEST_F(FontsTest, MissingFaceFallsBackWithAMessage) {
  ::testing::internal::CaptureStderr();
  Use(Font("No Such Face Anywhere", 20));
  TEXTMETRIC tm = Metrics();
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("No Such Face Anywhere"), std::string::npos) << err;
  EXPECT_EQ(Face(), "Liberation Sans");
  EXPECT_EQ(tm.tmHeight, 20);
  ASSERT_TRUE(TextOut(dc_, 0, 0, "ok", 2));
}

// Fonts are found with the environment's own configuration: a machine
// configuration that names no font at all (read in a process of its own,
// where fonts start afresh) changes nothing.
TEST_F(FontsTest, FacesAreFoundWithoutTheMachinesConfiguration) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string conf = ::testing::TempDir() + "empty_fonts_" + std::to_string(getpid()) + ".conf";
  FILE* f = std::fopen(conf.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("<?xml version=\"1.0\"?><fontconfig></fontconfig>\n", f);
  std::fclose(f);
  auto faces = [&] {
    setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    Use(Font("Arial", 20));
    std::string scalable = Face();
    Use(Font("MS Sans Serif", 13));
    std::string bitmap = Face();
    std::fprintf(stderr, "faces: %s, %s\n", scalable.c_str(), bitmap.c_str());
    // Out at once: the fixture is not torn down in this process.
    std::_Exit(scalable == "Liberation Sans" && bitmap == "MS Sans Serif" ? 0 : 1);
  };
  EXPECT_EXIT(faces(), ::testing::ExitedWithCode(0), "faces: Liberation Sans, MS Sans Serif");
  std::remove(conf.c_str());
}

// Scalable requests get the face of their family, weight and slant that
// fontconfig ranks first (Windows names by their metric-compatible faces),
// whatever size they are asked at.
TEST_F(FontsTest, ScalableRequestsGetTheirFace) {
  struct Case {
    const char* face;
    int weight;
    bool italic;
    const char* file;
  };
  const Case cases[] = {
      {"Arial", FW_NORMAL, false, "LiberationSans-Regular.ttf"},
      {"Arial", FW_BOLD, false, "LiberationSans-Bold.ttf"},
      {"Arial", FW_NORMAL, true, "LiberationSans-Italic.ttf"},
      {"Arial", FW_HEAVY, true, "LiberationSans-BoldItalic.ttf"},
      {"Arial Narrow", FW_BOLD, true, "LiberationSansNarrow-BoldItalic.ttf"},
      {"Times New Roman", FW_NORMAL, false, "LiberationSerif-Regular.ttf"},
      {"Times New Roman", FW_SEMIBOLD, true, "LiberationSerif-BoldItalic.ttf"},
      {"Courier New", FW_NORMAL, true, "LiberationMono-Italic.ttf"},
      {"DejaVu Sans", FW_BOLD, false, "DejaVuSans-Bold.ttf"},
      {"DejaVu Sans Mono", FW_NORMAL, false, "DejaVuSansMono.ttf"},
      {"DejaVu Serif", FW_NORMAL, true, "DejaVuSerif-Italic.ttf"},
      {"dejavu sans mono", FW_BOLD, true, "DejaVuSansMono-BoldOblique.ttf"},
  };
  for (const Case& c : cases) {
    for (int height : {13, -40}) {
      SCOPED_TRACE(testing::Message() << c.face << " weight " << c.weight << (c.italic ? " italic " : " ")
                                      << height);
      win16::gdi::FaceFile* face = win16::gdi::FindFace(Font(c.face, height, 0, c.weight, c.italic));
      ASSERT_NE(face, nullptr);
      EXPECT_FALSE(face->bitmap);
      std::string file = face->path.substr(face->path.rfind('/') + 1);
      EXPECT_EQ(file, c.file);
    }
  }
}

// The faces every Windows name maps to come from their own folders, so the
// start-up does not depend on how many other fonts the machine has; a face
// found only elsewhere loads the whole font set, once.
TEST(FontSets, WindowsNamesNeedNotTheWholeFontSet) {
  win16::gdi::ShutdownFonts();
  if (win16::gdi::WholeFontSetLoaded())
    GTEST_SKIP() << "fonts of earlier tests in this process are still in use";
  auto find = [](const char* face, int weight, bool italic) {
    LOGFONT lf{};
    lf.lfHeight = 20;
    lf.lfWeight = static_cast<INT16>(weight);
    lf.lfItalic = italic;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
    return win16::gdi::FindFace(lf);
  };
  for (const char* face : {"Arial", "Times New Roman", "Courier New", "Arial Narrow", "System",
                           "MS Sans Serif", "Helvetica"}) {
    for (bool italic : {false, true}) {
      SCOPED_TRACE(testing::Message() << face << (italic ? " italic" : ""));
      win16::gdi::FaceFile* found = find(face, italic ? FW_BOLD : FW_NORMAL, italic);
      ASSERT_NE(found, nullptr);
      EXPECT_FALSE(win16::gdi::WholeFontSetLoaded());
    }
  }
  win16::gdi::FaceFile* other = find("DejaVu Sans", FW_NORMAL, false);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->family, "DejaVu Sans");
  EXPECT_TRUE(win16::gdi::WholeFontSetLoaded());
  win16::gdi::ShutdownFonts();
}

// The bitmap font folder is named to fontconfig in a configuration text: a
// folder whose name has characters that text gives a meaning to is still
// the folder the fonts come from.
TEST(FontSets, AFolderNamedWithMarkupIsStillRead) {
  const std::string wine = "/usr/share/wine/fonts";
  if (!std::filesystem::exists(wine + "/vgasys.fon")) GTEST_SKIP() << wine << "/vgasys.fon is not there";
  win16::gdi::ShutdownFonts();
  if (win16::gdi::WholeFontSetLoaded())
    GTEST_SKIP() << "fonts of earlier tests in this process are still in use";
  namespace fs = std::filesystem;
  fs::path dir = fs::path(::testing::TempDir()) / ("fonts & <more> " + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::copy_file(wine + "/vgasys.fon", dir / "vgasys.fon", fs::copy_options::overwrite_existing);
  // fontconfig writes a cache for a folder it had none for into the first
  // cache folder it may write to (those the environment's configuration
  // names): the folder's cache goes with the folder.
  struct Cleanup {
    fs::path dir;
    ~Cleanup() {
      win16::gdi::ShutdownFonts();
      win16::gdi::SetBitmapFontFolder(nullptr);
      if (FcConfig* caches = FcConfigCreate()) {
        FcConfigParseAndLoadFromMemory(caches, reinterpret_cast<const FcChar8*>(
            "<?xml version=\"1.0\"?><fontconfig><cachedir>/var/cache/fontconfig</cachedir>"
            "<cachedir prefix=\"xdg\">fontconfig</cachedir><cachedir>~/.fontconfig</cachedir></fontconfig>"),
            FcTrue);
        FcDirCacheUnlink(reinterpret_cast<const FcChar8*>(dir.c_str()), caches);
        FcConfigDestroy(caches);
      }
      std::error_code ignored;
      fs::remove_all(dir, ignored);
    }
  } cleanup{dir};
  win16::gdi::SetBitmapFontFolder(dir.c_str());
  LOGFONT lf = win16::gdi::StockLogFont(SYSTEM_FONT);
  win16::gdi::FaceFile* face = win16::gdi::FindFace(lf);
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(face->bitmap);
  EXPECT_EQ(face->path, (dir / "vgasys.fon").string());
}

// The strike chosen for a bitmap face name at each height is the one a
// listing that opens every file of the bitmap folder with FreeType, face by
// face, finds: the largest cell (or character height, for negative heights)
// not above the request, else the smallest, among the VGA-resolution
// Windows-character-set faces of the family.
TEST_F(FontsTest, EachHeightGetsTheStrikeOfEveryFace) {
  const std::string dir = "/usr/share/wine/fonts";
  DIR* d = opendir(dir.c_str());
  if (!d) GTEST_SKIP() << dir << " is not there";
  struct Strike {
    std::string family, path;
    int index, cell, charH;
  };
  std::vector<Strike> strikes;
  FT_Library lib = win16::gdi::FontLibrary();
  ASSERT_NE(lib, nullptr);
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".fon") != 0) continue;
    std::string path = dir + "/" + name;
    for (int index = 0, faces = 1; index < faces; ++index) {
      FT_Face face;
      if (FT_New_Face(lib, path.c_str(), index, &face)) break;
      faces = static_cast<int>(face->num_faces);
      FT_WinFNT_HeaderRec h;
      if (!FT_Get_WinFNT_Header(face, &h) && h.charset == 0 && h.vertical_resolution == 96 && face->family_name)
        strikes.push_back({face->family_name, path, index, h.pixel_height, h.pixel_height - h.internal_leading});
      FT_Done_Face(face);
    }
  }
  closedir(d);
  std::sort(strikes.begin(), strikes.end(), [](const Strike& a, const Strike& b) {
    return std::tie(a.cell, a.path, a.index) < std::tie(b.cell, b.path, b.index);
  });
  auto same = [](std::string a, std::string b) {
    for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return a == b;
  };
  int compared = 0;
  for (const char* family : {"System", "MS Sans Serif", "Courier", "Small Fonts"}) {
    for (int height = -40; height <= 40; ++height) {
      SCOPED_TRACE(testing::Message() << family << " " << height);
      int want = height == 0 ? 16 : std::abs(height);
      auto measure = [&](const Strike& s) { return height < 0 ? s.charH : s.cell; };
      const Strike* below = nullptr;
      const Strike* above = nullptr;
      for (const Strike& s : strikes) {
        if (!same(s.family, family)) continue;
        if (measure(s) <= want) {
          if (!below || measure(s) > measure(*below)) below = &s;
        } else if (!above || measure(s) < measure(*above)) {
          above = &s;
        }
      }
      const Strike* best = below ? below : above;
      if (!best) continue;
      win16::gdi::FaceFile* face = win16::gdi::FindFace(Font(family, height));
      ASSERT_NE(face, nullptr);
      EXPECT_TRUE(face->bitmap);
      EXPECT_EQ(face->path, best->path);
      EXPECT_EQ(face->index, best->index);
      ++compared;
    }
  }
  EXPECT_GT(compared, 0) << "no bitmap face of these families in " << dir;
}

// tmMaxCharWidth is the widest advance, as drawn, among the characters the
// font has (the five bytes Windows-1252 leaves undefined have no glyph), for
// faces whose widest characters differ, at sizes where hinting moves
// advances by a pixel or two and at sizes drawn unhinted (the banner's).
TEST_F(FontsTest, MaxCharWidthIsTheWidestAdvanceDrawn) {
  struct Case {
    const char* face;
    int height, width, weight;
    bool italic;
  };
  const Case cases[] = {
      {"Arial", 8, 0, FW_NORMAL, false},   {"Arial", 13, 0, FW_NORMAL, false},
      {"Arial", 17, 0, FW_BOLD, false},    {"Arial", 40, 20, FW_HEAVY, true},
      {"Arial", 97, 0, FW_NORMAL, true},   {"Arial", 11, 5, FW_NORMAL, false},
      {"Arial", 61, 28, FW_HEAVY, true},   {"Arial", 56, 0, FW_BOLD, false},
      {"Times New Roman", 15, 0, FW_NORMAL, false}, {"Times New Roman", 23, 0, FW_BOLD, true},
      {"Courier New", 14, 0, FW_NORMAL, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.face << " " << c.height << "x" << c.width << " weight "
                                    << c.weight << (c.italic ? " italic" : ""));
    Use(Font(c.face, c.height, c.width, c.weight, c.italic));
    INT16 widths[0xE0];
    ASSERT_TRUE(GetCharWidth(dc_, 0x20, 0xFF, widths));
    int widest = 0;
    for (int ch = 0x20; ch <= 0xFF; ++ch) {
      if (ch == 0x81 || ch == 0x8D || ch == 0x8F || ch == 0x90 || ch == 0x9D) continue;
      widest = std::max<int>(widest, widths[ch - 0x20]);
    }
    EXPECT_EQ(Metrics().tmMaxCharWidth, widest);
  }
}

// Each glyph is kept as a bitmap, so a scalable font is made at most 1024
// pixels high and wide, whatever the request.
TEST_F(FontsTest, HugeRequestsAreMadeAtTheLargestSize) {
  Use(Font("Arial", 30000, 30000, FW_HEAVY, true));
  EXPECT_EQ(Metrics().tmHeight, 1024);
  EXPECT_EQ(Metrics().tmAveCharWidth, 1024);
  ASSERT_TRUE(TextOut(dc_, 0, 0, "W", 1));
  Use(Font("Arial", -30000));
  EXPECT_EQ(Metrics().tmHeight - Metrics().tmInternalLeading, 1024);
}

TEST_F(FontsTest, TextIsDrawnWithoutAntiAliasing) {
  Use(Font("Arial", 30, 0, FW_NORMAL, true));
  SetTextColor(dc_, RGB(0, 0, 0));
  SetBkColor(dc_, RGB(255, 255, 255));
  ASSERT_TRUE(TextOut(dc_, 0, 0, "Rounded @ shapes", 16));
  int ink = Count(RGB(0, 0, 0)), paper = Count(RGB(255, 255, 255));
  EXPECT_GT(ink, 100);
  EXPECT_EQ(ink + paper + Count(win16::ColorFromPixel(kPaper)), 200 * 60);
}

// Bytes 0x80..0x9F are Windows-1252 characters, not control codes.
TEST_F(FontsTest, EightBitTextIsWindows1252) {
  EXPECT_EQ(win16::gdi::Cp1252ToUnicode(0x80), 0x20ACu);
  EXPECT_EQ(win16::gdi::Cp1252ToUnicode(0x93), 0x201Cu);
  EXPECT_EQ(win16::gdi::Cp1252ToUnicode(0xE9), 0xE9u);
  Use(Font("Arial", 30));
  auto ink = [&](const char* s) {
    std::fill(pixels_.begin(), pixels_.end(), kPaper);
    SetBkMode(dc_, TRANSPARENT);
    TextOut(dc_, 0, 0, s, 1);
    return Picture(GetTextColor(dc_));
  };
  std::string euro = ink("\x80"), e = ink("E"), undefined = ink("\x81");
  EXPECT_NE(euro, e);
  EXPECT_NE(euro, undefined);  // a real glyph, not the missing-glyph box
}

}  // namespace
