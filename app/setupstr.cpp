/*
 * Holds the running instance's settings and fills them from the setup strings, which must be
 * descrambled first because the fields receive copies.
 */
#include "app/setupstr.h"

#include <cstddef>

INSTANCE_DATA INSTALLSETTINGS InstallSettings;

// Copies a NUL-terminated string into a field of the given size, cut to fit.
static void CopyField(char* field, std::size_t size, const char* text) {
  // Testing n + 1 keeps the last byte for the NUL: a field of 66 takes 65 characters. The size
  // must be at least 1.
  std::size_t n = 0;
  for (; n + 1 < size && text[n] != '\0'; ++n) field[n] = text[n];
  field[n] = '\0';
}

int InitSettings(INSTALLSETTINGS* settings) {
  CopyField(settings->packagePath, sizeof settings->packagePath, SETUP_STRING(S_PACKAGE_FILE));
  CopyField(settings->destination, sizeof settings->destination, SETUP_STRING(S_DESTINATION));
  CopyField(settings->title, sizeof settings->title, SETUP_STRING(S_TITLE));
  CopyField(settings->banner1, sizeof settings->banner1, SETUP_STRING(S_BANNER1));
  CopyField(settings->banner2, sizeof settings->banner2, SETUP_STRING(S_BANNER2));
  settings->succeeded = 0;
  settings->embedded = 0;
  return 1;
}
