/*
 * Builds fileName's path from the module's own; buffer must hold DOS_MAX_PATH bytes.
 */
#include "package/dirchain.h"
#include "win16/dos.h"
#include "win16/kernel.h"

void ModuleRelativePath(HINSTANCE instance, char* buffer, const char* fileName) {
  GetModuleFileName(instance, buffer, DOS_MAX_PATH);
  ReplaceFileName(buffer, buffer, fileName, DOS_MAX_PATH);
}
