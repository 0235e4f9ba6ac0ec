// Every reader of a product, given the same files folder or product file,
// gives the same answer with the same words: the configure-time reader
// (productkeys, what the build runs first), the full check (spk strings),
// insfit, spk create DIR and the build's CMake function (a small project
// configured with the reader). They all read through the product library;
// a reader that kept a rule of its own would differ here.
#include <algorithm>
#include <regex>
#include <sstream>

#include "tools/spk/spkrun.h"

namespace {

enum Reader { Keys, Full, Fit, Create, Configure };
const char* const kReaderNames[] = {"productkeys", "spk strings", "insfit", "spk create DIR",
                                    "ins_add_installer"};

// CMake wraps and indents a long message: blanks and line breaks count as
// one blank.
std::string Flat(const std::string& text) {
  return std::regex_replace(text, std::regex("[ \n]+"), " ");
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream ss(text);
  for (std::string line; std::getline(ss, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// The base name of a path in upper case, as the package names it.
std::string EntryOf(const std::string& path) {
  std::string base = path.substr(path.rfind('/') + 1);
  std::transform(base.begin(), base.end(), base.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  });
  return base;
}

class ProductReaders : public SpkFixture {
 protected:
  void SetUp() override {
    SpkFixture::SetUp();
    std::filesystem::create_directories(root_ / "files");
    for (const auto& e : std::filesystem::directory_iterator(INS_SAMPLE_DIR "/files"))
      std::filesystem::copy_file(e.path(), root_ / "files" / e.path().filename(),
                                 std::filesystem::copy_options::none);
  }

  // The sample product's file with its files folder beside it, edited.
  void WriteProduct(const std::string& from, const std::string& to) {
    std::string text = ReadWhole(INS_SAMPLE_DIR "/product.ini");
    if (!from.empty()) {
      std::size_t at = text.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      text.replace(at, from.size(), to);
    }
    WriteWhole(P("product.ini"), text);
  }

  // Configures the small project on the product file: with the reader the
  // build made, or (compiled) with the one the function compiles itself.
  RunResult ConfigureProject(bool compiled = false) {
    std::filesystem::remove_all(root_ / "build", ec_);
    std::vector<std::string> args = {"-S", CHECK_PROJECT, "-B", P("build"), "-G", "Ninja",
                                     "-DINS_TREE=" INS_TREE, "-DPRODUCT=" + P("product.ini")};
    if (!compiled) args.push_back("-DREADER=" PRODUCTKEYS_PROGRAM);
    return RunProgram(CMAKE_PROGRAM, args, scratch_);
  }

  RunResult Run(Reader reader) {
    switch (reader) {
      case Keys:
        return RunProgram(PRODUCTKEYS_PROGRAM, {P("product.ini")}, scratch_);
      case Full:
        return Spk({"strings", P("product.ini"), "-o", P("table.cpp")});
      case Fit:
        return RunProgram(INSFIT_PROGRAM, {"--scripts", P("preview"), P("product.ini")},
                          scratch_);
      case Create:
        return Spk({"create", "--date", "1994-01-02T03:04:06", P("F.PKG"), P("files")});
      case Configure:
        return ConfigureProject();
    }
    return RunResult();
  }

  // The entry names each reader would ship, in package order.
  std::vector<std::string> Shipped(Reader reader, const RunResult& r) {
    std::vector<std::string> names;
    if (reader == Keys) {
      for (const std::string& line : LinesOf(r.out))
        if (line.rfind("file=", 0) == 0) names.push_back(EntryOf(line.substr(5)));
    } else if (reader == Create) {
      names = LinesOf(Spk({"list", "-q", P("F.PKG")}).out);
    } else if (reader == Configure) {
      for (const std::string& line : LinesOf(ReadWhole(P("build/shipped.txt"))))
        names.push_back(EntryOf(line));
    }
    return names;
  }

  std::error_code ec_;
};

// The folder fixtures: what each adds to the sample's files (or, empty, takes
// all away) and what every reader says of it ("" for a folder they take).
TEST_F(ProductReaders, EveryReaderListsAFilesFolderByTheOneRule) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> add;  // path in files/, bytes
    bool empty;
    std::string message;
  } cases[] = {
      {"a fine folder", {}, false, ""},
      {"a dot-file", {{".gitkeep", ""}}, false,
       "files/.gitkeep: a dot-file; a DOS name cannot start with a dot"},
      {"a subfolder", {{"DOCS/GUIDE.TXT", "guide"}}, false,
       "files/DOCS: a subfolder; a package is one flat folder of files"},
      {"case twins", {{"readme.txt", "twin"}}, false,
       "files/readme.txt: entry README.TXT is already taken by README.TXT"},
      {"a name that is not 8.3", {{"RELEASENOTES.TXT", "notes"}}, false,
       "files/RELEASENOTES.TXT: 'RELEASENOTES.TXT' cannot name an entry: it is not a DOS 8.3 "
       "name; cut to 8.3 it would become RELEASEN.TXT"},
      {"an empty folder", {}, true, "no files to add"},
  };
  const std::vector<std::string> sample = {"LICENSE.TXT", "MNP.EXE", "QTOUR.EXE", "README.TXT",
                                           "WELCOME.MNP"};
  WriteProduct("", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.empty) {
      std::filesystem::remove_all(root_ / "files");
      std::filesystem::create_directories(root_ / "files");
    }
    for (const auto& [path, bytes] : c.add) WriteWhole(P("files/" + path), bytes);
    for (Reader reader : {Keys, Full, Fit, Create, Configure}) {
      SCOPED_TRACE(kReaderNames[reader]);
      std::filesystem::remove(root_ / "F.PKG", ec_);
      RunResult r = Run(reader);
      if (c.message.empty()) {
        EXPECT_EQ(r.status, 0) << r.err;
        if (reader == Keys || reader == Create || reader == Configure) {
          EXPECT_EQ(Shipped(reader, r), sample);
        } else if (reader == Fit) {  // the preview waits for the first file copied
          EXPECT_NE(ReadWhole(P("preview/install.script")).find("wait-text \"LICENSE.TXT\""),
                    std::string::npos);
        }
      } else {
        EXPECT_NE(r.status, 0);
        EXPECT_NE(Flat(r.err).find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(root_ / "F.PKG"));
      }
    }
    for (const auto& [path, bytes] : c.add)
      std::filesystem::remove_all(root_ / "files" / path.substr(0, path.find('/')));
  }
}

// The product-file fixtures: each key's bad values, and what every reader
// of that key says (the keys-only reader and the full check alike).
TEST_F(ProductReaders, EveryReaderRefusesABadKeyAlike) {
  struct Case {
    const char* what;
    std::string from, to;  // the edit of the sample's product file
    std::string message;
  } cases[] = {
      {"a short id", "id = VANTROQ4826", "id = SHORT",
       "product.ini:11: id: 'SHORT' is not 11 printable ASCII characters"},
      {"an id outside ASCII", "id = VANTROQ4826", "id = VANTROQ482\xC3\xA9",
       "id: 'VANTROQ482\\xC3\\xA9' is not 11 printable ASCII characters"},
      {"no id", "id = VANTROQ4826\n", "", "product.ini: id: missing in [product]"},
      {"a package name outside ASCII", "package.file = MARLN.PKG",
       "package.file = MARL\xC3\x89.PKG",
       "package.file: 'MARL\\xC9.PKG': it has a character outside ASCII"},
      {"a package name that is not 8.3", "package.file = MARLN.PKG",
       "package.file = MARLINNOTEPAD.PKG",
       "package.file: 'MARLINNOTEPAD.PKG': it is not a DOS 8.3 name"},
      {"a package named as a device", "package.file = MARLN.PKG", "package.file = AUX.PKG",
       "package.file: 'AUX.PKG': it names the DOS device AUX"},
      {"no package name", "package.file = MARLN.PKG\n", "",
       "package.file: missing in [strings]"},
      {"a files folder that is not there", "files = files", "files = nowhere",
       "files: the folder " + P("nowhere") + " does not exist"},
      {"a files folder that is a file", "files = files", "files = product.ini",
       "files: " + P("product.ini") + " is not a folder"},
      {"no files folder", "files = files\n", "", "files: missing in [product]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteProduct(c.from, c.to);
    for (Reader reader : {Keys, Full, Fit, Configure}) {
      SCOPED_TRACE(kReaderNames[reader]);
      RunResult r = Run(reader);
      EXPECT_NE(r.status, 0);
      EXPECT_NE(Flat(r.err).find(c.message), std::string::npos) << r.err;
    }
  }
  // spk create takes the identifier as --id, by the same rule.
  RunResult r = Spk({"create", "--id", "SHORT", P("F.PKG"), P("files")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("id: 'SHORT' is not 11 printable ASCII characters"), std::string::npos)
      << r.err;
}

// The build lists the folder through the reader, not by globbing, and
// configures again when the folder changes: a file added is shipped on the
// next build, a subfolder added stops it with its name.
TEST_F(ProductReaders, AChangedFilesFolderConfiguresAgain) {
  WriteProduct("", "");
  RunResult first = Run(Configure);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(LinesOf(ReadWhole(P("build/shipped.txt"))).size(), 5u);
  WriteWhole(P("files/ADDED.TXT"), "added");
  RunResult again = RunProgram(CMAKE_PROGRAM, {"--build", P("build"), "--target", "nothing"},
                               scratch_);
  ASSERT_EQ(again.status, 0) << again.out << again.err;
  std::vector<std::string> shipped = LinesOf(ReadWhole(P("build/shipped.txt")));
  EXPECT_NE(std::find(shipped.begin(), shipped.end(), P("files/ADDED.TXT")), shipped.end());
  EXPECT_EQ(shipped.size(), 6u);
  WriteWhole(P("files/EXTRAS/MORE.TXT"), "more");
  RunResult refused = RunProgram(CMAKE_PROGRAM, {"--build", P("build"), "--target", "nothing"},
                                 scratch_);
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(Flat(refused.out + refused.err).find("files/EXTRAS: a subfolder"), std::string::npos)
      << refused.out << refused.err;
}

// The configure step compiles the product library's reader itself (with
// try_compile, from tools/product/sources.cmake) and refuses a bad key with
// the words of spk strings, before anything is built.
TEST_F(ProductReaders, TheCompiledReaderSaysWhatSpkSays) {
  WriteProduct("package.file = MARLN.PKG", "package.file = MARL\xC3\x89.PKG");
  RunResult spk = Run(Full);
  ASSERT_EQ(spk.status, 2);
  RunResult refused = ConfigureProject(true);
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(Flat(refused.err).find(Flat(spk.err.substr(0, spk.err.find('\n')))),
            std::string::npos)
      << refused.err << "\nnot:\n" << spk.err;
  WriteProduct("", "");
  RunResult taken = ConfigureProject(true);
  ASSERT_EQ(taken.status, 0) << taken.err;
  EXPECT_EQ(LinesOf(ReadWhole(P("build/shipped.txt"))).size(), 5u);
}

}  // namespace
