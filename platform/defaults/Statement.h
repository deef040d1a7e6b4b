// One prepared SQLite statement with bound parameters. Internal to the defaults service.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace platform::defaults {

class Statement {
 public:
  explicit Statement(sqlite3_stmt* statement) : statement_(statement) {}
  ~Statement();
  Statement(Statement&& other) noexcept : statement_(other.statement_) {
    other.statement_ = nullptr;
  }
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;

  // Parameters count from 1, as in SQLite. Text and blobs are copied by SQLite.
  bool bindText(int index, std::string_view text);
  bool bindBlob(int index, std::string_view bytes);
  bool bindInteger(int index, std::int64_t integer);
  bool bindReal(int index, double real);

  enum class StepResult { row, done, error };
  StepResult step();

  // Column readers for the current row; columns count from 0.
  std::string columnText(int column) const;
  std::string columnBlob(int column) const;
  std::int64_t columnInteger(int column) const;
  double columnReal(int column) const;
  bool columnIsNull(int column) const;

 private:
  sqlite3_stmt* statement_;
};

}  // namespace platform::defaults
