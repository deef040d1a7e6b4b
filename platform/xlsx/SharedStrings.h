// The workbook's shared-string table: cells of the shared-string type hold an index into it.
// Every entry has a text: a rich-text entry's is the concatenation of its runs' texts.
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

  // Number of entries.
  std::size_t size() const { return ends_.size(); }

  // The text at `index`; nothing for an index outside the table (or an entry too large to keep).
  // The view lives as long as this table.
  std::optional<std::string_view> text(std::uint64_t index) const {
    // Inline: a worksheet asks this once for nearly every cell.
    if (index >= ends_.size()) return std::nullopt;
    const std::uint32_t end = ends_[index];
    if (end & kNoTextBit) return std::nullopt;
    const std::uint32_t begin = index == 0 ? 0 : ends_[index - 1] & ~kNoTextBit;
    return std::string_view(characters_.data() + begin, end - begin);
  }

  // Room for `characters` bytes of text, so the table grows without copying; used by the reader,
  // which knows the text to be shorter than the part it comes from.
  void reserve(std::size_t characters) { characters_.reserve(characters); }
  // Room for `entries` entries; used by the reader when the table states its size.
  void reserveEntries(std::size_t entries) { ends_.reserve(entries); }
  // Appends one entry; used by the reader while it parses the table.
  void append(std::string_view text);

 private:
  // Each entry stores the end of its text in characters_; an entry without text stores the end
  // of the entry before it with this bit set, so every entry finds its start in constant time.
  static constexpr std::uint32_t kNoTextBit = 0x8000'0000u;

  std::string characters_;           // every text, back to back
  std::vector<std::uint32_t> ends_;  // per entry: end offset in characters_, top bit for no text
};

}  // namespace platform::xlsx
