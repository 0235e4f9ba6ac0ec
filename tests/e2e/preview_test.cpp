// The preview of the sample product's screens: every picture shows the text
// of its screen. A text is found without OCR: it is drawn here with the
// environment's own font code, in the font its window uses, and its exact
// pattern of text pixels is looked for in the picture (text is drawn
// without anti-aliasing, so the same font gives the same pixels).
#include <fstream>
#include <sstream>
#include <vector>

#include "gdi/screen.h"
#include "gdi/objects.h"
#include "tools/spk/spkrun.h"
#include "win16/display.h"
#include "win16/display/png_reader.h"
#include "win16/gdi.h"

namespace {

// The pixels of text drawn in black on white with font: true where black.
struct Mask {
  int width = 0, height = 0;
  std::vector<bool> ink;
};

enum class Face { System, Dialog };

Mask Render(const std::string& text, Face face) {
  EXPECT_EQ(win16::ConfigureScreen("640x480"), 0);
  HDC dc = win16::gdi::CreateDc(win16::ScreenSurface(), 0, 0, win16::Region(RECT{0, 0, 640, 480}));
  // The dialogs' font: 8 points of MS Sans Serif at 96 pixels an inch.
  HFONT font = face == Face::Dialog
                   ? CreateFont(-11, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                VARIABLE_PITCH | FF_SWISS, "MS Sans Serif")
                   : HFONT(GetStockObject(SYSTEM_FONT));
  HGDIOBJ old = SelectObject(dc, font);
  RECT r{0, 0, 640, 480};
  HBRUSH white = HBRUSH(GetStockObject(WHITE_BRUSH));
  FillRect(dc, &r, white);
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  // Away from the corner, where the screen shows the mouse cursor.
  const int at = 100;
  TextOut(dc, at, at, text.c_str(), int(text.size()));
  DWORD extent = GetTextExtent(dc, text.c_str(), int(text.size()));
  SelectObject(dc, old);
  if (face == Face::Dialog) DeleteObject(font);
  win16::gdi::DestroyDc(dc);
  std::vector<std::uint32_t> pixels;
  win16::ComposeScreen(&pixels);
  Mask m;
  m.width = LOWORD(extent);
  m.height = HIWORD(extent);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x)
      m.ink.push_back((pixels[(at + y) * 640 + at + x] & 0xFFFFFF) == 0);
  return m;
}

// Whether the picture holds the mask's pattern somewhere: black exactly
// where the text has ink, and something else everywhere else in its box.
bool Holds(const PngImage& image, const Mask& m) {
  for (int top = 0; top + m.height <= image.height; ++top) {
    for (int left = 0; left + m.width <= image.width; ++left) {
      bool same = true;
      for (int y = 0; same && y < m.height; ++y)
        for (int x = 0; same && x < m.width; ++x)
          same = ((image.At(left + x, top + y) & 0xFFFFFF) == 0) == m.ink[y * m.width + x];
      if (same) return true;
    }
  }
  return false;
}

class Preview : public SpkFixture {};

TEST_F(Preview, EveryPictureShowsItsScreensText) {
  std::string out = P("preview");
  RunResult r = RunProgram(CMAKE_PROGRAM,
                           {"-DINSTALLER=" E2E_INSTALLER, "-DPROGRAM=" E2E_PROGRAM,
                            "-DPACKAGE=" E2E_PACKAGE, "-DSCRIPTS=" E2E_PREVIEW_SCRIPTS,
                            "-DSPK=" SPK_PROGRAM, "-DOUT=" + out, "-P", INS_PREVIEW},
                           scratch_);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  struct {
    const char* picture;
    const char* text;
    Face face;
  } shots[] = {
      {"prompt.png", "Enter the directory for Marlin Notepad files:", Face::Dialog},
      {"copying.png", "Copying...", Face::Dialog},
      {"done.png", "The installation finished.", Face::System},
      {"mkdir.png", "Could not create directory Q:\\SETUP", Face::System},
      {"open.png", "Setup could not open the package file", Face::System},
      {"extract.png", "The package A:\\MARLN.PKG is damaged or was made for", Face::System},
  };
  for (const auto& s : shots) {
    SCOPED_TRACE(s.picture);
    PngImage image;
    ASSERT_TRUE(ReadPng(out + "/" + s.picture, &image));
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 480);
    Mask m = Render(s.text, s.face);
    ASSERT_GT(m.width, 0);
    EXPECT_TRUE(Holds(image, m)) << s.text;
  }
  // A text of another screen is not found: the check tells screens apart.
  PngImage prompt;
  ASSERT_TRUE(ReadPng(out + "/prompt.png", &prompt));
  EXPECT_FALSE(Holds(prompt, Render("The installation finished.", Face::System)));
  // Only the pictures are left behind.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(out))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"copying.png", "done.png", "extract.png", "mkdir.png",
                                             "open.png", "prompt.png"}));
}

// The copying picture is the screen that met its wait: the first file's
// name in the copying dialog, not a later screen (the next file, or with
// one file the completion message). The sample's program runs beside a
// package of the fixture's files, with the scripts insfit writes for the
// sample's texts and that files folder.
TEST_F(Preview, TheCopyingPictureShowsTheFirstFile) {
  struct {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> absent;  // texts of later screens, in their faces
  } cases[] = {
      {"one file", {"ONE.TXT"}, {"The installation finished."}},
      {"two files", {"FIRST.TXT", "SECOND.TXT"}, {"SECOND.TXT", "The installation finished."}},
  };
  std::ifstream in(E2E_PRODUCT);
  std::stringstream sample;
  sample << in.rdbuf();
  ASSERT_FALSE(sample.str().empty()) << E2E_PRODUCT;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = P(std::string("copying ") + c.name);
    std::filesystem::create_directories(dir + "/product/files");
    std::filesystem::create_directories(dir + "/run");
    std::filesystem::create_directories(dir + "/c");
    // The items name the fixture's files: the first, and the second or none.
    std::string ini = sample.str();
    auto set = [&](const std::string& from, const std::string& to) {
      std::size_t at = ini.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      ini.replace(at, from.size(), to);
    };
    set("item1.file = MNP.EXE", "item1.file = " + c.files[0]);
    set("item2.file = QTOUR.EXE", "item2.file = " + (c.files.size() > 1 ? c.files[1] : ""));
    set("item2.title = Quick Tour", c.files.size() > 1 ? "item2.title = Quick Tour" : "item2.title =");
    std::ofstream(dir + "/product/product.ini") << ini;
    std::vector<std::string> create = {"create", "--id", "VANTROQ4826", dir + "/run/MARLN.PKG"};
    for (const std::string& f : c.files) {
      std::ofstream(dir + "/product/files/" + f) << "the file " << f << "\n";
      create.push_back(dir + "/product/files/" + f);
    }
    RunResult fit = RunProgram(INSFIT_PROGRAM, {"--scripts", dir + "/scripts", dir + "/product/product.ini"},
                               scratch_);
    ASSERT_EQ(fit.status, 0) << fit.out << fit.err;
    RunResult made = Spk(create);
    ASSERT_EQ(made.status, 0) << made.err;
    std::filesystem::copy_file(E2E_PROGRAM, dir + "/run/SETUP");
    RunResult run = RunProgram(dir + "/run/SETUP", {}, scratch_,
                               {{"WIN16_DISPLAY", "headless"}, {"WIN16_SCREEN", "640x480"},
                                {"WIN16_SCRIPT", dir + "/scripts/install.script"},
                                {"WIN16_DRIVE_C", dir + "/c"}},
                               dir + "/run");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    PngImage image;
    ASSERT_TRUE(ReadPng(dir + "/run/copying.png", &image));
    EXPECT_TRUE(Holds(image, Render("Copying...", Face::Dialog)));
    EXPECT_TRUE(Holds(image, Render(c.files[0], Face::Dialog))) << c.files[0];
    for (const std::string& later : c.absent) {
      Face face = later.find(".TXT") != std::string::npos ? Face::Dialog : Face::System;
      EXPECT_FALSE(Holds(image, Render(later, face))) << later;
    }
  }
}

}  // namespace
