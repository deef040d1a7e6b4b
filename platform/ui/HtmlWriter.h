// Writes HTML into one growing string, escaping by construction: elements are opened by names
// fixed at compile time (HtmlName) and closed when their Element goes out of scope, attribute
// values and text are always escaped, numbers are written as cssNumber writes them, and the only
// markup taken as it is comes from another HtmlWriter. Debug builds check that elements close
// in the order they opened, that attributes come before content and that none is written twice.
//
//   HtmlWriter html;
//   {
//     auto button = html.open("button");
//     button.attribute("type", "button").attribute("aria-label", label);
//     if (!isEnabled) button.flag("disabled");
//     html.text(title);
//   }  // </button>
//   std::string frame = std::move(html).release();
#pragma once

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/ui/HtmlName.h"

namespace platform::ui {

class HtmlWriter {
 public:
  class Element;
  class AttributeValue;

  HtmlWriter() = default;
  // Starts with room for `capacity` bytes.
  explicit HtmlWriter(std::size_t capacity) { out_.reserve(capacity); }
  // Elements and attribute values point at their writer, so it stays where it is.
  HtmlWriter(const HtmlWriter&) = delete;
  HtmlWriter& operator=(const HtmlWriter&) = delete;

  // Writes "<tag"; attributes go on the returned element until its first content, and the end
  // tag ("</tag>", or "/>" for a void element) is written when it goes out of scope.
  [[nodiscard]] Element open(HtmlName tag);
  // Text content, escaped: & < > " ' and tab, line feed and return become character references,
  // other control characters are dropped.
  void text(std::string_view text);
  // All that `child` wrote; its elements must all be closed.
  void append(const HtmlWriter& child);
  // Markup that a writer made earlier and that was kept as text (a frame the renderer wrote, a
  // widget's checked fragment), taken as it is: the caller vouches that it is whole.
  void markup(std::string_view writtenEarlier);
  // "<!doctype html>", first thing in a document.
  void doctype();
  // The content of a <style> element, which the HTML parser reads without character
  // references: every "<" is written as the CSS escape "\3c " so no text can end the element.
  void styleSheet(std::string_view css);

  // The markup written; every element must be closed.
  std::string release() &&;

 private:
  void finishStartTag();
  void close(HtmlName tag, std::size_t depth);
  void startAttribute(HtmlName name, std::size_t depth);
  void writeInteger(long long value);
  void checkContentAllowed() const;

  std::string out_;
  bool isInStartTag_ = false;
  bool startTagDropsLineBreak_ = false;
  std::size_t depth_ = 0;
  // Kept by debug builds only: the open elements, innermost last, and the attributes of the
  // start tag being written.
  std::vector<HtmlName> openElements_;
  std::vector<std::string_view> attributeNames_;
  bool isInAttribute_ = false;
};

// One open element of an HtmlWriter. Not copyable; moving hands over the duty to close it.
class HtmlWriter::Element {
 public:
  Element(Element&& other) noexcept;
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;
  Element& operator=(Element&&) = delete;
  ~Element();

  // ` name="value"`, the value escaped. Attributes come before the element's first content.
  Element& attribute(HtmlName name, std::string_view value);
  // One value written from parts, each escaped: attribute("class", {"ui-button", role}).
  Element& attribute(HtmlName name, std::initializer_list<std::string_view> parts);
  template <std::integral Number>
  Element& attribute(HtmlName name, Number value) {
    static_assert(!std::is_same_v<Number, bool> && !std::is_same_v<Number, char>,
                  "write flags with flag() and characters as text");
    return integerAttribute(name, static_cast<long long>(value));
  }
  // An attribute that is either there or not: ` name=""`.
  Element& flag(HtmlName name);
  // A value written piece by piece, texts escaped and numbers as CSS numbers, until the returned
  // object goes out of scope. Nothing else may be written meanwhile.
  [[nodiscard]] AttributeValue openAttribute(HtmlName name);

 private:
  friend class HtmlWriter;
  Element(HtmlWriter& writer, HtmlName tag, std::size_t depth)
      : writer_(&writer), tag_(tag), depth_(depth) {}
  Element& integerAttribute(HtmlName name, long long value);

  HtmlWriter* writer_;
  HtmlName tag_;
  std::size_t depth_;
};

// The value of one attribute being written; the closing quote is written when it goes out of
// scope.
class HtmlWriter::AttributeValue {
 public:
  AttributeValue(const AttributeValue&) = delete;
  AttributeValue& operator=(const AttributeValue&) = delete;
  ~AttributeValue();

  // Text, escaped.
  AttributeValue& add(std::string_view text);
  // A number as cssNumber writes it: "12", "0.5", never an exponent.
  AttributeValue& add(double number);
  template <std::integral Number>
  AttributeValue& add(Number value) {
    static_assert(!std::is_same_v<Number, bool> && !std::is_same_v<Number, char>,
                  "characters are text: add them as a string");
    writer_->writeInteger(static_cast<long long>(value));
    return *this;
  }

 private:
  friend class HtmlWriter::Element;
  explicit AttributeValue(HtmlWriter& writer) : writer_(&writer) {}

  HtmlWriter* writer_;
};

}  // namespace platform::ui
