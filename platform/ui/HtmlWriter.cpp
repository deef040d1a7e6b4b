/*
 * Builds markup into the single string out_ through a small state machine. open() writes "<tag"
 * and leaves the start tag open, and attributes are appended into it. The first content (text, a
 * child element, appended or earlier markup, a style sheet) calls finishStartTag to write ">". The
 * Element that open returns closes its tag from its destructor, so scope order gives tag order.
 * Debug builds also keep the stack of open tags, the current tag's attribute names and an
 * open-attribute flag, and they assert on each write.
 */
#include "platform/ui/HtmlWriter.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <utility>

#include "platform/ui/HtmlText.h"

namespace platform::ui {
namespace {

#ifdef NDEBUG
// Follows assert: when asserts compile away, the bookkeeping vectors are never filled either, and
// only depth_ and the two start-tag flags are kept.
constexpr bool kChecksMarkup = false;
#else
constexpr bool kChecksMarkup = true;
#endif

}  // namespace

// Opening a child counts as content of the parent, so the parent's start tag is finished first.
// attributeNames_ is reset because duplicates are checked per start tag.
HtmlWriter::Element HtmlWriter::open(HtmlName tag) {
  checkContentAllowed();
  finishStartTag();
  out_ += '<';
  out_ += tag.text();
  isInStartTag_ = true;
  startTagDropsLineBreak_ = tag.dropsLeadingLineBreak();
  ++depth_;
  if constexpr (kChecksMarkup) {
    openElements_.push_back(tag);
    attributeNames_.clear();
  }
  return Element(*this, tag, depth_);
}

void HtmlWriter::text(std::string_view text) {
  checkContentAllowed();
  finishStartTag();
  appendEscapedHtml(out_, text);
}

void HtmlWriter::append(const HtmlWriter& child) {
  assert(child.depth_ == 0 && "a child frame closes all its elements");
  checkContentAllowed();
  finishStartTag();
  out_ += child.out_;
}

void HtmlWriter::markup(std::string_view writtenEarlier) {
  checkContentAllowed();
  finishStartTag();
  out_ += writtenEarlier;
}

// Finishes no start tag, since nothing may come before it.
void HtmlWriter::doctype() {
  assert(out_.empty() && "the doctype opens the document");
  out_ += "<!doctype html>";
}

void HtmlWriter::styleSheet(std::string_view css) {
  if constexpr (kChecksMarkup) {
    assert(!openElements_.empty() && openElements_.back() == "style" && "a style sheet in <style>");
  }
  checkContentAllowed();
  finishStartTag();
  // The space ends the CSS hex escape, so a hex digit that follows is not read into it: a<b
  // becomes a\3c b.
  for (char c : css) {
    if (c == '<') {
      out_ += "\\3c ";
    } else {
      out_ += c;
    }
  }
}

std::string HtmlWriter::release() && {
  assert(depth_ == 0 && "every element is closed before the markup is taken");
  return std::move(out_);
}

void HtmlWriter::checkContentAllowed() const {
  if constexpr (kChecksMarkup) {
    assert(!isInAttribute_ && "an attribute value is still being written");
    assert((openElements_.empty() || !openElements_.back().isVoid()) &&
           "a void element has no content");
  }
}

// Can be called again and again; only the first content after open writes ">".
void HtmlWriter::finishStartTag() {
  if (!isInStartTag_) return;
  isInStartTag_ = false;
  out_ += '>';
  if (startTagDropsLineBreak_) out_ += '\n';
}

void HtmlWriter::close(HtmlName tag, std::size_t depth) {
  if constexpr (kChecksMarkup) {
    assert(!isInAttribute_ && "an attribute value is still being written");
    assert(depth == depth_ && openElements_.back() == tag &&
           "elements close in the order they opened");
    openElements_.pop_back();
  }
  (void)depth;
  // Content is never allowed in a void element, so its start tag is still open and "/>" completes
  // it, as in <input type="text"/>.
  if (tag.isVoid()) {
    if (isInStartTag_) out_ += "/>";
    isInStartTag_ = false;
  } else {
    finishStartTag();
    out_ += "</";
    out_ += tag.text();
    out_ += '>';
  }
  --depth_;
}

// Leaves the value's quote open; each caller appends the escaped value and then the closing quote.
void HtmlWriter::startAttribute(HtmlName name, std::size_t depth) {
  if constexpr (kChecksMarkup) {
    assert(isInStartTag_ && depth == depth_ && !isInAttribute_ &&
           "attributes come before the element's content");
    assert(std::find(attributeNames_.begin(), attributeNames_.end(), name.text()) ==
               attributeNames_.end() &&
           "an attribute is written once");
    attributeNames_.push_back(name.text());
  }
  (void)depth;
  out_ += ' ';
  out_ += name.text();
  out_ += "=\"";
}

// The longest long long, -9223372036854775808, is 20 characters long, so the conversion fits the
// buffer.
void HtmlWriter::writeInteger(long long value) {
  char buffer[24];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out_.append(buffer, end);
}

// Nulls the source's writer, so only the new Element closes the tag.
HtmlWriter::Element::Element(Element&& other) noexcept
    : writer_(std::exchange(other.writer_, nullptr)), tag_(other.tag_), depth_(other.depth_) {}

HtmlWriter::Element::~Element() {
  if (writer_) writer_->close(tag_, depth_);
}

HtmlWriter::Element& HtmlWriter::Element::attribute(HtmlName name, std::string_view value) {
  writer_->startAttribute(name, depth_);
  appendEscapedHtml(writer_->out_, value);
  writer_->out_ += '"';
  return *this;
}

HtmlWriter::Element& HtmlWriter::Element::attribute(HtmlName name,
                                                    std::initializer_list<std::string_view> parts) {
  writer_->startAttribute(name, depth_);
  for (std::string_view part : parts) appendEscapedHtml(writer_->out_, part);
  writer_->out_ += '"';
  return *this;
}

HtmlWriter::Element& HtmlWriter::Element::integerAttribute(HtmlName name, long long value) {
  writer_->startAttribute(name, depth_);
  writer_->writeInteger(value);
  writer_->out_ += '"';
  return *this;
}

HtmlWriter::Element& HtmlWriter::Element::flag(HtmlName name) {
  writer_->startAttribute(name, depth_);
  writer_->out_ += '"';
  return *this;
}

HtmlWriter::AttributeValue HtmlWriter::Element::openAttribute(HtmlName name) {
  writer_->startAttribute(name, depth_);
  if constexpr (kChecksMarkup) writer_->isInAttribute_ = true;
  return AttributeValue(*writer_);
}

// Has no move constructor; openAttribute returns it as a prvalue, which C++17 constructs in place.
HtmlWriter::AttributeValue::~AttributeValue() {
  writer_->out_ += '"';
  if constexpr (kChecksMarkup) writer_->isInAttribute_ = false;
}

HtmlWriter::AttributeValue& HtmlWriter::AttributeValue::add(std::string_view text) {
  appendEscapedHtml(writer_->out_, text);
  return *this;
}

// 12.0 is written as 12 and 0.5 as 0.5, because appendCssNumber trims trailing zeros.
HtmlWriter::AttributeValue& HtmlWriter::AttributeValue::add(double number) {
  appendCssNumber(writer_->out_, number);
  return *this;
}

}  // namespace platform::ui
