#include "platform/xlsx/SharedStringsReader.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/xlsx/EscapedText.h"
#include "platform/xlsx/XmlPartParser.h"

namespace platform::xlsx {
namespace {

// <sst> <si> (<t> | <r> (<rPr>, <t>) ... | <rPh> ... | <phoneticPr>) </si> </sst>. An entry's
// text is its <t>, or its runs' <t> texts joined in order, as spreadsheet programs show it;
// phonetic runs and properties are not part of it. Each <t> is unescaped on its own.
class SharedStringsHandler : public XmlHandler {
 public:
  // `maxEntries`: the most entries reserved, whatever the part states.
  SharedStringsHandler(SharedStrings& table, std::uint64_t maxEntries)
      : table_(table), maxEntries_(maxEntries) {}

  bool startElement(const XmlName& name, std::span<const XmlAttribute> attributes) override {
    ++depth_;
    if (skipDepth_ != 0) return true;
    if (!isSpreadsheetMl(name.ns)) return skip();
    if (depth_ == kTable && name.local == "sst") return beginTable(attributes);
    if (depth_ == kEntry && name.local == "si") {
      inEntry_ = true;
      text_.clear();
      return true;
    }
    // <t> straight in the entry, or in one of its runs.
    const bool inRun = depth_ == kRunChild && inRun_;
    if ((depth_ == kEntryChild || inRun) && name.local == "t") return beginText();
    if (depth_ == kEntryChild && name.local == "r") {
      inRun_ = true;
      return true;
    }
    return skip();
  }

  bool endElement(const XmlName&) override {
    int closing = depth_--;
    if (skipDepth_ != 0) {
      if (closing == skipDepth_) skipDepth_ = 0;
      return true;
    }
    if (inText_) finishText();
    if (closing == kEntryChild) inRun_ = false;
    if (closing == kEntry && inEntry_) finishEntry();
    return true;
  }

  bool text(std::string_view text) override {
    if (inText_) piece_.append(text);
    return true;
  }

  XlsxError stopReason() const override { return {}; }

  // <si><t>text</t></si>, the shape of nearly every entry, in one call.
  bool compactElement(const XmlCompactElement& element) override {
    const bool plainEntry = skipDepth_ == 0 && depth_ == kTable && element.name.local == "si" &&
                            element.child && *element.child == "t" &&
                            isSpreadsheetMl(element.name.ns);
    if (!plainEntry) return XmlHandler::compactElement(element);
    // Only a text with "_" can hold an escape.
    if (element.text.find('_') == std::string_view::npos) {
      table_.append(element.text);
    } else {
      piece_.assign(element.text);
      unescapeSpreadsheetText(piece_);
      table_.append(piece_);
    }
    return true;
  }

 private:
  // Element depths inside the part.
  enum Depth : int { kTable = 1, kEntry = 2, kEntryChild = 3, kRunChild = 4 };

  bool skip() {
    skipDepth_ = depth_;
    return true;
  }
  // The entry list sized once from the number of entries the table states, instead of growing
  // by doubling (2 MiB less at the peak of a 100,000-row catalogue's parse).
  bool beginTable(std::span<const XmlAttribute> attributes) {
    const std::string_view stated = attribute(attributes, {}, "uniqueCount").value_or("");
    std::uint64_t entries = 0;
    for (char digit : stated) {
      if (digit < '0' || digit > '9' || entries > maxEntries_) return true;
      entries = entries * 10 + static_cast<std::uint64_t>(digit - '0');
    }
    table_.reserveEntries(static_cast<std::size_t>(std::min(entries, maxEntries_)));
    return true;
  }
  bool beginText() {
    inText_ = true;
    piece_.clear();
    return true;
  }
  void finishText() {
    inText_ = false;
    unescapeSpreadsheetText(piece_);
    text_.append(piece_);
  }
  void finishEntry() {
    inEntry_ = false;
    table_.append(text_);
  }

  SharedStrings& table_;
  std::uint64_t maxEntries_;
  std::string text_;   // the entry's text so far
  std::string piece_;  // the <t> being read
  int depth_ = 0;
  int skipDepth_ = 0;  // depth of the element being skipped, 0 when none
  bool inEntry_ = false;
  bool inRun_ = false;
  bool inText_ = false;
};

}  // namespace

Expected<SharedStrings, XlsxError> readSharedStrings(const ZipReader& zip,
                                                     std::string_view partName) {
  SharedStrings table;
  // The texts are shorter than their markup: one allocation holds them all, where growing by
  // doubling would copy a large table several times over. Pages never written cost nothing.
  auto size = zip.declaredSize(partName, kMaxOtherPartBytes);
  if (size) table.reserve(*size);
  // An entry with a text takes at least "<si><t></t></si>"; more entries than that still fit,
  // the list then grows as it goes.
  constexpr std::uint64_t kLeastEntryBytes = 16;
  SharedStringsHandler handler(table, size ? *size / kLeastEntryBytes : 0);
  auto parsed = parseXmlPart(zip, partName, kMaxOtherPartBytes, handler);
  if (!parsed) return Unexpected(parsed.error());
  return table;
}

}  // namespace platform::xlsx
