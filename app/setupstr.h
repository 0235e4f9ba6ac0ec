// The installer's 29 setup strings and its settings record. The strings are
// product data: each product's build generates SetupStringTable in scrambled
// form (spk strings); start-up descrambles every entry once, in place.
#pragma once

#include <cstdint>

#include "base/instance.h"

#define SETUP_STRING_COUNT 29

// Three parallel arrays and a count. Each text is followed by one NUL that
// is not scrambled; an empty key marks a string stored plain.
struct SETUPSTRINGTABLE {
  char* text[SETUP_STRING_COUNT];
  std::int16_t length[SETUP_STRING_COUNT];
  const char* key[SETUP_STRING_COUNT];
  std::int16_t count;
};

extern SETUPSTRINGTABLE SetupStringTable;

// The product identifier of the build, generated with the table (spk
// strings); extraction accepts only packages that carry it.
extern const char SetupProductId[];

// Setup string n (0 to 28), plain once start-up has descrambled the table.
#define SETUP_STRING(n) (SetupStringTable.text[n])

// The roles of the setup strings.
enum {
  S_PACKAGE_FILE = 0,   // separate package file name
  S_DESTINATION = 1,    // default destination directory
  S_TITLE = 2,          // installer title and caption
  S_BANNER1 = 3,
  S_BANNER2 = 4,
  S_GROUP = 5,          // Program Manager group name
  S_ITEM1_FILE = 6,     // items 1 to 5: file name in the destination, title
  S_ITEM1_TITLE = 7,
  S_ITEM2_FILE = 8,
  S_ITEM2_TITLE = 9,
  S_ITEM3_FILE = 10,
  S_ITEM3_TITLE = 11,
  S_ITEM4_FILE = 12,
  S_ITEM4_TITLE = 13,
  S_ITEM5_FILE = 14,
  S_ITEM5_TITLE = 15,
  S_FOOTER = 16,
  S_RESERVED = 17,      // descrambled, never read
  S_PROMPT = 18,        // destination prompt
  S_BUTTONS = 19,       // OK label, newline, Cancel label
  S_PROGRESS_BUTTON = 20,
  S_PROGRESS_LINE = 21,
  S_MSG_DONE = 22,      // completion message, no conversion
  S_MSG_MKDIR = 23,     // one %s: the destination
  S_MSG_OPEN = 24,      // one %s: the package path
  S_MSG_EXTRACT = 25,   // one %s: the package path
  S_MSG_WRITE = 26,     // one %s: the file that could not be written whole
  S_MSG_CREATE = 27,    // one %s: the file that could not be created
  S_NOTE_TOO_LONG = 28, // added to S23 for a destination too long; no conversion
};

// The settings record: five setup strings copied into fixed fields, and what
// the install sequence hands from step to step.
struct INSTALLSETTINGS {
  char packagePath[80];
  char destination[66];
  char title[100];
  char banner1[100];
  char banner2[100];
  std::uint8_t succeeded;
  std::uint8_t embedded;
  std::uint32_t packageOffset;
};

// One per instance of the installer.
extern INSTANCE_DATA INSTALLSETTINGS InstallSettings;

// Undoes the stored form in place: rotates the length bytes right by one,
// then XORs them with the key repeated from its first byte. An empty key
// leaves the bytes as they are. The NUL behind the text is not touched.
void DescrambleString(char* text, std::int16_t length, const char* key);

// The inverse, for tools and tests: XOR with the key cycle, then rotate left
// by one.
void ScrambleString(char* text, std::int16_t length, const char* key);

// Copies S00 to S04 into their fields (each cut to fit) and clears the flags.
// Returns 1.
int InitSettings(INSTALLSETTINGS* settings);
