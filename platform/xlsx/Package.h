// An XLSX package opened from bytes in memory: the five reading operations that the catalogue
// parse needs, in the order it uses them. Nothing here throws; every failure is an XlsxError.
// Safe against hostile input: sizes are capped, paths stay inside the package, XML depth is
// bounded. A package is used from one thread at a time.
//
//   auto package = Package::open(bytes);                       // 1
//   auto strings = package->sharedStrings();                   // 2 (nothing when absent)
//   auto workbooks = package->workbooks();                     // 3
//   auto sheets = package->sheets(workbooks->front());         // 4
//   auto sheet = package->sheet(sheets->front().path, table);  // 5
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Expected.h"
#include "platform/xlsx/SharedStrings.h"
#include "platform/xlsx/Sheet.h"
#include "platform/xlsx/SheetReference.h"
#include "platform/xlsx/SheetRowVisitor.h"
#include "platform/xlsx/WorkbookReference.h"
#include "platform/xlsx/XlsxError.h"

namespace platform::xlsx {

class Package {
 public:
  // Opens the package. Fails (notAPackage) for bytes that are not a ZIP package.
  static Expected<Package, XlsxError> open(std::string bytes);

  Package(Package&&) noexcept;
  Package& operator=(Package&&) noexcept;
  ~Package();

  // The shared-string table named by the workbook's relationships; nothing when the package
  // has none. A table that is named but missing or unreadable is an error.
  Expected<std::optional<SharedStrings>, XlsxError> sharedStrings() const;

  // The workbook parts named by the package's root relationships, in document order.
  Expected<std::vector<WorkbookReference>, XlsxError> workbooks() const;

  // The sheets of a workbook in workbook order, paths resolved through its relationships. A sheet
  // whose relationship is missing or leaves the package is still listed; reading it fails.
  Expected<std::vector<SheetReference>, XlsxError> sheets(const WorkbookReference& workbook) const;

  // Reads the worksheet part at `path`. Shared-string cells take their text from `strings`
  // (an index outside it gives no value), which must outlive the returned sheet. A path that
  // leaves the package or is empty gives invalidContent; one naming no part, missingPart.
  Expected<Sheet, XlsxError> sheet(std::string_view path, const SharedStrings& strings) const;

  // Reads the worksheet part at `path` like sheet(), handing each row to `visitor` as soon as it
  // is complete instead of keeping it. On failure the visitor has seen the rows before it.
  Expected<void, XlsxError> visitSheet(std::string_view path, const SharedStrings& strings,
                                       SheetRowVisitor& visitor) const;

 private:
  struct State;
  explicit Package(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace platform::xlsx
