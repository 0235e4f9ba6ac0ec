// The running module finds the package behind its own file, and names files
// beside itself.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "package/dirchain.h"
#include "package/extract.h"
#include "pkgbuild.h"
#include "support/dosfixture.h"
#include "win16/kernel.h"
#include "win16/module.h"
#include "win16/run.h"

namespace {

// Module registrations and the Win16 state live outside the fixture, so they are reset before and
// after each test.
class ModuleTest : public DosFixture {
 protected:
  void SetUp() override {
    Win16Reset();
    DosFixture::SetUp();
  }
  void TearDown() override {
    Win16Reset();
    // The registered function holds a body that refers to local variables of the finished test, so
    // it must not stay registered.
    Win16UnregisterModules();
    DosFixture::TearDown();
  }

  // Runs body as the task of a module whose file is A:\INSTALL.EXE.
  void RunAsInstaller(std::function<void(HINSTANCE)> body) {
    // The file path can be set only for a module already registered, and it must be set before the
    // run, when body asks for it.
    Win16RegisterModuleFn("INSTTEST", [body](HINSTANCE inst, HINSTANCE, LPSTR, int) {
      body(inst);
      return 0;
    });
    ASSERT_TRUE(Win16SetModulePath("INSTTEST", "A:\\INSTALL.EXE"));
    // The result is the 0 returned by the registered function, so body has finished once this
    // holds.
    ASSERT_EQ(Win16Run("INSTTEST", "", 1), 0);
  }
};

TEST_F(ModuleTest, EmbeddedPackageIsFoundBehindTheProgram) {
  std::vector<unsigned char> file = TestBytes(0xB412, 1);
  std::vector<TestEntry> entries(1);
  entries[0].name = "IN.TXT";
  std::vector<unsigned char> pkg = BuildPackage(entries);
  file.insert(file.end(), pkg.begin(), pkg.end());
  AppendTrailer(file, 0xB412);
  WriteHost("a/INSTALL.EXE", file);

  int found = -1;
  std::uint32_t offset = 0;
  RunAsInstaller([&](HINSTANCE inst) { found = FindEmbeddedPackage(inst, offset); });
  EXPECT_EQ(found, 1);
  EXPECT_EQ(offset, 0xB412u);
}

TEST_F(ModuleTest, NoTrailerOrFileMeansNoEmbeddedPackage) {
  WriteHost("a/INSTALL.EXE", TestBytes(500, 2));
  int withoutTrailer = -1;
  std::uint32_t offset = 7;
  RunAsInstaller([&](HINSTANCE inst) { withoutTrailer = FindEmbeddedPackage(inst, offset); });
  EXPECT_EQ(withoutTrailer, 0);
  EXPECT_EQ(offset, 7u);

  std::filesystem::remove(Host("a/INSTALL.EXE"));
  int missing = -1;
  RunAsInstaller([&](HINSTANCE inst) { missing = FindEmbeddedPackage(inst, offset); });
  EXPECT_EQ(missing, 0);
}

TEST_F(ModuleTest, ModuleRelativePathNamesAFileBesideTheProgram) {
  WriteHost("a/INSTALL.EXE", {});
  char path[80];
  // Filling the buffer shows that the call writes the terminating NUL itself.
  std::memset(path, 'x', sizeof path);
  RunAsInstaller([&](HINSTANCE inst) { ModuleRelativePath(inst, path, "MARLN.PKG"); });
  EXPECT_STREQ(path, "A:\\MARLN.PKG");
}

}  // namespace
