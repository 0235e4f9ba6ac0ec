// The setup-string roles: for each of the installer's 29 strings the key of
// [strings] that gives it, what the installer does with it and the limit of
// where it goes. The limits come from the installer's own headers (roles.cpp
// ties each to its definition); the reader checks every text against its
// row, spk strings names the roles in the table it writes, insfit finds a
// text's key here.
//
// A new setup string: its role in app/setupstr.h, one row here, its key in
// docs/products.md and in every product file.
#pragma once

#include <cstddef>

#include "app/setupstr.h"

// How a text is checked.
enum class RoleKind {
  DosFile,    // a DOS 8.3 file name (itemN.file: also one of the shipped files)
  Directory,  // a DOS directory path from the root, at most `limit` characters
  Text,       // one line; `limit` characters at most when limit is not 0
  Title,      // an item title: a Text that may not break a Program Manager command
  Group,      // the group name: likewise
  Labels,     // the two button labels, each at most `limit` characters
  Message,    // a message format with `arguments` %s, which may span lines
  Free,       // never shown: anything, lines included
};

// What the argument of a message can reach: the room it takes at most.
enum class RoleArgument {
  None,
  Destination,  // the destination as typed
  PackagePath,  // the separate package's path beside the installer
  FilePath,     // a file in the destination
  Entered,      // a destination as the prompt hands it back, too long to use
};

struct SetupRole {
  int role;              // S_... of app/setupstr.h; the row's own index
  const char* key;       // of [strings]; button.ok for the two labels
  const char* what;      // what the installer does with it
  RoleKind kind;
  std::size_t limit;     // longest text (0: none but the message box's)
  const char* limitWhy;  // "of the title field": what the limit is
  RoleArgument argument; // a Message's one %s, or None for none
  int follows;           // a Message shown behind this role's, with `argument`
                         // in its %s; -1 when it stands alone
};

// The longest arguments the messages are formatted with.
#define PRODUCT_MAX_DESTINATION 65   // the destination field
#define PRODUCT_MAX_PACKAGE_PATH 79  // the package path field
#define PRODUCT_MAX_FILE_PATH 78     // the destination, "\" and an 8.3 name
#define PRODUCT_MAX_ENTERED 79       // a destination as the prompt hands it back
// The longest text a message box shows.
#define PRODUCT_MAX_MESSAGE 3999

// Every role, in role order (kSetupRoles[n].role == n).
extern const SetupRole (&kSetupRoles)[SETUP_STRING_COUNT];

// The key of button.cancel, the second label of S_BUTTONS.
#define PRODUCT_CANCEL_KEY "button.cancel"

// The row of a role.
const SetupRole& SetupRoleOf(int role);

// The longest argument a message of this kind is formatted with.
std::size_t RoleArgumentLength(RoleArgument argument);

// The Program Manager items a product may have.
#define PRODUCT_ITEMS 5

// The item keys' roles: item n (1 to PRODUCT_ITEMS) file and title.
int ItemFileRole(int n);
int ItemTitleRole(int n);
