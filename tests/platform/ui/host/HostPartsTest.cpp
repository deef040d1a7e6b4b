/*
 * Tests the browser host's parts one at a time, with no server running. Each test feeds a table of
 * inputs to one function or small class and compares the exact outputs. Most tables set accepted
 * inputs beside near misses (one character short, one too many, a changed last character), so a
 * looser check would fail. The symbol icon test is the only one that reads a file. It loads the
 * symbol table from the source tree and checks the compiled-in table and the embedded icons
 * against it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/ui/KnownSymbol.h"
#include "platform/ui/host/AccessToken.h"
#include "platform/ui/host/ByteRange.h"
#include "platform/ui/host/ContentDisposition.h"
#include "platform/ui/host/EmbeddedAssets.h"
#include "platform/ui/host/FrameStream.h"
#include "platform/ui/host/HostAddress.h"
#include "platform/ui/host/ImageContentType.h"
#include "platform/ui/host/SymbolIcons.h"

namespace platform::ui::host {
namespace {

using namespace std::string_literals;

// The two tokens must differ, and each must be 64 lowercase hex characters. A token accepts only
// its exact text, so every near miss below must be refused.
TEST(AccessTokenTest, IsFreshLongHexAndMatchesOnlyItself) {
  auto first = AccessToken::generate();
  auto second = AccessToken::generate();
  ASSERT_TRUE(first && second);
  const std::string& text = first->text();
  EXPECT_EQ(text.size(), 64u);
  EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(text, second->text());

  // The uppercase copy is tested only when it differs from the text (see the check further down),
  // since a token made only of digits would not change when uppercased.
  std::string upper = text;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string lastChanged = text;
  // Flips the last character between '0' and '1', so the copy differs in exactly one place
  // whatever that character was.
  lastChanged.back() = lastChanged.back() == '0' ? '1' : '0';
  // The near misses are: empty, one character short, one character extra, a changed last
  // character, the other token, and the text followed by a NUL. The last one is only told apart
  // from the token when the comparison counts length.
  for (const std::string& other :
       {""s, text.substr(0, 63), text + "0", lastChanged, second->text(), text + '\0'}) {
    EXPECT_FALSE(first->matches(other)) << other;
  }
  if (upper != text) {
    EXPECT_FALSE(first->matches(upper));
  }
  EXPECT_TRUE(first->matches(text));
}

// Each frame becomes one server-sent event with the sequence as its id and "frame" as its event
// name. Every line of the HTML gets a data line of its own.
TEST(FrameStreamTest, WritesEachLineOfAFrameAsOneDataLine) {
  struct Case {
    std::string html;
    std::string event;
  };
  // A CRLF pair and a lone CR both end a line: "a\r\nb\rc" gives three data lines. A trailing
  // newline adds a final empty data line, and an empty frame still gives one empty data line.
  const Case cases[] = {
      {"<p>a</p>", "id: 3\nevent: frame\ndata: <p>a</p>\n\n"},
      {"a\nb", "id: 3\nevent: frame\ndata: a\ndata: b\n\n"},
      {"a\r\nb\rc", "id: 3\nevent: frame\ndata: a\ndata: b\ndata: c\n\n"},
      {"a\n", "id: 3\nevent: frame\ndata: a\ndata: \n\n"},
      {"", "id: 3\nevent: frame\ndata: \n\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FrameStream::eventText(Frame{.html = c.html, .sequence = 3}), c.event);
  }
}

// The observer is called only when a frame is accepted. Frame 1 published after frame 2 is dropped
// without a call, so told stays 1. close() calls the observer once more, which makes it 2, and a
// publish after close is dropped.
TEST(FrameStreamTest, KeepsOnlyTheNewestFrameAndTellsItsObserverOfEachNewOneAndTheEnd) {
  FrameStream frames;
  int told = 0;
  frames.setObserver([&] { ++told; });
  EXPECT_EQ(frames.current(), nullptr);
  frames.publish(Frame{.html = "two", .sequence = 2});
  frames.publish(Frame{.html = "one", .sequence = 1});  // late: dropped
  ASSERT_NE(frames.current(), nullptr);
  EXPECT_EQ(frames.current()->html, "two");
  EXPECT_EQ(told, 1);

  frames.close();
  frames.publish(Frame{.html = "three", .sequence = 3});  // after the end: dropped
  EXPECT_TRUE(frames.isClosed());
  EXPECT_EQ(frames.current()->html, "two");
  EXPECT_EQ(told, 2);
}

// A header gives a range only when it names exactly one satisfiable byte range. Spaces around the
// header are accepted.
TEST(ByteRangeTest, TakesOneSatisfiableRangeAndNothingElse) {
  struct Case {
    std::string_view header;
    std::optional<ByteRange> range;
  };
  // The file is 10 bytes, so the last index is 9. An end past 9 is clamped: 2-400 gives 2-9. The
  // suffix -3 gives the last three bytes, 7-9, and a suffix longer than the file (-30) gives all
  // of it. Refused: several ranges, a start at or past 10, a reversed range, a zero suffix, signs
  // or letters, a number too large to hold, another unit, and an empty header.
  const Case cases[] = {
      {"bytes=0-", ByteRange{0, 9}},    {"bytes=2-4", ByteRange{2, 4}},
      {"bytes=2-400", ByteRange{2, 9}}, {"bytes=-3", ByteRange{7, 9}},
      {"bytes=-30", ByteRange{0, 9}},   {" bytes=9-9 ", ByteRange{9, 9}},
      {"bytes=0-,0-", std::nullopt},  // overlapping ranges would multiply the file
      {"bytes=0-1,3-4", std::nullopt},  {"bytes=10-", std::nullopt},
      {"bytes=4-2", std::nullopt},      {"bytes=-0", std::nullopt},
      {"bytes=-", std::nullopt},        {"bytes=a-b", std::nullopt},
      {"bytes=+1-2", std::nullopt},     {"bytes=99999999999999999999999-", std::nullopt},
      {"items=0-1", std::nullopt},      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ByteRange::parse(c.header, 10), c.range) << c.header;
  }
  // A zero-byte file has no satisfiable range, so even bytes=0- is refused.
  EXPECT_EQ(ByteRange::parse("bytes=0-", 0), std::nullopt);
}

// No Range header gives 200 with the whole body, and one valid range gives 206 with only those
// bytes: 2-4 of "0123456789" is "234". Two Range fields, or several ranges in one field, give 416.
TEST(ByteRangeTest, AnswersTheWholeFileOneRangeOr416) {
  auto request = [](std::vector<std::string> ranges) {
    HostRequest request{.method = "GET", .target = "/x", .headers = {}, .body = {}};
    for (auto& range : ranges) request.headers.emplace_back("Range", std::move(range));
    return request;
  };
  auto whole = byteRangeResponse(request({}), "0123456789", "image/jpeg");
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.body, "0123456789");
  auto part = byteRangeResponse(request({"bytes=2-4"}), "0123456789", "image/jpeg");
  EXPECT_EQ(part.status, 206);
  EXPECT_EQ(part.body, "234");
  auto twoFields = byteRangeResponse(request({"bytes=0-", "bytes=0-"}), "0123456789", "image/jpeg");
  auto overlapping = byteRangeResponse(request({"bytes=0-,0-,0-"}), "0123456789", "image/jpeg");
  for (const HostResponse& refused : {twoFields, overlapping}) {
    EXPECT_EQ(refused.status, 416);
    // The 416 body must not carry any of the file's bytes.
    EXPECT_EQ(refused.body.find("0123"), std::string::npos);
  }
}

// The quoted filename keeps plain characters and replaces quotes, backslashes and control
// characters with underscores, so "a \"b\"\\c.zip" gives "a _b__c.zip". The filename* form
// percent-encodes the whole name instead. An empty name falls back to "download".
TEST(ContentDispositionTest, NamesTheFileSafelyInBothForms) {
  struct Case {
    std::string name;
    std::string field;
  };
  const Case cases[] = {
      {"backup.zip", "attachment; filename=\"backup.zip\"; filename*=UTF-8''backup.zip"},
      {"a \"b\"\\c.zip",
       "attachment; filename=\"a _b__c.zip\"; filename*=UTF-8''a%20%22b%22%5Cc.zip"},
      {"line\r\nSet-Cookie: x=1",
       "attachment; filename=\"line__Set-Cookie: x=1\"; "
       "filename*=UTF-8''line%0D%0ASet-Cookie%3A%20x%3D1"},
      {"\xC3\xA9t\xC3\xA9;x.zip",
       "attachment; filename=\"_t_;x.zip\"; filename*=UTF-8''%C3%A9t%C3%A9%3Bx.zip"},
      {"", "attachment; filename=\"download\"; filename*=UTF-8''download"},
  };
  for (const Case& c : cases) EXPECT_EQ(attachmentDisposition(c.name), c.field) << c.name;
}

TEST(HostAddressTest, ReadsOnlyThePrintedFormAndSpellsTheAddressesMadeFromIt) {
  const std::string token(64, 'a');
  auto host = HostAddress::parse("http://127.0.0.1:8080/?token=" + token);
  ASSERT_TRUE(host);
  EXPECT_EQ(*host, (HostAddress{8080, token}));
  EXPECT_EQ(host->printed(), "http://127.0.0.1:8080/?token=" + token);
  EXPECT_EQ(host->routeAddress("open-url"), "http://127.0.0.1:8080/" + token + "/open-url");
  for (const std::string& other : std::vector<std::string>{
           "http://127.0.0.1:8080/" + token + "/", "http://localhost:8080/?token=" + token,
           "http://127.0.0.1:0/?token=" + token, "http://127.0.0.1:70000/?token=" + token,
           "http://127.0.0.1:8080/?token=", "http://127.0.0.1:8080/?token=../x",
           "http://127.0.0.1:8080/?token=" + token + "&x=1"}) {
    EXPECT_FALSE(HostAddress::parse(other)) << other;
  }
}

// Header names match in any case, and headerCount counts repeated fields, so Host given twice
// counts 2. Query values are percent-decoded with + read as a space. The invalid escape %zz is
// kept as written, and the #frag fragment belongs to neither the path nor any parameter.
TEST(HostRequestTest, ReadsHeadersInAnyCaseAndDecodesQueryParameters) {
  HostRequest request{.method = "GET",
                      .target = "/t/image?a=1&url=http%3A%2F%2Fx%2Fa+b.jpg&empty=&bad=%zz#frag",
                      .headers = {{"Host", "one"}, {"host", "two"}, {"Range", "r"}},
                      .body = {}};
  EXPECT_EQ(request.path(), "/t/image");
  EXPECT_EQ(request.headerCount("HOST"), 2u);
  EXPECT_EQ(request.header("range"), "r");
  EXPECT_EQ(request.header("Origin"), std::nullopt);
  EXPECT_EQ(request.queryParameter("url"), "http://x/a b.jpg");
  EXPECT_EQ(request.queryParameter("empty"), "");
  EXPECT_EQ(request.queryParameter("bad"), "%zz");
  EXPECT_EQ(request.queryParameter("missing"), std::nullopt);
}

// Only the leading bytes decide the type. For the ftyp boxes the brand that follows ftyp decides,
// so isom is refused. RIFF data counts only with WEBP. The SVG and HTML texts are refused, and the
// first two JPEG bytes alone are not enough.
TEST(ImageContentTypeTest, TellsImagesByTheirFirstBytes) {
  struct Case {
    std::string bytes;
    std::optional<std::string_view> type;
  };
  const Case cases[] = {
      {"\xFF\xD8\xFF\xE0...."s, "image/jpeg"},
      {"\x89PNG\r\n\x1A\n...."s, "image/png"},
      {"GIF89a...."s, "image/gif"},
      {"GIF87a...."s, "image/gif"},
      {"RIFF\x10\0\0\0WEBPVP8 "s, "image/webp"},
      {"\0\0\0\x1C"
       "ftypheic...."s,
       "image/heic"},
      {"\0\0\0\x1C"
       "ftypavif...."s,
       "image/avif"},
      {"\0\0\0\x1C"
       "ftypisom...."s,
       std::nullopt},  // a video
      {"RIFF\x10\0\0\0WAVEfmt "s, std::nullopt},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\"><script/></svg>"s, std::nullopt},
      {"<!doctype html>"s, std::nullopt},
      {"\xFF\xD8"s, std::nullopt},
      {""s, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sniffImageContentType(c.bytes), c.type) << c.bytes;
  }
}

// One row of the symbol file: the symbol, its icon name, then the rest of the line as the
// accessible name.
struct SymbolTableRow {
  std::string symbol, icon, accessibleName;
};

// The one table of symbols as the source tree holds it ("*" is the icon of unknown symbols).
std::vector<SymbolTableRow> readSymbolTable() {
  // OMBRI_SOURCE_DIR names the source tree; without it the path is taken from the working
  // directory. A file that cannot be opened yields no rows.
  const char* source = std::getenv("OMBRI_SOURCE_DIR");
  std::ifstream file(std::filesystem::path(source ? source : ".") /
                     "platform/ui/host/SymbolIcons.txt");
  std::vector<SymbolTableRow> rows;
  for (std::string line; std::getline(file, line);) {
    // Blank lines and lines starting with # are skipped.
    if (line.empty() || line.front() == '#') continue;
    std::istringstream fields(line);
    SymbolTableRow row;
    // Symbol and icon are single words. std::ws drops the spaces after them, so getline takes the
    // rest of the line, inner spaces included, as the name.
    fields >> row.symbol >> row.icon >> std::ws;
    std::getline(fields, row.accessibleName);
    rows.push_back(row);
  }
  return rows;
}

// The file and the compiled table must agree both ways. The counts must match once the "*" row is
// removed, and each row of the file must give the same icon and accessible name. Every icon in
// use, the unknown one included, must then be an embedded SVG asset.
TEST(SymbolIconsTest, EverySymbolOfTheTableHasItsEmbeddedIconAndName) {
  std::vector<SymbolTableRow> table = readSymbolTable();
  // More than 30 rows shows the file was found, since an unread file gives none.
  ASSERT_GT(table.size(), 30u) << "the table is read from the source tree";
  auto unknown = std::find_if(table.begin(), table.end(),
                              [](const SymbolTableRow& row) { return row.symbol == "*"; });
  ASSERT_NE(unknown, table.end());
  EXPECT_EQ(unknownSymbolIcon(), unknown->icon);
  table.erase(unknown);
  EXPECT_EQ(knownSymbols().size(), table.size()) << "the program's table is the file";
  for (const SymbolTableRow& row : table) {
    SCOPED_TRACE(row.symbol);
    EXPECT_EQ(iconForSymbol(row.symbol), row.icon);
    const KnownSymbol* known = findKnownSymbol(row.symbol);
    ASSERT_TRUE(known);
    EXPECT_EQ(known->accessibleName, row.accessibleName);
  }
  // A set, so that each icon asset is checked once even when several symbols share it.
  std::set<std::string_view> icons{unknownSymbolIcon()};
  for (const KnownSymbol& symbol : knownSymbols()) icons.insert(symbol.icon);
  for (std::string_view icon : icons) {
    auto svg = embeddedAsset("icons/" + std::string(icon) + ".svg");
    ASSERT_TRUE(svg) << icon;
    EXPECT_NE(svg->find("<svg"), std::string_view::npos) << icon;
  }
}

// Asking twice for the same unknown symbol gives the square both times but writes only one log
// line.
TEST(SymbolIconsTest, AnUnknownSymbolGetsASquareAndOneLogLine) {
  platform::log::ScopedLogCapture log;
  EXPECT_EQ(iconForSymbol("sparkles.tv"), unknownSymbolIcon());
  EXPECT_EQ(iconForSymbol("sparkles.tv"), unknownSymbolIcon());
  EXPECT_EQ(log.lines(), std::vector<std::string>{
                             "No icon for the symbol \"sparkles.tv\"; drawing a square instead"});
}

}  // namespace
}  // namespace platform::ui::host
