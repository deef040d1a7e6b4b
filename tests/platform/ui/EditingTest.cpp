// Editing lists, lifecycle hooks, screen timers and subscriptions, and the photo picker and file
// panels, driven through the test host as the page would drive them.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/log/Log.h"
#include "platform/publisher/Observable.h"
#include "platform/publisher/PassthroughSubject.h"
#include "platform/ui/RowEdits.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/UiTestSupport.h"

namespace platform::ui {
namespace {

using dispatch::MainQueue;
using dispatch::ManualClock;
using testing::screenOf;

// The fixture binds this test's ManualClock to the shared main queue. Timers then move only on
// clock->advance, and queued work runs only when runMainQueue is called.
class EditingTest : public ::testing::Test {
 protected:
  void SetUp() override { MainQueue::shared().bind(clock); }
  // Runs what the main queue holds, as the program's run loop would.
  void runMainQueue() { MainQueue::shared().runUntilIdle(); }

  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};

// --- Editing lists --------------------------------------------------------------------------

struct NamesList {
  std::vector<std::string> names{"Alpha", "Beta", "Gamma"};
  bool isEditing = false;

  // Rows are keyed by the name itself. Delete and move actions edit names through removeRows and
  // moveRows, and edit mode follows isEditing, which the EditButton toggles.
  View body() {
    LazyRows rows{names.size(), [this](std::size_t i) { return names[i]; },
                  [this](std::size_t i) { return Text(names[i]); }};
    return VStack({EditButton(Binding<bool>::to(isEditing)),
                   List({Rows(rows)
                             .onDelete([this](auto indices) { removeRows(names, indices); })
                             .onMove([this](auto from, auto to) { moveRows(names, from, to); })})})
        .editMode(Binding<bool>::to(isEditing));
  }
};

// Per-row controls are named "Delete X", "Move Up X" and "Move Down X". The first row cannot move
// up and the last cannot move down, and tapping a disabled button reports false.
TEST_F(EditingTest, AnEditedListDeletesAndMovesRowsWithItsButtons) {
  NamesList list;
  TestHost host(screenOf([&] { return list.body(); }));
  EXPECT_FALSE(host.button("Delete Alpha")) << "no editing controls until Edit";
  ASSERT_TRUE(host.tap("Edit"));
  ASSERT_TRUE(host.button("Done"));
  EXPECT_TRUE(host.button("Move Up Alpha")->isDisabled());
  EXPECT_TRUE(host.button("Move Down Gamma")->isDisabled());
  EXPECT_FALSE(host.tap("Move Up Alpha"));

  // Trace: Move Down on Alpha swaps it with Beta, giving Beta, Alpha, Gamma; Move Up on Gamma then
  // gives Beta, Gamma, Alpha.
  ASSERT_TRUE(host.tap("Move Down Alpha"));
  EXPECT_EQ(list.names, (std::vector<std::string>{"Beta", "Alpha", "Gamma"}));
  ASSERT_TRUE(host.tap("Move Up Gamma"));
  EXPECT_EQ(list.names, (std::vector<std::string>{"Beta", "Gamma", "Alpha"}));
  ASSERT_TRUE(host.tap("Delete Gamma"));
  EXPECT_EQ(list.names, (std::vector<std::string>{"Beta", "Alpha"}));

  ASSERT_TRUE(host.tap("Done"));
  EXPECT_FALSE(host.button("Delete Beta"));
  EXPECT_FALSE(host.dragRow("Beta", 2)) << "rows are dragged only while editing";
}

TEST_F(EditingTest, ADroppedRowMovesAndAStaleOrOutOfRangeDropChangesNothing) {
  NamesList list;
  list.isEditing = true;
  TestHost host(screenOf([&] { return list.body(); }));
  // A destination of 3 on a three-row list is the insertion point after the last row, so Alpha
  // ends up last.
  ASSERT_TRUE(host.dragRow("Alpha", 3));
  EXPECT_EQ(list.names, (std::vector<std::string>{"Beta", "Gamma", "Alpha"}));

  // A move action's value is "from to #key". It is accepted only when both indices parse and are
  // in range, and the key names the row now at `from`.
  auto moveControl = host.findAll("listitem").front().attribute("data-move-control");
  const char* refused[] = {
      "0 2 #Alpha",  // Alpha is no longer the first row: a drop from an older frame
      "2 9 #Alpha",  // past the end
      "7 0 #Alpha",  // no such row
      "2 0",         // no key
      "x 0 #Beta",   // not a number
      "-1 0 #Beta",  // not an index
      "",
  };
  for (const char* value : refused) {
    SCOPED_TRACE(value);
    EXPECT_FALSE(host.send({moveControl, ActionKind::move, value}));
    EXPECT_EQ(list.names, (std::vector<std::string>{"Beta", "Gamma", "Alpha"}));
  }
  // Alpha now sits at index 2, and destination 0 inserts it before Beta, restoring the first
  // order.
  EXPECT_TRUE(host.send({moveControl, ActionKind::move, "2 0 #Alpha"}));
  EXPECT_EQ(list.names, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
}

// `to` is an insertion point counted in the list before the moved rows are taken out. For example,
// {0} to 2 on 0,1,2,3 puts 0 before the old 2, giving 1,0,2,3. {1,3} to 0 keeps the rows' own
// order, giving 1,3,0,2. A `to` equal to the size appends. Moving a row onto its own place changes
// nothing, and so does an index past the size.
TEST(RowEdits, RemoveAndMoveFollowTheListConvention) {
  struct Case {
    std::vector<std::size_t> from;
    std::size_t to;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {{0}, 2, {1, 0, 2, 3}},    {{0}, 4, {1, 2, 3, 0}},    {{3}, 0, {3, 0, 1, 2}},
      {{1, 3}, 0, {1, 3, 0, 2}}, {{0, 1}, 4, {2, 3, 0, 1}}, {{2}, 2, {0, 1, 2, 3}},
      {{9}, 0, {0, 1, 2, 3}},    {{0}, 9, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    std::vector<int> items{0, 1, 2, 3};
    moveRows(items, c.from, c.to);
    EXPECT_EQ(items, c.expected) << "to " << c.to;
  }
  std::vector<int> items{0, 1, 2, 3};
  // Duplicate and out-of-range indices are ignored: {3, 0, 3, 9} removes only rows 0 and 3,
  // leaving 1 and 2.
  removeRows(items, {3, 0, 3, 9});
  EXPECT_EQ(items, (std::vector<int>{1, 2}));
}

// --- Hooks ----------------------------------------------------------------------------------

TEST_F(EditingTest, OnChangeRunsAfterTheFrameWhereItsValueChangedInTreeOrderNeverOnFirstShow) {
  int count = 0;
  bool showsLate = false;
  std::vector<std::string> calls;
  // Each onChange compares its value with the one from the previous frame and runs after the frame
  // in tree order. `second` watches a string derived from count, so the two hooks fire with
  // related values.
  TestHost host(screenOf([&] {
    std::vector<View> views{
        Text("first").onChange<int>(
            count, [&](const int& v) { calls.push_back("first " + std::to_string(v)); }),
        Text("second").onChange<std::string>(
            std::to_string(count * 10),
            [&](const std::string& v) { calls.push_back("second " + v); }),
        Button("Add", [&] { ++count; }), Button("Show", [&] { showsLate = true; })};
    if (showsLate) {
      views.push_back(
          Text("late").onChange<int>(count, [&](const int&) { calls.push_back("late"); }));
    }
    return VStack(views);
  }));
  EXPECT_TRUE(calls.empty());
  // Add makes count 1, so both hooks run: "first 1" and then "second 10".
  ASSERT_TRUE(host.tap("Add"));
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 10"}));
  host.render();
  // Show adds the late view with count still 1. Its first frame sets its baseline without running
  // it; the next Add then runs it after first and second.
  ASSERT_TRUE(host.tap("Show"));
  EXPECT_EQ(calls.size(), 2u) << "an unchanged value, and a view on its first frame, run nothing";
  ASSERT_TRUE(host.tap("Add"));
  EXPECT_EQ(calls,
            (std::vector<std::string>{"first 1", "second 10", "first 2", "second 20", "late"}));
}

// A child screen that records its hooks and its end into a log that outlives it.
class HookedScreen : public Screen {
 public:
  // The log is shared so that the destructor's "ended" entry can still be read once the screen is
  // gone.
  explicit HookedScreen(std::shared_ptr<std::vector<std::string>> log) : log_(std::move(log)) {}
  ~HookedScreen() override { log_->push_back("ended"); }
  View body() override {
    return Text("child")
        .onAppear([this] { log_->push_back("appeared"); })
        .task([this] { log_->push_back("task"); })
        .onDisappear([this] { log_->push_back("disappeared " + std::to_string(frames_)); });
  }

 private:
  std::shared_ptr<std::vector<std::string>> log_;
  int frames_ = 7;  // read by onDisappear: the screen must still live then
};

// Showing runs onAppear and then task once, and a plain re-render adds nothing. Hiding runs
// onDisappear, which still reads frames_ as 7, before the destructor logs "ended".
TEST_F(EditingTest, TaskRunsOnAppearAndOnDisappearRunsBeforeItsScreenEnds) {
  auto log = std::make_shared<std::vector<std::string>>();
  bool isShown = true;
  TestHost host(screenOf([&] {
    return VStack({Button("Toggle", [&] { isShown = !isShown; }),
                   isShown ? Embed<HookedScreen>("child", log) : View()});
  }));
  EXPECT_EQ(*log, (std::vector<std::string>{"appeared", "task"}));
  host.render();
  EXPECT_EQ(log->size(), 2u);
  ASSERT_TRUE(host.tap("Toggle"));
  EXPECT_EQ(*log, (std::vector<std::string>{"appeared", "task", "disappeared 7", "ended"}));
}

// --- Timers and subscriptions ---------------------------------------------------------------

class TickingScreen : public Screen {
 public:
  explicit TickingScreen(std::shared_ptr<int> ticks) : ticks_(std::move(ticks)) {}
  // The timer starts in onAppear with a 0.1 s interval, and each tick bumps the shared counter.
  // Stop cancels it through timer_, which the screen holds for as long as it lives.
  View body() override {
    return VStack({Text("Ticks " + std::to_string(*ticks_)),
                   Button("Stop", [this] { timer_.cancel(); })})
        .onAppear([this] { timer_ = startTimer(0.1, [this] { ++*ticks_; }); });
  }

 private:
  std::shared_ptr<int> ticks_;
  ScreenTimer timer_;
};

TEST_F(EditingTest, AScreenTimerTicksOnTheMainQueueAndAsksForAFrame) {
  auto ticks = std::make_shared<int>(0);
  TestHost host([ticks] { return std::make_unique<TickingScreen>(ticks); });
  int renderRequests = 0;
  host.window().onNeedsRender([&] { ++renderRequests; });
  // The first run drains work queued by the initial show. The render requests it caused are then
  // zeroed, so only tick-driven requests are counted.
  runMainQueue();
  renderRequests = 0;
  // Trace: 0.05 s is half an interval, so there is no tick yet. The second 0.05 s reaches 0.1 s,
  // giving one tick and one render request.
  clock->advance(0.05);
  runMainQueue();
  EXPECT_EQ(*ticks, 0);
  clock->advance(0.05);
  runMainQueue();
  EXPECT_EQ(*ticks, 1);
  EXPECT_EQ(renderRequests, 1);
  // Two more full intervals bring the count to 3, which the next frame shows.
  for (int i = 0; i < 2; ++i) {
    clock->advance(0.1);
    runMainQueue();
  }
  host.render();
  EXPECT_TRUE(host.find("Ticks 3"));
  ASSERT_TRUE(host.tap("Stop"));
  // After Stop, a full second, which is ten intervals, adds no tick.
  clock->advance(1);
  runMainQueue();
  EXPECT_EQ(*ticks, 3);
}

TEST_F(EditingTest, AScreenTimerNeverTicksAfterItsScreenEndedEvenWhenATickWasDue) {
  auto ticks = std::make_shared<int>(0);
  bool isShown = true;
  TestHost host(screenOf([&] {
    return VStack({Button("Close", [&] { isShown = false; }),
                   isShown ? Embed<TickingScreen>("ticking", ticks) : View()});
  }));
  clock->advance(0.1);  // a tick is due, not yet run
  // Closing removes the embedded screen, so the tick that runMainQueue then finds due must be
  // dropped instead of run.
  ASSERT_TRUE(host.tap("Close"));
  runMainQueue();
  EXPECT_EQ(*ticks, 0);
  // Only the root screen's place is left once the embedded one has ended.
  EXPECT_EQ(host.window().screenPlaces(), (std::vector<std::string>{"root"}));
}

// A subject that only forwards values, and an observable that holds a current value starting at
// "none".
struct Publishers {
  publisher::PassthroughSubject<int> numbers;
  publisher::Observable<std::string> name{"none"};
};

class ObservingScreen : public Screen {
 public:
  // The numbers subscription records each delivered value, while the name is observed with no
  // handler of its own. The body reads the name through name_ on each render, so publishers must
  // outlive the screen.
  ObservingScreen(Publishers& publishers, std::shared_ptr<std::vector<int>> seen)
      : seen_(std::move(seen)) {
    observe(publishers.numbers, [this](const int& n) { seen_->push_back(n); });
    observe(publishers.name);
    name_ = &publishers.name;
  }
  View body() override { return Text("Name " + name_->get()); }

 private:
  std::shared_ptr<std::vector<int>> seen_;
  publisher::Observable<std::string>* name_;
};

TEST_F(EditingTest, ObserveDeliversOnTheMainQueueAndEndsWithTheScreen) {
  Publishers publishers;
  auto seen = std::make_shared<std::vector<int>>();
  bool isShown = true;
  TestHost host(screenOf([&] {
    return VStack(
        {Button("Close", [&] { isShown = false; }),
         isShown ? Embed<ObservingScreen>("observer", std::ref(publishers), seen) : View()});
  }));
  int renderRequests = 0;
  host.window().onNeedsRender([&] { ++renderRequests; });
  runMainQueue();
  renderRequests = 0;

  // A send from another thread does not call the handler right away; delivery waits for the main
  // queue and then asks for exactly one frame.
  std::thread([&] { publishers.numbers.send(1); }).join();
  EXPECT_TRUE(seen->empty()) << "a value from another thread waits for the main queue";
  runMainQueue();
  EXPECT_EQ(*seen, std::vector<int>{1});
  EXPECT_EQ(renderRequests, 1);

  publishers.name.set("Ada");
  runMainQueue();
  host.render();
  EXPECT_TRUE(host.find("Name Ada"));

  // Value 2 is queued before Close. Once the screen has ended, neither that queued value nor a
  // later main-thread send of 3 may reach the handler.
  std::thread([&] { publishers.numbers.send(2); }).join();  // queued, then the screen ends
  ASSERT_TRUE(host.tap("Close"));
  runMainQueue();
  publishers.numbers.send(3);
  runMainQueue();
  EXPECT_EQ(*seen, std::vector<int>{1});
}

// --- Photo picker and file panels -------------------------------------------------------------

class FileFixture {
 public:
  // A picked file as the host makes it: its bytes in a temporary file of its own.
  PickedFile pick(const std::string& name, const std::string& bytes = "bytes") {
    // Each pick writes a new numbered file, such as 1.upload and then 2.upload, so picks never
    // share a file.
    auto path = directory.path() / (std::to_string(++made_) + ".upload");
    std::ofstream(path, std::ios::binary) << bytes;
    return PickedFile(path, name, "image/jpeg");
  }
  // Counts what is still in the temporary directory; the tests use it to see which picked files
  // remain on disk.
  std::size_t filesLeft() const {
    return std::distance(std::filesystem::directory_iterator(directory.path()),
                         std::filesystem::directory_iterator());
  }
  ombri::test::TemporaryDirectory directory;

 private:
  int made_ = 0;
};

TEST_F(EditingTest, PickedPhotosArriveInTheOrderChosenAndFilesNotKeptGo) {
  FileFixture files;
  std::vector<PickedFile> kept;
  std::vector<std::string> names;
  std::size_t most = 0;
  bool isDisabled = false;
  TestHost host(screenOf([&] {
    return PhotosPicker(
               Image::symbol("plus"),
               [&](std::vector<PickedFile> photos) {
                 for (const auto& photo : photos) names.push_back(photo.fileName());
                 // Only the first photo of each batch is kept. The test expects the other files to
                 // be gone once the callback's vector is released.
                 if (!photos.empty()) kept.push_back(photos.front());
               },
               most)
        .accessibilityLabel("Add Photos")
        .disabled(isDisabled);
  }));
  auto picker = host.button("Add Photos");
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->element().parent().child("input").attribute("accept").value(),
            std::string("image/*"));
  ASSERT_TRUE(
      host.upload("Add Photos", {files.pick("c.jpg"), files.pick("a.jpg"), files.pick("b.jpg")}));
  EXPECT_EQ(names, (std::vector<std::string>{"c.jpg", "a.jpg", "b.jpg"}));
  EXPECT_EQ(files.filesLeft(), 1u) << "only the kept photo stays on disk";

  // With most at 0 the first upload delivered all three. With 2, only two of the next three arrive
  // (3 + 2 = 5 names), and one more file is kept (1 + 1 = 2 left).
  most = 2;
  host.render();
  ASSERT_TRUE(
      host.upload("Add Photos", {files.pick("d.jpg"), files.pick("e.jpg"), files.pick("f.jpg")}));
  EXPECT_EQ(names.size(), 5u) << "no more than maxSelection";
  EXPECT_EQ(files.filesLeft(), 2u);

  isDisabled = true;
  host.render();
  // A disabled picker refuses the upload, and the refused file does not stay on disk.
  EXPECT_FALSE(host.upload("Add Photos", {files.pick("g.jpg")}));
  EXPECT_EQ(files.filesLeft(), 2u);
  kept.clear();
  // Releasing the last kept PickedFile copies leaves the directory empty.
  EXPECT_EQ(files.filesLeft(), 0u);
}

// The importer starts presented because isPresented is true. An upload of two files hands over
// only the first, clears the binding, and hides the panel's button. Neither file stays, since the
// handler copies only the name.
TEST_F(EditingTest, AFileImporterHandsOverOneFileOrNoneAndClearsItsBinding) {
  FileFixture files;
  bool isPresented = true;
  std::vector<std::optional<std::string>> outcomes;
  TestHost host(screenOf([&] {
    return Button("Restore", [&] { isPresented = true; })
        .fileImporter(Binding<bool>::to(isPresented), {".ombrirecipesdata", "application/zip"},
                      [&](std::optional<PickedFile> file) {
                        outcomes.push_back(file ? std::optional(file->fileName()) : std::nullopt);
                      });
  }));
  ASSERT_TRUE(host.button("Choose File\xE2\x80\xA6"));
  ASSERT_TRUE(
      host.upload("Choose a File", {files.pick("backup.ombrirecipesdata"), files.pick("x")}));
  EXPECT_EQ(outcomes, (std::vector<std::optional<std::string>>{"backup.ombrirecipesdata"}));
  EXPECT_FALSE(isPresented);
  EXPECT_FALSE(host.button("Choose File\xE2\x80\xA6"));
  EXPECT_EQ(files.filesLeft(), 0u) << "the screen kept neither file";

  // Both the Cancel button and a dismissal clear the binding and call the handler with no file,
  // giving 1 + 2 = 3 outcomes in all.
  for (bool byEscape : {false, true}) {
    ASSERT_TRUE(host.tap("Restore"));
    ASSERT_TRUE(byEscape ? host.dismissSheet() : host.tap("Cancel"));
    EXPECT_FALSE(isPresented);
    EXPECT_EQ(outcomes.back(), std::nullopt);
  }
  EXPECT_EQ(outcomes.size(), 3u);
}

TEST_F(EditingTest, AFileExporterOffersItsFileAndClearsItsBindingOnceDelivered) {
  std::optional<FileDownload> file;
  int completions = 0;
  TestHost host(screenOf([&] {
    return Button("Back Up",
                  [&] {
                    file = FileDownload{"/tmp/backup.zip", "Backup.zip", "application/zip"};
                  })
        .fileExporter(Binding<std::optional<FileDownload>>::to(file), [&] { ++completions; });
  }));
  // Nothing is offered while the binding holds no file.
  EXPECT_FALSE(host.download());
  ASSERT_TRUE(host.tap("Back Up"));
  ASSERT_TRUE(host.find("Backup.zip"));
  auto offered = host.download();
  ASSERT_TRUE(offered);
  EXPECT_EQ(offered->file, "/tmp/backup.zip");
  // Delivering the offered file clears the binding and calls the completion once. Cancelling a
  // later offer also clears it and counts as a completion.
  ASSERT_TRUE(host.deliverDownload());
  EXPECT_FALSE(file);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(host.download());

  ASSERT_TRUE(host.tap("Back Up"));
  ASSERT_TRUE(host.tap("Cancel"));
  EXPECT_FALSE(file);
  EXPECT_EQ(completions, 2);
}

// Each marked-up string is placed in a row label, the photo picker label, the importer's accepted
// types, and the download file name.
TEST_F(EditingTest, HostileTextInLabelsTypesAndFileNamesShowsAsText) {
  const char* hostiles[] = {"<script>alert(1)</script>", "\"><img src=x onerror=alert(1)>",
                            "' onmouseover='alert(1)", ".zip\" onclick=\"alert(1)"};
  for (const char* hostile : hostiles) {
    SCOPED_TRACE(hostile);
    std::vector<std::string> names{hostile, "plain"};
    bool isEditing = true;
    bool isImporting = true;
    std::optional<FileDownload> file = FileDownload{"/tmp/x", hostile};
    log::ScopedLogCapture log;
    TestHost host(screenOf([&] {
      return List({Rows(LazyRows{names.size(), [&](std::size_t i) { return names[i]; },
                                 [&](std::size_t i) { return Text(names[i]); }})
                       .onDelete([](auto) {})
                       .onMove([](auto, auto) {})})
          .editMode(Binding<bool>::to(isEditing))
          .overlay(PhotosPicker(Text(hostile), [](auto) {}))
          .fileImporter(Binding<bool>::to(isImporting), {hostile, ".ombrirecipesdata", "image/*"},
                        [](auto) {})
          .fileExporter(Binding<std::optional<FileDownload>>::to(file));
    }));
    // The page is wrapped in one root element so it parses as XML; a parse failure fails the test
    // before any element or event attribute is looked for.
    pugi::xml_document document;
    std::string wrapped = "<frame>" + host.html() + "</frame>";
    ASSERT_TRUE(document.load_buffer(wrapped.data(), wrapped.size()));
    auto injected = document.find_node([](pugi::xml_node node) {
      std::string_view name = node.name();
      return name == "script" || name == "img" || node.attribute("onerror") ||
             node.attribute("onmouseover") || node.attribute("onclick");
    });
    EXPECT_FALSE(injected) << host.html();
    // The text still works as a plain name: the row's delete button, the picker button and the
    // shown text are all found under it.
    EXPECT_TRUE(host.button(std::string("Delete ") + hostile));
    EXPECT_TRUE(host.button(hostile));
    EXPECT_TRUE(host.find(hostile));
    auto accept = document.find_node([](pugi::xml_node node) {
      return std::string_view(node.attribute("accept").value()).starts_with(".");
    });
    EXPECT_EQ(std::string(accept.attribute("accept").value()), ".ombrirecipesdata,image/*");
  }
}

}  // namespace
}  // namespace platform::ui
