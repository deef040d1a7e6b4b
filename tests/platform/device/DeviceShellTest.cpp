/*
 * Runs a DeviceShell against real plug-in processes: the fake widget extension, a shell-script
 * intents plug-in, and a shell-script app that appends its arguments to app-calls. Each test
 * writes the fake's behaviour with behave, builds the shell with startShell, then pumps the main
 * queue with waitFor until the drawn html, problem or options show the result. The shell's clock
 * is the fixture's now field, so a test moves time by assigning it and calling tick. The drawn
 * html reads KIND|SCHEME|MODE|ID|PICTURE BYTES, and ID is R plus the entry index unless a recipe
 * was chosen.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/device/DeviceShell.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/RepeatingTimer.h"
#include "platform/widgetcenter/WidgetCenter.h"
#include "tests/support/Patience.h"
#include "tests/support/TemporaryDeviceRoot.h"

namespace platform::device {
namespace {

using dispatch::MainQueue;
using nlohmann::json;
using std::chrono::hours;
using std::chrono::seconds;

// The same instant in two forms: as a TimePoint for the shell's clock, and in seconds for the fake
// plug-in's dates.
const TimePoint kNow = TimePoint(seconds(1'800'000'000));
constexpr double kNowSeconds = 1'800'000'000;
constexpr double kHour = 3600;
// Real seconds a test waits for plug-ins to answer before it fails instead of hanging.
constexpr double kPatience = ombri::test::kPatienceSeconds;
constexpr std::chrono::milliseconds kPatienceMs = ombri::test::kPatience;

// Mode 0700 lets the shell run the script as the app or as the intents plug-in.
void writeExecutable(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path) << text;
  ::chmod(path.c_str(), 0700);
}

// A file that does not exist reads as empty text, which the tap test relies on while it waits for
// the app's first call.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class DeviceShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainQueue::shared().bind();
    std::filesystem::create_directories(root.path() / "Device");
    store = std::make_unique<WidgetStore>(root.path() / "Device" / "Widgets.sqlite");
    // The app records how it was started; --open-url succeeds.
    writeExecutable(root.path() / "app",
                    "#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/app-calls\"\n");
  }
  void TearDown() override {
    // Destroys the shell, then runs whatever it left posted on the main queue until the queue is
    // idle.
    shell.reset();
    MainQueue::shared().runUntilIdle();
  }

  void startShell(std::chrono::milliseconds timeout = kPatienceMs) {
    // The clock reads the fixture's now, so a test moves time by assigning it. Deliveries have no
    // pause between them, and timeout sets the plug-in time-out.
    shell =
        std::make_unique<DeviceShell>(DevicePrograms{.deviceRoot = root.path(),
                                                     .widgetExtension = FAKE_WIDGET_EXTENSION,
                                                     .intentsExtension = root.path() / "intents",
                                                     .app = root.path() / "app",
                                                     .urlScheme = "ombrirecipes",
                                                     .configurationIntent = "SelectRecipeIntent",
                                                     .configurationParameter = "RecipeExt",
                                                     .pluginTimeout = timeout,
                                                     .now = [this] { return now; },
                                                     .pauseBetweenDeliveries = [] {}},
                                      *store);
    shell->start();
  }
  void behave(const json& settings) {
    // The fake extension rereads this file on every request, so a change takes effect from the
    // next request, even partway through a test.
    std::ofstream(root.path() / "FakeWidgetExtension.json") << settings.dump();
  }
  // Some outcomes (a file the app writes) post nothing to the main queue; a timer wakes it so
  // the condition is looked at again.
  bool waitFor(const std::function<bool()>& condition) {
    dispatch::RepeatingTimer wake;
    wake.start(0.02, [] {});
    // A 20 ms timer keeps waking the queue; runUntil gives false if the condition is still unmet
    // after kPatience seconds.
    return MainQueue::shared().runUntil(condition, kPatience);
  }
  std::string html(std::size_t index) {
    // An empty string means there is no face yet, so a caller that waits for a part simply keeps
    // waiting.
    const auto* face = shell->face(shell->widgets().at(index).id);
    return face ? face->html : "";
  }
  bool waitForHtml(std::size_t index, const std::string& part) {
    return waitFor([&] { return html(index).find(part) != std::string::npos; });
  }

  files::testing::TemporaryDeviceRoot root{"ombri-device"};
  TimePoint now = kNow;
  std::unique_ptr<WidgetStore> store;
  // Declared after store so that it is destroyed first, because it holds a reference to *store.
  std::unique_ptr<DeviceShell> shell;
};

TEST_F(DeviceShellTest, AWidgetShowsTheEntryDueNowFollowsItsDatesAndAsksAgainAtTheEnd) {
  // At kNow the entries at −30 h and −6 h have passed, so entry 1 shows as R1. The atEnd policy
  // sets the next request at the last date, +18 h.
  behave({{"dates", {kNowSeconds - 30 * kHour, kNowSeconds - 6 * kHour, kNowSeconds + 18 * kHour}},
          {"policy", "atEnd"}});
  startShell();
  // Waits for the two kinds the fake extension describes before adding one of them.
  ASSERT_TRUE(waitFor([&] { return shell->bundle().size() == 2; }));
  shell->addWidget("example.logo");

  ASSERT_TRUE(waitForHtml(0, "example.logo|light|fullColor|R1|"));
  EXPECT_EQ(shell->widgets()[0].nextTimelineRequest, kNow + hours(18));
  ASSERT_TRUE(waitFor([&] { return shell->preview("example.chosen") != nullptr; }));

  // At +19 h the held request time of +18 h has passed, so tick asks again. The final timeline has
  // one entry dated now, shown as R0, and the never policy leaves no next request.
  now = kNow + hours(19);
  behave({{"fail", "refuse"}});  // the next entry comes from the timeline held, not the plug-in
  shell->tick();
  behave({{"dates", {kNowSeconds + 19 * kHour}}, {"policy", "never"}});
  ASSERT_TRUE(waitForHtml(0, "|R0|"));
  EXPECT_EQ(shell->widgets()[0].nextTimelineRequest, std::nullopt);
}

TEST_F(DeviceShellTest, APluginThatFailsLeavesTheLastGoodFaceOrUnableToLoad) {
  for (std::string failure : {"hang", "garbage", "refuse"}) {
    SCOPED_TRACE(failure);
    // Clears the saved widgets so each round starts empty; startShell then replaces the previous
    // shell.
    store->save({});
    behave({{"fail", failure}});
    // Only the plug-in that hangs meets a short time-out; the good requests get patience.
    const auto failingTimeout = failure == "hang" ? std::chrono::milliseconds(300) : kPatienceMs;
    startShell(failingTimeout);
    shell->addWidget("example.logo");
    std::string id = shell->widgets()[0].id;
    // The first request fails, so the widget gets a problem and no face.
    ASSERT_TRUE(waitFor([&] { return shell->problem(id).has_value(); }));
    EXPECT_EQ(shell->face(id), nullptr);

    behave({{"dates", {kNowSeconds}}});
    // The full time-out is restored so that a good answer gives a face worth keeping.
    shell->setPluginTimeout(kPatienceMs);
    shell->reloadKind("example.logo");
    ASSERT_TRUE(waitForHtml(0, "|R0|"));
    std::string good = html(0);

    behave({{"fail", failure}});
    shell->setPluginTimeout(failingTimeout);
    shell->reloadKind("example.logo");
    ASSERT_TRUE(waitFor([&] { return shell->problem(id).has_value(); }));
    // The failed reload keeps the last good face and sets the next request 60 s after the clock,
    // which has not moved.
    EXPECT_EQ(html(0), good);
    EXPECT_EQ(shell->widgets()[0].nextTimelineRequest, kNow + seconds(60));
  }
}

TEST_F(DeviceShellTest, ReloadRequestsOfTheAppAreTakenOnTheNextTickForTheirKindOnly) {
  behave({{"dates", {kNowSeconds}}, {"policy", "never"}});
  startShell();
  shell->addWidget("example.chosen");
  shell->addWidget("example.logo");
  ASSERT_TRUE(waitForHtml(0, "|R0|"));
  ASSERT_TRUE(waitForHtml(1, "|R0|"));

  // The new behaviour gives two entries that have both passed, so a reloaded widget would show R1.
  behave({{"dates", {kNowSeconds - 1, kNowSeconds}}, {"policy", "never"}});
  // The app's reload request waits in WidgetCenter until tick takes it.
  widgetcenter::WidgetCenter::shared().reloadTimelines("example.chosen");
  shell->tick();
  ASSERT_TRUE(waitForHtml(0, "|R1|"));
  EXPECT_TRUE(widgetcenter::WidgetCenter::shared().pendingReloads().empty());
  MainQueue::shared().runUntilIdle();
  // The logo widget would also show R1 if it had been reloaded, so R0 shows its kind was left
  // alone.
  EXPECT_NE(html(1).find("|R0|"), std::string::npos);
}

TEST_F(DeviceShellTest, TheEditorsChoiceIsSentWithEveryTimelineRequestAndKeptAcrossRestarts) {
  // The intents script reads and drops its request, then answers with two options. The identifier
  // keeps a space, # and ? to show they pass through unchanged.
  writeExecutable(root.path() / "intents",
                  "#!/bin/sh\ncat > /dev/null\necho '{\"collection\": {\"sections\": [{\"title\": "
                  "null, \"items\": [{\"identifier\": \"A 01#?\", \"displayString\": \"Zeta\"}, "
                  "{\"identifier\": \"\", \"displayString\": \"alpha\"}]}]}, \"error\": null}'\n");
  behave({{"dates", {kNowSeconds}}, {"policy", "never"}});
  startShell();
  shell->addWidget("example.chosen");
  ASSERT_TRUE(waitForHtml(0, "|R0|"));

  shell->loadOptions();
  ASSERT_TRUE(waitFor([&] { return shell->options().has_value(); }));
  ASSERT_EQ(shell->options()->size(), 2u);
  EXPECT_EQ((*shell->options())[0].displayString(), "Zeta");
  // The chosen option goes with the next timeline request, and the fake uses its identifier as the
  // recipe id.
  shell->choose(shell->widgets()[0].id, (*shell->options())[0]);
  ASSERT_TRUE(waitForHtml(0, "|A 01#?|"));

  // A new shell over the same store reads the widget back with its chosen identifier and display
  // string.
  shell.reset();
  startShell();
  const auto* chosen = shell->widgets().at(0).configuration.parameter("RecipeExt");
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->identifier, "A 01#?");
  EXPECT_EQ(chosen->displayString, "Zeta");
}

TEST_F(DeviceShellTest, AnIntentsPluginThatFailsGivesAnEmptyListWithAReason) {
  // The script fails with exit code 2, yet the shell still answers with an empty list and records
  // a reason.
  writeExecutable(root.path() / "intents", "#!/bin/sh\necho '{\"error\": \"no\"}'\nexit 2\n");
  startShell();
  shell->loadOptions();
  ASSERT_TRUE(waitFor([&] { return shell->options().has_value(); }));
  EXPECT_TRUE(shell->options()->empty());
  EXPECT_FALSE(shell->optionsProblem().empty());
}

TEST_F(DeviceShellTest, TheAppearanceRedrawsEveryWidgetInIt) {
  behave({{"dates", {kNowSeconds}}, {"policy", "never"}});
  startShell();
  shell->addWidget("example.logo");
  ASSERT_TRUE(waitForHtml(0, "light|fullColor"));
  // Changing the appearance redraws the widget, which now says dark and accented.
  shell->setAppearance({.isDark = true, .isAccented = true});
  ASSERT_TRUE(waitForHtml(0, "dark|accented"));
}

TEST_F(DeviceShellTest, ATapDeliversTheAppsOwnLinkAndOtherwiseOnlyBringsTheAppUp) {
  struct Case {
    json link;
    std::string expectedCall;
  };
  // Every launch passes the device root. Only a link in the app's own scheme adds --open-url, so a
  // javascript link and no link both just bring the app up.
  std::string rootArgument = "--device-root " + root.path().string();
  std::vector<Case> cases = {
      {"ombrirecipes://recipe/A%2001", rootArgument + " --open-url ombrirecipes://recipe/A%2001"},
      {"javascript:alert(1)", rootArgument},
      {nullptr, rootArgument},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link.dump());
    // Removing app-calls leaves the file holding only this round's launch, one line for each call.
    std::filesystem::remove(root.path() / "app-calls");
    json settings = {{"dates", {kNowSeconds}}, {"policy", "never"}};
    // A null link leaves the key out, since the fake adds a link only when the key is present.
    if (!c.link.is_null()) settings["link"] = c.link;
    behave(settings);
    store->save({});
    startShell();
    shell->addWidget("example.logo");
    ASSERT_TRUE(waitForHtml(0, "|R0|"));
    shell->tap(shell->widgets()[0].id);
    // Waits for the launch, then requires exactly one line, so the tap started the app once.
    ASSERT_TRUE(waitFor([&] { return !readFile(root.path() / "app-calls").empty(); }));
    EXPECT_EQ(readFile(root.path() / "app-calls"), c.expectedCall + "\n");
  }
}

}  // namespace
}  // namespace platform::device
