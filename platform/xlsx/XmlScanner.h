// A streaming, non-validating XML scanner for UTF-8 package parts, written for speed: a
// 140 MB worksheet passes through it several times faster than through expat. It checks what
// well-formedness needs for a faithful reading (valid UTF-8 of XML characters, balanced and
// matching tags, attribute syntax, known references, bound prefixes, one root) and refuses
// document type declarations.
// Parts in other encodings go through expat instead. Internal to the reader.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xlsx/XlsxError.h"
#include "platform/xlsx/XmlHandler.h"

namespace platform::xlsx {

class XmlScanner {
 public:
  XmlScanner(XmlHandler& handler, std::string_view partName);

  // Room for the next `size` bytes of the part; write them there, then call scan().
  char* prepare(std::size_t size);
  // Scans what is complete among the bytes so far; with `last`, the part ends here.
  // Returns the reason when the part is malformed or the handler stopped.
  std::optional<XlsxError> scan(std::size_t size, bool last);
  // Scans a whole part in place, without copying it; the views handed to the handler point
  // into `part` where no decoding was needed. Use either this or prepare()/scan(), not both.
  // `consumed`, when given, learns now and then how many leading bytes will not be read again.
  std::optional<XlsxError> scanWhole(std::string_view part,
                                     const std::function<void(std::size_t)>& consumed = {});

 private:
  struct OpenElement {
    std::size_t nameBegin;  // qualified name in names_
    std::size_t nameSize;
    std::size_t bindingCount;  // bindings_ in force before this element
  };
  struct Binding {
    std::string prefix;  // empty: the default namespace
    std::string uri;
  };
  enum class Step { advanced, needMore, failed };

  const char* scanRange(const char* begin, const char* end, bool last);
  std::optional<XlsxError> finish(const char* at, const char* end);
  XlsxError notUtf8(std::size_t offset) const;
  XlsxError tokenTooLong() const;
  Step scanMarkup(const char* at, const char* end, bool last, std::size_t& used);
  Step scanText(const char* at, const char* end, bool last, std::size_t& used);
  std::optional<Step> compactElement(const char* at, const char* end, std::size_t& used);
  // Attributes of a compact element, in place: the compact path allocates nothing.
  struct CompactAttributes {
    static constexpr std::size_t kCapacity = 8;
    std::array<XmlAttribute, kCapacity> items;
    std::size_t count = 0;
    std::span<const XmlAttribute> view() const { return {items.data(), count}; }
  };
  bool plainStartTag(const char*& at, const char* end, std::string_view& name, bool& selfClosing,
                     CompactAttributes& attributes) const;
  Step startTag(std::string_view tag);
  Step endTag(std::string_view tag);
  Step special(const char* at, const char* end, bool last, std::size_t& used);
  bool emitText(std::string_view raw, bool cdata);
  bool decode(std::string_view raw, std::string& out, bool attribute);
  bool parseAttributes(std::string_view rest);
  bool bindNamespaces();
  std::optional<std::string_view> lookup(std::string_view prefix) const;
  bool resolve(std::string_view qname, bool isAttribute, XmlName& out);
  Step fail(std::string why);
  Step stopByHandler();

  XmlHandler& handler_;
  std::string partName_;
  std::string buffer_;           // unconsumed bytes, then the new chunk
  std::size_t filled_ = 0;       // bytes of buffer_ in use
  std::size_t checked_ = 0;      // bytes of buffer_ known to be valid UTF-8
  std::size_t offset_ = 0;       // part offset of base_, for messages
  const char* base_ = nullptr;   // start of the bytes being scanned
  const char* token_ = nullptr;  // start of the token being scanned, for messages
  std::optional<XlsxError> error_;
  bool started_ = false;  // past the optional byte order mark and XML declaration
  bool rootSeen_ = false;
  std::vector<OpenElement> open_;
  std::string names_;                  // qualified names of the open elements, back to back
  std::deque<Binding> bindings_;       // a deque, so views of a binding survive pushes
  std::string_view defaultNamespace_;  // of unprefixed element names where the scan stands
  // Scratch space reused for every tag.
  struct RawAttribute {
    std::string_view qname;
    std::string_view raw;
  };
  std::vector<RawAttribute> rawAttributes_;
  std::vector<XmlAttribute> attributes_;
  CompactAttributes compactAttributes_;
  CompactAttributes childAttributes_;
  std::vector<std::string> decodedValues_;
  std::string text_;
};

}  // namespace platform::xlsx
