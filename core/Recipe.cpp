#include "core/Recipe.h"

#include <algorithm>
#include <cctype>

#include "core/LocaleText.h"

namespace ombri {
namespace {

// Calls `visit(piece)` for each piece of `text` between commas that is not empty before
// trimming, trimmed.
template <class Visitor>
void forEachTrimmedPiece(std::string_view text, Visitor&& visit) {
  std::size_t begin = 0;
  while (begin <= text.size()) {
    const std::size_t comma = std::min(text.find(',', begin), text.size());
    const std::string_view piece = text.substr(begin, comma - begin);
    if (!piece.empty()) visit(trimmingWhiteSpaceAndLineBreaks(piece));
    begin = comma + 1;
  }
}

}  // namespace

std::string Recipe::id() const { return text(ExcelHeader::RecipeID); }

std::string Recipe::text(ExcelHeader header) const {
  return std::string(dict.value(header).value_or(""));
}

std::vector<std::string> Recipe::cameras() const {
  std::vector<std::string> cameras;
  forEachTrimmedPiece(dict.value(ExcelHeader::Camera).value_or(""),
                      [&](std::string_view piece) { cameras.emplace_back(piece); });
  return cameras;
}

OrderType Recipe::orderType() const {
  std::string joined;
  for (const std::string& camera : cameras()) joined += camera;
  // Camera model names are Latin letters in every locale: Turkic case rules would turn the "I"
  // of "GR IV" into a dotless i and miss the generation, so the test uses root rules.
  const LocaleText& rules = LocaleText::root();
  if (rules.containsIgnoringCase(joined, "iv")) return OrderType::GRIV;
  if (rules.containsIgnoringCase(joined, "iii")) return OrderType::GRIII;
  return OrderType::GRGRII;
}

std::vector<platform::url::Url> Recipe::photographURLs() const {
  std::vector<platform::url::Url> urls;
  forEachTrimmedPiece(dict.value(ExcelHeader::Photographs).value_or(""),
                      [&](std::string_view piece) {
                        std::optional<platform::url::Url> url = platform::url::Url::parse(piece);
                        if (url && (url->isWeb() || url->isFileURL()))
                          urls.push_back(std::move(*url));
                      });
  return urls;
}

std::optional<platform::url::Url> Recipe::featurePictureURL() const {
  auto cell = dict.value(ExcelHeader::FeaturePicture);
  if (!cell) return std::nullopt;
  return platform::url::Url::webAddress(trimmingWhiteSpaceAndLineBreaks(*cell));
}

}  // namespace ombri

std::size_t std::hash<ombri::Recipe>::operator()(const ombri::Recipe& recipe) const {
  const std::size_t cells = recipe.dict.hash();
  return cells ^ (recipe.isSourcedFromCustomRecipe ? 0x9e3779b97f4a7c15ULL : 0);
}
