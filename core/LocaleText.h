// Text comparisons that follow a locale's rules, on ICU: case-insensitive search (case folding
// with canonical normalisation) and ordering (the locale's collator, default strength). Use
// `LocaleText::current()` for the user's locale (ICU's default, from LANG and LC_ALL) and
// `LocaleText::root()` where a text must match the same way in every locale.
//
//   LocaleText::current().containsIgnoringCase("Kodak Portra", "portra");  // true
//   std::string key = LocaleText::current().sortKey(name);  // compare keys with <
//
// Const members are safe to call from several threads at once.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace ombri {

class LocaleText {
 public:
  // `localeName` as ICU reads it ("en_US", "tr", "de@collation=phonebook"); unknown names fall
  // back the way ICU falls back, to the root locale at last.
  explicit LocaleText(std::string_view localeName);
  ~LocaleText();
  LocaleText(LocaleText&&) noexcept;
  LocaleText& operator=(LocaleText&&) noexcept;

  // The user's current locale, made once per process.
  static const LocaleText& current();
  // Locale-independent rules.
  static const LocaleText& root();

  // The locale's name as ICU resolved it ("en_US").
  const std::string& name() const;

  // `text` case-folded by the locale's rules (Turkic dotted and dotless i in "tr" and "az")
  // and composed (NFC), so canonically equivalent texts fold alike. Ill-formed UTF-8 becomes
  // U+FFFD.
  std::string caseFolded(std::string_view text) const;

  // True when `text` contains `part` ignoring letter case; an empty `part` is contained.
  bool containsIgnoringCase(std::string_view text, std::string_view part) const;

  // Negative, zero or positive as `a` orders before, like or after `b` in this locale.
  int compare(std::string_view a, std::string_view b) const;

  // A byte string whose plain ordering is this locale's ordering of the texts; build keys
  // once to sort many texts.
  std::string sortKey(std::string_view text) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// `text` without Unicode White_Space characters (spaces, tabs, line breaks, no-break and
// ideographic spaces...) at either end. Ill-formed UTF-8 is left as it is.
// The locale that `LocaleText::current()` follows, given ICU's default locale name: the
// language-neutral root ("") for the C and POSIX locales, otherwise the name itself.
std::string userLocaleName(std::string_view icuDefaultName);

std::string_view trimmingWhiteSpaceAndLineBreaks(std::string_view text);

}  // namespace ombri
