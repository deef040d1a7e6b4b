/*
 * Checks the demo catalogue writer. The first test writes the workbook from the repository's
 * recipes.json and parses it back with the app's parser, checking counts, IDs, generations,
 * photographs, settings and option lists. The second test gives the writer JSON whose data would
 * be lost or altered in a workbook, and checks that it refuses with an error naming the cause.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "core/CatalogueWorkbook.h"
#include "tests/tools/FixtureWorkbook.h"
#include "tools/demo/DemoCatalogue.h"

namespace ombri::tools {
namespace {

using testing::FixtureFolder;

// Reads the file as raw bytes; a file that cannot be opened gives an empty string.
std::string readAll(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(DemoCatalogue, GivesFortyRecipesOfEveryGenerationWithPhotographsAndOptionLists) {
  FixtureFolder folder;
  const auto workbook = folder.path() / "demo.xlsx";
  ASSERT_TRUE(writeDemoCatalogue(testing::sourceFolder() / "tools/demo/recipes.json", workbook));

  CatalogueContents contents = parseCatalogueWorkbook(readAll(workbook));

  // 40 recipes with 40 distinct IDs, spread over three generations.
  ASSERT_EQ(contents.recipes.size(), 40u);
  std::set<std::string> ids;
  std::set<OrderType> generations;
  for (const Recipe& recipe : contents.recipes) {
    SCOPED_TRACE(recipe.id());
    ids.insert(recipe.id());
    generations.insert(recipe.orderType());
    // Each recipe has two to four photographs, a feature picture, and a value for every setting
    // header of its own generation.
    EXPECT_GE(recipe.photographURLs().size(), 2u);
    EXPECT_LE(recipe.photographURLs().size(), 4u);
    EXPECT_TRUE(recipe.dict.contains(ExcelHeader::FeaturePicture));
    for (ExcelHeader setting : settingHeaders(recipe.orderType())) {
      EXPECT_TRUE(recipe.dict.contains(setting)) << rawValue(setting);
    }
  }
  EXPECT_EQ(ids.size(), 40u);
  EXPECT_EQ(generations.size(), 3u);
  // Option lists are keyed by header and generation. The generation is optional because a list may
  // apply to all generations.
  std::set<std::pair<ExcelHeader, std::optional<OrderType>>> lists;
  for (const CustomRecipeOptionList& list : contents.options) {
    lists.insert({list.excelHeader, list.orderType});
  }
  for (OrderType generation : allOrderTypes()) {
    for (ExcelHeader setting : settingHeaders(generation)) {
      EXPECT_TRUE(lists.contains({setting, generation})) << rawValue(setting);
    }
    // Besides each setting, every generation also needs a BWEffects list.
    EXPECT_TRUE(lists.contains({ExcelHeader::BWEffects, generation}));
  }
}

TEST(DemoCatalogue, RefusesDataThatWouldVanishOrChangeInTheWorkbook) {
  FixtureFolder folder;
  struct Case {
    const char* json;
    const char* expected;  // part of the error
  };
  // Each case is input the writer must refuse, with the error containing the expected text. The
  // cases are a column name with the wrong letter case, a non-text value, an option holding a
  // comma (a comma would split the option when read back), an unknown camera, an unknown field, a
  // non-list "recipes", and truncated JSON.
  const Case cases[] = {
      {R"({"recipes": [{"Recipe": "A", "Recipe Id": "a"}], "options": []})",
       R"("Recipe Id" is not a catalogue column)"},
      {R"({"recipes": [{"Recipe": 3}], "options": []})", R"("Recipe" is not a text)"},
      {R"({"recipes": [], "options": [{"field": "Hue", "options": ["-1,0"]}]})",
       R"(option "-1,0" holds a comma)"},
      {R"({"recipes": [], "options": [{"field": "Hue", "camera": "GR IV", "options": []}]})",
       R"("camera" is not a generation)"},
      {R"({"recipes": [], "options": [{"field": "Tint", "options": []}]})",
       R"("field" is not a catalogue column)"},
      {R"({"recipes": {}, "options": []})", R"("recipes" is not a list)"},
      {R"({"recipes": [)", "parse error"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.json);
    auto written =
        writeDemoCatalogue(folder.file("data.json", test.json), folder.path() / "o.xlsx");
    ASSERT_FALSE(written.has_value());
    EXPECT_NE(written.error().find(test.expected), std::string::npos) << written.error();
  }
  // A missing input file also fails; the result converts to false.
  EXPECT_FALSE(writeDemoCatalogue(folder.path() / "absent.json", folder.path() / "o.xlsx"));
}

}  // namespace
}  // namespace ombri::tools
