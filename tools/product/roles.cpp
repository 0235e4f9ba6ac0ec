#include "tools/product/roles.h"

#include "dlgkit/gauge.h"
#include "dlgkit/helpers.h"
#include "dlgkit/input.h"
#include "package/dirchain.h"
#include "progman/group.h"
#include "win16/dos/dosnames.h"

namespace {

// The fields the installer copies its texts into, less their NUL.
constexpr std::size_t kTitleField = sizeof(INSTALLSETTINGS::title) - 1;
constexpr std::size_t kBannerField = sizeof(INSTALLSETTINGS::banner1) - 1;
constexpr std::size_t kLabelField = INPUT_LABEL_SIZE - 1;
constexpr std::size_t kProgmanField = PROGMAN_TEXT_SIZE - 1;
// The group goes to Program Manager as "[CreateGroup(NAME)]" in a field.
constexpr std::size_t kGroupRoom = kProgmanField - (sizeof "[CreateGroup()]" - 1);

}  // namespace

// Each limit is the installer's own: the table's figures follow its headers.
static_assert(PRODUCT_MAX_DESTINATION == sizeof(INSTALLSETTINGS::destination) - 1,
              "the destination field");
static_assert(PRODUCT_MAX_DESTINATION == DIRCHAIN_MAX_PATH,
              "the longest path the directory chain makes");
static_assert(PRODUCT_MAX_PACKAGE_PATH == sizeof(INSTALLSETTINGS::packagePath) - 1,
              "the package path field");
static_assert(PRODUCT_MAX_FILE_PATH == PRODUCT_MAX_DESTINATION + 1 + dosrules::kNameChars,
              "a file in the destination");
static_assert(PRODUCT_MAX_ENTERED == INPUT_TEXT_SIZE - 1, "the prompt's text field");
static_assert(PRODUCT_MAX_MESSAGE == MESSAGE_BUFFER_SIZE - 1, "the message box's buffer");
static_assert(SETUP_STRING_COUNT == S_NOTE_TOO_LONG + 1, "the last role ends the table");
static_assert(PRODUCT_ITEMS == PROGMAN_MAX_ITEMS, "the group's items");
static_assert(S_ITEM5_TITLE - S_ITEM1_FILE + 1 == 2 * PROGMAN_MAX_ITEMS,
              "the items' roles are the group's items, file and title each");

namespace {

constexpr SetupRole kRows[SETUP_STRING_COUNT] = {
    {S_PACKAGE_FILE, "package.file", "package file", RoleKind::DosFile, 0, "", RoleArgument::None, -1},
    {S_DESTINATION, "destination", "destination", RoleKind::Directory, PRODUCT_MAX_DESTINATION,
     "of the destination field", RoleArgument::None, -1},
    {S_TITLE, "title", "title", RoleKind::Text, kTitleField, "of the title field",
     RoleArgument::None, -1},
    {S_BANNER1, "banner1", "banner line 1", RoleKind::Text, kBannerField, "of the banner field",
     RoleArgument::None, -1},
    {S_BANNER2, "banner2", "banner line 2", RoleKind::Text, kBannerField, "of the banner field",
     RoleArgument::None, -1},
    {S_GROUP, "group", "group", RoleKind::Group, kGroupRoom, "that fit the CreateGroup command",
     RoleArgument::None, -1},
    {S_ITEM1_FILE, "item1.file", "item 1 file", RoleKind::DosFile, 0, "", RoleArgument::None, -1},
    {S_ITEM1_TITLE, "item1.title", "item 1 title", RoleKind::Title, kProgmanField,
     "of the item title field", RoleArgument::None, -1},
    {S_ITEM2_FILE, "item2.file", "item 2 file", RoleKind::DosFile, 0, "", RoleArgument::None, -1},
    {S_ITEM2_TITLE, "item2.title", "item 2 title", RoleKind::Title, kProgmanField,
     "of the item title field", RoleArgument::None, -1},
    {S_ITEM3_FILE, "item3.file", "item 3 file", RoleKind::DosFile, 0, "", RoleArgument::None, -1},
    {S_ITEM3_TITLE, "item3.title", "item 3 title", RoleKind::Title, kProgmanField,
     "of the item title field", RoleArgument::None, -1},
    {S_ITEM4_FILE, "item4.file", "item 4 file", RoleKind::DosFile, 0, "", RoleArgument::None, -1},
    {S_ITEM4_TITLE, "item4.title", "item 4 title", RoleKind::Title, kProgmanField,
     "of the item title field", RoleArgument::None, -1},
    {S_ITEM5_FILE, "item5.file", "item 5 file", RoleKind::DosFile, 0, "", RoleArgument::None, -1},
    {S_ITEM5_TITLE, "item5.title", "item 5 title", RoleKind::Title, kProgmanField,
     "of the item title field", RoleArgument::None, -1},
    {S_FOOTER, "footer", "footer", RoleKind::Text, 0, "", RoleArgument::None, -1},
    {S_RESERVED, "reserved", "reserved", RoleKind::Free, 0, "", RoleArgument::None, -1},
    {S_PROMPT, "prompt", "prompt", RoleKind::Text, 0, "", RoleArgument::None, -1},
    {S_BUTTONS, "button.ok", "button labels", RoleKind::Labels, kLabelField, "of a button label",
     RoleArgument::None, -1},
    {S_PROGRESS_BUTTON, "progress.button", "progress button", RoleKind::Text, 0, "",
     RoleArgument::None, -1},
    {S_PROGRESS_LINE, "progress.line", "progress line", RoleKind::Text, GAUGE_LINE_MAX,
     "that the progress dialog shows", RoleArgument::None, -1},
    {S_MSG_DONE, "message.done", "completion message", RoleKind::Message, 0, "",
     RoleArgument::None, -1},
    {S_MSG_MKDIR, "message.mkdir", "directory error", RoleKind::Message, 0, "",
     RoleArgument::Destination, -1},
    {S_MSG_OPEN, "message.open", "package-open error", RoleKind::Message, 0, "",
     RoleArgument::PackagePath, -1},
    {S_MSG_EXTRACT, "message.extract", "extraction error", RoleKind::Message, 0, "",
     RoleArgument::PackagePath, -1},
    {S_MSG_WRITE, "message.write", "write error", RoleKind::Message, 0, "",
     RoleArgument::FilePath, -1},
    {S_MSG_CREATE, "message.create", "creation error", RoleKind::Message, 0, "",
     RoleArgument::FilePath, -1},
    {S_NOTE_TOO_LONG, "message.toolong", "destination too long", RoleKind::Message, 0, "",
     RoleArgument::Entered, S_MSG_MKDIR},
};

// Every row stands at its role.
constexpr bool RowsInRoleOrder() {
  for (int i = 0; i < SETUP_STRING_COUNT; ++i)
    if (kRows[i].role != i || kRows[i].key == nullptr) return false;
  return true;
}

// The items' roles, file and title, item by item.
const int kItemRoles[PROGMAN_MAX_ITEMS][2] = {
    {S_ITEM1_FILE, S_ITEM1_TITLE}, {S_ITEM2_FILE, S_ITEM2_TITLE}, {S_ITEM3_FILE, S_ITEM3_TITLE},
    {S_ITEM4_FILE, S_ITEM4_TITLE}, {S_ITEM5_FILE, S_ITEM5_TITLE},
};

}  // namespace

static_assert(RowsInRoleOrder(), "kSetupRoles[n] is role n");
// Each limit of the table against the definition of where the text goes.
static_assert(kRows[S_DESTINATION].limit == sizeof(INSTALLSETTINGS::destination) - 1, "S01");
static_assert(kRows[S_TITLE].limit == sizeof(INSTALLSETTINGS::title) - 1, "S02");
static_assert(kRows[S_BANNER1].limit == sizeof(INSTALLSETTINGS::banner1) - 1, "S03");
static_assert(kRows[S_BANNER2].limit == sizeof(INSTALLSETTINGS::banner2) - 1, "S04");
static_assert(kRows[S_GROUP].limit == PROGMAN_TEXT_SIZE - 1 - 15, "S05: [CreateGroup( and )]");
static_assert(kRows[S_ITEM1_TITLE].limit == sizeof(PROGMANITEM::title) - 1 &&
                  kRows[S_ITEM2_TITLE].limit == sizeof(PROGMANITEM::title) - 1 &&
                  kRows[S_ITEM3_TITLE].limit == sizeof(PROGMANITEM::title) - 1 &&
                  kRows[S_ITEM4_TITLE].limit == sizeof(PROGMANITEM::title) - 1 &&
                  kRows[S_ITEM5_TITLE].limit == sizeof(PROGMANITEM::title) - 1,
              "S07 to S15: an item's title field");
static_assert(kRows[S_BUTTONS].limit == INPUT_LABEL_SIZE - 1, "S19: a label of the prompt");
static_assert(kRows[S_PROGRESS_LINE].limit == GAUGE_LINE_MAX, "S21: the gauge's line");

const SetupRole (&kSetupRoles)[SETUP_STRING_COUNT] = kRows;

const SetupRole& SetupRoleOf(int role) { return kSetupRoles[role]; }

std::size_t RoleArgumentLength(RoleArgument argument) {
  switch (argument) {
    case RoleArgument::None: return 0;
    case RoleArgument::Destination: return PRODUCT_MAX_DESTINATION;
    case RoleArgument::PackagePath: return PRODUCT_MAX_PACKAGE_PATH;
    case RoleArgument::FilePath: return PRODUCT_MAX_FILE_PATH;
    case RoleArgument::Entered: return PRODUCT_MAX_ENTERED;
  }
  return 0;
}

int ItemFileRole(int n) { return kItemRoles[n - 1][0]; }
int ItemTitleRole(int n) { return kItemRoles[n - 1][1]; }
