/*
 * Checks Url end to end. It covers parsing absolute addresses into their parts, percent-encoding
 * of text an address may not hold, and rejecting relative or malformed text. It also covers file
 * addresses and their paths, equality with hashing, and which addresses count as web addresses
 * through isWeb() and Url::webAddress(). Most tests are tables of cases run in a loop, with
 * SCOPED_TRACE naming the input that failed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unordered_set>

#include "platform/url/Url.h"

namespace platform::url {
namespace {

// The expected parts of one parsed address; an empty string stands for a part that is absent.
struct ParsedCase {
  const char* text;
  const char* absoluteString;
  const char* scheme;
  const char* host;
  const char* path;
  const char* query;
  const char* fragment;
};

// Scheme and host keep their case. User and port are left out of host(), and the brackets around
// an IPv6 host are dropped. A file address has an empty host, and mailto has no host, so all that
// follows the colon is its path. Encoding turns a space into %20, é into its two UTF-8 bytes
// %C3%A9, a quote into %22, and a lone % into %25, while an existing %20 stays as it is.
TEST(Url, ParsesAbsoluteAddressesIntoTheirParts) {
  const ParsedCase cases[] = {
      {"https://example.com/a.jpg", "https://example.com/a.jpg", "https", "example.com", "/a.jpg",
       "", ""},
      {"http://example.com", "http://example.com", "http", "example.com", "", "", ""},
      {"HTTPS://Example.com/a/b?c=1&d=2#top", "HTTPS://Example.com/a/b?c=1&d=2#top", "HTTPS",
       "Example.com", "/a/b", "c=1&d=2", "top"},
      {"https://user@example.com:8443/x", "https://user@example.com:8443/x", "https", "example.com",
       "/x", "", ""},
      {"http://[::1]:8080/x", "http://[::1]:8080/x", "http", "::1", "/x", "", ""},
      {"file:///tmp/x.jpg", "file:///tmp/x.jpg", "file", "", "/tmp/x.jpg", "", ""},
      {"ombrirecipes://recipe/ABC-1", "ombrirecipes://recipe/ABC-1", "ombrirecipes", "recipe",
       "/ABC-1", "", ""},
      {"mailto:someone@example.com", "mailto:someone@example.com", "mailto", "",
       "someone@example.com", "", ""},
      // Characters an address may not hold are percent-encoded; valid escapes stay as they are.
      {"https://example.com/my photo.jpg", "https://example.com/my%20photo.jpg", "https",
       "example.com", "/my%20photo.jpg", "", ""},
      {"https://example.com/café.jpg?q=\"x\"", "https://example.com/caf%C3%A9.jpg?q=%22x%22",
       "https", "example.com", "/caf%C3%A9.jpg", "q=%22x%22", ""},
      {"https://example.com/a%20b/100%", "https://example.com/a%20b/100%25", "https", "example.com",
       "/a%20b/100%25", "", ""},
  };
  // An ASSERT failure returns from the whole test, so a case that fails to parse skips the cases
  // after it.
  for (const ParsedCase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<Url> url = Url::parse(c.text);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->absoluteString(), c.absoluteString);
    EXPECT_EQ(url->scheme(), c.scheme);
    EXPECT_EQ(url->host(), c.host);
    EXPECT_EQ(url->path(), c.path);
    EXPECT_EQ(url->query(), c.query);
    EXPECT_EQ(url->fragment(), c.fragment);
  }
}

// Rejected text includes text with no scheme, a scheme starting with a digit, a second '#', an
// unclosed IPv6 bracket, and a leading space, since parse() does not trim.
TEST(Url, RejectsEmptyTextRelativeReferencesAndMalformedAddresses) {
  const char* cases[] = {
      "",
      " ",
      "not an address",
      "example.com/a.jpg",
      "/tmp/x.jpg",
      "//example.com/a.jpg",
      "relative/path.jpg",
      "1http://example.com",
      "https://example.com/a#b#c",
      "http://[::1/x",
      " https://example.com",
  };
  for (const char* text : cases) {
    EXPECT_FALSE(Url::parse(text).has_value()) << text;
  }
}

TEST(Url, FileAddressesRoundTripTheirPath) {
  // The space, ü and '#' are all encoded; left raw, '#' would start a fragment. With them encoded,
  // filePath() gives back the exact path.
  const Url url = Url::fileURL("/tmp/a b/ü#1.jpg");
  EXPECT_TRUE(url.isFileURL());
  EXPECT_EQ(url.absoluteString(), "file:///tmp/a%20b/%C3%BC%231.jpg");
  EXPECT_EQ(url.filePath(), std::filesystem::path("/tmp/a b/ü#1.jpg"));
}

TEST(Url, FileAddressOfARelativePathIsAbsolute) {
  // A relative path is resolved against the working directory at the time of the call.
  const Url url = Url::fileURL("pictures/x.jpg");
  ASSERT_TRUE(url.filePath().has_value());
  EXPECT_EQ(*url.filePath(), std::filesystem::current_path() / "pictures/x.jpg");
}

// The scheme is matched in any case. A host of "localhost" counts as local, while any other host
// yields no path, and an escaped NUL yields none either.
TEST(Url, FilePathIsOnlyForLocalFileAddresses) {
  EXPECT_TRUE(Url::parse("FILE:///x")->isFileURL());
  EXPECT_EQ(Url::parse("file://localhost/x")->filePath(), std::filesystem::path("/x"));
  EXPECT_FALSE(Url::parse("https://example.com/x")->filePath().has_value());
  EXPECT_FALSE(Url::parse("file://server/x")->filePath().has_value());
  // An escaped NUL would silently shorten the path.
  EXPECT_FALSE(Url::parse("file:///a%00b")->filePath().has_value());
}

// Equality goes by the encoded form, so a raw space and %20 make the same Url and the set keeps
// one. This needs std::hash<Url>.
TEST(Url, EqualAddressesHashAlike) {
  std::unordered_set<Url> urls{*Url::parse("https://example.com/a b"),
                               *Url::parse("https://example.com/a%20b")};
  EXPECT_EQ(urls.size(), 1u);
  EXPECT_NE(*Url::parse("https://example.com/a"), *Url::parse("https://example.com/b"));
}

TEST(Url, IsWebOnlyForHttpAndHttpsAddressesWithAHost) {
  struct Case {
    const char* text;
    bool isWeb;
    const char* webAddress;  // what webAddress() gives; nullptr for nothing
  };
  const Case cases[] = {
      {"https://example.com/a.jpg", true, "https://example.com/a.jpg"},
      {"http://example.com", true, "http://example.com"},
      {"HTTP://Example.com/a b", true, "HTTP://Example.com/a%20b"},
      {"hTtPs://example.com?x=1#y", true, "hTtPs://example.com?x=1#y"},
      {"https://user@example.com:8443/", true, "https://user@example.com:8443/"},
      {"http://[::1]:8080/a", true, "http://[::1]:8080/a"},
      {"http://127.0.0.1/", true, "http://127.0.0.1/"},
      {"http:/x", false, nullptr},
      {"http:x", false, nullptr},
      {"https://", false, nullptr},
      {"https:///path", false, nullptr},
      {"http://:80/", false, nullptr},
      {"https:// spaced.example/", false, nullptr},
      {"https://exa%6Dple.com/", false, nullptr},
      {"javascript:alert(1)", false, nullptr},
      {"file:///a.jpg", false, nullptr},
      {"ftp://example.com/a", false, nullptr},
      {"ombrirecipes://recipe/12", false, nullptr},
      {"httpx://example.com", false, nullptr},
      {"example.com/a.jpg", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto url = Url::parse(c.text);
    // When parse() fails, the && makes the result false, so unparseable text counts as not web.
    EXPECT_EQ(url && url->isWeb(), c.isWeb);
    auto web = Url::webAddress(c.text);
    // Stops the test on a mismatch before web is dereferenced.
    ASSERT_EQ(web.has_value(), c.webAddress != nullptr);
    if (web) {
      EXPECT_EQ(web->absoluteString(), c.webAddress);
    }
  }
}

// Space, tab, CR and LF are trimmed from both ends, but a space inside is encoded. Text that is
// empty or only white space gives nothing.
TEST(Url, WebAddressTrimsWhiteSpaceAroundAndEncodesItInside) {
  struct Case {
    const char* text;
    const char* webAddress;  // nullptr for nothing
  };
  const Case cases[] = {
      {"  https://example.com/a.jpg ", "https://example.com/a.jpg"},
      {"\thttps://example.com/a.jpg\r\n", "https://example.com/a.jpg"},
      {"https://example.com/a b.jpg", "https://example.com/a%20b.jpg"},
      {"", nullptr},
      {"   ", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto web = Url::webAddress(c.text);
    ASSERT_EQ(web.has_value(), c.webAddress != nullptr);
    if (web) {
      EXPECT_EQ(web->absoluteString(), c.webAddress);
    }
  }
  // Untrimmed text is not an address: parse() alone does not trim.
  EXPECT_FALSE(Url::parse(" https://example.com/") && Url::parse(" https://example.com/")->isWeb());
}

}  // namespace
}  // namespace platform::url
