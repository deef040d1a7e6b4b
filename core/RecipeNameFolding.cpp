/*
 * Case-folds recipe names into the caller's buffer, lowercasing pure-ASCII names byte by byte and
 * passing all others through the locale's full folding.
 */
#include "core/RecipeNameFolding.h"

#include <algorithm>

#include "platform/base/AsciiText.h"

namespace ombri {
namespace {

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

RecipeNameFolding::RecipeNameFolding(const LocaleText& localeText)
    : localeText_(localeText), asciiCapitalIFoldsPlain_(localeText.caseFolded("I") == "i") {}

void RecipeNameFolding::appendFolded(std::string_view name, std::string& out) const {
  // An ASCII name that holds "I" leaves the fast path whenever the constructor's probe found the
  // locale folding "I" to something other than "i".
  if (isAscii(name) && (asciiCapitalIFoldsPlain_ || name.find('I') == std::string_view::npos)) {
    const std::size_t start = out.size();
    out += name;
    for (std::size_t index = start; index < out.size(); ++index) {
      out[index] = platform::asciiLowercase(out[index]);
    }
    return;
  }
  out += localeText_.caseFolded(name);
}

}  // namespace ombri
