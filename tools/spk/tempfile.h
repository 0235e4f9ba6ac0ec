// Output files written whole or not at all: the data goes to a temporary
// file beside the target, which is renamed over the target only when it is
// complete. An interrupted run (SIGINT, SIGTERM, SIGHUP) deletes its
// temporary file, so no partial output is ever left behind.
#pragma once

#include <string>
#include <sys/types.h>

// One output in progress. Going out of scope before its commit, it is
// discarded: closed and deleted.
struct TempOutput {
  int fd = -1;
  std::string target;
  std::string temp;

  TempOutput() = default;
  ~TempOutput();
  TempOutput(TempOutput&& other) noexcept;
  TempOutput& operator=(TempOutput&& other) noexcept;
  TempOutput(const TempOutput&) = delete;
  TempOutput& operator=(const TempOutput&) = delete;
};

// Creates the temporary file for target. False with a description.
bool TempOutputOpen(TempOutput* out, const std::string& target, std::string* error);
// Sets the permission bits the target will have (default: 0666 less umask).
bool TempOutputSetMode(TempOutput* out, mode_t mode, std::string* error);
// Flushes, closes and renames the file over the target. On failure the
// temporary file is deleted. False with a description.
bool TempOutputCommit(TempOutput* out, std::string* error);
// Deletes the temporary file of the run, if one is in progress (for a run
// that ends by an error it cannot recover from).
void TempOutputRemovePending();
// Closes and deletes the temporary file; harmless when nothing is open.
void TempOutputDiscard(TempOutput* out);

// Deletes the file at path when SIGINT, SIGTERM or SIGHUP ends the run,
// until the next call ("" for none): for a temporary file that another part
// of the program makes and renames, such as extraction's part file.
void TempOutputWatch(const std::string& path);

// An open file descriptor, closed when it goes out of scope (-1 for none).
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { Reset(); }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes the descriptor held, if any.
  void Reset();

 private:
  int fd_ = -1;
};

// Writes all n bytes at the file's position. False with errno set.
bool WriteAll(int fd, const void* data, std::size_t n);
// Reads until n bytes have arrived or the file ends; the count, or -1.
long ReadUpTo(int fd, void* data, std::size_t n);
