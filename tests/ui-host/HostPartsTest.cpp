/*
 * Tests the small parts of the UI host. It checks that access tokens are generated fresh and
 * compared exactly, and how frames are formatted as stream events. It also checks that the frame
 * stream keeps only the newest frame, lets one stream open at a time and wakes waiters on close.
 * It covers image type detection from leading bytes and the mapping from symbol names to icons
 * backed by embedded SVG files.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/log/Log.h"
#include "platform/ui/host/AccessToken.h"
#include "platform/ui/host/EmbeddedAssets.h"
#include "platform/ui/host/FrameStream.h"
#include "platform/ui/host/ImageContentType.h"
#include "platform/ui/host/SymbolIcons.h"

namespace platform::ui::host {
namespace {

using namespace std::string_literals;

// A token is 64 lower-case hex characters, and two tokens differ.
TEST(AccessTokenTest, IsFreshLongHexAndMatchesOnlyItself) {
  auto first = AccessToken::generate();
  auto second = AccessToken::generate();
  ASSERT_TRUE(first && second);
  const std::string& text = first->text();
  EXPECT_EQ(text.size(), 64u);
  EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(text, second->text());

  // matches must reject these texts: empty, one character short, one extra, the last character
  // changed, the other token, a trailing NUL, and the upper-case form.
  std::string upper = text;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string lastChanged = text;
  // Swaps the last character between '0' and '1', so it always differs from the original.
  lastChanged.back() = lastChanged.back() == '0' ? '1' : '0';
  for (const std::string& other :
       {""s, text.substr(0, 63), text + "0", lastChanged, second->text(), text + '\0'}) {
    EXPECT_FALSE(first->matches(other)) << other;
  }
  // An all-digit token has no upper-case form that differs, so that check applies only when the
  // token has a letter.
  if (upper != text) {
    EXPECT_FALSE(first->matches(upper));
  }
  EXPECT_TRUE(first->matches(text));
}

// Each frame becomes an id line, an event line and one data line per line of HTML. CRLF and a lone
// CR both split lines. A trailing newline gives an empty last data line, and empty HTML gives one
// empty data line.
TEST(FrameStreamTest, WritesEachLineOfAFrameAsOneDataLine) {
  struct Case {
    std::string html;
    std::string event;
  };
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

TEST(FrameStreamTest, KeepsOnlyTheNewestFrameAndWakesWaitersOnClose) {
  FrameStream frames;
  EXPECT_EQ(frames.current(), nullptr);
  frames.publish(Frame{.html = "two", .sequence = 2});
  // A frame with a lower sequence than the current one is ignored, so "two" stays current.
  frames.publish(Frame{.html = "one", .sequence = 1});  // late: dropped
  ASSERT_NE(frames.current(), nullptr);
  EXPECT_EQ(frames.current()->html, "two");
  // With a zero timeout, the call returns the current frame at once if it is newer than the given
  // sequence, and null otherwise.
  auto newer = frames.waitForNewerThan(1, std::chrono::milliseconds(0));
  ASSERT_NE(newer, nullptr);
  EXPECT_EQ(newer->sequence, 2);
  EXPECT_EQ(frames.waitForNewerThan(2, std::chrono::milliseconds(0)), nullptr);

  // Only one stream can be open at a time, and closeStream frees the slot.
  EXPECT_TRUE(frames.tryOpenStream(1));
  EXPECT_FALSE(frames.tryOpenStream(1));
  frames.closeStream();
  EXPECT_TRUE(frames.tryOpenStream(1));

  frames.close();
  // With an hour's timeout, this would block if close did not wake waiters. After close, no stream
  // can be opened either.
  EXPECT_EQ(frames.waitForNewerThan(0, std::chrono::hours(1)), nullptr);
  EXPECT_FALSE(frames.tryOpenStream(2));
}

TEST(ImageContentTypeTest, TellsImagesByTheirFirstBytes) {
  struct Case {
    std::string bytes;
    std::optional<std::string_view> type;
  };
  // The last cases give no type: a container whose inner tag is not an image, markup including
  // SVG, the first two bytes of the JPEG case alone, and empty input.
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

// The table lists 25 symbols, and its size must equal symbolIcons(), so no mapping goes untested.
// The set adds the unknown-symbol icon and merges repeated icons such as "three-dots". Every icon
// in it must be an embedded asset containing "<svg".
TEST(SymbolIconsTest, EverySymbolTheProgramDrawsHasAnEmbeddedIcon) {
  const std::pair<std::string_view, std::string_view> expected[] = {
      {"gearshape", "gear"},
      {"shuffle", "shuffle"},
      {"ellipsis.circle", "three-dots"},
      {"binoculars", "binoculars"},
      {"plus", "plus"},
      {"star", "star"},
      {"star.fill", "star-fill"},
      {"person", "person"},
      {"checkmark.circle.fill", "check-circle-fill"},
      {"circle", "circle"},
      {"xmark", "x-lg"},
      {"trash", "trash"},
      {"pencil", "pencil"},
      {"photo", "image"},
      {"arrow.clockwise", "arrow-clockwise"},
      {"arrow.down.circle", "arrow-down-circle"},
      {"arrow.up.circle", "arrow-up-circle"},
      {"arrow.up.forward", "box-arrow-up-right"},
      {"chevron.backward", "chevron-left"},
      {"checkmark", "check"},
      {"ellipsis", "three-dots"},
      {"hand.tap", "hand-index"},
      {"character", "fonts"},
      {"document.on.document", "files"},
      {"plus.circle.fill", "plus-circle-fill"},
  };
  for (auto [symbol, icon] : expected) {
    EXPECT_EQ(iconForSymbol(symbol), icon) << symbol;
  }
  EXPECT_EQ(symbolIcons().size(), std::size(expected));
  std::set<std::string_view> icons{kUnknownSymbolIcon};
  for (const SymbolIcon& entry : symbolIcons()) icons.insert(entry.icon);
  for (std::string_view icon : icons) {
    auto svg = embeddedAsset("icons/" + std::string(icon) + ".svg");
    ASSERT_TRUE(svg) << icon;
    EXPECT_NE(svg->find("<svg"), std::string_view::npos) << icon;
  }
}

// Asking twice for an unknown symbol gives the square both times but logs only one line.
TEST(SymbolIconsTest, AnUnknownSymbolGetsASquareAndOneLogLine) {
  platform::log::ScopedLogCapture log;
  EXPECT_EQ(iconForSymbol("sparkles.tv"), kUnknownSymbolIcon);
  EXPECT_EQ(iconForSymbol("sparkles.tv"), kUnknownSymbolIcon);
  EXPECT_EQ(log.lines(), std::vector<std::string>{
                             "No icon for the symbol \"sparkles.tv\"; drawing a square instead"});
}

}  // namespace
}  // namespace platform::ui::host
