// Writes an XLSX workbook of text cells through libxlsxwriter, in its shared-string mode (every
// text goes to the shared-string table once). Used by the demo catalogue, the parse benchmark's
// workbook generator and the tool tests' fixtures.
//
//   auto writer = WorkbookWriter::create("out.xlsx");
//   auto sheet = writer->addSheet("Sheet1");
//   writer->writeText(*sheet, 0, 0, "Recipe");  // row and column count from 0
//   if (auto written = writer->close(); !written) report(written.error());
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Expected.h"

struct lxw_workbook;
struct lxw_worksheet;

namespace ombri::tools {

class WorkbookWriter {
 public:
  // Starts a workbook that close() writes to `path`.
  static platform::Expected<WorkbookWriter, std::string> create(const std::filesystem::path& path);

  WorkbookWriter(WorkbookWriter&&) noexcept;
  WorkbookWriter& operator=(WorkbookWriter&&) noexcept;
  // Discards the workbook without writing it when close() was not called.
  ~WorkbookWriter();

  // Appends a sheet and returns its index for writeText().
  platform::Expected<std::size_t, std::string> addSheet(std::string_view name);

  // Writes one text cell; `row` and `column` count from 0.
  platform::Expected<void, std::string> writeText(std::size_t sheet, std::uint32_t row,
                                                  std::uint16_t column, std::string_view text);

  // Writes the file and releases the workbook; the writer is spent afterwards.
  platform::Expected<void, std::string> close();

 private:
  explicit WorkbookWriter(lxw_workbook* workbook);
  void discard();

  lxw_workbook* workbook_ = nullptr;
  std::vector<lxw_worksheet*> sheets_;  // owned by workbook_
  std::string scratch_;                 // the library wants NUL-terminated texts
};

}  // namespace ombri::tools
