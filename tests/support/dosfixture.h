// A fixture that gives each test fresh host folders for drives A: and C:,
// with C: current, and checks that the test left no DOS handle open.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "win16/dos.h"
#include "win16/dosmount.h"

class DosFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/ins-test-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    root_ = templ;
    std::filesystem::create_directories(root_ / "a");
    std::filesystem::create_directories(root_ / "c");
    DosReset();
    ASSERT_TRUE(DosMount('A', (root_ / "a").string()));
    ASSERT_TRUE(DosMount('C', (root_ / "c").string()));
    ASSERT_EQ(dos_chdrive(3), 0);
  }

  void TearDown() override {
    EXPECT_EQ(DosOpenHandleCount(), 0) << "a DOS handle was left open";
    DosReset();
    std::error_code ec;
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
  }

  // The host path of a file in drive A: or C: ("a/X", "c/DEST/FILE").
  std::filesystem::path Host(const std::string& rel) const { return root_ / rel; }

  void WriteHost(const std::string& rel, const std::vector<unsigned char>& bytes) const {
    std::filesystem::create_directories(Host(rel).parent_path());
    std::ofstream f(Host(rel), std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  std::vector<unsigned char> ReadHost(const std::string& rel) const {
    std::ifstream f(Host(rel), std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(f)),
                                      std::istreambuf_iterator<char>());
  }

  bool HostExists(const std::string& rel) const { return std::filesystem::exists(Host(rel)); }

  std::filesystem::path root_;
};
