#include "app/setupstr.h"

#include <cstddef>

INSTALLSETTINGS InstallSettings;

// XORs the text with the key, the key repeating from its first byte.
static void XorWithKey(char* text, std::int16_t length, const char* key) {
  std::int16_t k = 0;
  for (std::int16_t d = 0; d < length; ++d) {
    text[d] = static_cast<char>(text[d] ^ key[k]);
    k = key[k + 1] == '\0' ? 0 : static_cast<std::int16_t>(k + 1);
  }
}

void DescrambleString(char* text, std::int16_t length, const char* key) {
  if (key[0] == '\0') return;
  // Rotate right by one as a chain of swaps from the end.
  for (std::int16_t d = static_cast<std::int16_t>(length - 1); d >= 1; --d) {
    char t = text[d];
    text[d] = text[d - 1];
    text[d - 1] = t;
  }
  XorWithKey(text, length, key);
}

void ScrambleString(char* text, std::int16_t length, const char* key) {
  if (key[0] == '\0') return;
  XorWithKey(text, length, key);
  // Rotate left by one: the first byte moves to the end.
  for (std::int16_t d = 1; d < length; ++d) {
    char t = text[d];
    text[d] = text[d - 1];
    text[d - 1] = t;
  }
}

// Copies a NUL-terminated string into a field of the given size, cut to fit.
static void CopyField(char* field, std::size_t size, const char* text) {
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
