#include "platform/xlsx/WorksheetReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "platform/xlsx/EscapedText.h"
#include "platform/xlsx/XmlPartParser.h"

namespace platform::xlsx {
namespace {

constexpr std::uint32_t kLastRow = 1'048'576;
constexpr std::uint32_t kLastColumn = 16'384;  // XFD
// A worksheet may hold many empty cells in few bytes each; this bounds the Sheet (16 bytes a
// cell) at 512 MiB whatever the part holds. A full catalogue has about 4 million cells.
constexpr std::size_t kMaxCells = std::size_t{1} << 25;

enum class CellType { sharedString, inlineString, stored };
enum class Collecting { nothing, value, inlineText };
// Element depths inside a worksheet part: an inline string's <t> stands in <is> (kInline) or
// in one of its runs (kRunText).
enum Depth : int {
  kRoot = 1,
  kSheetData = 2,
  kRow = 3,
  kCell = 4,
  kCellChild = 5,
  kInline = 6,
  kRunText = 7
};

std::optional<std::uint64_t> decimal(std::string_view digits, std::size_t maxDigits) {
  if (digits.empty() || digits.size() > maxDigits) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view text) {
  // Nearly every value has nothing to trim.
  if (!text.empty() && !isSpace(text.front()) && !isSpace(text.back())) return text;
  constexpr std::string_view kSpace = " \t\r\n";
  std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// A cell reference like "AB12" read in one pass: how many letters it starts with, and their
// column number (0 when beyond XFD). Nothing unless it is letters then digits.
struct ReferenceColumn {
  std::size_t letters;
  std::uint32_t column;
};

std::optional<ReferenceColumn> referenceColumn(std::string_view reference) {
  std::size_t letters = 0;
  std::uint32_t column = 0;
  for (; letters < reference.size(); ++letters) {
    const char c = reference[letters];
    if (c < 'A' || c > 'Z') break;
    // Past XFD the number no longer matters, only that it is out of range.
    if (column <= kLastColumn) column = column * 26 + static_cast<std::uint32_t>(c - 'A' + 1);
  }
  if (letters == 0 || letters == reference.size()) return std::nullopt;
  for (std::size_t i = letters; i < reference.size(); ++i)
    if (reference[i] < '0' || reference[i] > '9') return std::nullopt;
  if (letters > 3 || column > kLastColumn) column = 0;
  return ReferenceColumn{letters, column};
}

// Bytes the raw cell path takes inside attribute values and cell values.
constexpr std::size_t kLongestRawCell = 128;
constexpr auto kRawAttributeBytes = [] {
  std::array<bool, 256> bytes{};
  for (int c = 0; c < 256; ++c)
    bytes[static_cast<std::size_t>(c)] =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  return bytes;
}();
constexpr auto kRawValueBytes = [] {
  std::array<bool, 256> bytes = kRawAttributeBytes;
  for (unsigned char c : std::string_view(".+-")) bytes[c] = true;
  return bytes;
}();

// The first byte from `p` on that is not an ASCII digit, or `limit`; eight bytes a step, as
// row numbers and shared-string indexes run to five or six digits.
const char* skipDigits(const char* p, const char* limit) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    while (limit - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      // With the top bits cleared no byte carries into the next: adding 0x50 sets a byte's top
      // bit from "0" up, adding 0x46 from ":" up.
      const std::uint64_t low = word & ~kHigh;
      const std::uint64_t fromZero = low + 0x5050505050505050u;
      const std::uint64_t fromColon = low + 0x4646464646464646u;
      const std::uint64_t notDigit = (~(fromZero & ~fromColon) | word) & kHigh;
      if (notDigit != 0) return p + std::countr_zero(notDigit) / 8;
      p += 8;
    }
  }
  while (p < limit && *p >= '0' && *p <= '9') ++p;
  return p;
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Names of one letter, as cells and their values have.
bool isLetter(std::string_view name, char letter) { return name.size() == 1 && name[0] == letter; }

class WorksheetHandler : public XmlHandler {
 public:
  // With a visitor, `sheet` holds only the row being read and each row goes to the visitor
  // once complete.
  WorksheetHandler(Sheet& sheet, const SharedStrings& strings, std::string_view partName,
                   SheetRowVisitor* visitor)
      : sheet_(sheet), strings_(strings), partName_(partName), visitor_(visitor) {}

  // Hands the row being read, if any, to the visitor.
  void flushRow() {
    if (visitor_ == nullptr || sheet_.rows().empty()) return;
    const Sheet::Row& row = sheet_.rows().front();
    visitor_->row(row, sheet_.cells(row));
    sheet_.clear();
  }

  bool startElement(const XmlName& name, std::span<const XmlAttribute> attributes) override {
    int depth = ++depth_;
    if (skipDepth_ != 0) return true;
    if (!isSpreadsheetMl(name.ns)) return skip();
    switch (depth) {
      case kRoot:
        return true;
      case kSheetData:
        return name.local == "sheetData" || skip();
      case kRow:
        return name.local == "row" ? beginRow(attributes) : skip();
      case kCell:
        return name.local == "c" ? beginCell(attributes) : skip();
      case kCellChild:
        return beginCellChild(name.local);
      case kInline:
        return beginInlineChild(name.local);
      case kRunText:
        return beginRunChild(name.local);
      default:
        return skip();
    }
  }

  bool endElement(const XmlName&) override {
    int closing = depth_--;
    if (skipDepth_ != 0) {
      if (closing == skipDepth_) skipDepth_ = 0;
      return true;
    }
    if (collecting_ == Collecting::inlineText) finishInlineText();
    collecting_ = Collecting::nothing;
    if (closing == kInline) inRun_ = false;
    if (closing == kCell) finishCell(value_);
    if (closing == kRow) flushRow();
    return true;
  }

  bool text(std::string_view text) override {
    if (collecting_ == Collecting::value) value_.append(text);
    if (collecting_ == Collecting::inlineText) piece_.append(text);
    return true;
  }

  XlsxError stopReason() const override { return error_; }

  // Nearly every cell a writer produces, such as <c r="B2" s="1" t="s"><v>7</v></c> or
  // <c r="B2" s="1"/>, read straight from its bytes: attributes of one letter holding letters
  // and digits, a value of letters, digits and ".+-". Anything else goes the usual way.
  std::optional<std::size_t> rawElement(std::string_view ns, std::string_view bytes) override {
    if (skipDepth_ != 0 || depth_ != kRow || bytes.size() < 4 || bytes[1] != 'c' ||
        !isSpreadsheetMl(ns))
      return 0;
    const char* const at = bytes.data();
    // A cell longer than this takes the usual way; the bound spares most end checks.
    const char* const limit = at + std::min(bytes.size(), kLongestRawCell);
    const char* p = at + 2;
    std::uint32_t column = previousColumn_ + 1;
    std::optional<std::string_view> type;
    std::uint64_t seen = 0;  // attribute letters met, to leave duplicates to the usual way
    while (p < limit && *p == ' ') {
      if (limit - p < 5 || !isAsciiLetter(p[1]) || p[2] != '=' || p[3] != '"') return 0;
      const std::uint64_t bit = std::uint64_t{1} << (p[1] - 'A');
      if (seen & bit) return 0;
      seen |= bit;
      const char* value = p + 4;
      const char* close = value;
      if (p[1] == 'r') {
        // The column straight from the reference's letters; any other form of reference, and
        // a column beyond XFD, go the usual way.
        std::uint32_t number = 0;
        for (; close < limit && close - value < 3 && *close >= 'A' && *close <= 'Z'; ++close)
          number = number * 26 + static_cast<std::uint32_t>(*close - 'A' + 1);
        const char* digits = close;
        close = skipDigits(close, limit);
        if (digits == value || close == digits || number > kLastColumn) return 0;
        column = number;
      } else {
        while (close < limit && kRawAttributeBytes[static_cast<unsigned char>(*close)]) ++close;
        if (p[1] == 't') type = std::string_view(value, static_cast<std::size_t>(close - value));
      }
      if (close >= limit || *close != '"') return 0;
      p = close + 1;
    }
    if (p >= limit) return 0;
    bool hasValue = false;
    std::string_view text;
    if (*p == '/') {
      if (limit - p < 2 || p[1] != '>') return 0;
      p += 2;
    } else if (*p == '>') {
      ++p;
      if (limit - p >= 4 && p[0] == '<' && p[1] == 'v') {
        if (p[2] == '/' && p[3] == '>') {
          p += 4;
        } else if (p[2] == '>') {
          const char* textBegin = p + 3;
          p = skipDigits(textBegin, limit);
          while (p < limit && kRawValueBytes[static_cast<unsigned char>(*p)]) ++p;
          if (limit - p < 4 || std::memcmp(p, "</v>", 4) != 0) return 0;
          text = std::string_view(textBegin, static_cast<std::size_t>(p - textBegin));
          p += 4;
        } else {
          return 0;
        }
        hasValue = true;
      }
      if (limit - p < 4 || std::memcmp(p, "</c>", 4) != 0) return 0;
      p += 4;
    } else {
      return 0;
    }
    if (!beginCellIn(column, type)) return std::nullopt;
    hasValue_ = hasValue;
    finishCell(text);
    return static_cast<std::size_t>(p - at);
  }

  // A cell such as <c r="B2" t="s"><v>7</v></c> in one call.
  bool compactElement(const XmlCompactElement& element) override {
    bool isCell = skipDepth_ == 0 && depth_ == kRow && isLetter(element.name.local, 'c') &&
                  (!element.child || isLetter(*element.child, 'v')) &&
                  isSpreadsheetMl(element.name.ns);
    if (!isCell) return XmlHandler::compactElement(element);
    if (!beginCell(element.attributes)) return false;
    hasValue_ = element.child.has_value();
    finishCell(element.text);
    return true;
  }

 private:
  bool skip() {
    skipDepth_ = depth_;
    return true;
  }

  bool fail(const std::string& why) {
    error_ = {XlsxErrorKind::invalidContent, "Part " + std::string(partName_) + ": " + why + "."};
    return false;
  }

  bool beginRow(std::span<const XmlAttribute> attributes) {
    std::optional<std::uint64_t> number;
    if (auto reference = attribute(attributes, {}, "r")) number = decimal(*reference, 9);
    std::uint64_t rowNumber = number.value_or(std::uint64_t{previousRow_} + 1);
    if (rowNumber == 0 || rowNumber > kLastRow)
      return fail("row number " + std::to_string(rowNumber) + " is outside 1 to 1048576");
    if (++rowCount_ > kLastRow) return fail("more than 1048576 rows");
    previousRow_ = static_cast<std::uint32_t>(rowNumber);
    previousColumn_ = 0;
    sheet_.beginRow(previousRow_);
    return true;
  }

  bool beginCell(std::span<const XmlAttribute> attributes) {
    std::optional<std::string_view> reference, type;
    // One pass for the two attributes a cell is read by; the first of each name counts.
    for (const XmlAttribute& attribute : attributes) {
      if (attribute.name.local.size() != 1 || !attribute.name.ns.empty()) continue;
      if (attribute.name.local[0] == 'r' && !reference) reference = attribute.value;
      if (attribute.name.local[0] == 't' && !type) type = attribute.value;
    }
    return beginCell(reference, type);
  }

  // A cell with its reference ("r") and type ("t") attributes, when it has them.
  bool beginCell(std::optional<std::string_view> reference, std::optional<std::string_view> type) {
    std::uint32_t column = previousColumn_ + 1;
    if (reference) {
      if (auto parsed = referenceColumn(*reference)) {
        if (parsed->column == 0)
          return fail("cell column " + std::string(reference->substr(0, parsed->letters)) +
                      " is beyond XFD");
        column = parsed->column;
      }
    }
    return beginCellIn(column, type);
  }

  // A cell in `column` (1-based); `type` as its "t" attribute gives it.
  bool beginCellIn(std::uint32_t column, std::optional<std::string_view> type) {
    if (column > kLastColumn) return fail("a row has more than 16384 columns");
    if (++cellCount_ > kMaxCells) return fail("the sheet has more than 33554432 cells");
    previousColumn_ = column;
    cellType_ = !type                  ? CellType::stored
                : isLetter(*type, 's') ? CellType::sharedString
                : *type == "inlineStr" ? CellType::inlineString
                                       : CellType::stored;
    hasValue_ = hasInline_ = inRun_ = false;
    return true;
  }

  bool beginCellChild(std::string_view local) {
    if (local == "v") {
      hasValue_ = true;
      value_.clear();
      collecting_ = Collecting::value;
      return true;
    }
    if (local == "is") {
      hasInline_ = true;
      inline_.clear();
      return true;
    }
    return skip();
  }

  // Inside <is>: its <t>, or a run holding one; phonetic runs and properties are not text.
  bool beginInlineChild(std::string_view local) {
    if (!hasInline_ || collecting_ != Collecting::nothing) return skip();
    if (local == "t") return beginInlineText();
    if (local != "r") return skip();
    inRun_ = true;
    return true;
  }

  // Inside a run: its <t>; its properties are not text.
  bool beginRunChild(std::string_view local) {
    if (!inRun_ || local != "t") return skip();
    return beginInlineText();
  }

  bool beginInlineText() {
    collecting_ = Collecting::inlineText;
    piece_.clear();
    return true;
  }

  // Each <t> is unescaped on its own, then joined to the texts before it.
  void finishInlineText() {
    unescapeSpreadsheetText(piece_);
    inline_.append(piece_);
  }

  // `value` is the text of the cell's <v>, when it has one.
  void finishCell(std::string_view value) {
    std::optional<std::string_view> text;
    switch (cellType_) {
      case CellType::sharedString:
        if (hasValue_)
          if (auto index = decimal(trimmed(value), 19)) text = strings_.text(*index);
        break;
      case CellType::inlineString:
        if (hasInline_) text = sheet_.keep(inline_);
        break;
      case CellType::stored:
        if (hasValue_) text = sheet_.keep(value);
        break;
    }
    sheet_.appendCell(previousColumn_, text);
  }

  Sheet& sheet_;
  const SharedStrings& strings_;
  std::string_view partName_;
  SheetRowVisitor* visitor_;
  XlsxError error_;
  std::string value_;
  std::string inline_;  // an inline string's text so far
  std::string piece_;   // the inline <t> being read
  std::size_t cellCount_ = 0;
  std::uint32_t rowCount_ = 0;
  std::uint32_t previousRow_ = 0;
  std::uint32_t previousColumn_ = 0;
  int depth_ = 0;
  int skipDepth_ = 0;  // depth of the element being skipped, 0 when none
  CellType cellType_ = CellType::stored;
  Collecting collecting_ = Collecting::nothing;
  bool hasValue_ = false;
  bool hasInline_ = false;
  bool inRun_ = false;  // inside a run of an inline string
};

}  // namespace

Expected<Sheet, XlsxError> readWorksheet(const ZipReader& zip, std::string_view partName,
                                         const SharedStrings& strings) {
  Sheet sheet;
  WorksheetHandler handler(sheet, strings, partName, nullptr);
  auto parsed = parseXmlPart(zip, partName, kMaxWorksheetBytes, handler);
  if (!parsed) return Unexpected(parsed.error());
  return sheet;
}

Expected<void, XlsxError> visitWorksheet(const ZipReader& zip, std::string_view partName,
                                         const SharedStrings& strings, SheetRowVisitor& visitor) {
  Sheet row;
  WorksheetHandler handler(row, strings, partName, &visitor);
  auto parsed = parseXmlPart(zip, partName, kMaxWorksheetBytes, handler);
  if (!parsed) return Unexpected(parsed.error());
  handler.flushRow();
  return {};
}

}  // namespace platform::xlsx
