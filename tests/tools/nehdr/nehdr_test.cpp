// The NE header reader: a small image laid out as a linker lays it out,
// read back field by field, and images broken in the ways a damaged or
// foreign file is broken.
#include "tools/nehdr/nehdr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds an MZ stub and an NE header with its tables: resident names
// (module name and the given resident exports), an entry table of one
// movable bundle, and the non-resident names (description and the rest).
struct Image {
  std::vector<unsigned char> bytes;
  std::size_t ne = 0x40;

  void Put8(std::size_t at, unsigned v) {
    if (bytes.size() < at + 1) bytes.resize(at + 1);
    bytes[at] = static_cast<unsigned char>(v);
  }
  void Put16(std::size_t at, unsigned v) {
    Put8(at, v & 0xFF);
    Put8(at + 1, (v >> 8) & 0xFF);
  }
  void Put32(std::size_t at, std::uint32_t v) {
    Put16(at, v & 0xFFFF);
    Put16(at + 2, v >> 16);
  }
  std::size_t PutNames(std::size_t at, const std::vector<std::pair<std::string, unsigned>>& names) {
    for (const auto& n : names) {
      Put8(at++, unsigned(n.first.size()));
      for (char c : n.first) Put8(at++, static_cast<unsigned char>(c));
      Put16(at, n.second);
      at += 2;
    }
    Put8(at++, 0);
    return at;
  }
};

Image Sample() {
  Image im;
  im.Put8(0, 'M');
  im.Put8(1, 'Z');
  im.Put32(0x3C, std::uint32_t(im.ne));
  std::size_t ne = im.ne;
  im.Put8(ne, 'N');
  im.Put8(ne + 1, 'E');
  im.Put8(ne + 0x0C, 0x0A);  // multiple data, protected mode only
  im.Put8(ne + 0x0D, 0x03);  // uses the Windows API
  im.Put16(ne + 0x10, 2048);
  im.Put16(ne + 0x12, 8192);
  im.Put16(ne + 0x1C, 2);
  im.Put8(ne + 0x36, 2);
  im.Put16(ne + 0x3E, 0x0300);
  // Resident names at 0x40 from the header.
  std::size_t at = ne + 0x40;
  im.Put16(ne + 0x26, unsigned(at - ne));
  at = im.PutNames(at, {{"INS", 0}, {"MAINWNDPROC", 2}});
  im.Put16(ne + 0x28, unsigned(at - ne));  // module references follow
  // Entry table: three movable entries, the second not exported.
  im.Put16(ne + 0x04, unsigned(at - ne));
  std::size_t entries = at;
  im.Put8(at++, 3);
  im.Put8(at++, 0xFF);
  for (unsigned i = 0; i < 3; ++i) {
    im.Put8(at, i == 1 ? 0 : 1);
    im.Put8(at + 1, 0xCD);
    im.Put8(at + 2, 0x3F);
    im.Put8(at + 3, 1);
    im.Put16(at + 4, 0x10 * i);
    at += 6;
  }
  im.Put8(at++, 0);
  im.Put16(ne + 0x06, unsigned(at - entries));
  // Non-resident names, addressed from the file's start.
  std::size_t nonResident = at;
  im.Put32(ne + 0x2C, std::uint32_t(nonResident));
  at = im.PutNames(at, {{"WINDOWS APPLICATION", 0}, {"INSPMWNDPROC", 1}, {"METERWNDPROC", 3}});
  im.Put16(ne + 0x20, unsigned(at - nonResident));
  return im;
}

TEST(NeHeader, ReadsEveryFactOfTheModule) {
  Image im = Sample();
  nehdr::Module m;
  std::string error;
  ASSERT_TRUE(nehdr::Parse(im.bytes, &m, &error)) << error;
  EXPECT_EQ(m.name, "INS");
  EXPECT_EQ(m.description, "WINDOWS APPLICATION");
  EXPECT_EQ(m.windowsMajor, 3u);
  EXPECT_EQ(m.windowsMinor, 0u);
  EXPECT_EQ(m.heap, 2048u);
  EXPECT_EQ(m.stack, 8192u);
  EXPECT_EQ(m.targetOs, 2u);
  EXPECT_EQ(m.programFlags & 0x08, 0x08u);
  ASSERT_EQ(m.exports.size(), 3u);
  EXPECT_EQ(m.exports[0].name, "INSPMWNDPROC");
  EXPECT_EQ(m.exports[0].ordinal, 1u);
  EXPECT_FALSE(m.exports[0].resident);
  EXPECT_EQ(m.exports[1].name, "MAINWNDPROC");
  EXPECT_TRUE(m.exports[1].resident);
  EXPECT_EQ(m.exports[2].ordinal, 3u);
  EXPECT_EQ(m.exportedOrdinals, (std::vector<unsigned>{1, 3}));
  std::string text = nehdr::Describe(m);
  EXPECT_NE(text.find("module=INS\n"), std::string::npos);
  EXPECT_NE(text.find("export=2 MAINWNDPROC (not marked exported)\n"), std::string::npos);
  EXPECT_NE(text.find("export=3 METERWNDPROC\n"), std::string::npos);
  EXPECT_NE(text.find("protected-mode-only=yes\n"), std::string::npos);
  EXPECT_NE(text.find("dgroup=multiple\n"), std::string::npos);
}

TEST(NeHeader, DescriptionTakesTheSpellingOfTheSameLengthOnly) {
  Image im = Sample();
  std::string error;
  ASSERT_TRUE(nehdr::SetDescription(&im.bytes, "Windows Application", &error)) << error;
  nehdr::Module m;
  ASSERT_TRUE(nehdr::Parse(im.bytes, &m, &error)) << error;
  EXPECT_EQ(m.description, "Windows Application");
  EXPECT_EQ(m.exports.size(), 3u) << "the names after it are untouched";

  std::vector<unsigned char> before = im.bytes;
  EXPECT_FALSE(nehdr::SetDescription(&im.bytes, "Windows App", &error));
  EXPECT_NE(error.find("19 characters"), std::string::npos) << error;
  EXPECT_EQ(im.bytes, before);
}

// Each damage, and the words its message must hold.
struct Damage {
  const char* what;
  void (*apply)(Image*);
  const char* message;
};

TEST(NeHeader, RefusesDamagedAndForeignFiles) {
  const Damage cases[] = {
      {"no MZ", [](Image* im) { im->bytes[0] = 'X'; }, "MZ header"},
      {"header past the end", [](Image* im) { im->Put32(0x3C, 0x100000); }, "beyond the end"},
      {"not NE", [](Image* im) { im->bytes[im->ne + 1] = 'X'; }, "no NE header"},
      {"resident table reversed",
       [](Image* im) { im->Put16(im->ne + 0x28, 0x20); }, "ends before it starts"},
      {"non-resident names past the end",
       [](Image* im) { im->Put32(im->ne + 0x2C, 0xFFFF00); }, "name table"},
      {"name longer than its table",
       [](Image* im) { im->Put16(im->ne + 0x20, 4); }, "past the end of its table"},
      {"entry table past the end",
       [](Image* im) { im->Put16(im->ne + 0x06, 0xF000); }, "entry table"},
      {"cut short", [](Image* im) { im->bytes.resize(im->ne + 0x20); }, "beyond the end"},
  };
  for (const Damage& c : cases) {
    Image im = Sample();
    c.apply(&im);
    nehdr::Module m;
    std::string error;
    EXPECT_FALSE(nehdr::Parse(im.bytes, &m, &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
