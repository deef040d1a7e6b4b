// The presentation controls through the test host: alerts, menus, the segmented picker, the
// stepper that calls its screen, the growing text field, the spinner, coloured labels,
// gradients and aspect ratios, toolbar actions, and sheets holding their own navigation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/UiTestSupport.h"

namespace platform::ui {
namespace {

using testing::bindMainQueue;
using testing::screenOf;

// Binds the main queue before each test, so hosts built in the tests have a queue to schedule on.
class PresentationTest : public ::testing::Test {
 protected:
  void SetUp() override { bindMainQueue(); }
};

// Collects the text of every descendant button in document order through an XPath search.
std::vector<std::string> buttonTexts(const TestNode& container) {
  std::vector<std::string> texts;
  for (const pugi::xpath_node& button : container.element().select_nodes(".//button")) {
    texts.push_back(TestNode(button.node()).text());
  }
  return texts;
}

// Walks ancestors only, starting from the parent, so a class on the node itself does not count.
bool isInside(const TestNode& node, std::string_view className) {
  for (pugi::xml_node parent = node.element().parent(); parent; parent = parent.parent()) {
    if (TestNode(parent).hasClass(className)) return true;
  }
  return false;
}

TEST_F(PresentationTest, AnAlertShowsItsButtonsAsUsersExpectThemAndFocusesTheSafeOne) {
  struct Case {
    const char* what;
    std::vector<AlertButton> given;
    std::vector<std::string> shown;
    std::string focused;
  };
  // Rules traced by the cases: with no buttons, an OK is added. A lone destructive button gets a
  // Cancel after it, and the Cancel takes focus. A given Cancel keeps its place. A single plain
  // button is left alone.
  const Case cases[] = {
      {"no buttons: OK", {}, {"OK"}, "OK"},
      {"a destructive choice gets a Cancel",
       {{"Delete", nullptr, ButtonRole::destructive}},
       {"Delete", "Cancel"},
       "Cancel"},
      {"a given Cancel is kept in its place",
       {{"Cancel", nullptr, ButtonRole::cancel}, {"Restore", nullptr}},
       {"Cancel", "Restore"},
       "Cancel"},
      {"one plain button stays alone", {{"OK", nullptr}}, {"OK"}, "OK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool isShown = true;
    TestHost host(screenOf([&] {
      return Text("Under").alert("Title", Binding<bool>::to(isShown), c.given, "Message");
    }));
    auto alerts = host.findAll("alertdialog");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(buttonTexts(alerts.front()), c.shown);
    // The focused button is the first node in the alert carrying an autofocus attribute.
    auto focused = alerts.front().element().find_node(
        [](pugi::xml_node n) { return bool(n.attribute("autofocus")); });
    ASSERT_TRUE(focused);
    EXPECT_EQ(TestNode(focused).text(), c.focused);
  }
}

TEST_F(PresentationTest, AnAlertIsNamedByItsTitleAndDescribedByItsMessage) {
  bool isShown = true;
  TestHost host(screenOf([&] {
    return Text("Under").alert("Delete this recipe?", Binding<bool>::to(isShown),
                               {{"Delete", nullptr, ButtonRole::destructive}},
                               "Deleted recipes cannot be restored.");
  }));
  auto alerts = host.findAll("alertdialog");
  ASSERT_EQ(alerts.size(), 1u);
  const TestNode& alert = alerts.front();
  EXPECT_EQ(std::string(alert.element().name()), "dialog");
  EXPECT_EQ(alert.attribute("aria-modal"), "true");
  // Finds the node inside the alert whose id equals a reference. This ties aria-labelledby to the
  // title and aria-describedby to the message.
  auto byId = [&](const std::string& id) {
    return TestNode(alert.element().find_node(
        [&](pugi::xml_node n) { return n.attribute("id").value() == id; }));
  };
  EXPECT_EQ(byId(alert.attribute("aria-labelledby")).text(), "Delete this recipe?");
  EXPECT_EQ(byId(alert.attribute("aria-describedby")).text(),
            "Deleted recipes cannot be restored.");
  EXPECT_FALSE(host.button("Delete")->hasClass("ui-role-cancel"));
  EXPECT_TRUE(host.button("Delete")->hasClass("ui-role-destructive"));
}

TEST_F(PresentationTest, EveryWayOfClosingAnAlertClearsItsBindingAndOnlyItsButtonActs) {
  struct Case {
    const char* what;
    std::function<bool(TestHost&)> close;
    int deletions;
  };
  // A dismissal closes the alert like Cancel does: the binding clears and the destructive action
  // does not run.
  const Case cases[] = {
      {"its destructive button", [](TestHost& h) { return h.alertButton("Delete"); }, 1},
      {"the Cancel added to it", [](TestHost& h) { return h.alertButton("Cancel"); }, 0},
      {"a dismissal (Escape without Cancel)", [](TestHost& h) { return h.dismissSheet(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool isShown = true;
    int deletions = 0;
    TestHost host(screenOf([&] {
      return Text("Under").alert("Delete?", Binding<bool>::to(isShown),
                                 {{"Delete", [&] { ++deletions; }, ButtonRole::destructive}});
    }));
    ASSERT_TRUE(c.close(host));
    EXPECT_FALSE(isShown);
    EXPECT_EQ(deletions, c.deletions);
    EXPECT_TRUE(host.findAll("alertdialog").empty());
  }
}

TEST_F(PresentationTest, AnAlertRaisedInsideASheetShowsAboveTheSheet) {
  bool isSheetShown = true;
  bool isAlertShown = true;
  TestHost host(screenOf([&] {
    return Text("Under").sheet(Binding<bool>::to(isSheetShown), [&] {
      return Text("In sheet").alert("Sure?", Binding<bool>::to(isAlertShown), {});
    });
  }));
  // The sheet's class must appear before the alert's in the page text; the alert must also have no
  // ancestor with the sheet's class.
  const std::string& html = host.html();
  auto sheetAt = html.find("class=\"ui-sheet\"");
  auto alertAt = html.find("class=\"ui-alert\"");
  ASSERT_NE(sheetAt, std::string::npos);
  ASSERT_NE(alertAt, std::string::npos);
  EXPECT_LT(sheetAt, alertAt) << "the alert comes after the sheet, so the page shows it on top";
  EXPECT_FALSE(isInside(host.findAll("alertdialog").front(), "ui-sheet"))
      << "outside the sheet's dialog, so the sheet's modality does not cover it";
  ASSERT_TRUE(host.alertButton("OK"));
  EXPECT_FALSE(isAlertShown);
  EXPECT_TRUE(isSheetShown);
}

TEST_F(PresentationTest, AMenuIsAKeyboardMenuOfSymbolItemsDividersAndDestructiveItems) {
  std::string chosen;
  TestHost host(screenOf([&] {
    return Menu(
        Image::symbol("ellipsis"),
        {Button(Label("Edit", "pencil"), [&] { chosen = "Edit"; }),
         Button(Label("Duplicate", "document.on.document"), [&] { chosen = "Duplicate"; }),
         Divider(),
         Button(
             Label("Delete", "trash"), [&] { chosen = "Delete"; }, ButtonRole::destructive)});
  }));
  auto menuButton = host.button("More");
  ASSERT_TRUE(menuButton) << "an icon-only menu button is named after its symbol";
  EXPECT_EQ(menuButton->attribute("aria-haspopup"), "menu");
  EXPECT_EQ(menuButton->attribute("aria-expanded"), "false");
  auto menus = host.findAll("menu");
  ASSERT_EQ(menus.size(), 1u);
  auto items = host.findAll("menuitem");
  // Three menuitems come from the three buttons, and the Divider becomes the single separator
  // rather than an item.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].symbol(), "pencil");
  EXPECT_EQ(items[2].symbol(), "trash");
  EXPECT_TRUE(items[2].hasClass("ui-role-destructive"));
  EXPECT_EQ(host.findAll("separator").size(), 1u);
  EXPECT_TRUE(host.chooseMenuItem("More", "Delete"));
  EXPECT_EQ(chosen, "Delete");
  EXPECT_TRUE(host.chooseMenuItem("More", "Duplicate"));
  EXPECT_EQ(chosen, "Duplicate");
  // Choosing fails for an item the menu lacks and for a menu that is not on the screen.
  EXPECT_FALSE(host.chooseMenuItem("More", "Rename"));
  EXPECT_FALSE(host.chooseMenuItem("Other", "Edit"));
}

TEST_F(PresentationTest, ASegmentedPickerIsARadioGroupWithOneTabStop) {
  std::string size = "medium";
  TestHost host(screenOf([&] {
    return Picker("Size", Binding<std::string>::to(size),
                  {{"Small", "small", ""}, {"Medium", "medium", ""}, {"Large", "large", ""}},
                  PickerStyle::segmented);
  }));
  // The picker becomes a radiogroup labelled by its title. Only the chosen radio has tabindex 0,
  // so the group takes a single Tab stop.
  auto groups = host.findAll("radiogroup");
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups.front().attribute("aria-label"), "Size");
  auto tabStops = [&] {
    std::vector<std::string> stops;
    for (const auto& radio : host.findAll("radio")) {
      if (radio.attribute("tabindex") == "0") stops.push_back(radio.text());
    }
    return stops;
  };
  EXPECT_EQ(tabStops(), std::vector<std::string>{"Medium"});
  ASSERT_TRUE(host.select("Size", "large"));
  EXPECT_EQ(size, "large");
  EXPECT_EQ(tabStops(), std::vector<std::string>{"Large"});
  auto radio = host.findAll("radio").front();
  // A select whose value matches no option is refused and leaves the binding as it was.
  EXPECT_FALSE(host.send({radio.controlId(), ActionKind::select, "huge"}))
      << "a value that is no option";
  EXPECT_EQ(size, "large");
  // When the bound value matches no option, the first radio takes the Tab stop.
  size = "none of them";
  host.render();
  EXPECT_EQ(tabStops(), std::vector<std::string>{"Small"}) << "with nothing chosen, the first";
}

TEST_F(PresentationTest, AnUnlabelledStepperCallsItsScreenForEachStep) {
  // The value starts one below the largest int64. The stepper only calls the given closures, so
  // the single increment reaches the maximum and the test never steps past it.
  std::int64_t value = std::numeric_limits<std::int64_t>::max() - 1;
  bool isDisabled = false;
  TestHost host(screenOf([&] {
    return VStack({Text("Value " + std::to_string(value)),
                   Stepper(
                       "Exposure", [&] { ++value; }, [&] { --value; })
                       .disabled(isDisabled),
                   Stepper(
                       "Only up", [] {}, nullptr)});
  }));
  auto groups = host.findAll("group");
  ASSERT_FALSE(groups.empty());
  EXPECT_EQ(groups.front().name(), "Exposure");
  // The group holds exactly two buttons, decrement first and then "+", and nothing else.
  EXPECT_EQ(buttonTexts(groups.front()), (std::vector<std::string>{"\xE2\x88\x92", "+"}));
  EXPECT_EQ(host.findAll("textbox").size(), 0u) << "no label or field of its own";
  ASSERT_TRUE(host.increment("Exposure"));
  EXPECT_EQ(value, std::numeric_limits<std::int64_t>::max()) << "the screen decides the step";
  ASSERT_TRUE(host.decrement("Exposure"));
  ASSERT_TRUE(host.decrement("Exposure"));
  EXPECT_EQ(value, std::numeric_limits<std::int64_t>::max() - 2);
  // A null decrement closure leaves that button disabled, so the decrement is refused.
  EXPECT_FALSE(host.decrement("Only up")) << "a step with no action is disabled";
  isDisabled = true;
  host.render();
  EXPECT_FALSE(host.increment("Exposure"));
  EXPECT_EQ(value, std::numeric_limits<std::int64_t>::max() - 2);
}

TEST_F(PresentationTest, AVerticalTextFieldIsAOneRowTextAreaCappedLikeAField) {
  std::string notes = "first\nsecond";
  TestHost host(screenOf(
      [&] { return TextField("Notes", Binding<std::string>::to(notes), Axis::vertical); }));
  auto fields = host.findAll("textbox");
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(std::string(fields.front().element().name()), "textarea");
  // A vertical field renders as a textarea one row high, keeping the same 1000-character cap as a
  // field.
  EXPECT_EQ(fields.front().attribute("rows"), "1");
  EXPECT_EQ(fields.front().attribute("maxlength"), "1000");
  EXPECT_EQ(fields.front().attribute("placeholder"), "Notes");
  EXPECT_EQ(fields.front().value(), "first\nsecond");
  // Typing 3000 characters and a newline stores only the first 1000, so the newline is cut along
  // with the rest.
  ASSERT_TRUE(host.type("Notes", std::string(3000, 'n') + "\n"));
  EXPECT_EQ(notes, std::string(1000, 'n'));
  std::string line = "one\ntwo";
  TestHost single(screenOf(
      [&] { return TextField("Line", Binding<std::string>::to(line), Axis::horizontal); }));
  // The horizontal axis renders a single-line input instead of a textarea.
  EXPECT_EQ(std::string(single.findAll("textbox").front().element().name()), "input");
}

TEST_F(PresentationTest, AProgressViewIsAnIndeterminateProgressBar) {
  TestHost host(screenOf([] {
    return VStack({ProgressView(), ProgressView("Refreshing"),
                   Button(Label("Refresh Recipes", ProgressView()), [] {})});
  }));
  auto bars = host.findAll("progressbar");
  ASSERT_EQ(bars.size(), 3u);
  // A ProgressView with no title is named "Loading", and one with a title is named by it.
  EXPECT_EQ(bars[0].name(), "Loading");
  EXPECT_EQ(bars[1].name(), "Refreshing");
  for (const auto& bar : bars) {
    EXPECT_EQ(bar.attribute("aria-valuenow"), "") << "no value: indeterminate";
  }
  EXPECT_TRUE(host.button("Refresh Recipes")) << "a spinner as a label's icon";
}

TEST_F(PresentationTest, ALabelsColourReachesTitleAndIconOrOnlyTheIcon) {
  TestHost host(screenOf([] {
    return VStack({Label("Refresh Error", "xmark").foregroundColor(Color::red),
                   Label("Saved", Image::symbol("checkmark").foregroundColor(Color::green))});
  }));
  auto error = host.find("Refresh Error");
  ASSERT_TRUE(error);
  // Colouring the whole Label colours both its title and its icon.
  EXPECT_EQ(error->foregroundColor(), "red");
  auto cross = error->element().parent().find_child_by_attribute("data-symbol", "xmark");
  ASSERT_TRUE(cross);
  EXPECT_EQ(TestNode(cross).foregroundColor(), "red");
  auto saved = host.find("Saved");
  ASSERT_TRUE(saved);
  // Colouring only the image leaves the title with no colour of its own.
  EXPECT_EQ(saved->foregroundColor(), "");
  auto check = saved->element().parent().find_child_by_attribute("data-symbol", "checkmark");
  ASSERT_TRUE(check);
  EXPECT_EQ(TestNode(check).foregroundColor(), "green");
}

TEST_F(PresentationTest, GradientsAspectRatiosAndAnimationsBecomeCss) {
  struct Case {
    const char* what;
    View view;
    std::string style;
    std::string className;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Traces: top to bottom is 180deg and bottom to top is 0deg. Ending at the centre puts the last
  // stop at 50%. Leading to trailing is 90deg. Explicit stops keep their own positions, 25% and
  // 75%. Opacity 0.3 becomes a 30% color-mix with transparent. A 4/3 ratio is written as 1.333,
  // while NaN or zero drops the ratio and its fill class.
  const Case cases[] = {
      {"top to bottom",
       LinearGradient({Color::black, Color::clear}, UnitPoint::top, UnitPoint::bottom),
       "background-image:linear-gradient(180deg,var(--ui-black) 0%,var(--ui-clear) 100%)",
       "ui-gradient"},
      {"bottom to the centre, translucent",
       LinearGradient({Color::black.withOpacity(0.3), Color::clear}, UnitPoint::bottom,
                      UnitPoint::center),
       "background-image:linear-gradient(0deg,color-mix(in srgb, var(--ui-black) 30%, "
       "transparent) 0%,var(--ui-clear) 50%)",
       "ui-gradient"},
      {"stops across, leading to trailing",
       LinearGradient({{Color::red, 0.25}, {Color::blue, 0.75}}, UnitPoint::leading,
                      UnitPoint::trailing),
       "background-image:linear-gradient(90deg,var(--ui-red) 25%,var(--ui-blue) 75%)",
       "ui-gradient"},
      {"four by three, filling", Rectangle(Color::clear).aspectRatio(4.0 / 3.0, ContentMode::fill),
       "aspect-ratio:1.333;background-color:var(--ui-clear)", "ui-aspect-fill"},
      {"a ratio that is no number keeps none", Rectangle(Color::clear).aspectRatio(nan),
       "background-color:var(--ui-clear)", "ui-rectangle"},
      {"a zero ratio keeps none", Rectangle(Color::clear).aspectRatio(0),
       "background-color:var(--ui-clear)", "ui-rectangle"},
      {"a spring", Text("t").animation(Animation::spring), "", "ui-animation-spring"},
      {"a fade", Text("t").transition(Transition::opacity), "", "ui-transition-opacity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // tag("probe") marks the view with a data-tag attribute. findAll("") lists every node, and the
    // last one carrying the tag is kept.
    TestHost host(screenOf([&] { return VStack({c.view.tag("probe")}); }));
    std::optional<TestNode> probe;
    for (const TestNode& node : host.findAll("")) {
      if (node.attribute("data-tag") == "probe") probe = node;
    }
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->attribute("style"), c.style);
    EXPECT_TRUE(probe->hasClass(c.className)) << probe->attribute("class");
  }
}

TEST_F(PresentationTest, CancellationAndConfirmationSitAtTheBarsEdgesAndTheBackButtonCanHide) {
  std::vector<std::string> path = {"page"};
  bool isBackHidden = true;
  TestHost host(screenOf([&] {
    return NavigationStack<std::string>(
        Binding<std::vector<std::string>>::to(path), Text("Root"), [&](const std::string&) {
          return Text("Editor")
              .navigationTitle("Edit Recipe", TitleDisplayMode::inlineTitle)
              .navigationBarBackButtonHidden(isBackHidden)
              .toolbar({{ToolbarPlacement::confirmationAction, Button("Save", [] {})},
                        {ToolbarPlacement::cancellationAction, Button("Cancel", [] {})}});
        });
  }));
  auto cancel = host.button("Cancel");
  auto save = host.button("Save");
  ASSERT_TRUE(cancel && save);
  // The cancellation action goes to the leading edge and the confirmation action to the trailing
  // one.
  EXPECT_TRUE(isInside(*cancel, "ui-toolbar-leading"));
  EXPECT_TRUE(isInside(*save, "ui-toolbar-trailing"));
  EXPECT_TRUE(save->hasClass("ui-weight-semibold")) << "the confirming action is bold";
  EXPECT_FALSE(cancel->hasClass("ui-weight-semibold"));
  // While the back button is hidden, there is no Back button and a pop is refused. Once it shows
  // again, a pop empties the path.
  EXPECT_FALSE(host.button("Back"));
  EXPECT_FALSE(host.pop());
  isBackHidden = false;
  host.render();
  EXPECT_TRUE(host.button("Back"));
  EXPECT_TRUE(host.pop());
  EXPECT_TRUE(path.empty());
}

TEST_F(PresentationTest, ASheetHoldsItsOwnNavigationStack) {
  bool isSheetShown = true;
  std::vector<std::string> sheetPath;
  TestHost host(screenOf([&] {
    return Text("Under").sheet(Binding<bool>::to(isSheetShown), [&] {
      return NavigationStack<std::string>(
          Binding<std::vector<std::string>>::to(sheetPath),
          List({NavigationLink(std::string("details"), Text("Show Details"))})
              .navigationTitle("New Recipe", TitleDisplayMode::inlineTitle)
              .toolbar({{ToolbarPlacement::cancellationAction,
                         Button("Cancel", [&] { isSheetShown = false; })}}),
          [](const std::string& value) { return Text("About " + value).navigationTitle(value); });
    });
  }));
  auto title = host.find("New Recipe");
  ASSERT_TRUE(title);
  // The sheet's title, pushed page and Back button all sit inside the sheet, so its navigation is
  // separate from the screen's.
  EXPECT_TRUE(isInside(*title, "ui-sheet"));
  ASSERT_TRUE(host.tap("Show Details"));
  EXPECT_EQ(sheetPath, std::vector<std::string>{"details"});
  auto page = host.find("About details");
  ASSERT_TRUE(page);
  EXPECT_TRUE(isInside(*page, "ui-sheet"));
  ASSERT_TRUE(host.button("Back"));
  EXPECT_TRUE(isInside(*host.button("Back"), "ui-sheet"));
  EXPECT_FALSE(host.find("New Recipe")) << "the lower page is hidden";
  ASSERT_TRUE(host.pop());
  EXPECT_TRUE(sheetPath.empty());
  EXPECT_TRUE(host.find("New Recipe"));
  ASSERT_TRUE(host.tap("Cancel"));
  EXPECT_FALSE(isSheetShown);
  // Once Cancel clears the binding, the sheet's dialog is gone from the page.
  EXPECT_TRUE(host.findAll("dialog").empty());
}

}  // namespace
}  // namespace platform::ui
