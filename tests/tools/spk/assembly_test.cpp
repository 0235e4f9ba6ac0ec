// The sample product's installer as ins_add_installer assembles it: the
// program, then the package, then the trailer; the separate package beside
// it; and the installer extracts the package it carries, or the separate one.
#include <sys/stat.h>

#include "package/format.h"
#include "spkrun.h"

namespace {

// Checks the built sample installer both as bytes and by running it. The byte checks read the
// files that the SAMPLE_ macros name and compare sizes, contents and section names. The runs go
// through RunInstaller, which gives each root folder its own script and drive C:, so the files
// under APPS/MARLIN tell whether an installation took place. The last test runs the assembled
// installer first, then the bare program with no package, then the same program with the package
// beside it.
class Assembly : public SpkFixture {};

TEST_F(Assembly, SampleCarriesItsPackageBehindTheProgram) {
  std::string installer = ReadWhole(SAMPLE_INSTALLER);
  std::string program = ReadWhole(SAMPLE_PROGRAM);
  std::string package = ReadWhole(SAMPLE_PACKAGE);
  ASSERT_FALSE(program.empty());
  ASSERT_FALSE(package.empty());
  EXPECT_EQ(std::filesystem::path(SAMPLE_PACKAGE).filename(), "MARLN.PKG");
  // The exact sum leaves no room for padding between the parts. It also has to hold before the
  // compares below, because compare throws when its start lies past the end of the string.
  ASSERT_EQ(installer.size(), program.size() + package.size() + PACKAGE_TRAILER_SIZE);
  EXPECT_EQ(installer.compare(0, program.size(), program), 0);
  EXPECT_EQ(installer.compare(program.size(), package.size(), package), 0);

  RunResult list = Spk({"list", "--id", "VANTROQ4826", SAMPLE_INSTALLER});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("Form:     embedded at offset " + std::to_string(program.size())),
            std::string::npos)
      << list.out;
  // The two spaces before and the newline after make the name the end of its line, so a longer
  // name that merely begins with README.TXT does not count.
  for (const char* name : {"MNP.EXE", "QTOUR.EXE", "README.TXT", "LICENSE.TXT", "WELCOME.MNP"})
    EXPECT_NE(list.out.find(std::string("  ") + name + "\n"), std::string::npos) << name;
  EXPECT_EQ(Spk({"test", SAMPLE_PACKAGE}).status, 0);
}

// The attached program carries neither symbols nor debug information; they
// are kept beside the installer, and the program names that file.
TEST_F(Assembly, AttachedProgramIsStrippedWithDebugBeside) {
  std::string program = ReadWhole(SAMPLE_PROGRAM);
  std::string unstripped = ReadWhole(SAMPLE_UNSTRIPPED);
  std::string debug = ReadWhole(SAMPLE_DEBUG);
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(std::filesystem::path(SAMPLE_DEBUG).parent_path(),
            std::filesystem::path(SAMPLE_INSTALLER).parent_path());
  EXPECT_LT(program.size(), unstripped.size());
  // An ELF file stores its section names as plain text, so searching the raw bytes shows whether a
  // section is there without parsing the headers.
  EXPECT_EQ(program.find(".symtab"), std::string::npos);
  EXPECT_EQ(program.find(".debug_info"), std::string::npos);
  EXPECT_NE(program.find(".gnu_debuglink"), std::string::npos);
  EXPECT_NE(program.find(std::filesystem::path(SAMPLE_DEBUG).filename().string()),
            std::string::npos);
  // A build made without debug information has none to move, so the debug file is held to it only
  // when the unstripped program has some.
  if (unstripped.find(".debug_info") != std::string::npos) {
    EXPECT_NE(debug.find(".debug_info"), std::string::npos);
  }
}

// Runs an installer headless with a script, drive C: in the test's folder.
RunResult RunInstaller(const std::string& program, const std::filesystem::path& root,
                       const std::string& script, const std::filesystem::path& scratch) {
  std::filesystem::create_directories(root / "c");
  WriteWhole(root / "run.script", script);
  return RunProgram(program, {}, scratch,
                    {{"WIN16_DISPLAY", "headless"},
                     {"WIN16_DRIVE_C", (root / "c").string()},
                     {"WIN16_SCRIPT", (root / "run.script").string()},
                     {"WIN16_SHELL", "none"}});
}

TEST_F(Assembly, SampleInstallerFindsItsOwnPackage) {
  const std::string accept =
      "wait \"Marlin Notepad 2.1 - Installation\"\nkey RETURN\n"
      "wait-text \"The installation finished.\" 60\nkey RETURN\n";
  RunResult run = RunInstaller(SAMPLE_INSTALLER, root_ / "embedded", accept, scratch_);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  for (const char* name : {"MNP.EXE", "QTOUR.EXE", "README.TXT", "LICENSE.TXT", "WELCOME.MNP"})
    EXPECT_TRUE(std::filesystem::exists(root_ / "embedded/c/APPS/MARLIN" / name)) << name;

  // Without a package of its own, the program turns to the separate file.
  std::filesystem::create_directories(root_ / "alone");
  std::filesystem::copy_file(SAMPLE_PROGRAM, root_ / "alone/setup");
  chmod((root_ / "alone/setup").c_str(), 0755);
  RunResult missing = RunInstaller((root_ / "alone/setup").string(), root_ / "alone",
                                   "wait \"Marlin Notepad 2.1 - Installation\"\nkey RETURN\n"
                                   "wait-text \"could not open the package\"\nkey RETURN\n",
                                   scratch_);
  // The program ends with 0 although it found no package, once the script has answered the
  // message. The absent MNP.EXE, not the status, shows that nothing was installed.
  EXPECT_EQ(missing.status, 0) << missing.err;
  EXPECT_FALSE(std::filesystem::exists(root_ / "alone/c/APPS/MARLIN/MNP.EXE"));
  // Program and folder stay as they were in the failed run, so only this added file can explain
  // that the next one succeeds.
  std::filesystem::copy_file(SAMPLE_PACKAGE, root_ / "alone/MARLN.PKG");
  RunResult separate = RunInstaller((root_ / "alone/setup").string(), root_ / "alone", accept, scratch_);
  EXPECT_EQ(separate.status, 0) << separate.err;
  EXPECT_TRUE(std::filesystem::exists(root_ / "alone/c/APPS/MARLIN/MNP.EXE"));
}

}  // namespace
