// nehdr: the module facts of a 16-bit Windows executable.
//   nehdr show FILE                  prints them as key=value lines
//   nehdr set-description FILE TEXT  gives the description TEXT's spelling
// Exit status 0, 1 for a file that is no NE executable, 2 for usage or I/O.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tools/nehdr/nehdr.h"

static bool ReadFile(const char* path, std::vector<unsigned char>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

static bool WriteFile(const char* path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  out.close();
  return bool(out);
}

int main(int argc, char** argv) {
  bool show = argc == 3 && std::strcmp(argv[1], "show") == 0;
  bool describe = argc == 4 && std::strcmp(argv[1], "set-description") == 0;
  if (!show && !describe) {
    std::fprintf(stderr, "usage: nehdr show FILE | nehdr set-description FILE TEXT\n");
    return 2;
  }
  std::vector<unsigned char> bytes;
  if (!ReadFile(argv[2], &bytes)) {
    std::fprintf(stderr, "nehdr: %s: cannot be read: %s\n", argv[2], std::strerror(errno));
    return 2;
  }
  std::string error;
  if (show) {
    nehdr::Module m;
    if (!nehdr::Parse(bytes, &m, &error)) {
      std::fprintf(stderr, "nehdr: %s: %s\n", argv[2], error.c_str());
      return 1;
    }
    std::fputs(nehdr::Describe(m).c_str(), stdout);
    return 0;
  }
  if (!nehdr::SetDescription(&bytes, argv[3], &error)) {
    std::fprintf(stderr, "nehdr: %s: %s\n", argv[2], error.c_str());
    return 1;
  }
  if (!WriteFile(argv[2], bytes)) {
    std::fprintf(stderr, "nehdr: %s: cannot be written: %s\n", argv[2], std::strerror(errno));
    return 2;
  }
  return 0;
}
