// An article the program carries with it, read from a plain text file in app/assets: the first
// paragraph is the title, a paragraph starting "## " a heading, the rest body text. Paragraphs
// are separated by blank lines.
//
//   if (auto article = bundledArticle(url.absoluteString())) show(article->title);
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombri {

struct BundledArticle {
  struct Paragraph {
    std::string text;
    bool isHeading = false;
  };
  std::string title;
  std::vector<Paragraph> paragraphs;

  // An article from its text; nothing when the text holds no title.
  static std::optional<BundledArticle> parse(std::string_view text);
};

// The article the program carries for `address` (the placeholder recipe's website); nothing
// for any other address, or when the build has no copy of it.
std::optional<BundledArticle> bundledArticle(std::string_view address);

}  // namespace ombri
