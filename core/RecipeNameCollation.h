// Collation keys for many recipe names at once: the same order as LocaleText::compare, built
// into one shared buffer with no allocation per name, for sorting long lists on every keystroke.
//
//   RecipeNameCollation collation(LocaleText::current());
//   std::string keys;
//   collation.appendSortKey(name, keys);  // compare key slices with plain byte order
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/LocaleText.h"

namespace ombri {

class RecipeNameCollation {
 public:
  explicit RecipeNameCollation(const LocaleText& localeText);
  ~RecipeNameCollation();
  RecipeNameCollation(const RecipeNameCollation&) = delete;
  RecipeNameCollation& operator=(const RecipeNameCollation&) = delete;

  // Appends the name's key to `keys`; plain byte order of two keys is the locale's order of the
  // names. Ill-formed UTF-8 collates as U+FFFD. Not for use from several threads at once.
  void appendSortKey(std::string_view name, std::string& keys);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace ombri
