/*
 * Tests LocaleText's locale-aware matching, ordering, sort keys and trimming. containsIgnoringCase
 * applies full case folding, including the Turkic dotted and dotless i. It matches composed and
 * decomposed accents while still telling accented letters from plain ones. compare and sortKey
 * follow the locale's collation, and userLocaleName maps the POSIX locale to an empty name.
 * Trimming removes only Unicode white space and line breaks from both ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/LocaleText.h"

namespace ombri {
namespace {

TEST(LocaleText, ContainsIgnoringCaseFoldsCaseAndCanonicalForms) {
  const LocaleText english("en_US");
  struct Case {
    std::string_view text;
    std::string_view part;
    bool contained;
  };
  // An empty part is contained in any text, but an empty text contains no non-empty part.
  const Case cases[] = {
      {"Kodak Portra 400", "PORTRA", true},
      {"Kodak Portra 400", "portra 400", true},
      {"Straße", "STRASSE", true},  // full case folding
      {"Cafe\u0301 Noir", "CAFÉ", true},
      {"CAF\u00C9", "cafe\u0301", true},  // decomposed and composed é match
      {"Cafe Noir", "café", false},       // accents still count
      {"ΣΊΣΥΦΟΣ", "σίσυφος", true},
      {"anything", "", true},
      {"", "a", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(english.containsIgnoringCase(c.text, c.part), c.contained)
        << c.text << " / " << c.part;
  }
}

TEST(LocaleText, TurkicLocalesFoldTheDottedAndDotlessI) {
  const LocaleText turkish("tr_TR");
  EXPECT_TRUE(turkish.containsIgnoringCase("İSTANBUL", "istanbul"));
  EXPECT_TRUE(turkish.containsIgnoringCase("ISPARTA", "ısparta"));
  EXPECT_FALSE(turkish.containsIgnoringCase("ISPARTA", "isparta"));
  EXPECT_TRUE(LocaleText("en").containsIgnoringCase("ISPARTA", "isparta"));
}

TEST(LocaleText, OrderingFollowsTheLocalesCollation) {
  std::vector<std::string> names = {"cherry", "Banana", "apple", "Äpfel", "zebra", "Øl"};
  const LocaleText english("en");
  auto byCompare = [&](const std::string& a, const std::string& b) {
    return english.compare(a, b) < 0;
  };
  std::ranges::sort(names, byCompare);
  // Case and accents weigh less than the base letter, so Äpfel and apple sort together at the
  // start rather than after zebra.
  EXPECT_EQ(names, (std::vector<std::string>{"Äpfel", "apple", "Banana", "cherry", "Øl", "zebra"}));

  // Swedish puts Ä and Ö after Z.
  const LocaleText swedish("sv_SE");
  EXPECT_LT(english.compare("Öl", "Zebra"), 0);
  EXPECT_GT(swedish.compare("Öl", "Zebra"), 0);
  EXPECT_EQ(english.compare("same", "same"), 0);
}

TEST(LocaleText, TheCAndPosixLocalesOrderNamesWithoutPuttingCapitalsFirst) {
  EXPECT_EQ(userLocaleName("en_US_POSIX"), "");
  EXPECT_EQ(userLocaleName("sv_SE"), "sv_SE");
  EXPECT_EQ(userLocaleName("en_US"), "en_US");

  // Used directly, en_US_POSIX puts capitals first, with Z before c. Mapped through userLocaleName
  // to an empty name, the order ignores case.
  EXPECT_LT(LocaleText("en_US_POSIX").compare("Zinc Roofs", "crosswalk Noir"), 0);
  EXPECT_LT(LocaleText(userLocaleName("en_US_POSIX")).compare("crosswalk Noir", "Zinc Roofs"), 0);
}

TEST(LocaleText, SortKeysOrderLikeTheCollator) {
  const LocaleText english("en");
  const std::vector<std::string> texts = {"apple", "Apple", "Äpfel",  "banana", "",
                                          "10",    "9",     "résumé", "resume", "Zürich"};
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      const int keyOrder = english.sortKey(a).compare(english.sortKey(b));
      // The key comparison is reduced to -1, 0 or 1 and must equal compare for every ordered pair,
      // including equal texts and the empty one.
      EXPECT_EQ((keyOrder > 0) - (keyOrder < 0), english.compare(a, b)) << a << " / " << b;
    }
  }
}

TEST(LocaleText, TrimsUnicodeWhiteSpaceAndLineBreaksOnly) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"  Recipe  ", "Recipe"},
      {"\t\r\nRecipe\n", "Recipe"},
      {"\u00A0\u3000Recipe\u2028\u2029\u0085", "Recipe"},
      {"Recipe ID", "Recipe ID"},
      {"\u200BRecipe", "\u200BRecipe"},  // zero-width space is not white space
      {" \xFF ", "\xFF"},                // ill-formed UTF-8 is kept, not dropped
      {"   ", ""},
      {"", ""},
  };
  // Inner spaces, the zero-width space and ill-formed bytes stay; only the white space at both
  // ends goes.
  for (const auto& [text, trimmed] : cases) {
    EXPECT_EQ(trimmingWhiteSpaceAndLineBreaks(text), trimmed) << text;
  }
}

}  // namespace
}  // namespace ombri
