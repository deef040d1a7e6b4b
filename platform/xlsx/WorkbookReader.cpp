/*
 * Collects the name and relationship id of each sheet a workbook part lists, in document order.
 * readWorkbookSheets streams the part through a WorkbookHandler that appends to the caller's
 * vector. The handler tracks element depth and accepts only workbook, sheets and sheet at depths 1
 * to 3, skipping any other subtree whole. A failed parse, including a root that is not a
 * SpreadsheetML workbook, yields the error instead of the list.
 */
#include "platform/xlsx/WorkbookReader.h"

#include "platform/xlsx/XmlPartParser.h"

namespace platform::xlsx {
namespace {

class WorkbookHandler : public XmlHandler {
 public:
  WorkbookHandler(std::vector<WorkbookSheet>& sheets, std::string_view partName)
      : sheets_(sheets), partName_(partName) {}

  bool startElement(const XmlName& name, std::span<const XmlAttribute> attributes) override {
    int depth = ++depth_;
    // The root is checked before any skipping; returning false stops the parse, and stopReason
    // then calls the part not a workbook.
    if (depth == 1 && !(isSpreadsheetMl(name.ns) && name.local == "workbook")) return false;
    if (skipDepth_ != 0) return true;
    bool expected =
        isSpreadsheetMl(name.ns) && (depth == 1 || (depth == 2 && name.local == "sheets") ||
                                     (depth == 3 && name.local == "sheet"));
    if (!expected) {
      // Anything else, such as a sheet's children at depth 4 or a definedNames at depth 2, is
      // skipped with all it holds until its own end tag brings the depth back to this value.
      skipDepth_ = depth;
      return true;
    }
    if (depth == 3) sheets_.push_back(readSheet(attributes));
    return true;
  }

  bool endElement(const XmlName&) override {
    if (depth_-- == skipDepth_) skipDepth_ = 0;
    return true;
  }

  bool text(std::string_view) override { return true; }

  XlsxError stopReason() const override {
    return {XlsxErrorKind::invalidContent,
            "Part " + std::string(partName_) + " is not a SpreadsheetML workbook."};
  }

 private:
  static WorkbookSheet readSheet(std::span<const XmlAttribute> attributes) {
    WorkbookSheet sheet;
    if (auto name = attribute(attributes, {}, "name")) sheet.name.emplace(*name);
    for (const XmlAttribute& attribute : attributes)
      if (attribute.name.local == "id" && isOfficeRelationships(attribute.name.ns))
        sheet.relationshipId.emplace(attribute.value);
    return sheet;
  }

  std::vector<WorkbookSheet>& sheets_;
  std::string_view partName_;
  int depth_ = 0;
  int skipDepth_ = 0;
};

}  // namespace

Expected<std::vector<WorkbookSheet>, XlsxError> readWorkbookSheets(const ZipReader& zip,
                                                                   std::string_view partName) {
  std::vector<WorkbookSheet> sheets;
  WorkbookHandler handler(sheets, partName);
  auto parsed = parseXmlPart(zip, partName, kMaxOtherPartBytes, handler);
  if (!parsed) return Unexpected(parsed.error());
  return sheets;
}

}  // namespace platform::xlsx
