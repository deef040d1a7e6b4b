// The workbook's shared-string table: cells of the shared-string type hold an index into it.
// A plain string (one <t>) has text; a rich-text string (<r> runs) has none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::xlsx {

class SharedStrings {
 public:
  SharedStrings() = default;

  // Number of entries, plain and rich alike.
  std::size_t size() const { return ends_.size(); }

  // The plain text at `index`; nothing for a rich-text entry or an index outside the table.
  // The view lives as long as this table.
  std::optional<std::string_view> text(std::uint64_t index) const;

  // Appends one entry; used by the reader while it parses the table.
  void appendPlain(std::string_view text);
  void appendRich();

 private:
  std::string characters_;           // every plain text, back to back
  std::vector<std::uint32_t> ends_;  // per entry: end offset in characters_, top bit for rich
};

}  // namespace platform::xlsx
