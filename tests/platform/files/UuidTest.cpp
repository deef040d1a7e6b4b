/*
 * Generates 2000 UUID strings and requires each to be 36 characters of upper-case hex in the
 * version-4 layout, with the variant digit 8, 9, A or B, and with none repeated.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "platform/files/Uuid.h"

namespace platform::files {
namespace {

TEST(UuidString, IsUpperCaseVersionFourTextAndNeverRepeats) {
  const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
  std::set<std::string> seen;
  for (int index = 0; index < 2000; ++index) {
    std::string uuid = uuidString();
    ASSERT_EQ(uuid.size(), 36u);
    ASSERT_TRUE(std::regex_match(uuid, form)) << uuid;
    ASSERT_TRUE(seen.insert(uuid).second) << "repeated " << uuid;
  }
}

}  // namespace
}  // namespace platform::files
