// How the window keeps screens by place, runs actions against the last frame, draws long lists
// lazily, follows the page's width and gathers render requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/UiTestSupport.h"

namespace platform::ui {
namespace {

using testing::bindMainQueue;
using testing::screenOf;

class WindowTest : public ::testing::Test {
 protected:
  // Every test binds the main queue first; the render-request test later drains it explicitly.
  void SetUp() override { bindMainQueue(); }
};

// A page with its own counter, to see whether its state survives.
class CounterView : public Screen {
 public:
  explicit CounterView(std::string name) : name_(std::move(name)) {}
  // The text reads name and count, e.g. "A 1" after one tap. count_ lives in this screen object,
  // so it lasts only as long as the window keeps the screen at its place.
  View body() override {
    return VStack({Text(name_ + " " + std::to_string(count_)),
                   Button("Count " + name_, [this] { ++count_; })})
        .navigationTitle(name_);
  }

 private:
  std::string name_;
  int count_ = 0;
};

class StackView : public Screen {
 public:
  // Each pushed name becomes an embedded CounterView keyed by that name. The expected places, such
  // as "root/nav/0/A/A", carry the stack depth, the pushed value and the embed key.
  View body() override {
    return NavigationStack<std::string>(
        Binding<std::vector<std::string>>::to(path),
        List({NavigationLink(std::string("A"), Text("Go A")),
              NavigationLink(std::string("B"), Text("Go B"))}),
        [](const std::string& name) { return Embed<CounterView>(name, name); });
  }
  // Public, so that tests can set the path directly and render without tapping.
  std::vector<std::string> path;
};

bool contains(const std::vector<std::string>& places, const std::string& place) {
  return std::find(places.begin(), places.end(), place) != places.end();
}

TEST_F(WindowTest, PageStateSurvivesRendersAndEndsWhenThePageIsPopped) {
  StackView* root = nullptr;
  TestHost host([&] {
    auto screen = std::make_unique<StackView>();
    root = screen.get();
    return screen;
  });
  ASSERT_TRUE(host.tap("Go A"));
  ASSERT_TRUE(host.tap("Count A"));
  host.render();
  EXPECT_TRUE(host.find("A 1")) << "the pushed page keeps its count across frames";
  // Depth 0, value "A", embed key "A": the pushed page's screen is kept under this place.
  EXPECT_TRUE(contains(host.window().screenPlaces(), "root/nav/0/A/A"));

  ASSERT_TRUE(host.pop());
  // The pop writes back through the binding, so the screen's own path empties.
  EXPECT_TRUE(root->path.empty());
  // Popping drops the page's screen, so only the root is left and the next push builds a new
  // CounterView.
  EXPECT_EQ(host.window().screenPlaces(), std::vector<std::string>{"root"});
  ASSERT_TRUE(host.tap("Go A"));
  EXPECT_TRUE(host.find("A 0")) << "a page pushed again starts afresh";
}

TEST_F(WindowTest, LowerPagesStayAliveButHiddenAndANewValueAtTheSameDepthStartsAfresh) {
  StackView* root = nullptr;
  TestHost host([&] {
    auto screen = std::make_unique<StackView>();
    root = screen.get();
    return screen;
  });
  // Setting the path and rendering pushes the page just as a tap would.
  root->path = {"A"};
  host.render();
  ASSERT_TRUE(host.tap("Count A"));
  // A stays at depth 0 underneath B, so its screen and count are kept.
  root->path = {"A", "B"};
  host.render();
  EXPECT_FALSE(host.find("A 1")) << "a covered page does not show";
  EXPECT_TRUE(host.find("B 0"));
  ASSERT_TRUE(host.pop());
  EXPECT_TRUE(host.find("A 1")) << "the covered page kept its state";
  // Depth 0 now holds B instead of A. The value in the place differs, so A's screen is dropped and
  // B starts at 0.
  root->path = {"B"};
  host.render();
  EXPECT_TRUE(host.find("B 0"));
  EXPECT_FALSE(contains(host.window().screenPlaces(), "root/nav/0/A/A"));
}

TEST_F(WindowTest, SplitViewSidebarSelectsAndTheDetailScreenFollowsTheSelection) {
  std::optional<std::string> selection;
  TestHost host(screenOf([&] {
                  return NavigationSplitView<std::string>(
                      List({NavigationLink(std::string("A"), Text("Pick A")),
                            NavigationLink(std::string("B"), Text("Pick B"))},
                           ListStyle::sidebar)
                          .navigationTitle("Items"),
                      Binding<std::optional<std::string>>::to(selection),
                      [](const std::optional<std::string>& name) {
                        // With no selection, the detail is placeholder text. With a selection, it
                        // is a CounterView embedded under the key "page" and named after the
                        // selection.
                        return name ? Embed<CounterView>("page", *name)
                                    : Text("Select an Item").foregroundColor(Color::secondary);
                      });
                }),
                1024);
  EXPECT_TRUE(host.find("Select an Item"));
  ASSERT_TRUE(host.tap("Pick A"));
  EXPECT_EQ(selection, "A");
  // Only the selected link is marked current; the other has an empty attribute.
  EXPECT_EQ(host.button("Pick A")->attribute("aria-current"), "true");
  EXPECT_EQ(host.button("Pick B")->attribute("aria-current"), "");
  ASSERT_TRUE(host.tap("Count A"));
  EXPECT_TRUE(host.find("A 1"));
  EXPECT_TRUE(contains(host.window().screenPlaces(), "root/detail/A/page"));
  ASSERT_TRUE(host.tap("Pick B"));
  EXPECT_TRUE(host.find("B 0"));
  // Moving the selection from A to B drops A's detail screen, leaving the root and B's screen
  // only.
  EXPECT_EQ(host.window().screenPlaces(), (std::vector<std::string>{"root", "root/detail/B/page"}));
}

TEST_F(WindowTest, SheetScreensLiveWhileTheSheetIsOpen) {
  bool isPresented = false;
  TestHost host(screenOf([&] {
    return Button("Open", [&] { isPresented = true; })
        .sheet(
            Binding<bool>::to(isPresented),
            [] { return Embed<CounterView>("counter", std::string("Sheet")); }, "filter");
  }));
  ASSERT_TRUE(host.tap("Open"));
  ASSERT_TRUE(host.tap("Count Sheet"));
  EXPECT_TRUE(host.find("Sheet 1"));
  EXPECT_TRUE(contains(host.window().screenPlaces(), "root/sheet/filter/counter"));
  // Dismissing writes false through the binding and drops the sheet's screen, so reopening starts
  // the count at 0.
  ASSERT_TRUE(host.dismissSheet());
  EXPECT_FALSE(isPresented);
  EXPECT_EQ(host.window().screenPlaces(), std::vector<std::string>{"root"});
  ASSERT_TRUE(host.tap("Open"));
  EXPECT_TRUE(host.find("Sheet 0"));
}

TEST_F(WindowTest, StaleUnknownMismatchedAndMalformedActionsChangeNothing) {
  bool showsExtra = true;
  int taps = 0;
  bool isOn = false;
  TestHost host(screenOf([&] {
    return VStack({showsExtra ? Button("Extra", [&] { ++taps; }) : View(),
                   Button("Hide", [&] { showsExtra = false; }),
                   Toggle("Switch", Binding<bool>::to(isOn))});
  }));
  // Both ids are read before Hide, so the Extra id is stale once the next frame leaves that button
  // out.
  std::string extraId = host.button("Extra")->controlId();
  std::string switchId = host.findAll("switch").front().controlId();
  ASSERT_TRUE(host.tap("Hide"));
  // Recorded after Hide's frame: no refused action may draw a new frame.
  int sequence = host.window().lastFrame().sequence;

  const Action ignored[] = {
      {extraId, ActionKind::tap, ""},  // its control left the frame
      {"no-such-control", ActionKind::tap, ""},
      {switchId, ActionKind::tap, ""},        // a switch reports toggles only
      {switchId, ActionKind::toggle, "yes"},  // neither "true" nor "false"
      {"", ActionKind::more, ""},
  };
  // Each action fails a different check, and send reports false for each. The failure message
  // names the id and kind.
  for (const auto& action : ignored) {
    EXPECT_FALSE(host.send(action)) << action.controlId << " " << nameOf(action.kind);
  }
  EXPECT_EQ(taps, 0);
  EXPECT_FALSE(isOn);
  EXPECT_EQ(host.window().lastFrame().sequence, sequence) << "no new frame was drawn";
}

TEST_F(WindowTest, ControlIdsStayStableAcrossFramesAndFollowRowIdentity) {
  std::vector<std::string> names = {"b", "c"};
  TestHost host(screenOf([&] {
    std::vector<View> rows;
    // Each row is keyed by its name, so its control id can follow the row rather than its
    // position.
    for (const auto& name : names) rows.push_back(Button(name, [] {}).id(name));
    return List(rows);
  }));
  std::string before = host.button("c")->controlId();
  host.render();
  EXPECT_EQ(host.button("c")->controlId(), before);
  // Inserting "a" moves c from position 1 to 2, yet its id must stay the same.
  names.insert(names.begin(), "a");
  host.render();
  EXPECT_EQ(host.button("c")->controlId(), before) << "a row's id follows its identity";
  auto buttons = host.findAll("button");
  std::vector<std::string> ids;
  for (const auto& button : buttons) ids.push_back(button.controlId());
  std::sort(ids.begin(), ids.end());
  // Once the ids are sorted, equal ids would sit next to each other, so finding no neighbouring
  // pair proves all three distinct.
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "ids are unique";
}

TEST_F(WindowTest, LongListsDrawABatchAndMoreOnRequest) {
  constexpr std::size_t kRows = 150;
  TestHost host(screenOf([] {
    std::vector<View> rows;
    for (std::size_t i = 0; i < kRows; ++i) rows.push_back(Text("Row " + std::to_string(i)));
    return List({Section("All", rows)});
  }));
  // Row indexes start at 0, so "Row kLazyRowBatch" is the first row left undrawn.
  EXPECT_EQ(host.findAll("listitem").size(), kLazyRowBatch);
  EXPECT_FALSE(host.find("Row " + std::to_string(kLazyRowBatch)));
  // Each loadMore adds one batch. Three draws reach all 150 rows, so the test relies on two
  // batches falling short of kRows and three covering it.
  ASSERT_TRUE(host.loadMore());
  EXPECT_EQ(host.findAll("listitem").size(), 2 * kLazyRowBatch);
  ASSERT_TRUE(host.loadMore());
  EXPECT_EQ(host.findAll("listitem").size(), kRows);
  EXPECT_FALSE(host.loadMore()) << "a list drawn in full has no sentinel";
}

TEST_F(WindowTest, RowsMadeOnDemandAreMadeOnlyWhenDrawnAndKeepTheirIds) {
  constexpr std::size_t kRows = 150;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < kRows; ++i) names.push_back("r" + std::to_string(i));
  std::size_t built = 0;
  std::size_t identified = 0;
  // The counters record how often the identity function and the row builder are called.
  auto lazy = [&] {
    return LazyRows{names.size(),
                    [&](std::size_t i) {
                      ++identified;
                      return names.at(i);
                    },
                    [&](std::size_t i) {
                      ++built;
                      return Button("Open " + names.at(i), [] {});
                    }};
  };
  // Two layouts: the lazy rows alone in a section, or a plain Text ahead of them in the same run
  // of rows.
  std::vector<View> (*layouts[])(LazyRows) = {
      [](LazyRows rows) { return std::vector<View>{Section("All", std::move(rows))}; },
      // Beside a plain row, in the same run of rows: the plain row counts towards the batch.
      [](LazyRows rows) {
        return std::vector<View>{Text("Head"), Rows(std::move(rows))};
      },
  };
  for (std::size_t layout = 0; layout < std::size(layouts); ++layout) {
    SCOPED_TRACE(layout);
    auto make = layouts[layout];
    TestHost host(screenOf([&] { return List(make(lazy())); }));
    // head counts the plain row, which takes one slot of the batch, so kLazyRowBatch - head lazy
    // rows are drawn.
    const std::size_t head = layout == 1 ? 1 : 0;
    // The counters are reset so that only the render below is counted.
    built = identified = 0;
    host.render();
    EXPECT_EQ(built, kLazyRowBatch - head) << "only the drawn rows are made";
    EXPECT_EQ(identified, kLazyRowBatch - head);
    EXPECT_EQ(host.findAll("listitem").size(), kLazyRowBatch);
    const std::string fifth = host.button("Open r5")->controlId();

    ASSERT_TRUE(host.loadMore());
    // After loadMore, the render rebuilds every drawn row, not only the new ones, so built reaches
    // 2 * kLazyRowBatch - head.
    built = 0;
    host.render();
    EXPECT_EQ(built, 2 * kLazyRowBatch - head);
    // Lazy indexes run from 0, so the last drawn lazy row is index 2 * kLazyRowBatch - head - 1,
    // and the next one is absent.
    EXPECT_TRUE(host.button("Open r" + std::to_string(2 * kLazyRowBatch - head - 1)));
    EXPECT_FALSE(host.find("Open r" + std::to_string(2 * kLazyRowBatch - head)));
    EXPECT_EQ(host.button("Open r5")->controlId(), fifth) << "more rows keep the drawn ones' ids";

    // "new" shifts r5 from index 5 to 6. Its identity "r5" is unchanged, so it keeps its id.
    names.insert(names.begin(), "new");
    host.render();
    EXPECT_EQ(host.button("Open r5")->controlId(), fifth) << "a row's id follows its identity";
    // Restoring the names and loading once more draws all kRows lazy rows plus the head row, and
    // no sentinel is left.
    names.erase(names.begin());
    ASSERT_TRUE(host.loadMore());
    host.render();
    EXPECT_EQ(host.findAll("listitem").size(), kRows + head);
    EXPECT_FALSE(host.loadMore()) << "a list drawn in full has no sentinel";
  }
}

TEST_F(WindowTest, GridCellsMadeOnDemandAreMadeOnlyWhenDrawn) {
  constexpr std::size_t kCells = 150;
  std::size_t built = 0;
  auto cells = [&] {
    // No identity function is given, yet the cells drawn first must keep their ids after more are
    // drawn.
    return LazyRows{kCells, {}, [&](std::size_t i) {
                      ++built;
                      return Button("Photo " + std::to_string(i), [] {});
                    }};
  };
  TestHost host(screenOf([&] { return LazyVGrid({GridItem::adaptive(150, 400)}, cells(), 2); }));
  auto drawnCells = [&] { return host.findAll("button").size(); };
  // Reset so that only the render below is counted.
  built = 0;
  host.render();
  EXPECT_EQ(built, kLazyRowBatch) << "only the drawn cells are made";
  EXPECT_EQ(drawnCells(), kLazyRowBatch);
  EXPECT_FALSE(host.find("Photo " + std::to_string(kLazyRowBatch)));
  const std::string fifth = host.button("Photo 5")->controlId();
  ASSERT_TRUE(host.loadMore());
  EXPECT_EQ(drawnCells(), 2 * kLazyRowBatch);
  EXPECT_EQ(host.button("Photo 5")->controlId(), fifth) << "more cells keep the drawn ones' ids";
  ASSERT_TRUE(host.loadMore());
  EXPECT_EQ(drawnCells(), kCells);
  EXPECT_FALSE(host.loadMore()) << "a grid drawn in full has no sentinel";
}

TEST_F(WindowTest, SizeClassFollowsTheReportedWidth) {
  std::vector<std::optional<SizeClass>> seen;
  class Probe : public Screen {
   public:
    explicit Probe(std::vector<std::optional<SizeClass>>* seen) : seen_(seen) {}
    View body() override {
      seen_->push_back(environment().horizontalSizeClass);
      return Text("probe");
    }

   private:
    std::vector<std::optional<SizeClass>>* seen_;
  };
  // No width is given, so no size class exists yet, and the first body sees nullopt.
  TestHost host([&] { return std::make_unique<Probe>(&seen); }, std::nullopt);
  EXPECT_FALSE(host.window().sizeClass());
  // The boundary lies between 699 (compact) and 700 (regular).
  const std::pair<int, SizeClass> widths[] = {{390, SizeClass::compact},
                                              {699, SizeClass::compact},
                                              {700, SizeClass::regular},
                                              {1280, SizeClass::regular}};
  for (const auto& [width, sizeClass] : widths) {
    host.window().setWidth(width);
    host.render();
    EXPECT_EQ(seen.back(), sizeClass) << width;
  }
  // Width 0 is ignored, so the class stays regular from 1280.
  host.window().setWidth(0);
  EXPECT_EQ(host.window().sizeClass(), SizeClass::regular) << "a nonsense width is ignored";
  EXPECT_EQ(seen.front(), std::nullopt);
}

TEST_F(WindowTest, RenderRequestsFromAnyThreadCoalesceIntoOneCallbackOnTheMainQueue) {
  Window window(screenOf([] { return Text("x"); }));
  int calls = 0;
  window.onNeedsRender([&] { ++calls; });
  // Three requests, one of them from another thread, are made before the queue runs, and they
  // coalesce into a single callback.
  window.setNeedsRender();
  std::thread other([&] { window.setNeedsRender(); });
  other.join();
  window.setNeedsRender();
  EXPECT_EQ(calls, 0) << "nothing runs until the main queue does";
  dispatch::MainQueue::shared().runUntilIdle();
  EXPECT_EQ(calls, 1);
  // Once the queue has drained, a new request schedules a fresh callback.
  window.setNeedsRender();
  dispatch::MainQueue::shared().runUntilIdle();
  EXPECT_EQ(calls, 2);
}

TEST_F(WindowTest, OnAppearRunsWhenAPlaceEntersTheTreeNotOnEveryFrame) {
  bool shows = true;
  int appearances = 0;
  TestHost host(
      screenOf([&] { return shows ? Text("Shown").onAppear([&] { ++appearances; }) : View(); }));
  // The second render keeps the same place, so onAppear does not fire again.
  host.render();
  host.render();
  EXPECT_EQ(appearances, 1);
  shows = false;
  host.render();
  // The text left the tree in the previous frame, so its return counts as a new appearance, making
  // 2.
  shows = true;
  host.render();
  EXPECT_EQ(appearances, 2);
}

}  // namespace
}  // namespace platform::ui
