// Modules: for now the running program is the one module, seen through the
// DOS layer at its host path.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win16/dosmount.h"
#include "win16/kernel.h"

int GetModuleFileName(HINSTANCE, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  char host[PATH_MAX];
  const char* override = std::getenv("WIN16_MODULE_FILE");
  if (override == nullptr && realpath("/proc/self/exe", host) == nullptr) return 0;
  std::string dos = DosPathOfHost(override ? override : host);
  std::size_t n = dos.size() < static_cast<std::size_t>(size - 1) ? dos.size() : size - 1;
  std::memcpy(buffer, dos.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}
