/*
 * Splits a carried text file into blank-line separated blocks and turns them into an article. The
 * first block is the title; each later one becomes a paragraph, and one starting with the heading
 * mark loses the mark and is flagged as a heading. bundledArticle loads the file only for the
 * placeholder recipe's address.
 */
#include "app/detail/BundledArticle.h"

#include "app/random/PlaceholderRecipe.h"
#include "app/shared/BundledFiles.h"

namespace ombri {
namespace {

constexpr std::string_view kHeadingMark = "## ";

// The blank-line separated blocks of `text`, each with its lines joined by spaces.
std::vector<std::string> blocks(std::string_view text) {
  std::vector<std::string> found;
  std::string current;
  auto finish = [&] {
    if (!current.empty()) found.push_back(std::move(current));
    current.clear();
  };
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // With no newline left, the rest of the text is the last line, and removing all of it ends the
    // loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Drops the carriage return of CRLF line ends, so it is not carried into the joined block.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A line that is empty or holds only spaces and tabs ends the current block; runs of such
    // lines make no empty blocks, because finish skips an empty one.
    if (line.find_first_not_of(" \t") == std::string_view::npos) {
      finish();
      continue;
    }
    if (!current.empty()) current += ' ';
    current += line;
  }
  finish();
  return found;
}

}  // namespace

std::optional<BundledArticle> BundledArticle::parse(std::string_view text) {
  std::vector<std::string> found = blocks(text);
  if (found.empty()) return std::nullopt;
  BundledArticle article{.title = std::move(found.front()), .paragraphs = {}};
  for (std::size_t i = 1; i < found.size(); ++i) {
    std::string& block = found[i];
    // Checked after the lines are joined, so only a block whose first line starts with "## " is a
    // heading.
    bool isHeading = block.starts_with(kHeadingMark);
    if (isHeading) block.erase(0, kHeadingMark.size());
    article.paragraphs.push_back({.text = std::move(block), .isHeading = isHeading});
  }
  return article;
}

std::optional<BundledArticle> bundledArticle(std::string_view address) {
  if (address != kPlaceholderArticleURL) return std::nullopt;
  auto text = bundled::bundledFile("kodachrome-64-article.txt");
  if (!text) return std::nullopt;
  return BundledArticle::parse(*text);
}

}  // namespace ombri
