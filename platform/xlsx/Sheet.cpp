/*
 * Stores a sheet's rows and cells in flat vectors and copies kept texts into blocks of 256 KiB
 * that never move. beginRow opens a row whose cells start at the current end of cells_, and
 * appendCell grows that row's count. keep packs texts into the current block. clear drops every
 * block but the current one so that it can be reused. columnNumber and columnLetters convert
 * between letter references and column numbers, with A as 1 and no zero digit.
 */
#include "platform/xlsx/Sheet.h"

#include <algorithm>
#include <cstring>

namespace platform::xlsx {
namespace {
constexpr std::size_t kTextBlockBytes = 256 * 1024;
constexpr std::uint32_t kLastColumn = 16384;  // XFD
}  // namespace

static_assert(sizeof(Sheet::Cell) == 16, "a catalogue holds millions of cells");

std::string Sheet::Cell::columnLetters() const { return xlsx::columnLetters(column_); }

std::span<const Sheet::Cell> Sheet::cells(const Row& row) const {
  return std::span<const Cell>(cells_).subspan(row.firstCell, row.cellCount);
}

void Sheet::beginRow(std::uint32_t number) {
  rows_.push_back(Row{number, static_cast<std::uint32_t>(cells_.size()), 0});
}

std::string_view Sheet::keep(std::string_view text) {
  if (text.empty()) return std::string_view("", 0);
  if (text.size() > textBlockFree_) {
    // A large text gets a block of its own, so the current block's free tail is not wasted.
    std::size_t size = std::max(text.size(), kTextBlockBytes);
    textBlocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    char* block = textBlocks_.back().get();
    // Only a text longer than a block gets a block of its own, and the current block stays in use.
    // A shorter text that does not fit starts a new current block and leaves the old block's tail
    // unused.
    if (size > kTextBlockBytes) {
      std::memcpy(block, text.data(), text.size());
      return std::string_view(block, text.size());
    }
    textBlockStart_ = textBlockNext_ = block;
    textBlockFree_ = size;
  }
  char* target = textBlockNext_;
  std::memcpy(target, text.data(), text.size());
  textBlockNext_ += text.size();
  textBlockFree_ -= text.size();
  return std::string_view(target, text.size());
}

void Sheet::clear() {
  rows_.clear();
  cells_.clear();
  // Only the current block survives, and later keep() calls overwrite its earlier texts.
  std::erase_if(textBlocks_, [this](const auto& block) { return block.get() != textBlockStart_; });
  textBlockNext_ = textBlockStart_;
  textBlockFree_ = textBlockStart_ == nullptr ? 0 : kTextBlockBytes;
}

std::uint32_t columnNumber(std::string_view letters) {
  if (letters.empty() || letters.size() > 3) return 0;
  std::uint32_t number = 0;
  for (char letter : letters) {
    if (letter < 'A' || letter > 'Z') return 0;
    // "AB" gives 1*26+2 = 28, and "XFD" gives 24*676+6*26+4 = 16384, the last column allowed.
    number = number * 26 + static_cast<std::uint32_t>(letter - 'A' + 1);
  }
  return number <= kLastColumn ? number : 0;
}

std::string columnLetters(std::uint32_t column) {
  std::string letters;
  while (column > 0) {
    // Subtracting 1 first makes the letters 1-based. For 28, (27%26)=1 gives 'B' and 27/26=1
    // leaves one more step, whose 0 gives 'A', so the result is "AB".
    std::uint32_t digit = (column - 1) % 26;
    letters.insert(letters.begin(), static_cast<char>('A' + digit));
    column = (column - 1) / 26;
  }
  return letters;
}

}  // namespace platform::xlsx
