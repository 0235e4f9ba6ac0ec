// The DOS name rules both DOS layers build from one source: valid names,
// device names and the reading of path components, over the shared table.

#include <gtest/gtest.h>

#include "dos/dosrules.h"
#include "support/dosrules_cases.h"
#include "win16/dos.h"

namespace {

TEST(DosRules, DecidesEveryNameOfTheTable) {
  for (const DosNameCase& c : kDosNameCases) {
    EXPECT_EQ(dos_valid_name(c.name), c.valid) << '"' << c.name << '"';
    EXPECT_EQ(dos_valid_name(c.name, true), c.upperOnly) << '"' << c.name << '"';
    EXPECT_EQ(dos_is_device_name(c.name), c.device) << '"' << c.name << '"';
  }
  EXPECT_FALSE(dos_is_device_name(nullptr));
}

TEST(DosRules, ReadsEveryComponentOfTheTable) {
  for (const DosComponentCase& c : kDosComponentCases) {
    char out[dosrules::kNameBuffer] = "garbage";
    dosrules::Component kind = dosrules::ParseComponent(c.text, out);
    DosPart part = kind == dosrules::Component::Name     ? DosPart::Name
                   : kind == dosrules::Component::Dot    ? DosPart::Dot
                   : kind == dosrules::Component::DotDot ? DosPart::DotDot
                                                         : DosPart::Invalid;
    EXPECT_EQ(part, c.kind) << '"' << c.text << '"';
    EXPECT_STREQ(out, c.spelling) << '"' << c.text << '"';
  }
}

}  // namespace
