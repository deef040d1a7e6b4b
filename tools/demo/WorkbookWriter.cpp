/*
 * Owns one libxlsxwriter workbook as a move-only value: create() starts it, addSheet() and
 * writeText() fill it, and close() writes the file. After close() workbook_ is null and every call
 * fails with "already closed". Sheets are handed out as indices into sheets_, so callers never
 * hold the library's pointers.
 */
#include "tools/demo/WorkbookWriter.h"

#include <xlsxwriter.h>

#include <utility>

namespace ombri::tools {

using platform::Expected;
using platform::Unexpected;

Expected<WorkbookWriter, std::string> WorkbookWriter::create(const std::filesystem::path& path) {
  lxw_workbook* workbook = workbook_new(path.c_str());
  if (workbook == nullptr) {
    return Unexpected(std::string("cannot start a workbook for ") + path.string());
  }
  return WorkbookWriter(workbook);
}

WorkbookWriter::WorkbookWriter(lxw_workbook* workbook) : workbook_(workbook) {}

// The moved-from writer is left with a null workbook, so its destructor frees nothing.
WorkbookWriter::WorkbookWriter(WorkbookWriter&& other) noexcept
    : workbook_(std::exchange(other.workbook_, nullptr)),
      sheets_(std::move(other.sheets_)),
      scratch_(std::move(other.scratch_)) {}

WorkbookWriter& WorkbookWriter::operator=(WorkbookWriter&& other) noexcept {
  if (this != &other) {
    // This writer's own unwritten workbook is freed first, so assigning over it does not leak it.
    discard();
    workbook_ = std::exchange(other.workbook_, nullptr);
    sheets_ = std::move(other.sheets_);
    scratch_ = std::move(other.scratch_);
  }
  return *this;
}

WorkbookWriter::~WorkbookWriter() { discard(); }

void WorkbookWriter::discard() {
  if (workbook_ != nullptr) lxw_workbook_free(workbook_);
  workbook_ = nullptr;
  // The sheet pointers belonged to the freed workbook, so they are dropped with it.
  sheets_.clear();
}

Expected<std::size_t, std::string> WorkbookWriter::addSheet(std::string_view name) {
  if (workbook_ == nullptr) return Unexpected(std::string("the workbook is already closed"));
  // The copy supplies the terminating NUL that a string_view need not have.
  scratch_.assign(name);
  lxw_worksheet* sheet = workbook_add_worksheet(workbook_, scratch_.c_str());
  if (sheet == nullptr) return Unexpected("cannot add a sheet named \"" + scratch_ + "\"");
  sheets_.push_back(sheet);
  return sheets_.size() - 1;
}

Expected<void, std::string> WorkbookWriter::writeText(std::size_t sheet, std::uint32_t row,
                                                      std::uint16_t column, std::string_view text) {
  if (workbook_ == nullptr) return Unexpected(std::string("the workbook is already closed"));
  if (sheet >= sheets_.size()) return Unexpected(std::string("no such sheet"));
  scratch_.assign(text);
  lxw_error error = worksheet_write_string(sheets_[sheet], row, column, scratch_.c_str(), nullptr);
  if (error != LXW_NO_ERROR) {
    // Row and column are reported counting from 1, as a spreadsheet shows them; e.g. row 0, column
    // 2 reads "row 1, column 3".
    return Unexpected("cannot write row " + std::to_string(row + 1) + ", column " +
                      std::to_string(column + 1) + ": " + lxw_strerror(error));
  }
  return {};
}

Expected<void, std::string> WorkbookWriter::close() {
  if (workbook_ == nullptr) return Unexpected(std::string("the workbook is already closed"));
  // The pointer is cleared before the result is checked, so the writer is spent even when writing
  // fails.
  lxw_error error = workbook_close(std::exchange(workbook_, nullptr));
  sheets_.clear();
  if (error != LXW_NO_ERROR) return Unexpected(std::string(lxw_strerror(error)));
  return {};
}

}  // namespace ombri::tools
