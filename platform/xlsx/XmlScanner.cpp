/*
 * Checks one XML part for UTF-8 and turns its tokens into calls on an XmlHandler. Input comes
 * either in chunks, through prepare() then scan() for each chunk, or whole, through scanWhole().
 * Both feed scanRange(), which reads one token at a time through scanText() or scanMarkup() and
 * keeps any token that is cut off for the next round. Start tags take either the one-pass
 * compactElement() route or the general startTag()/endTag() path. The general path keeps the
 * open-element stack (open_, with qnames packed in names_) and the namespace scopes (bindings_,
 * defaultNamespace_). Every failure stores error_ and returns Step::failed or nullptr, and
 * finish() checks that the part ended cleanly.
 */
#include "platform/xlsx/XmlScanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/xlsx/EscapedText.h"
#include "platform/xlsx/Utf8Check.h"
#include "platform/xlsx/XmlPartParser.h"

namespace platform::xlsx {
namespace {

// lookup() returns this for the prefix "xml", which needs no declaration.
constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
// One token (a tag, a comment) may not grow beyond this while it waits for its end.
constexpr std::size_t kMaxTokenBytes = 8u << 20;

// Only these four bytes count as XML white space.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Bytes that end a name; every other byte (UTF-8 sequences included) may be part of one.
constexpr auto kNameStops = [] {
  // Zero-initialised, so only the listed bytes are stops; bytes 0x80 to 0xFF stay name bytes, so
  // UTF-8 names pass.
  std::array<bool, 256> stops{};
  for (unsigned char c : std::string_view(" \t\n\r<>/=\"'&?!")) stops[c] = true;
  return stops;
}();

bool isNameChar(char c) { return !kNameStops[static_cast<unsigned char>(c)]; }

// Bytes that make a text or attribute value take the slow, decoding path.
constexpr std::array<bool, 256> byteTable(std::string_view bytes) {
  std::array<bool, 256> table{};
  for (unsigned char c : bytes) table[c] = true;
  return table;
}
// Text needs decoding for references and carriage returns; "<" never reaches it because scanText
// stops there.
constexpr auto kTextSpecials = byteTable("&\r");
// CDATA content has no references, so only line ends need normalising.
constexpr auto kCdataSpecials = byteTable("\r");
// Attribute values also turn newline and tab into a space, and a "<" in them is an error, so these
// too force the decoding path.
constexpr auto kAttributeSpecials = byteTable("&<\r\n\t");

bool containsAny(std::string_view text, const std::array<bool, 256>& table) {
  for (char c : text)
    if (table[static_cast<unsigned char>(c)]) return true;
  return false;
}

// "xmlns" declares the default namespace and "xmlns:p" a prefix; "xmlnsx" is an ordinary
// attribute. The qname[0] test rejects most names before starts_with runs.
bool isNamespaceDeclaration(std::string_view qname) {
  return qname.size() >= 5 && qname[0] == 'x' && qname.starts_with("xmlns") &&
         (qname.size() == 5 || qname[5] == ':');
}

// A name may not start with a digit, "-", "." or ":", though these may follow.
bool isNameStart(char c) {
  return isNameChar(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.' && c != ':';
}

// The bytes isNameStart() accepts, for the compact path.
constexpr auto kNameStarts = [] {
  // Mirrors isNameStart() for each byte value, so the compact path needs only one table lookup.
  std::array<bool, 256> starts{};
  for (int c = 0; c < 256; ++c) {
    const bool stop = kNameStops[static_cast<std::size_t>(c)];
    starts[static_cast<std::size_t>(c)] =
        !stop && !(c >= '0' && c <= '9') && c != '-' && c != '.' && c != ':';
  }
  return starts;
}();

// Rejects most C0 controls, the surrogate range and U+FFFE/U+FFFF, which XML forbids even through
// a reference.
bool isXmlChar(std::uint32_t code) {
  return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
         (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// A character reference's code point ("#65", "#x41"), or nothing when invalid.
std::optional<std::uint32_t> characterReference(std::string_view body) {
  // `body` still holds the "#", so "#x41" puts "x" at index 1 and the digits start at 2.
  bool hex = body.size() > 1 && body[1] == 'x';
  std::string_view digits = body.substr(hex ? 2 : 1);
  // Eight digits at most keeps `code` inside 32 bits: eight hex digits reach 0xFFFFFFFF, and eight
  // decimal digits reach 99999999.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t code = 0;
  for (char c : digits) {
    int digit = c >= '0' && c <= '9'          ? c - '0'
                : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                              : -1;
    if (digit < 0) return std::nullopt;
    // For "#x41": 4, then 4 * 16 + 1 = 65, which is "A".
    code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
  }
  if (!isXmlChar(code)) return std::nullopt;
  return code;
}

// Whether `at` starts the end tag </name>, with nothing between the name and ">".
bool isPlainEndTag(const char* at, const char* end, std::string_view name) {
  // For name "v", the tag "</v>" is 4 bytes; a space before ">" leaves no match, and the general
  // path takes it.
  std::size_t size = name.size() + 3;
  if (static_cast<std::size_t>(end - at) < size || at[0] != '<' || at[1] != '/' ||
      at[size - 1] != '>')
    return false;
  // Names here are short (c, v, t); a loop beats a call to memcmp.
  for (std::size_t i = 0; i < name.size(); ++i)
    if (at[2 + i] != name[i]) return false;
  return true;
}

// Text up to the next "<" that needs no decoding; nothing when it does or has no end in sight.
// Cell texts and attribute values are mostly a few bytes long: one inline pass to the first byte
// that `stops` marks beats a call to memchr followed by a second pass for special bytes.
const char* firstStop(const char* at, const char* end, const std::array<bool, 256>& stops) {
  // Returns `end` when no stop byte appears in the range.
  auto stopAt = [&stops](const char* byte) { return stops[static_cast<unsigned char>(*byte)]; };
  // Four bytes a round where four remain, to spare the bound check on each.
  for (; end - at >= 4; at += 4) {
    if (stopAt(at)) return at;
    if (stopAt(at + 1)) return at + 1;
    if (stopAt(at + 2)) return at + 2;
    if (stopAt(at + 3)) return at + 3;
  }
  while (at < end && !stopAt(at)) ++at;
  return at;
}

constexpr auto kPlainTextStops = byteTable("<&\r");
constexpr auto kUnprefixedNameStops = byteTable(" \t\n\r<>/=\"'&?!:");
constexpr auto kDoubleQuotedStops = byteTable("\"&<\r\n\t");
constexpr auto kSingleQuotedStops = byteTable("'&<\r\n\t");

// The first byte of text that stops plain text: "<", "&" or a carriage return. Texts run long
// in shared strings, so sixteen bytes a step where SSE2 is there.
const char* plainTextStop(const char* at, const char* end) {
#if defined(__SSE2__)
  // Each compare sets 0xFF in the lanes that hold the byte, and movemask packs the lanes into
  // bits, so the lowest set bit is the first stop. A mask of 0b1000 gives at + 3.
  const __m128i lessThan = _mm_set1_epi8('<');
  const __m128i ampersand = _mm_set1_epi8('&');
  const __m128i carriageReturn = _mm_set1_epi8('\r');
  for (; end - at >= 16; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i stops = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, lessThan), _mm_cmpeq_epi8(bytes, ampersand)),
        _mm_cmpeq_epi8(bytes, carriageReturn));
    if (const int mask = _mm_movemask_epi8(stops); mask != 0)
      return at + std::countr_zero(static_cast<unsigned>(mask));
  }
#endif
  // The tail under sixteen bytes, or the whole range without SSE2.
  return firstStop(at, end, kPlainTextStops);
}

// Succeeds only when the text reaches a "<"; an "&", a carriage return or the end of the bytes
// makes the compact shape fail.
bool plainText(const char*& at, const char* end, std::string_view& text) {
  const char* stop = plainTextStop(at, end);
  if (stop == end || *stop != '<') return false;
  text = std::string_view(at, static_cast<std::size_t>(stop - at));
  at = stop;
  return true;
}

// Lets "</a >" close <a>.
std::string_view trimmedRight(std::string_view text) {
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

// Keeps a reference to the handler, which must outlive the scanner.
XmlScanner::XmlScanner(XmlHandler& handler, std::string_view partName)
    : handler_(handler), partName_(partName) {}

// The caller writes up to `size` bytes at the returned pointer and then passes how many it wrote
// to scan(). The buffer only grows, and a later call may move it.
char* XmlScanner::prepare(std::size_t size) {
  if (buffer_.size() < filled_ + size) buffer_.resize(filled_ + size);
  return buffer_.data() + filled_;
}

// checked_ marks how far the buffer has been found to be valid UTF-8; only that much is scanned.
std::optional<XlsxError> XmlScanner::scan(std::size_t size, bool last) {
  filled_ += size;
  std::size_t checked = 0;
  Utf8Check check =
      checkXmlUtf8(std::string_view(buffer_.data() + checked_, filled_ - checked_), checked);
  checked_ += checked;
  // A sequence cut short is an error only in the last chunk.
  if (check == Utf8Check::invalid || (check == Utf8Check::truncated && last))
    return notUtf8(offset_ + checked_);
  // A character cut short at the end of the bytes so far waits for the next chunk.
  const char* at = scanRange(buffer_.data(), buffer_.data() + checked_, last);
  // error_ holds the malformed-XML or handler-stop reason.
  if (at == nullptr) return error_;
  if (last) return finish(at, buffer_.data() + checked_);
  // The unfinished token moves to the front of the buffer. offset_ counts the bytes dropped so
  // far, so error positions stay absolute.
  std::size_t consumed = static_cast<std::size_t>(at - buffer_.data());
  std::memmove(buffer_.data(), at, filled_ - consumed);
  filled_ -= consumed;
  checked_ -= consumed;
  offset_ += consumed;
  // Whatever is still held is one unfinished token, so its size is checked against the cap.
  if (filled_ > kMaxTokenBytes) return tokenTooLong();
  return std::nullopt;
}

// kMaxTokenBytes >> 20 gives the cap in MiB, so 8 for 8 << 20.
XlsxError XmlScanner::tokenTooLong() const {
  return XlsxError{XlsxErrorKind::malformedXml, "Part " + partName_ +
                                                    " holds a single XML token longer than " +
                                                    std::to_string(kMaxTokenBytes >> 20) + " MiB."};
}

// Scans a part that is all in memory with no copying. Every kReportBytes of progress it calls
// `consumed`, when one is given, with the absolute offset reached.
std::optional<XlsxError> XmlScanner::scanWhole(std::string_view part,
                                               const std::function<void(std::size_t)>& consumed) {
  // The UTF-8 check runs one block ahead of the scan, so that each byte comes from memory once
  // and is still in the cache when the scan reads it.
  constexpr std::size_t kBlockBytes = 64 * 1024;
  // Progress is reported about every 4 MiB and not on every block.
  constexpr std::size_t kReportBytes = 4u << 20;
  const char* const begin = part.data();
  const char* const end = begin + part.size();
  const char* at = begin;
  const char* checkedEnd = begin;
  const char* reported = begin;
  // The first check covers 64 KiB; the size grows only while a token spans a whole block.
  std::size_t block = kBlockBytes;
  for (;;) {
    const char* const from = checkedEnd;
    // The last block may be shorter than `block`.
    const auto ahead = std::min<std::size_t>(block, static_cast<std::size_t>(end - from));
    std::size_t checked = 0;
    const Utf8Check check = checkXmlUtf8(std::string_view(from, ahead), checked);
    checkedEnd = from + checked;
    // A character cut short by the block's end is checked whole with the next block.
    if (check == Utf8Check::invalid || (check == Utf8Check::truncated && from + ahead == end))
      return notUtf8(static_cast<std::size_t>(checkedEnd - begin));
    const bool last = checkedEnd == end;
    // scanRange sets base_ to `at`, so offset_ must hold the bytes before `at` for fail() to give
    // absolute positions.
    offset_ = static_cast<std::size_t>(at - begin);
    const char* stop = scanRange(at, checkedEnd, last);
    if (stop == nullptr) return error_;
    if (last) return finish(stop, end);
    // A token longer than a block is checked further ahead at once, so that it is not scanned
    // again for every block.
    block = stop == at ? block * 2 : kBlockBytes;
    if (static_cast<std::size_t>(checkedEnd - stop) > kMaxTokenBytes) return tokenTooLong();
    at = stop;
    // With no callback, `reported` never moves and the test costs one branch a round.
    if (consumed && static_cast<std::size_t>(at - reported) >= kReportBytes) {
      consumed(static_cast<std::size_t>(at - begin));
      reported = at;
    }
  }
}

// `offset` is the first byte that failed the check, counted from the part's start.
XlsxError XmlScanner::notUtf8(std::size_t offset) const {
  return XlsxError{XlsxErrorKind::malformedXml,
                   "Part " + partName_ + " is not well-formed XML (near byte " +
                       std::to_string(offset) +
                       "): bytes that are not UTF-8 or a character XML does not allow."};
}

// Scans the tokens that are complete in [begin, end); returns where the scan stopped, or
// nullptr when the part is malformed or the handler stopped.
const char* XmlScanner::scanRange(const char* begin, const char* end, bool last) {
  // fail() measures error positions from base_.
  base_ = begin;
  const char* at = begin;
  // A byte order mark must be judged on its first three bytes, so a shorter first chunk waits
  // unless no more will come.
  if (!started_) {
    if (end - begin < 3 && !last) return at;
    if (end - begin >= 3 && std::memcmp(at, "\xEF\xBB\xBF", 3) == 0) at += 3;
    started_ = true;
  }
  while (at < end) {
    // token_ marks the current token's start for error positions.
    token_ = at;
    std::size_t used = 0;
    Step step = *at == '<' ? scanMarkup(at, end, last, used) : scanText(at, end, last, used);
    if (step == Step::failed) return nullptr;
    if (step == Step::needMore) break;
    // Text is passed on however long it is; only markup counts toward the cap here.
    if (used > kMaxTokenBytes && *at == '<') return error_ = tokenTooLong(), nullptr;
    at += used;
  }
  token_ = at;
  return at;
}

// `at` short of `end` means an unfinished token remains; otherwise every element must be closed
// and one root must have been seen.
std::optional<XlsxError> XmlScanner::finish(const char* at, const char* end) {
  if (at != end) return fail("the part ends inside a tag"), error_;
  if (!open_.empty())
    return fail("the part ends before element <" +
                names_.substr(open_.back().nameBegin, open_.back().nameSize) + "> is closed"),
           error_;
  if (!rootSeen_) return fail("the part has no root element"), error_;
  return std::nullopt;
}

// `near` is the byte where the failing token starts; for example, offset_ 1000 with the token 20
// bytes past base_ gives 1020.
XmlScanner::Step XmlScanner::fail(std::string why) {
  std::size_t near = offset_ + static_cast<std::size_t>(token_ - base_);
  error_ = XlsxError{XlsxErrorKind::malformedXml, "Part " + partName_ +
                                                      " is not well-formed XML (near byte " +
                                                      std::to_string(near) + "): " + why + "."};
  return Step::failed;
}

// The handler supplies its own reason, so no "not well-formed" text is added.
XmlScanner::Step XmlScanner::stopByHandler() {
  error_ = handler_.stopReason();
  return Step::failed;
}

// Text runs to the next "<", or to the end of what is checked so far.
XmlScanner::Step XmlScanner::scanText(const char* at, const char* end, bool last,
                                      std::size_t& used) {
  const char* stop =
      static_cast<const char*>(std::memchr(at, '<', static_cast<std::size_t>(end - at)));
  // Text that reaches the end in the last round is complete; finish() then checks the open
  // elements.
  bool complete = stop != nullptr || last;
  if (stop == nullptr) stop = end;
  std::string_view raw(at, static_cast<std::size_t>(stop - at));
  if (!complete) {
    // Hold back a reference or a carriage return that the next chunk may complete.
    std::size_t ampersand = raw.rfind('&');
    // For a chunk ending in "x &am", the text "x " goes now and "&am" waits; a held-back "\r"
    // keeps a following "\n" in the same piece, so "\r\n" gives one newline.
    if (ampersand != std::string_view::npos && raw.find(';', ampersand) == std::string_view::npos)
      raw = raw.substr(0, ampersand);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    // Nothing could be emitted yet, so scanRange keeps the bytes for the next round.
    if (raw.empty()) return Step::needMore;
  }
  used = raw.size();
  // Before or after the root only white space may stand, and it reaches no handler.
  if (open_.empty()) {
    for (char c : raw)
      if (!isSpace(c)) return fail("text outside the root element");
    return Step::advanced;
  }
  return emitText(raw, false) ? Step::advanced : Step::failed;
}

// Text with nothing to decode goes to the handler as a view of the input; otherwise it is rebuilt
// in text_, which the handler sees until the next call.
bool XmlScanner::emitText(std::string_view raw, bool cdata) {
  if (!containsAny(raw, cdata ? kCdataSpecials : kTextSpecials)) {
    if (!handler_.text(raw)) return stopByHandler(), false;
    return true;
  }
  text_.clear();
  if (cdata) {
    // "\r\n" drops the "\r" and keeps the "\n"; a lone "\r" becomes "\n". So "a\r\nb\rc" gives
    // "a\nb\nc".
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '\r')
        text_ += raw[i];
      else if (i + 1 >= raw.size() || raw[i + 1] != '\n')
        text_ += '\n';
    }
  } else if (!decode(raw, text_, false)) {
    return false;
  }
  if (!handler_.text(text_)) return stopByHandler(), false;
  return true;
}

// Decodes references and normalises line ends (and, in attribute values, white space) the way
// an XML processor must.
bool XmlScanner::decode(std::string_view raw, std::string& out, bool attribute) {
  // Appends to `out` and does not clear it; callers clear it first.
  for (std::size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '\r') {
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
      out += attribute ? ' ' : '\n';
    } else if (attribute && (c == '\n' || c == '\t')) {
      out += ' ';
    } else if (c == '<') {
      return fail("\"<\" inside an attribute value"), false;
    } else if (c != '&') {
      out += c;
    } else {
      // Twelve bytes from "&" to ";" fit the longest valid reference, "&#x0010FFFF;", and keep a
      // stray "&" from searching far.
      std::size_t semicolon = raw.find(';', i);
      if (semicolon == std::string_view::npos || semicolon - i > 12)
        return fail("an \"&\" that starts no reference"), false;
      std::string_view name = raw.substr(i + 1, semicolon - i - 1);
      i = semicolon;
      if (name == "lt")
        out += '<';
      else if (name == "gt")
        out += '>';
      else if (name == "amp")
        out += '&';
      else if (name == "quot")
        out += '"';
      else if (name == "apos")
        out += '\'';
      else if (!name.empty() && name[0] == '#') {
        auto code = characterReference(name);
        if (!code) return fail("an invalid character reference &" + std::string(name) + ";"), false;
        appendUtf8(out, *code);
      } else {
        return fail("the undefined entity &" + std::string(name) + ";"), false;
      }
    }
  }
  return true;
}

// `used` is set only when the step advances.
XmlScanner::Step XmlScanner::scanMarkup(const char* at, const char* end, bool last,
                                        std::size_t& used) {
  // A "<" is the last byte so far; two bytes are needed to tell the kind of markup.
  if (end - at < 2) return last ? fail("a lone \"<\"") : Step::needMore;
  if (at[1] == '!' || at[1] == '?') return special(at, end, last, used);
  // Only start tags can take the compact route; nullopt from it falls through to the general path
  // below.
  if (at[1] != '/')
    if (auto step = compactElement(at, end, used)) return *step;
  // Find the closing ">" outside quoted attribute values.
  const char* cursor = at + 1;
  // A ">" inside a quoted value does not end the tag.
  while (cursor < end) {
    char c = *cursor;
    if (c == '>') break;
    if (c == '"' || c == '\'') {
      const char* quote = static_cast<const char*>(
          std::memchr(cursor + 1, c, static_cast<std::size_t>(end - cursor - 1)));
      if (quote == nullptr) {
        cursor = end;
        break;
      }
      cursor = quote;
    } else if (c == '<') {
      return fail("a \"<\" inside a tag");
    }
    ++cursor;
  }
  // An unterminated quote or a missing ">" waits for more bytes unless this is the last round.
  if (cursor >= end) return last ? fail("the part ends inside a tag") : Step::needMore;
  used = static_cast<std::size_t>(cursor - at) + 1;
  std::string_view tag(at + 1, static_cast<std::size_t>(cursor - at) - 1);
  // The tag's text excludes "<" and ">", so a leading "/" marks an end tag.
  return tag.starts_with('/') ? endTag(tag.substr(1)) : startTag(tag);
}

// Comments, CDATA sections, processing instructions and the XML declaration; a document type
// declaration is refused, which rules out entity expansion of every kind.
XmlScanner::Step XmlScanner::special(const char* at, const char* end, bool last,
                                     std::size_t& used) {
  // `rest` runs to the end of the checked bytes; each opener is searched from its own end so that
  // "<?>" cannot close itself.
  std::string_view rest(at, static_cast<std::size_t>(end - at));
  // Shadows the member finish(). It sets `used` past the closer and leaves `bodyEnd` at the
  // closer's start.
  auto finish = [&](std::string_view opener, std::string_view closer, std::size_t& bodyEnd) {
    bodyEnd = rest.find(closer, opener.size());
    if (bodyEnd == std::string_view::npos)
      return last ? fail("an unterminated " + std::string(opener)) : Step::needMore;
    used = bodyEnd + closer.size();
    return Step::advanced;
  };
  std::size_t bodyEnd = 0;
  // Nine bytes cover "<![CDATA[" and "<!DOCTYPE", the longest openers, so a short chunk is not
  // judged too early.
  if (rest.size() < 9 && !last) return Step::needMore;
  if (rest.starts_with("<!--")) return finish("<!--", "-->", bodyEnd);
  if (rest.starts_with("<?")) {
    Step step = finish("<?", "?>", bodyEnd);
    if (step != Step::advanced) return step;
    std::string_view target = rest.substr(2, bodyEnd - 2);
    target = target.substr(0, target.find_first_of(" \t\r\n"));
    // The target "xml" matches in any case, through the 0x20 case bit, and must come first; only a
    // byte order mark may stand before it.
    bool declaration = target.size() == 3 && (target[0] | 0x20) == 'x' &&
                       (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l';
    if (declaration && (rootSeen_ || offset_ + static_cast<std::size_t>(at - base_) > 3))
      return fail("an XML declaration after the start");
    return Step::advanced;
  }
  if (rest.starts_with("<![CDATA[")) {
    // Checked before the closer is found, so misplaced CDATA fails without waiting for its end.
    if (open_.empty()) return fail("a CDATA section outside the root element");
    Step step = finish("<![CDATA[", "]]>", bodyEnd);
    if (step != Step::advanced) return step;
    return emitText(rest.substr(9, bodyEnd - 9), true) ? Step::advanced : Step::failed;
  }
  // The declaration is refused before it is read at all, so no part of it reaches any handler.
  if (rest.starts_with("<!DOCTYPE"))
    return error_ = XlsxError{XlsxErrorKind::malformedXml,
                              "Part " + partName_ +
                                  " has a document type declaration, which is not accepted."},
           Step::failed;
  // Any other "<!" form.
  return fail("an unknown declaration");
}

// The shape of nearly every element in a worksheet, <c r="A2" t="s"><v>12</v></c>, taken in one
// pass: an element whose content is nothing, plain text, or one child holding nothing or plain
// text; unprefixed names; at most eight attributes each, which declare no namespace and need no
// decoding; no white space the general path would have to judge. What this accepts is
// well-formed by construction; anything else (nothing when the shape does not fit) goes the
// general way.
std::optional<XmlScanner::Step> XmlScanner::compactElement(const char* at, const char* end,
                                                           std::size_t& used) {
  // The element and its child each take a level, so two must be free. The root, with nothing open
  // yet, always takes the general path.
  if (open_.empty() || open_.size() + 2 > static_cast<std::size_t>(kMaxXmlDepth))
    return std::nullopt;
  // The handler may take the element's bytes itself: nullopt stops the parse, a nonzero count is
  // the number of bytes it used, and zero declines.
  const auto taken = handler_.rawElement(defaultNamespace_,
                                         std::string_view(at, static_cast<std::size_t>(end - at)));
  if (!taken) return stopByHandler();
  if (*taken != 0) {
    used = *taken;
    return Step::advanced;
  }
  const char* cursor = at;
  std::string_view name, child;
  bool selfClosing = false, childClosing = false, hasChild = false;
  std::string_view text;
  // Any mismatch returns nullopt, and the general path then parses the same bytes from `at`.
  if (!plainStartTag(cursor, end, name, selfClosing, compactAttributes_)) return std::nullopt;
  if (!selfClosing) {
    // A "<" that is not "</" right after the start tag opens a child; white space before it breaks
    // the shape.
    if (end - cursor >= 2 && cursor[0] == '<' && cursor[1] != '/') {
      hasChild = true;
      if (!plainStartTag(cursor, end, child, childClosing, childAttributes_)) return std::nullopt;
      if (!childClosing) {
        // The child's text must run to the child's own plain end tag; then the parent's end tag
        // must follow at once.
        if (!plainText(cursor, end, text) || !isPlainEndTag(cursor, end, child))
          return std::nullopt;
        cursor += child.size() + 3;
      }
    } else if (!plainText(cursor, end, text)) {
      return std::nullopt;
    }
    if (!isPlainEndTag(cursor, end, name)) return std::nullopt;
    cursor += name.size() + 3;
  }
  used = static_cast<std::size_t>(cursor - at);
  // An element over the cap goes the general way, which refuses it there.
  if (used > kMaxTokenBytes) return std::nullopt;
  // Namespace declarations are excluded, so the current default namespace applies and no scope
  // needs pushing.
  XmlCompactElement element{
      {defaultNamespace_, name}, compactAttributes_.view(), std::nullopt, {}, text};
  if (hasChild) {
    element.child = child;
    element.childAttributes = childAttributes_.view();
  }
  if (!handler_.compactElement(element)) return stopByHandler();
  return Step::advanced;
}

// A start tag of the compact shape at `at` (a "<"), moving `at` past it; false when it is not one.
bool XmlScanner::plainStartTag(const char*& at, const char* end, std::string_view& name,
                               bool& selfClosing, CompactAttributes& attributes) const {
  // The count is reset each time, so a failed attempt leaves no stale attributes.
  attributes.count = 0;
  const char* cursor = at + 1;
  // `at` points at "<", so the name starts one byte later.
  if (cursor >= end || !kNameStarts[static_cast<unsigned char>(*cursor)]) return false;
  // A prefixed name stops at its colon, which no check below lets pass.
  const char* nameBegin = cursor;
  // kUnprefixedNameStops includes ":", so a prefixed name stops at its colon, and the byte checks
  // below reject the colon.
  cursor = firstStop(cursor + 1, end, kUnprefixedNameStops);
  name = std::string_view(nameBegin, static_cast<std::size_t>(cursor - nameBegin));
  for (;;) {
    if (cursor >= end) return false;
    char c = *cursor;
    if (c == '>') {
      selfClosing = false;
      at = cursor + 1;
      return true;
    }
    if (c == '/') {
      if (end - cursor < 2 || cursor[1] != '>') return false;
      selfClosing = true;
      at = cursor + 2;
      return true;
    }
    // Anything after a name or value other than ">", "/>" or white space breaks the shape; this
    // also demands white space between attributes.
    if (!isSpace(c)) return false;
    do ++cursor;
    while (cursor < end && isSpace(*cursor));
    if (cursor >= end) return false;
    // White space before ">" or "/>" is allowed.
    if (*cursor == '>' || *cursor == '/') continue;
    if (!kNameStarts[static_cast<unsigned char>(*cursor)]) return false;
    const char* attributeBegin = cursor;
    cursor = firstStop(cursor + 1, end, kUnprefixedNameStops);
    std::string_view qname(attributeBegin, static_cast<std::size_t>(cursor - attributeBegin));
    // "xmlns" attributes would change namespace scope, which only the general path tracks.
    if ((qname[0] == 'x' && qname.starts_with("xmlns")) || end - cursor < 2 || cursor[0] != '=')
      return false;
    // "=" must be followed at once by the quote; white space around "=" goes the general way.
    const char quote = cursor[1];
    if (quote != '"' && quote != '\'') return false;
    const char* valueBegin = cursor + 2;
    const char* close =
        firstStop(valueBegin, end, quote == '"' ? kDoubleQuotedStops : kSingleQuotedStops);
    // The value must end at its own quote; an "&", a "<", a line end or a tab in it makes decoding
    // necessary, so the shape fails.
    if (close == end || *close != quote || attributes.count == CompactAttributes::kCapacity)
      return false;
    // Names and values are views into the input, so they are valid only while those bytes stay in
    // place.
    attributes.items[attributes.count++] = {
        {{}, qname}, std::string_view(valueBegin, static_cast<std::size_t>(close - valueBegin))};
    cursor = close + 1;
  }
}

XmlScanner::Step XmlScanner::startTag(std::string_view tag) {
  // A trailing "/" marks an empty element, which endTag() closes right after the handler sees the
  // start.
  bool selfClosing = tag.ends_with('/');
  if (selfClosing) tag.remove_suffix(1);
  std::size_t nameEnd = 0;
  while (nameEnd < tag.size() && isNameChar(tag[nameEnd])) ++nameEnd;
  // Names are checked only for their first byte and their stop bytes.
  if (nameEnd == 0 || !isNameStart(tag[0])) return fail("a tag without a valid name");
  std::string_view qname = tag.substr(0, nameEnd);
  if (open_.empty() && rootSeen_) return fail("a second root element");
  // The depth cap is checked before any attribute work.
  if (open_.size() >= static_cast<std::size_t>(kMaxXmlDepth))
    return error_ = XlsxError{XlsxErrorKind::malformedXml,
                              "Part " + partName_ + " nests elements deeper than " +
                                  std::to_string(kMaxXmlDepth) + " levels."},
           Step::failed;
  // Namespace declarations are bound before resolving, so an element's own "xmlns" attributes
  // apply to its name and attributes.
  if (!parseAttributes(tag.substr(nameEnd))) return Step::failed;
  // The binding count before this element is saved, so endTag() can drop its scope.
  std::size_t bindingCount = bindings_.size();
  if (!bindNamespaces()) return Step::failed;
  XmlName name;
  if (!resolve(qname, false, name)) return Step::failed;
  attributes_.clear();
  // Values are kept by raw index and the vector only grows, so string capacity is reused from tag
  // to tag; the views given to the handler last until the next start tag.
  decodedValues_.resize(std::max(decodedValues_.size(), rawAttributes_.size()));
  for (std::size_t i = 0; i < rawAttributes_.size(); ++i) {
    const RawAttribute& raw = rawAttributes_[i];
    if (isNamespaceDeclaration(raw.qname)) continue;
    XmlAttribute attribute;
    if (!resolve(raw.qname, true, attribute.name)) return Step::failed;
    attribute.value = raw.raw;
    if (containsAny(raw.raw, kAttributeSpecials)) {
      decodedValues_[i].clear();
      if (!decode(raw.raw, decodedValues_[i], true)) return Step::failed;
      attribute.value = decodedValues_[i];
    }
    attributes_.push_back(attribute);
  }
  // names_ holds all open qnames back to back, and each open_ entry records where its qname
  // starts.
  open_.push_back({names_.size(), qname.size(), bindingCount});
  names_.append(qname);
  rootSeen_ = true;
  if (!handler_.startElement(name, attributes_)) return stopByHandler();
  return selfClosing ? endTag(qname) : Step::advanced;
}

// Called with the text after "</", or with the qname of a self-closing tag.
XmlScanner::Step XmlScanner::endTag(std::string_view tag) {
  std::string_view qname = trimmedRight(tag);
  if (open_.empty()) return fail("a closing tag </" + std::string(qname) + "> with nothing open");
  const OpenElement& top = open_.back();
  std::string_view expected = std::string_view(names_).substr(top.nameBegin, top.nameSize);
  // Qnames are compared as written, prefix included, so <a:x> closed by </b:x> fails even if both
  // prefixes name one namespace.
  if (qname != expected)
    return fail("the closing tag </" + std::string(qname) + "> does not match <" +
                std::string(expected) + ">");
  XmlName name;
  // Resolved before the bindings are popped, so the name has the namespace its start tag had.
  if (!resolve(qname, false, name)) return Step::failed;
  bool accepted = handler_.endElement(name);
  names_.resize(top.nameBegin);
  // Only an element that declared namespaces has scope to drop. lookup() with an empty prefix
  // always yields a value, so dereferencing is safe.
  if (bindings_.size() != top.bindingCount) {
    bindings_.resize(top.bindingCount);
    defaultNamespace_ = *lookup({});
  }
  open_.pop_back();
  return accepted ? Step::advanced : stopByHandler();
}

// `rest` starts right after the element name, so each attribute must be preceded by white space;
// for "a b='1'", rest is " b='1'".
bool XmlScanner::parseAttributes(std::string_view rest) {
  rawAttributes_.clear();
  std::size_t i = 0;
  const std::size_t size = rest.size();
  for (;;) {
    std::size_t spaceBegin = i;
    while (i < size && isSpace(rest[i])) ++i;
    if (i >= size) return true;
    if (i == spaceBegin) return fail("attributes without white space between them"), false;
    std::size_t nameBegin = i;
    while (i < size && isNameChar(rest[i])) ++i;
    if (i == nameBegin) return fail("an attribute without a name"), false;
    std::string_view qname = rest.substr(nameBegin, i - nameBegin);
    while (i < size && isSpace(rest[i])) ++i;
    // White space may surround "=", unlike on the compact path.
    if (i >= size || rest[i] != '=') return fail("an attribute without a value"), false;
    ++i;
    while (i < size && isSpace(rest[i])) ++i;
    if (i >= size || (rest[i] != '"' && rest[i] != '\''))
      return fail("an unquoted attribute value"), false;
    char quote = rest[i++];
    // Values end at the first matching quote; the other quote kind may appear inside.
    std::size_t close = rest.find(quote, i);
    if (close == std::string_view::npos) return fail("an unterminated attribute value"), false;
    rawAttributes_.push_back({qname, rest.substr(i, close - i)});
    i = close + 1;
  }
}

// Each declaration pushes a binding; the default one also becomes defaultNamespace_ and may be
// empty, which leaves unprefixed elements in no namespace.
bool XmlScanner::bindNamespaces() {
  for (const RawAttribute& raw : rawAttributes_) {
    if (!isNamespaceDeclaration(raw.qname)) continue;
    bool isDefault = raw.qname.size() == 5;
    Binding binding;
    // "xmlns:p" gives the prefix "p", skipping "xmlns:".
    binding.prefix = isDefault ? std::string() : std::string(raw.qname.substr(6));
    if (!decode(raw.raw, binding.uri, true)) return false;
    if (!isDefault && (binding.prefix.empty() || binding.uri.empty()))
      return fail("an empty namespace prefix or name"), false;
    bindings_.push_back(std::move(binding));
    if (isDefault) defaultNamespace_ = bindings_.back().uri;
  }
  return true;
}

// The most recent binding wins, so inner declarations shadow outer ones. Without a binding, "xml"
// has its fixed name and the empty prefix means no namespace.
std::optional<std::string_view> XmlScanner::lookup(std::string_view prefix) const {
  for (auto binding = bindings_.rbegin(); binding != bindings_.rend(); ++binding)
    if (binding->prefix == prefix) return std::string_view(binding->uri);
  if (prefix == "xml") return kXmlNamespace;
  if (prefix.empty()) return std::string_view();
  return std::nullopt;
}

// Unprefixed attributes have no namespace, while unprefixed elements take the default.
bool XmlScanner::resolve(std::string_view qname, bool isAttribute, XmlName& out) {
  std::size_t colon = qname.find(':');
  if (colon == std::string_view::npos) {
    out.ns = isAttribute ? std::string_view() : defaultNamespace_;
    out.local = qname;
    return true;
  }
  std::string_view prefix = qname.substr(0, colon);
  out.local = qname.substr(colon + 1);
  // Rejects ":a", "a:" and "a:b:c".
  if (prefix.empty() || out.local.empty() || out.local.find(':') != std::string_view::npos)
    return fail("the malformed name " + std::string(qname)), false;
  auto uri = lookup(prefix);
  if (!uri) return fail("the unbound prefix " + std::string(prefix)), false;
  out.ns = *uri;
  return true;
}

}  // namespace platform::xlsx
