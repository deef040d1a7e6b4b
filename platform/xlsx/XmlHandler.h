// The receiving side of a streamed XML part: element starts and ends with their namespace
// resolved, and text as it arrives (possibly in several pieces). Internal to the reader.
#pragma once

#include <cstddef>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "platform/xlsx/XlsxError.h"

namespace platform::xlsx {

// An element or attribute name: namespace URI (empty when none) and local name.
struct XmlName {
  std::string_view ns;
  std::string_view local;
};

// One attribute of a start tag, its value with references decoded. Namespace declarations
// (xmlns, xmlns:p) are not reported as attributes.
struct XmlAttribute {
  XmlName name;
  std::string_view value;
};

// An element the scanner took whole (the shape of nearly every worksheet cell): its content is
// plain text, or one child element holding plain text. The child has the element's namespace.
struct XmlCompactElement {
  XmlName name;
  std::span<const XmlAttribute> attributes;
  std::optional<std::string_view> child;  // the child's local name, when there is one
  std::span<const XmlAttribute> childAttributes;
  std::string_view text;  // the element's text, or its child's; may be empty
};

class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  // Each returns false to stop the parse; stopReason() then says why. The views passed in live
  // only for the call.
  virtual bool startElement(const XmlName& name, std::span<const XmlAttribute> attributes) = 0;
  virtual bool endElement(const XmlName& name) = 0;
  virtual bool text(std::string_view text) = 0;
  virtual XlsxError stopReason() const = 0;
  // The same as the start, text and end calls the element stands for, which is what the default
  // makes of it; a handler may take the common case faster.
  virtual bool compactElement(const XmlCompactElement& element);
  // Offered first wherever an element starts inside the root: `bytes` runs from its "<" to the
  // end of what is scanned, all valid UTF-8, and `ns` is the default namespace in force. A
  // handler may take one whole element of a shape it knows straight from the bytes, and
  // returns how many it took; it must take only well-formed XML with unprefixed names, no
  // namespace declarations and nothing to decode. 0 means "the usual way"; nothing stops the
  // parse (stopReason() says why). The default takes nothing.
  virtual std::optional<std::size_t> rawElement(std::string_view ns, std::string_view bytes);
};

// The value of the attribute named `local` in namespace `ns` (empty: no namespace).
std::optional<std::string_view> attribute(std::span<const XmlAttribute> attributes,
                                          std::string_view ns, std::string_view local);

// SpreadsheetML's main namespace, transitional or strict; no namespace at all is accepted too,
// for writers that leave the declaration out. Inline: asked for nearly every cell.
inline bool isSpreadsheetMl(std::string_view ns) {
  constexpr std::string_view kTransitional =
      "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  constexpr std::string_view kStrict = "http://purl.oclc.org/ooxml/spreadsheetml/main";
  // Sizes first, then comparisons of a known length, which compile to a few loads.
  if (ns.size() == kTransitional.size())
    return std::memcmp(ns.data(), kTransitional.data(), kTransitional.size()) == 0;
  if (ns.size() == kStrict.size())
    return std::memcmp(ns.data(), kStrict.data(), kStrict.size()) == 0;
  return ns.empty();
}
// The namespace of r:id attributes, transitional or strict.
bool isOfficeRelationships(std::string_view ns);

}  // namespace platform::xlsx
