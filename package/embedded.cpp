#include "package/extract.h"
#include "package/outputs.h"
#include "win16/dos.h"
#include "win16/kernel.h"

#define MODULE_NAME_BUFFER 150

int FindEmbeddedPackage(HINSTANCE instance, std::uint32_t& offset) {
  char moduleName[MODULE_NAME_BUFFER];
  if (GetModuleFileName(instance, moduleName, MODULE_NAME_BUFFER - 1) <= 0) return 0;
  int handle = dos_open_read(moduleName);
  if (handle < 0) return 0;
  // The module is the running program: no entry may replace it.
  PackageNoteProgramFile(handle);
  int found = ReadPackageTrailer(handle, offset);
  dos_close(handle);
  return found;
}
