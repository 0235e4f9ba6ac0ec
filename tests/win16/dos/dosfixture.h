// A fixture for the DOS file layer: a fresh temporary host folder per test
// with drive A: and drive C: mounted on two folders in it, and a third folder
// outside every drive. It checks that the test closed all its handles.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "win16/dos.h"
#include "win16/dosmount.h"

class DosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/dostest.XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    base_ = std::filesystem::canonical(pattern).string();
    driveA_ = base_ + "/a";
    driveC_ = base_ + "/c";
    outside_ = base_ + "/outside";
    for (const std::string& dir : {driveA_, driveC_, outside_}) ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    DosReset();
    ASSERT_TRUE(DosMount('A', driveA_));
    ASSERT_TRUE(DosMount('C', driveC_));
  }

  void TearDown() override {
    EXPECT_EQ(DosOpenHandleCount(), 0) << "a test left handles open";
    DosReset();
    std::error_code ignored;
    std::filesystem::remove_all(base_, ignored);
  }

  std::string InA(const std::string& rel) const { return driveA_ + "/" + rel; }
  std::string InC(const std::string& rel) const { return driveC_ + "/" + rel; }
  std::string Outside(const std::string& rel) const { return outside_ + "/" + rel; }

  static void WriteHost(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
    ASSERT_TRUE(out.good()) << path;
  }

  static std::string ReadHost(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  static bool HostExists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
  }

  // The whole content of a file read through the layer, or nothing when the
  // open fails (the error is then in dos_lasterror()).
  static bool ReadDos(const char* path, std::string& content) {
    content.clear();
    int h = dos_open_read(path);
    if (h < 0) return false;
    char buffer[256];
    int n;
    while ((n = dos_read(h, buffer, sizeof buffer)) > 0) content.append(buffer, static_cast<std::size_t>(n));
    dos_close(h);
    return n == 0;
  }

  // Creates a file through the layer with the given content; true on success.
  static bool WriteDos(const char* path, const std::string& content) {
    int h = dos_creat(path);
    if (h < 0) return false;
    int n = dos_write(h, content.data(), static_cast<unsigned>(content.size()));
    int closed = dos_close(h);
    return n == static_cast<int>(content.size()) && closed == 0;
  }

  std::string base_;
  std::string driveA_;
  std::string driveC_;
  std::string outside_;
};
