// An absolute address (RFC 3986, parsed by uriparser): image cache keys, deep links, web pages
// and photograph addresses all travel as a Url. Relative references are not Urls.
//
//   if (auto url = platform::url::Url::parse("https://example.com/a.jpg")) fetch(*url);
//   auto picture = platform::url::Url::fileURL("/data/customRecipeImages/A.jpg");
//   picture.isFileURL();  // true
//   if (auto page = platform::url::Url::webAddress(cellText)) open(*page);  // http(s) only
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::url {

class Url {
 public:
  // The address in `text`, which must be absolute (have a scheme). Characters that may not
  // stand in an address (spaces, non-ASCII, quotes, braces...) are percent-encoded first, as
  // current URL parsers do. Nothing for empty text, relative references and text that does
  // not parse.
  static std::optional<Url> parse(std::string_view text);

  // The file address of `path` ("file:///a%20b/c.jpg"); a relative path is made absolute
  // against the current directory first.
  static Url fileURL(const std::filesystem::path& path);

  // The whole address as parsed (after percent-encoding of invalid characters).
  const std::string& absoluteString() const { return text_; }
  // Scheme as written ("https"); compare case-insensitively where it matters.
  std::string_view scheme() const { return piece(scheme_); }
  // Host as written, empty when the address has none.
  std::string_view host() const { return piece(host_); }
  // Path as written, still percent-encoded ("/a%20b/c.jpg"); empty when the address has none.
  std::string_view path() const { return piece(path_); }
  // Query without its "?", empty when absent.
  std::string_view query() const { return piece(query_); }
  // Fragment without its "#", empty when absent.
  std::string_view fragment() const { return piece(fragment_); }

  // The web address in `text` once white space around it is trimmed; nothing when the text is
  // no address or isWeb() says no.
  static std::optional<Url> webAddress(std::string_view text);

  // True when the scheme is "file" in any letter case.
  bool isFileURL() const;
  // True for an http or https address (scheme in any letter case) with a host that has no
  // percent escapes (a space there is a typing slip, not a machine's name): the one answer
  // to "is this a web address?" for links, web pages, pictures and downloads.
  bool isWeb() const;
  // The local path of a file address, percent-decoded; nothing for other addresses.
  std::optional<std::filesystem::path> filePath() const;

  bool operator==(const Url& other) const { return text_ == other.text_; }
  std::strong_ordering operator<=>(const Url& other) const { return text_ <=> other.text_; }

 private:
  struct Range {
    std::uint32_t begin = 0;
    std::uint32_t size = 0;
  };
  Url() = default;
  std::string_view piece(Range range) const {
    return std::string_view(text_).substr(range.begin, range.size);
  }

  std::string text_;
  Range scheme_, host_, path_, query_, fragment_;
};

// How a "+" reads in percent-encoded text: as itself (paths), or as a space (form-encoded
// query values).
enum class PlusSign { asItself, asSpace };

// `text` with each "%XX" turned into its byte; a "%" not followed by two hex digits stays.
std::string percentDecoded(std::string_view text, PlusSign plus = PlusSign::asItself);
// `text` with every byte but the unreserved A-Z a-z 0-9 - . _ ~ written as "%XX".
std::string percentEncoded(std::string_view text);
// The value of the first parameter named `name` in a query ("a=1&b=2", without "?"), names and
// values percent-decoded with "+" as a space; a parameter without "=" has the empty value.
// Nothing when no parameter has that name, and for every name when the query holds an encoded
// zero byte ("%00").
std::optional<std::string> queryValue(std::string_view query, std::string_view name);

}  // namespace platform::url

template <>
struct std::hash<platform::url::Url> {
  std::size_t operator()(const platform::url::Url& url) const {
    return std::hash<std::string>{}(url.absoluteString());
  }
};
