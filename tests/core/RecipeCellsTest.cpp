/*
 * Tests RecipeCells, a compact map from ExcelHeader columns to texts. A column can be absent, or
 * present with an empty text. forEach visits present columns in column order, whatever order they
 * were set in. Equality and hash depend only on which columns are present and their texts. Cells
 * built from a ColumnTexts array equal cells made by setting each column, and a long randomized
 * run compares the cells with std::map after every edit.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <unordered_set>

#include "core/RecipeCells.h"

namespace ombri {
namespace {

using enum ExcelHeader;

// An empty text still makes the column present: the cells are no longer empty and differ from
// fresh cells until the column is erased.
TEST(RecipeCells, AnAbsentColumnDiffersFromAnEmptyText) {
  RecipeCells cells;
  EXPECT_TRUE(cells.empty());
  EXPECT_FALSE(cells.value(Camera).has_value());
  cells.set(Camera, "");
  EXPECT_FALSE(cells.empty());
  EXPECT_TRUE(cells.contains(Camera));
  EXPECT_EQ(cells.value(Camera), std::string_view());
  EXPECT_NE(cells, RecipeCells{});
  cells.erase(Camera);
  EXPECT_TRUE(cells.empty());
  EXPECT_EQ(cells, RecipeCells{});
}

TEST(RecipeCells, ChangingOneColumnLeavesTheOthersIntactAndInColumnOrder) {
  RecipeCells cells;
  cells.set(GrainSizeIntensity, "last");
  cells.set(Recipe, "first");
  cells.set(Hue, "middle");
  cells.set(Recipe, "a much longer first text");
  cells.set(Hue, "");
  cells.set(Recipe, "1");
  // Erasing an absent column is a no-op.
  cells.erase(Clarity);  // absent: nothing changes

  std::vector<std::pair<ExcelHeader, std::string>> seen;
  // Visiting follows column order, not insertion order, and sees only the latest text for each
  // column, including the shrink from a long text to "1".
  cells.forEach(
      [&](ExcelHeader header, std::string_view text) { seen.emplace_back(header, text); });
  const std::vector<std::pair<ExcelHeader, std::string>> expected = {
      {Recipe, "1"}, {Hue, ""}, {GrainSizeIntensity, "last"}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(cells.size(), 3u);
}

TEST(RecipeCells, SettingFromItsOwnTextIsSafe) {
  RecipeCells cells;
  cells.set(Recipe, "Kodak Gold");
  cells.set(Collection, "Film");
  // The argument points at text held inside these same cells, so set must keep it intact while it
  // rewrites the column. Both results come back whole.
  cells.set(Recipe, *cells.value(Collection));
  cells.set(Collection, cells.value(Recipe)->substr(1));
  EXPECT_EQ(cells.value(Recipe), "Film");
  EXPECT_EQ(cells.value(Collection), "ilm");
}

TEST(RecipeCells, EqualityAndHashDependOnContentNotOnHistory) {
  RecipeCells a;
  a.set(Camera, "GR III");
  a.set(Recipe, "x");
  RecipeCells b;
  b.set(Recipe, "something else");
  b.set(Date, "2024");
  b.set(Camera, "GR III");
  b.erase(Date);
  b.set(Recipe, "x");
  // Both end with the same two present columns and texts, though b passed through other texts and
  // a column that was later erased.
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<RecipeCells>{}(a), std::hash<RecipeCells>{}(b));

  // The same bytes split differently between columns are different cells.
  RecipeCells c;
  c.set(Recipe, "xG");
  c.set(Camera, "R III");
  EXPECT_NE(a, c);
}

// Random edits against a plain map: the compact layout must behave exactly like one.
TEST(RecipeCells, BehavesLikeAMapUnderRandomEdits) {
  // A fixed seed makes a failing step reproducible.
  std::mt19937 random(20240611);
  RecipeCells cells;
  std::map<ExcelHeader, std::string> model;
  for (int step = 0; step < 20000; ++step) {
    // About one step in four erases. The rest set a text of 0 to 11 copies of one letter, so empty
    // texts occur too. About one step in 500 also clears everything.
    const auto header = static_cast<ExcelHeader>(random() % kExcelHeaderCount);
    if (random() % 4 == 0) {
      cells.erase(header);
      model.erase(header);
    } else {
      const std::string text(random() % 12, static_cast<char>('a' + random() % 26));
      cells.set(header, text);
      model[header] = text;
    }
    if (random() % 500 == 0) {
      cells.clear();
      model.clear();
    }
    std::map<ExcelHeader, std::string> seen;
    cells.forEach([&](ExcelHeader h, std::string_view text) { seen.emplace(h, text); });
    // Comparing after every step reports the first edit at which the two diverge.
    ASSERT_EQ(seen, model) << "after step " << step;
    ASSERT_EQ(cells.size(), model.size());
  }
}

TEST(RecipeCells, BuildingFromColumnTextsEqualsSettingEachColumn) {
  struct Case {
    const char* what;
    std::map<ExcelHeader, std::string> texts;
  };
  // 70,000 bytes is more than 65,535, so a 16-bit length could not hold this text.
  const std::string longText(70'000, 'x');
  const Case cases[] = {
      {"no column", {}},
      {"first and last columns", {{Recipe, "Kodak Gold"}, {GrainSizeIntensity, "Small / Weak"}}},
      {"empty texts stay present", {{Recipe, ""}, {Camera, ""}, {ISO, "400"}}},
      {"a gap between present columns", {{Collection, "Film"}, {Photographs, "a.jpg\nb.jpg"}}},
      {"a long text", {{RecipeWebsite, longText}, {Date, "2024"}}},
  };
  for (const Case& c : cases) {
    // Entries never assigned stay absent in the built cells, while entries assigned an empty text
    // are present.
    RecipeCells::ColumnTexts texts{};
    RecipeCells bySet;
    for (const auto& [header, text] : c.texts) {
      texts[indexOf(header)] = text;
      bySet.set(header, text);
    }
    const RecipeCells built(texts);
    EXPECT_EQ(built, bySet) << c.what;
    EXPECT_EQ(built.hash(), bySet.hash()) << c.what;
    EXPECT_EQ(built.size(), c.texts.size()) << c.what;
    // Every header is checked, so an extra column in the built cells would fail too.
    for (ExcelHeader header : allExcelHeaders()) {
      const auto expected = c.texts.find(header);
      if (expected == c.texts.end()) {
        EXPECT_FALSE(built.value(header)) << c.what;
      } else {
        EXPECT_EQ(built.value(header), std::optional<std::string_view>(expected->second)) << c.what;
      }
    }
  }
}

}  // namespace
}  // namespace ombri
