/*
 * Checks that parsing bundled article text accepts CRLF and LF line endings, takes the first
 * non-blank line as the title, joins a paragraph's lines with spaces, turns "## " lines into
 * headings and skips blank or whitespace-only lines. It also checks that only the placeholder
 * recipe's address has a bundled article.
 */
#include <gtest/gtest.h>

#include "app/detail/BundledArticle.h"
#include "app/random/PlaceholderRecipe.h"

namespace ombri {
namespace {

TEST(BundledArticle, ReadsTitleHeadingsAndParagraphsJoiningTheirLines) {
  auto article = BundledArticle::parse(
      "\r\nTitle\r\n\r\nFirst line\r\nsecond line\r\n  \r\n## Heading\n\nLast\n\n\n");
  ASSERT_TRUE(article);
  EXPECT_EQ(article->title, "Title");
  ASSERT_EQ(article->paragraphs.size(), 3u);
  EXPECT_EQ(article->paragraphs[0].text, "First line second line");
  EXPECT_FALSE(article->paragraphs[0].isHeading);
  EXPECT_EQ(article->paragraphs[1].text, "Heading");
  EXPECT_TRUE(article->paragraphs[1].isHeading);
  EXPECT_EQ(article->paragraphs[2].text, "Last");
  // Input holding only whitespace yields no article.
  EXPECT_FALSE(BundledArticle::parse(" \n\n"));
}

TEST(BundledArticle, OnlyThePlaceholdersAddressHasOne) {
  auto article = bundledArticle(kPlaceholderArticleURL);
  ASSERT_TRUE(article);
  EXPECT_EQ(article->title, "Kodachrome 64");
  EXPECT_FALSE(bundledArticle("https://example.com/articles/kodachrome-64.html"));
}

}  // namespace
}  // namespace ombri
