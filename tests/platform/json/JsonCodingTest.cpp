/*
 * Checks that parse turns text into a JSON document or an error with a description, within the
 * nesting limit, and that encode writes compact text and refuses invalid UTF-8.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/json/JsonCoding.h"

namespace platform::json {
namespace {

TEST(Parse, ReadsADocument) {
  auto document = parse(R"([{"recipeId":"12","color":"blue"}])");
  ASSERT_TRUE(document) << document.error().description;
  EXPECT_EQ((*document)[0]["color"], "blue");
}

TEST(Parse, GivesAnErrorValueForMalformedInput) {
  // The NUL case is built with an explicit length so the byte stays in the text; the last two
  // cases go one past the depth limit and far beyond it.
  const std::string cases[] = {
      "",
      "[",
      R"({"a":1,})",
      "[1] trailing",
      "{'single':1}",
      "\"\xff\xfe\"",  // not UTF-8
      std::string("[1,\0 2]", 7),
      std::string(kMaxNestingDepth + 1, '[') + std::string(kMaxNestingDepth + 1, ']'),
      std::string(100000, '['),
  };
  for (const std::string& text : cases) {
    auto document = parse(text);
    ASSERT_FALSE(document) << text.substr(0, 20);
    EXPECT_FALSE(document.error().description.empty());
  }
}

TEST(Parse, AcceptsNestingUpToTheLimit) {
  std::string text = std::string(kMaxNestingDepth, '[') + std::string(kMaxNestingDepth, ']');
  EXPECT_TRUE(parse(text));
}

TEST(Encode, WritesCompactTextAndRefusesInvalidUtf8) {
  nlohmann::json document = {{"name", "Classic Chrome"}, {"imageFilenames", {"A.jpg"}}};
  EXPECT_EQ(*encode(document), R"({"imageFilenames":["A.jpg"],"name":"Classic Chrome"})");
  EXPECT_FALSE(encode(nlohmann::json("\xc3")));
}

}  // namespace
}  // namespace platform::json
