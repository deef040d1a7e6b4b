/*
 * Wraps one prepared sqlite3_stmt, which the Statement owns and finalizes when it is destroyed.
 * Values are bound by one-based parameter index and copied by SQLite (SQLITE_TRANSIENT), so the
 * caller's text may end right after the call. step runs the statement, and the column readers then
 * read the current row by zero-based column.
 */
#include "platform/defaults/Statement.h"

#include <sqlite3.h>

namespace platform::defaults {

Statement::~Statement() { sqlite3_finalize(statement_); }

bool Statement::bindText(int index, std::string_view text) {
  return sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                             SQLITE_UTF8) == SQLITE_OK;
}

bool Statement::bindBlob(int index, std::string_view bytes) {
  // A zero-length blob still has to be a blob, not NULL: SQLite binds NULL for a null pointer.
  static const char kEmpty = 0;
  const char* data = bytes.empty() ? &kEmpty : bytes.data();
  return sqlite3_bind_blob64(statement_, index, data, bytes.size(), SQLITE_TRANSIENT) == SQLITE_OK;
}

bool Statement::bindInteger(int index, std::int64_t integer) {
  return sqlite3_bind_int64(statement_, index, integer) == SQLITE_OK;
}

bool Statement::bindReal(int index, double real) {
  return sqlite3_bind_double(statement_, index, real) == SQLITE_OK;
}

Statement::StepResult Statement::step() {
  switch (sqlite3_step(statement_)) {
    case SQLITE_ROW:
      return StepResult::row;
    case SQLITE_DONE:
      return StepResult::done;
    default:
      // Busy, constraint and every other failure all become error; the caller gets the message
      // from the connection.
      return StepResult::error;
  }
}

std::string Statement::columnText(int column) const {
  const unsigned char* text = sqlite3_column_text(statement_, column);
  // The size is taken after the pointer, as SQLite requires, because fetching the text may convert
  // the value and change its length.
  int size = sqlite3_column_bytes(statement_, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
              : std::string();
}

std::string Statement::columnBlob(int column) const {
  const void* blob = sqlite3_column_blob(statement_, column);
  int size = sqlite3_column_bytes(statement_, column);
  // A NULL column or a zero-length blob, for which SQLite gives a null pointer, reads as an empty
  // string.
  return blob ? std::string(static_cast<const char*>(blob), static_cast<std::size_t>(size))
              : std::string();
}

std::int64_t Statement::columnInteger(int column) const {
  return sqlite3_column_int64(statement_, column);
}

double Statement::columnReal(int column) const { return sqlite3_column_double(statement_, column); }

bool Statement::columnIsNull(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

}  // namespace platform::defaults
