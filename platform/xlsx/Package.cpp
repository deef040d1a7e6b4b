/*
 * Reads an xlsx package held in memory. open() keeps the bytes in a heap State and opens the zip
 * archive over them. Each later query follows relationships from "_rels/.rels" to the workbook
 * parts, the shared-string table and the sheet parts, and hands the reading to the workbook,
 * shared-string and worksheet readers. Relationships are read again on every call, and the archive
 * is all that is kept between calls.
 */
#include "platform/xlsx/Package.h"

#include <algorithm>

#include "platform/xlsx/PartName.h"
#include "platform/xlsx/Relationships.h"
#include "platform/xlsx/SharedStringsReader.h"
#include "platform/xlsx/WorkbookReader.h"
#include "platform/xlsx/WorksheetReader.h"
#include "platform/xlsx/ZipReader.h"

namespace platform::xlsx {

// The bytes live here, on the heap, because the archive reads them in place.
struct Package::State {
  explicit State(std::string packageBytes) : bytes(std::move(packageBytes)) {}
  // Because State sits behind a pointer, moving a Package moves only that pointer, and the bytes
  // the archive reads keep their address.
  std::string bytes;
  // open() fills this before it returns a Package; the queries dereference it with no test.
  std::optional<ZipReader> zip;
};

namespace {

constexpr std::string_view kRootRelationshipsPart = "_rels/.rels";

// Without this part there is no path to any workbook, so its absence is a missingPart error rather
// than an empty answer.
Expected<Relationships, XlsxError> rootRelationships(const ZipReader& zip) {
  if (!zip.contains(kRootRelationshipsPart))
    return Unexpected(
        XlsxError{XlsxErrorKind::missingPart,
                  "The package has no part _rels/.rels, so no workbook can be found."});
  return Relationships::read(zip, "");
}

// A sheet whose relationship is missing or points outside the package still gets its entry, so
// that only reading that sheet fails: its path is then the unusable target as written, or
// empty, which sheet() refuses.
SheetReference sheetReference(const WorkbookSheet& sheet, const Relationships& relationships) {
  const Relationship* relationship =
      sheet.relationshipId ? relationships.withId(*sheet.relationshipId) : nullptr;
  // No relationship id, an id that is not listed, or an external target all give an empty path.
  if (relationship == nullptr || relationship->external) return SheetReference{sheet.name, ""};
  auto path = relationships.resolve(*relationship);
  if (path) return SheetReference{sheet.name, std::move(*path)};
  std::string_view target = relationship->target;
  // When resolve() fails, the target is kept without its leading slashes: "//x/sheet1.xml" becomes
  // "x/sheet1.xml". An all-slash target makes find_first_not_of return npos, which the min clamps
  // to the size, leaving it empty.
  target.remove_prefix(std::min(target.find_first_not_of('/'), target.size()));
  return SheetReference{sheet.name, std::string(target)};
}

}  // namespace

Package::Package(std::unique_ptr<State> state) : state_(std::move(state)) {}
Package::Package(Package&&) noexcept = default;
Package& Package::operator=(Package&&) noexcept = default;
Package::~Package() = default;

Expected<Package, XlsxError> Package::open(std::string bytes) {
  auto state = std::make_unique<State>(std::move(bytes));
  auto zip = ZipReader::open(state->bytes);
  // A byte string that is not a readable archive fails with the zip reader's own error, and the
  // State and its bytes are freed.
  if (!zip) return Unexpected(zip.error());
  state->zip.emplace(std::move(*zip));
  return Package(std::move(state));
}

// Uses the first officeDocument relationship and then the workbook's first sharedStrings
// relationship. Missing either gives an empty optional, not an error; a relationship whose target
// cannot be resolved is an error.
Expected<std::optional<SharedStrings>, XlsxError> Package::sharedStrings() const {
  const ZipReader& zip = *state_->zip;
  auto root = rootRelationships(zip);
  if (!root) return Unexpected(root.error());
  const Relationship* office = root->firstOfType("officeDocument");
  if (office == nullptr) return std::optional<SharedStrings>();
  auto workbookPath = root->resolve(*office);
  if (!workbookPath) return Unexpected(workbookPath.error());
  auto relationships = Relationships::read(zip, *workbookPath);
  if (!relationships) return Unexpected(relationships.error());
  const Relationship* strings = relationships->firstOfType("sharedStrings");
  if (strings == nullptr) return std::optional<SharedStrings>();
  auto stringsPath = relationships->resolve(*strings);
  if (!stringsPath) return Unexpected(stringsPath.error());
  auto table = readSharedStrings(zip, *stringsPath);
  if (!table) return Unexpected(table.error());
  return std::optional<SharedStrings>(std::move(*table));
}

Expected<std::vector<WorkbookReference>, XlsxError> Package::workbooks() const {
  auto root = rootRelationships(*state_->zip);
  if (!root) return Unexpected(root.error());
  std::vector<WorkbookReference> workbooks;
  // One target that cannot be resolved fails the whole list; a root with no officeDocument
  // relationship gives an empty list.
  for (const Relationship* office : root->allOfType("officeDocument")) {
    auto path = root->resolve(*office);
    if (!path) return Unexpected(path.error());
    workbooks.push_back(WorkbookReference{std::move(*path)});
  }
  return workbooks;
}

Expected<std::vector<SheetReference>, XlsxError> Package::sheets(
    const WorkbookReference& workbook) const {
  const ZipReader& zip = *state_->zip;
  auto listed = readWorkbookSheets(zip, workbook.path);
  if (!listed) return Unexpected(listed.error());
  auto relationships = Relationships::read(zip, workbook.path);
  if (!relationships) return Unexpected(relationships.error());
  std::vector<SheetReference> sheets;
  sheets.reserve(listed->size());
  // Each listed sheet gets one reference, in the list's order, even when its relationship is
  // unusable, so one broken sheet does not hide the others.
  for (const WorkbookSheet& sheet : *listed)
    sheets.push_back(sheetReference(sheet, *relationships));
  return sheets;
}

namespace {

Expected<std::string, XlsxError> worksheetPath(std::string_view path) {
  // The path is resolved again from the package root whether it came from sheets() or from a
  // caller; one that leaves the package is an invalidContent error quoting the path.
  auto inside = resolveTarget("", path);
  if (!inside)
    return Unexpected(XlsxError{
        XlsxErrorKind::invalidContent,
        "The sheet path \"" + std::string(path) + "\" names no part inside the package."});
  return std::move(*inside);
}

}  // namespace

Expected<Sheet, XlsxError> Package::sheet(std::string_view path,
                                          const SharedStrings& strings) const {
  auto inside = worksheetPath(path);
  if (!inside) return Unexpected(inside.error());
  // sheet() builds the whole Sheet, while visitSheet() below hands the worksheet to the visitor;
  // both check the path the same way first.
  return readWorksheet(*state_->zip, *inside, strings);
}

Expected<void, XlsxError> Package::visitSheet(std::string_view path, const SharedStrings& strings,
                                              SheetRowVisitor& visitor) const {
  auto inside = worksheetPath(path);
  if (!inside) return Unexpected(inside.error());
  return visitWorksheet(*state_->zip, *inside, strings, visitor);
}

}  // namespace platform::xlsx
