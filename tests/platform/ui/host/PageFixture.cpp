// A window served by the browser host for the browser tests: prints the address to open on
// standard output, then serves until standard input ends. Its screen has one of each control
// the page script must handle, and shows what it received.
#include <string>

#include "platform/dispatch/MainQueue.h"
#include "platform/ui/Screen.h"
#include "tests/platform/ui/host/FixtureHost.h"

namespace {

using namespace platform::ui;

// Holds every value the screen reads and writes. It is created once in main(), and each screen the
// window's factory makes refers to this one instance, so the values outlive any single screen.
struct FixtureState {
  int taps = 0;
  std::string name;
  bool isOn = false;
  bool isShowingSheet = false;
  // Starts as "name", which is the value of the first picker option, "Name A-Z".
  std::string sort = "name";
  // Goes up only when the sheet goes from showing to hidden, in the sheet binding's setter below.
  int sheetDismissals = 0;
};

class FixtureScreen : public Screen {
 public:
  explicit FixtureScreen(FixtureState& state) : state_(state) {}

  // Reads state_ each time it is called, so every text shows the values as they stand when the
  // view is built.
  View body() override {
    return VStack({Text("Taps: " + std::to_string(state_.taps)),
                   Button("Add", [this] { ++state_.taps; }), Image::symbol("star.fill"),
                   TextField("Name", Binding<std::string>::to(state_.name)),
                   Text("Hello " + state_.name), Toggle("Switch", Binding<bool>::to(state_.isOn)),
                   Text(state_.isOn ? "Switch is on" : "Switch is off"), menu(),
                   Text("Sort: " + state_.sort), Text("Size: " + sizeClassText()),
                   Text("Sheet dismissals: " + std::to_string(state_.sheetDismissals)), rows()})
        .sheet(Binding<bool>{[this] { return state_.isShowingSheet; },
                             [this](bool isShowing) {
                               // Counts a dismissal only when the sheet was showing and is now
                               // being hidden. Opening and then dismissing gives 1; a second call
                               // with false while already hidden leaves it at 1.
                               if (!isShowing && state_.isShowingSheet) ++state_.sheetDismissals;
                               state_.isShowingSheet = isShowing;
                             }},
               [] { return VStack({Text("In the sheet")}).padding(); });
  }

 private:
  // The button here sets isShowingSheet, and the sheet binding in body() reads it to present the
  // sheet.
  View menu() {
    return Menu(Label("More", "ellipsis.circle"),
                {Picker("Sort", Binding<std::string>::to(state_.sort),
                        {{"Name A-Z", "name", ""}, {"Name Z-A", "nameReverse", ""}}),
                 Button("Open Sheet", [this] { state_.isShowingSheet = true; })});
  }
  // Builds 500 text rows, "Row 0" through "Row 499".
  View rows() {
    std::vector<View> rows;
    for (int i = 0; i < 500; ++i) rows.push_back(Text("Row " + std::to_string(i)));
    return List(std::move(rows));
  }
  // Gives "unset" when the environment has no horizontal size class, and otherwise "compact" or
  // "regular".
  std::string sizeClassText() const {
    auto sizeClass = environment().horizontalSizeClass;
    if (!sizeClass) return "unset";
    return *sizeClass == SizeClass::compact ? "compact" : "regular";
  }

  // A reference, not an owner: the FixtureState in main() must outlive every screen.
  FixtureState& state_;
};

}  // namespace

// The main queue is bound before the window is built and served, and shut down only after serving
// returns. The serving status becomes the exit code.
int main() {
  auto& mainQueue = platform::dispatch::MainQueue::shared();
  mainQueue.bind();
  FixtureState state;
  // The factory captures state by reference, so every screen it returns shares the same
  // FixtureState.
  Window window([&state] { return std::make_unique<FixtureScreen>(state); });
  int status = platform::ui::test::serveUntilInputEnds(
      window,
      {.port = 0, .title = "Page fixture", .picturesDirectory = {}, .imageDownloader = nullptr});
  mainQueue.shutDown();
  return status;
}
