// Fuzz target for DOS path resolution. The input is a current drive (its
// first byte), a current directory and a path, separated by line feeds. With
// any current directory, the path must resolve inside its drive's folder or
// be refused; making, creating, entering and deleting through it must change
// nothing outside the drives, and the current directory must stay a path of
// its drive.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "win16/dos.h"
#include "win16/dosmount.h"

namespace {

std::filesystem::path Root() {
  static std::filesystem::path root = [] {
    char templ[] = "/tmp/ins-fuzz-dospath-XXXXXX";
    if (mkdtemp(templ) == nullptr) std::abort();
    return std::filesystem::path(templ);
  }();
  return root;
}

void Put(const std::filesystem::path& p, const char* text) {
  std::ofstream(p, std::ios::binary) << text;
}

// Two drives with folders, files and links (one inside, two that lead out),
// and a folder outside both that nothing may touch.
void MakeDrives(const std::filesystem::path& root) {
  std::error_code ec;
  std::filesystem::remove_all(root / "a", ec);
  std::filesystem::remove_all(root / "c", ec);
  std::filesystem::create_directories(root / "a/SETUP");
  std::filesystem::create_directories(root / "c/APPS/MARLIN");
  std::filesystem::create_directories(root / "c/Long Folder Name");
  std::filesystem::create_directories(root / "outside");
  Put(root / "a/SETUP.PKG", "package");
  Put(root / "c/APPS/README.TXT", "readme");
  Put(root / "outside/SECRET.TXT", "secret");
  std::filesystem::create_directory_symlink("APPS", root / "c/INSIDE", ec);
  std::filesystem::create_directory_symlink(root / "outside", root / "c/OUT", ec);
  std::filesystem::create_symlink("../../outside/SECRET.TXT", root / "c/APPS/SECRET.LNK", ec);
}

// The names under a folder, recursively, with each file's content.
std::string Listing(const std::filesystem::path& dir) {
  std::string out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    out += it->path().string() + "\n";
    if (it->is_regular_file(ec)) {
      std::ifstream f(it->path(), std::ios::binary);
      out.append(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
      out += "\n";
    }
  }
  return out;
}

bool Inside(const std::string& path, const std::string& folder) {
  return path == folder || path.compare(0, folder.size() + 1, folder + "/") == 0;
}

// A host path the layer gave: inside one of the drives' folders, without a
// "." or ".." step, and (through any links) still inside once made real.
void CheckResolved(const std::string& host, const std::string& a, const std::string& c) {
  if (host.empty()) return;
  if (!Inside(host, a) && !Inside(host, c)) std::abort();
  if (host.find("/../") != std::string::npos || host.find("/./") != std::string::npos) std::abort();
  if (host.size() >= 3 && host.compare(host.size() - 3, 3, "/..") == 0) std::abort();
  std::string probe = host;
  char real[PATH_MAX];
  while (realpath(probe.c_str(), real) == nullptr) {
    std::size_t slash = probe.rfind('/');
    if (slash == std::string::npos || slash == 0) return;
    probe.resize(slash);
  }
  if (!Inside(real, a) && !Inside(real, c)) std::abort();
}

void CheckCurrent(char letter) {
  char cwd[DOS_MAX_PATH];
  if (dos_getcwd(cwd, sizeof cwd) == nullptr) std::abort();
  if (cwd[0] != letter || cwd[1] != ':' || cwd[2] != '\\') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::size_t first = input.find('\n');
  std::size_t second = first == std::string::npos ? std::string::npos : input.find('\n', first + 1);
  char drive = input.empty() ? 'C' : input[0];
  std::string cwd = first == std::string::npos ? "" : input.substr(1, first - 1);
  std::string path = first == std::string::npos ? input.substr(input.empty() ? 0 : 1)
                     : input.substr(first + 1, second == std::string::npos ? std::string::npos
                                                                           : second - first - 1);

  std::filesystem::path root = Root();
  MakeDrives(root);
  std::string a = std::filesystem::canonical(root / "a").string();
  std::string c = std::filesystem::canonical(root / "c").string();
  std::string outsideBefore = Listing(root / "outside");

  DosReset();
  if (!DosMount('A', a) || !DosMount('C', c)) std::abort();
  char letter = drive == 'A' || drive == 'a' ? 'A' : 'C';
  dos_chdrive(letter - 'A' + 1);
  dos_chdir(cwd.c_str());
  CheckCurrent(letter);

  const char* p = path.c_str();
  CheckResolved(DosResolve(p), a, c);
  bool exists = false;
  CheckResolved(DosResolveEntry(p, &exists), a, c);
  DosFileId id;
  dos_file_id(p, &id);
  unsigned attributes = 0;
  dos_getfileattr(p, &attributes);

  int h = dos_open_read(p);
  if (h >= 0) dos_close(h);
  dos_mkdir(p);
  h = dos_creat(p);
  if (h >= 0) {
    dos_write(h, "fuzz", 4);
    dos_close(h);
  }
  CheckResolved(DosResolve(p), a, c);
  // A file of the layer's own given the path's name, and back.
  h = dos_creat("C:\\FUZZREP.TMP");
  if (h >= 0) dos_close(h);
  dos_replace("C:\\FUZZREP.TMP", p);
  dos_replace(p, "C:\\FUZZREP.TMP");
  dos_unlink("C:\\FUZZREP.TMP");
  dos_getfileinfo(p, &attributes, &id);
  // A new file that takes the path's name when complete, and one made with
  // the path as its part name.
  h = dos_creat_pending("C:\\FUZZREP.TMP");
  if (h >= 0) {
    dos_write(h, "fuzz", 4);
    dos_close_pending(h, p);
  }
  h = dos_creat_pending(p);
  if (h >= 0) dos_close_pending(h, "C:\\FUZZREP.TMP");
  dos_unlink("C:\\FUZZREP.TMP");
  dos_unlink(p);
  if (dos_chdir(p) == 0) {
    CheckCurrent(letter);
    CheckResolved(DosResolve("."), a, c);
    CheckResolved(DosResolve(".."), a, c);
  }
  CheckCurrent(letter);

  // Nothing outside the drives changed, and nothing new appeared beside them.
  if (Listing(root / "outside") != outsideBefore) std::abort();
  for (const auto& e : std::filesystem::directory_iterator(root)) {
    std::string name = e.path().filename().string();
    if (name != "a" && name != "c" && name != "outside") std::abort();
  }
  if (DosOpenHandleCount() != 0) std::abort();
  DosReset();
  return 0;
}
