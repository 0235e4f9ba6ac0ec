// The sample product's installer as ins_add_installer assembles it: the
// program, then the package, then the trailer; the separate package beside
// it; and the program finds and checks the package it carries.
#include <sys/stat.h>

#include "package/format.h"
#include "spkrun.h"

namespace {

class Assembly : public SpkFixture {};

TEST_F(Assembly, SampleInstallerCarriesItsPackageBehindTheProgram) {
  std::string installer = ReadWhole(SAMPLE_INSTALLER);
  std::string program = ReadWhole(SAMPLE_PROGRAM);
  std::string package = ReadWhole(SAMPLE_PACKAGE);
  ASSERT_FALSE(program.empty());
  ASSERT_FALSE(package.empty());
  EXPECT_EQ(std::filesystem::path(SAMPLE_PACKAGE).filename(), "MARLN.PKG");
  ASSERT_EQ(installer.size(), program.size() + package.size() + PACKAGE_TRAILER_SIZE);
  EXPECT_EQ(installer.compare(0, program.size(), program), 0);
  EXPECT_EQ(installer.compare(program.size(), package.size(), package), 0);

  RunResult list = Spk({"list", "--id", "VANTROQ4826", SAMPLE_INSTALLER});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("Form:     embedded at offset " + std::to_string(program.size())),
            std::string::npos)
      << list.out;
  for (const char* name : {"MNP.EXE", "QTOUR.EXE", "README.TXT", "LICENSE.TXT", "WELCOME.MNP"})
    EXPECT_NE(list.out.find(std::string("  ") + name + "\n"), std::string::npos) << name;
  EXPECT_EQ(Spk({"test", SAMPLE_PACKAGE}).status, 0);
}

TEST_F(Assembly, SampleInstallerFindsItsOwnPackage) {
  RunResult run = RunProgram(SAMPLE_INSTALLER, {}, scratch_);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("S02 Marlin Notepad 2.1 - Installation\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("S19 Next\\nCancel\n"), std::string::npos);
  EXPECT_NE(run.out.find("Package: embedded at offset "), std::string::npos);
  EXPECT_NE(run.out.find("Package: 5 files, intact\n"), std::string::npos) << run.out;

  // Without a package of its own, the program turns to the separate file.
  std::filesystem::copy_file(SAMPLE_PROGRAM, root_ / "setup");
  chmod(P("setup").c_str(), 0755);
  RunResult missing = RunProgram(P("setup"), {}, scratch_);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("MARLN.PKG cannot be opened"), std::string::npos) << missing.out;
  std::filesystem::copy_file(SAMPLE_PACKAGE, root_ / "MARLN.PKG");
  RunResult separate = RunProgram(P("setup"), {}, scratch_);
  EXPECT_EQ(separate.status, 0) << separate.out;
  EXPECT_NE(separate.out.find("Package: separate"), std::string::npos) << separate.out;
}

}  // namespace
