#include <gtest/gtest.h>

#include <regex>

#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/ui/Screen.h"
#include "platform/ui/host/BrowserHost.h"
#include "tests/platform/ui/host/EventReader.h"
#include "tests/support/TemporaryDirectory.h"

namespace platform::ui::host {
namespace {

using ombri::test::TemporaryDirectory;

using dispatch::MainQueue;

// The state of the test's screen, kept outside it so that the test can read it.
struct CounterState {
  int taps = 0;
  std::string name;
};

class CounterScreen : public Screen {
 public:
  // Holds a reference. The fixture declares state_ before window_, so the state outlives every
  // screen built from it.
  explicit CounterScreen(CounterState& state) : state_(state) {}
  View body() override {
    return VStack(
        {Text("Taps: " + std::to_string(state_.taps)), Button("Add", [this] { ++state_.taps; }),
         TextField("Name", Binding<std::string>::to(state_.name)), Text("Hello " + state_.name)});
  }

 private:
  CounterState& state_;
};

// The id of the first control of `kind` in a frame.
std::string controlId(const std::string& html, std::string_view kind) {
  // Matches a data-control value that directly precedes data-action of the given kind, so it
  // depends on that attribute order. Returns an empty string when nothing matches.
  std::regex pattern("data-control=\"([^\"]+)\" data-action=\"" + std::string(kind) + "\"");
  std::smatch match;
  return std::regex_search(html, match, pattern) ? match[1].str() : std::string();
}

class BrowserHostTest : public testing::Test {
 protected:
  void SetUp() override {
    // With a manual clock, nothing queued runs until the test drives the queue.
    MainQueue::shared().bind(std::make_shared<dispatch::ManualClock>());
    // Records every address the page asks to open, so a test can compare the list.
    host_.setOpenURLHandler(
        [this](const url::Url& address) { opened_.push_back(address.absoluteString()); });
    auto started = host_.start();
    ASSERT_TRUE(started) << started.error();
    std::string address = host_.address();
    std::string prefix = "http://127.0.0.1:" + std::to_string(host_.port()) + "/?token=";
    ASSERT_TRUE(address.starts_with(prefix)) << address;
    token_ = address.substr(prefix.size());
  }
  void TearDown() override { host_.stop(); }

  // The page's own address for `route` ("/events"): under the token.
  std::string underToken(const std::string& route) const { return "/" + token_ + route; }
  // A new client for each post, sending a JSON body to the route under the token.
  httplib::Result post(const std::string& route, const std::string& body) const {
    httplib::Client client("127.0.0.1", host_.port());
    return client.Post(underToken(route), body, "application/json");
  }
  // Runs the main queue until the window has rendered frame `sequence`.
  bool renderedFrame(int sequence) {
    // Returns false if that frame has not been rendered within the limit handed to runUntil.
    return MainQueue::shared().runUntil([&] { return window_.lastFrame().sequence >= sequence; },
                                        10);
  }

  CounterState state_;
  // The factory captures state_, which is declared above and so constructed first.
  Window window_{[this] { return std::make_unique<CounterScreen>(state_); }};
  TemporaryDirectory cacheDirectory_;
  imagecache::ImageCache cache_{cacheDirectory_.path()};
  net::HttpClient httpClient_;
  // The downloader refers to cache_ and httpClient_, and the host refers to the downloader, so
  // their order of declaration matters.
  imagecache::ImageDownloader downloader_{cache_, httpClient_};
  BrowserHost host_{window_,
                    {.title = "Counter", .picturesDirectory = {}, .imageDownloader = &downloader_}};
  std::vector<std::string> opened_;
  std::string token_;
};

TEST_F(BrowserHostTest, ThePrintedAddressLoadsThePageWithTheFirstFrame) {
  EXPECT_EQ(token_.size(), 64u);
  httplib::Client client("127.0.0.1", host_.port());
  // Redirects are followed, so the check holds whether the token address serves the page or
  // redirects to it.
  client.set_follow_location(true);
  auto page = client.Get(("/?token=" + token_).c_str());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("Taps: 0"), std::string::npos);
  EXPECT_NE(page->body.find("<title>Counter</title>"), std::string::npos);
  // A request without the token is refused with 403.
  auto refused = client.Get("/");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 403);
}

TEST_F(BrowserHostTest, AnActionRunsOnTheMainQueueAndItsNewFramesArriveOnTheEventStream) {
  EventReader reader(host_.port(), underToken("/events"));
  // The first event carries the frame already drawn, before any action.
  ASSERT_TRUE(reader.waitForEvents(1));
  EXPECT_NE(reader.events()[0].data.find("Taps: 0"), std::string::npos);
  std::string frame = window_.lastFrame().html;
  int sequence = window_.lastFrame().sequence;

  // The reply is 204 as soon as the action is queued; the tap runs only when the main queue runs.
  auto tapped = post(
      "/action", R"({"controlId":")" + controlId(frame, "tap") + R"(","kind":"tap","value":""})");
  ASSERT_TRUE(tapped);
  EXPECT_EQ(tapped->status, 204);
  EXPECT_EQ(state_.taps, 0);  // nothing runs until the main queue does
  ASSERT_TRUE(renderedFrame(sequence + 1));
  EXPECT_EQ(state_.taps, 1);

  // The text field's id comes from the same frame. The value holds markup characters, so the test
  // can check escaping.
  auto typed = post("/action", R"({"controlId":")" + controlId(frame, "text") +
                                   R"(","kind":"text","value":"Ada <b>"})");
  ASSERT_TRUE(typed);
  ASSERT_TRUE(renderedFrame(sequence + 2));
  EXPECT_EQ(state_.name, "Ada <b>");

  ASSERT_TRUE(reader.waitForEvents(3));
  auto events = reader.events();
  // Each event's id is the sequence of the frame it carries.
  EXPECT_EQ(events[1].id, std::to_string(sequence + 1));
  EXPECT_NE(events[1].data.find("Taps: 1"), std::string::npos);
  // The typed text comes back escaped, so it stays text.
  EXPECT_NE(events[2].data.find("Hello Ada &lt;b&gt;"), std::string::npos);

  host_.stop();
  // Stopping the host ends the event stream.
  EXPECT_TRUE(reader.waitForEnd());
}

TEST_F(BrowserHostTest, AnUnknownControlChangesNothing) {
  int sequence = window_.lastFrame().sequence;
  std::string tapId = controlId(window_.lastFrame().html, "tap");
  // An unknown id, and a toggle sent to a tap control. Both still get 204, so the reply does not
  // tell whether an action applied.
  const std::string bodies[] = {R"({"controlId":"no-such-control","kind":"tap"})",
                                R"({"controlId":")" + tapId + R"(","kind":"toggle"})"};
  for (const std::string& body : bodies) {
    auto response = post("/action", body);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 204);
  }
  MainQueue::shared().runUntilIdle();
  EXPECT_EQ(state_.taps, 0);
  EXPECT_EQ(window_.lastFrame().sequence, sequence);
}

TEST_F(BrowserHostTest, TheReportedWidthSetsTheSizeClassAndOpenedAddressesReachTheHandler) {
  EXPECT_EQ(window_.sizeClass(), std::nullopt);
  int sequence = window_.lastFrame().sequence;
  auto width = post("/width", R"({"width":390})");
  // One frame follows both posts; width 390 maps to compact.
  auto opened = post("/open-url", R"({"url":"ombrirecipes://recipe/A01"})");
  ASSERT_TRUE(width && opened);
  EXPECT_EQ(width->status, 204);
  EXPECT_EQ(opened->status, 204);
  ASSERT_TRUE(renderedFrame(sequence + 1));
  EXPECT_EQ(window_.sizeClass(), SizeClass::compact);
  EXPECT_EQ(opened_, (std::vector<std::string>{"ombrirecipes://recipe/A01"}));
}

TEST_F(BrowserHostTest, ActionsStillQueuedWhenTheHostStopsAreDropped) {
  std::string tapId = controlId(window_.lastFrame().html, "tap");
  auto response = post("/action", R"({"controlId":")" + tapId + R"(","kind":"tap"})");
  ASSERT_TRUE(response);
  // The host stops before the queue runs, so the queued tap is dropped.
  host_.stop();
  MainQueue::shared().runUntilIdle();
  EXPECT_EQ(state_.taps, 0);
}

TEST_F(BrowserHostTest, StartingFailsClearlyWhenThePortIsTakenOrTheHostRunsAlready) {
  // A second host on a port already in use fails to listen and prints no address.
  BrowserHost second(window_, {.port = host_.port(),
                               .title = {},
                               .picturesDirectory = {},
                               .imageDownloader = &downloader_});
  auto taken = second.start();
  ASSERT_FALSE(taken);
  EXPECT_TRUE(taken.error().starts_with(
      "Cannot listen on 127.0.0.1:" + std::to_string(host_.port()) + ": "))
      << taken.error();
  EXPECT_EQ(second.address(), "");

  // The first host is already running, so a second start on it is refused.
  auto again = host_.start();
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), "The window's host can start only once");
}

}  // namespace
}  // namespace platform::ui::host
