// The stored form of the setup strings: XOR with a key cycle and a rotation
// by one. Kept apart from the settings so that tools can scramble without
// linking a string table.
#include "app/setupstr.h"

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
