/*
 * Keeps a recipe's column texts back to back in one string, with a running end offset per column
 * and a presence bit per column, so column i spans from the end of column i-1 (0 for the first) to
 * its own end. The constructor fills the string in one pass. set and erase go through replaceAt,
 * which splices the string and then shifts that column's end and every later end by the change in
 * size. An absent column always spans zero bytes, so no lookup ever has to skip over it.
 */
#include "core/RecipeCells.h"

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

namespace ombri {
namespace {

// The shift needs the column index to be below 64, the width of present_.
std::uint64_t bitOf(ExcelHeader header) { return std::uint64_t{1} << indexOf(header); }

void combine(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace

RecipeCells::RecipeCells(const ColumnTexts& texts) {
  std::size_t total = 0;
  for (const auto& text : texts) total += text ? text->size() : 0;
  assert(total <= UINT32_MAX);
  // Sized once and filled by plain copies: a catalogue builds 100,000 of these.
  texts_.resize(total);
  char* out = texts_.data();
  std::uint32_t end = 0;
  for (std::size_t index = 0; index < kExcelHeaderCount; ++index) {
    if (texts[index]) {
      const std::string_view text = *texts[index];
      // An empty view may carry a null pointer, and memcpy must not be given one even for zero
      // bytes.
      if (!text.empty()) std::memcpy(out + end, text.data(), text.size());
      end += static_cast<std::uint32_t>(text.size());
      present_ |= std::uint64_t{1} << index;
    }
    // Every column gets an end, present or not: the texts "ab", absent and "c" give "abc" with
    // ends 2, 2, 3, and the absent column spans nothing.
    ends_[index] = end;
  }
}

std::optional<std::string_view> RecipeCells::value(ExcelHeader header) const {
  if (!contains(header)) return std::nullopt;
  return textAt(indexOf(header));
}

bool RecipeCells::contains(ExcelHeader header) const { return (present_ & bitOf(header)) != 0; }

void RecipeCells::set(ExcelHeader header, std::string_view text) {
  // A view into texts_ would be read while replace rewrites or reallocates that same buffer, so
  // the text is copied out first and set again from the copy.
  const bool viewsOwnText = !texts_.empty() && text.data() >= texts_.data() &&
                            text.data() < texts_.data() + texts_.size();
  if (viewsOwnText) {
    const std::string copy(text);
    set(header, copy);
    return;
  }
  replaceAt(indexOf(header), text);
  present_ |= bitOf(header);
}

void RecipeCells::erase(ExcelHeader header) {
  if (!contains(header)) return;
  replaceAt(indexOf(header), {});
  present_ &= ~bitOf(header);
}

void RecipeCells::clear() {
  texts_.clear();
  ends_.fill(0);
  present_ = 0;
}

std::size_t RecipeCells::size() const { return static_cast<std::size_t>(std::popcount(present_)); }

std::size_t RecipeCells::hash() const {
  std::size_t seed = std::hash<std::string>{}(texts_);
  combine(seed, std::hash<std::uint64_t>{}(present_));
  for (std::uint32_t end : ends_) combine(seed, end);
  return seed;
}

std::string_view RecipeCells::textAt(std::size_t index) const {
  const std::size_t begin = beginOf(index);
  return std::string_view(texts_).substr(begin, ends_[index] - begin);
}

void RecipeCells::replaceAt(std::size_t index, std::string_view text) {
  const std::size_t begin = beginOf(index);
  const std::size_t oldSize = ends_[index] - begin;
  // Offsets are 32-bit: one recipe's cells stay far below 4 GiB (the reader caps part sizes).
  assert(texts_.size() - oldSize + text.size() <= UINT32_MAX);
  texts_.replace(begin, oldSize, text);
  const auto newEnd = static_cast<std::uint32_t>(begin + text.size());
  // The delta is signed so that shrinking works: replacing "abc" with "x" gives a delta of -2,
  // which lowers this end and every later end by 2.
  const std::int64_t delta = static_cast<std::int64_t>(newEnd) - ends_[index];
  for (std::size_t later = index; later < kExcelHeaderCount; ++later) {
    ends_[later] = static_cast<std::uint32_t>(ends_[later] + delta);
  }
}

}  // namespace ombri
