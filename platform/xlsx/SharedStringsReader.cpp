#include "platform/xlsx/SharedStringsReader.h"

#include <string>

#include "platform/xlsx/EscapedText.h"
#include "platform/xlsx/XmlPartParser.h"

namespace platform::xlsx {
namespace {

// <sst> <si> (<t> | <r>... | <rPh>... | <phoneticPr>) </si> </sst>. Only <t> children of <si>
// make up a plain string; an <r> run makes it rich; phonetic runs are not part of the text.
class SharedStringsHandler : public XmlHandler {
 public:
  explicit SharedStringsHandler(SharedStrings& table) : table_(table) {}

  bool startElement(const XmlName& name, std::span<const XmlAttribute>) override {
    ++depth_;
    if (skipDepth_ != 0) return true;
    if (!isSpreadsheetMl(name.ns)) return skip();
    if (depth_ == 1 && name.local == "sst") return true;
    if (depth_ == 2 && name.local == "si") {
      inItem_ = true;
      rich_ = false;
      text_.clear();
      return true;
    }
    if (depth_ == 3 && name.local == "t") {
      inText_ = true;
      return true;
    }
    if (depth_ == 3 && name.local == "r") rich_ = true;
    return skip();
  }

  bool endElement(const XmlName&) override {
    int closing = depth_--;
    if (skipDepth_ != 0) {
      if (closing == skipDepth_) skipDepth_ = 0;
      return true;
    }
    if (closing == 3) inText_ = false;
    if (closing == 2 && inItem_) finishItem();
    return true;
  }

  bool text(std::string_view text) override {
    if (inText_) text_.append(text);
    return true;
  }

  XlsxError stopReason() const override { return {}; }

  // <si><t>text</t></si>, the shape of nearly every entry, in one call.
  bool compactElement(const XmlCompactElement& element) override {
    const bool plainEntry = skipDepth_ == 0 && depth_ == 1 && element.name.local == "si" &&
                            element.child && *element.child == "t" &&
                            isSpreadsheetMl(element.name.ns);
    if (!plainEntry) return XmlHandler::compactElement(element);
    // Only a text with "_" can hold an escape.
    if (element.text.find('_') == std::string_view::npos) {
      table_.appendPlain(element.text);
    } else {
      text_.assign(element.text);
      unescapeSpreadsheetText(text_);
      table_.appendPlain(text_);
    }
    return true;
  }

 private:
  bool skip() {
    skipDepth_ = depth_;
    return true;
  }
  void finishItem() {
    inItem_ = false;
    if (rich_) return table_.appendRich();
    unescapeSpreadsheetText(text_);
    table_.appendPlain(text_);
  }

  SharedStrings& table_;
  std::string text_;
  int depth_ = 0;
  int skipDepth_ = 0;  // depth of the element being skipped, 0 when none
  bool inItem_ = false;
  bool inText_ = false;
  bool rich_ = false;
};

}  // namespace

Expected<SharedStrings, XlsxError> readSharedStrings(const ZipReader& zip,
                                                     std::string_view partName) {
  SharedStrings table;
  // The texts are shorter than their markup: one allocation holds them all, where growing by
  // doubling would copy a large table several times over. Pages never written cost nothing.
  if (auto size = zip.declaredSize(partName, kMaxOtherPartBytes)) table.reserve(*size);
  SharedStringsHandler handler(table);
  auto parsed = parseXmlPart(zip, partName, kMaxOtherPartBytes, handler);
  if (!parsed) return Unexpected(parsed.error());
  return table;
}

}  // namespace platform::xlsx
