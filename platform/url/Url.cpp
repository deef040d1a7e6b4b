#include "platform/url/Url.h"

#include <uriparser/Uri.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <vector>

#include "platform/base/AsciiText.h"

namespace platform::url {
namespace {

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Characters that may stand in an address as they are (RFC 3986 unreserved, reserved, "%").
bool isAllowed(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(static_cast<char>(c)) !=
         std::string_view::npos;
}

// Percent-encodes what an address may not hold, leaving valid escapes alone.
std::string encodeInvalidCharacters(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool validEscape =
        c == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2]);
    if (isAllowed(c) && (c != '%' || validEscape)) {
      encoded.push_back(static_cast<char>(c));
    } else {
      encoded.push_back('%');
      encoded.push_back(kHex[c >> 4]);
      encoded.push_back(kHex[c & 0xF]);
    }
  }
  return encoded;
}

// Owns one parsed UriUriA.
class ParsedUri {
 public:
  explicit ParsedUri(const std::string& text) {
    const char* errorPosition = nullptr;
    parsed_ = uriParseSingleUriExA(&uri_, text.data(), text.data() + text.size(), &errorPosition) ==
              URI_SUCCESS;
  }
  ~ParsedUri() {
    if (parsed_) uriFreeUriMembersA(&uri_);
  }
  ParsedUri(const ParsedUri&) = delete;
  ParsedUri& operator=(const ParsedUri&) = delete;

  bool parsed() const { return parsed_; }
  const UriUriA& uri() const { return uri_; }

 private:
  UriUriA uri_{};
  bool parsed_ = false;
};

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
  if (text.empty() || text.size() > UINT32_MAX / 4) return std::nullopt;
  Url url;
  url.text_ = encodeInvalidCharacters(text);
  ParsedUri parsed(url.text_);
  if (!parsed.parsed() || parsed.uri().scheme.first == nullptr) return std::nullopt;

  const char* base = url.text_.data();
  const char* const end = base + url.text_.size();
  // uriparser points empty pieces at a static empty text of its own.
  auto rangeOf = [base, end](const UriTextRangeA& range) {
    if (range.first == nullptr || range.first == range.afterLast) return Range{};
    if (range.first < base || range.afterLast > end) return Range{};
    return Range{static_cast<std::uint32_t>(range.first - base),
                 static_cast<std::uint32_t>(range.afterLast - range.first)};
  };
  const UriUriA& uri = parsed.uri();
  url.scheme_ = rangeOf(uri.scheme);
  url.host_ = rangeOf(uri.hostText);
  url.query_ = rangeOf(uri.query);
  url.fragment_ = rangeOf(uri.fragment);

  // The path runs from the end of the authority (or of "scheme:") to the first "?" or "#";
  // neither of those, nor "/", can stand inside an authority.
  const std::string_view whole(url.text_);
  std::size_t pathBegin = url.scheme_.size + 1;
  if (whole.substr(pathBegin, 2) == "//") {
    pathBegin = std::min(whole.find_first_of("/?#", pathBegin + 2), whole.size());
  }
  const std::size_t pathEnd = std::min(whole.find_first_of("?#", pathBegin), whole.size());
  url.path_ =
      Range{static_cast<std::uint32_t>(pathBegin), static_cast<std::uint32_t>(pathEnd - pathBegin)};
  return url;
}

Url Url::fileURL(const std::filesystem::path& path) {
  const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
  std::vector<char> buffer(3 * absolute.size() + 8 + 1);
  uriUnixFilenameToUriStringA(absolute.c_str(), buffer.data());
  std::optional<Url> url = parse(buffer.data());
  assert(url && "uriparser escapes every file name into a valid address");
  return *url;
}

bool Url::isFileURL() const { return equalsIgnoringAsciiCase(scheme(), "file"); }

bool Url::isWeb() const {
  // A host with percent escapes names no machine: it came from spaces or other stray bytes.
  return (equalsIgnoringAsciiCase(scheme(), "http") ||
          equalsIgnoringAsciiCase(scheme(), "https")) &&
         !host().empty() && host().find('%') == std::string_view::npos;
}

std::optional<Url> Url::webAddress(std::string_view text) {
  constexpr std::string_view kWhiteSpace = " \t\r\n\f\v";
  const std::size_t begin = text.find_first_not_of(kWhiteSpace);
  if (begin == std::string_view::npos) return std::nullopt;
  const std::size_t end = text.find_last_not_of(kWhiteSpace);
  std::optional<Url> url = parse(text.substr(begin, end - begin + 1));
  if (!url || !url->isWeb()) return std::nullopt;
  return url;
}

std::optional<std::filesystem::path> Url::filePath() const {
  if (!isFileURL()) return std::nullopt;
  if (!host().empty() && !equalsIgnoringAsciiCase(host(), "localhost")) return std::nullopt;
  std::string decoded(path());
  if (decoded.empty()) return std::nullopt;
  const char* end = uriUnescapeInPlaceExA(decoded.data(), URI_FALSE, URI_BR_DONT_TOUCH);
  decoded.resize(static_cast<std::size_t>(end - decoded.data()));
  // An escaped NUL would cut the path short where the system reads it.
  if (decoded.find('\0') != std::string::npos) return std::nullopt;
  return std::filesystem::path(decoded);
}

std::string percentDecoded(std::string_view text, PlusSign plus) {
  std::string decoded(text);
  decoded.push_back('\0');  // uriparser works on a terminated string, in place
  const char* end = uriUnescapeInPlaceExA(
      decoded.data(), plus == PlusSign::asSpace ? URI_TRUE : URI_FALSE, URI_BR_DONT_TOUCH);
  decoded.resize(static_cast<std::size_t>(end - decoded.data()));
  return decoded;
}

std::string percentEncoded(std::string_view text) {
  // At most three characters per byte, and the terminating zero uriparser writes.
  std::string encoded(text.size() * 3 + 1, '\0');
  const char* end =
      uriEscapeExA(text.data(), text.data() + text.size(), encoded.data(), URI_FALSE, URI_FALSE);
  encoded.resize(static_cast<std::size_t>(end - encoded.data()));
  return encoded;
}

std::optional<std::string> queryValue(std::string_view query, std::string_view name) {
  // uriparser hands names and values back as C strings: a value cut at an encoded zero byte
  // could name something else ("A.jpg%00.x" as "A.jpg"), so such a query has no parameters.
  if (query.find("%00") != std::string_view::npos) return std::nullopt;
  UriQueryListA* list = nullptr;
  int count = 0;
  if (uriDissectQueryMallocExA(&list, &count, query.data(), query.data() + query.size(), URI_TRUE,
                               URI_BR_DONT_TOUCH) != URI_SUCCESS) {
    return std::nullopt;
  }
  std::optional<std::string> value;
  for (const UriQueryListA* item = list; item != nullptr; item = item->next) {
    if (item->key != nullptr && std::string_view(item->key) == name) {
      value = item->value != nullptr ? std::string(item->value) : std::string();
      break;
    }
  }
  uriFreeQueryListA(list);
  return value;
}

}  // namespace platform::url
