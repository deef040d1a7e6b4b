// The name of an HTML element or attribute, fixed when the program is compiled: it is made only
// from a string literal of lower-case letters, digits and hyphens, so no text from outside can
// ever become a tag or an attribute name. HtmlWriter takes its names as HtmlName.
//
//   HtmlName tag = "button";          // compiles
//   HtmlName name = "on click";       // does not compile: a space
//   HtmlName other = someString;      // does not compile: not a literal
#pragma once

#include <cstddef>
#include <string_view>

namespace platform::ui {

class HtmlName {
 public:
  template <std::size_t N>
  consteval HtmlName(const char (&literal)[N]) : text_(literal, N - 1) {
    if (N < 2 || literal[N - 1] != '\0') throw "an HTML name is a non-empty string literal";
    for (std::size_t i = 0; i + 1 < N; ++i) {
      char c = literal[i];
      bool isLetter = c >= 'a' && c <= 'z';
      bool isLater = i > 0 && ((c >= '0' && c <= '9') || c == '-');
      if (!isLetter && !isLater) throw "an HTML name has lower-case letters, digits and hyphens";
    }
    for (std::string_view name : {"area", "base", "br", "col", "embed", "hr", "img", "input",
                                  "link", "meta", "source", "track", "wbr"}) {
      if (text_ == name) isVoid_ = true;
    }
    dropsLeadingLineBreak_ = text_ == "textarea" || text_ == "pre" || text_ == "listing";
  }

  constexpr std::string_view text() const { return text_; }
  // An element that never has content or an end tag (input, img, hr): written as <input … />.
  constexpr bool isVoid() const { return isVoid_; }
  // An element whose first line break the HTML parser drops (textarea, pre): the writer puts
  // one in after the start tag, so a line break that begins the text survives.
  constexpr bool dropsLeadingLineBreak() const { return dropsLeadingLineBreak_; }

  friend constexpr bool operator==(HtmlName a, HtmlName b) { return a.text_ == b.text_; }

 private:
  std::string_view text_;
  bool isVoid_ = false;
  bool dropsLeadingLineBreak_ = false;
};

}  // namespace platform::ui
