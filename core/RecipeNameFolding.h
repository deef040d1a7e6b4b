// Recipe names case-folded for the search, by the locale's rules. Plain ASCII names fold by a
// byte table, which gives the same text as the full folding wherever the locale folds "I" to
// "i", at a fraction of its cost.
//
//   RecipeNameFolding folding(LocaleText::current());
//   std::string folded;
//   folding.appendFolded(name, folded);   // then look for the folded query in it
#pragma once

#include <string>
#include <string_view>

#include "core/LocaleText.h"

namespace ombri {

class RecipeNameFolding {
 public:
  explicit RecipeNameFolding(const LocaleText& localeText);

  // Appends `name` folded as LocaleText::caseFolded folds it.
  void appendFolded(std::string_view name, std::string& out) const;

 private:
  const LocaleText& localeText_;
  bool asciiCapitalIFoldsPlain_;
};

}  // namespace ombri
