// What the renderer writes: escaped text, semantic elements with their ARIA, and only safe
// addresses in links and images.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/log/Log.h"
#include "tests/support/UiTestSupport.h"

namespace platform::ui {
namespace {

using testing::bindMainQueue;
using testing::screenOf;

class RendererTest : public ::testing::Test {
 protected:
  // Each test starts by calling bindMainQueue from the test support; every TestHost in this file
  // is built after that call.
  void SetUp() override { bindMainQueue(); }
};

// Each string fills every text slot of one screen in the test below: a script element, a
// double-quote attribute breakout, a single-quote breakout, entities that are already escaped with
// stray closing tags, a control byte between line breaks, and a leading line break.
constexpr const char* kHostileTexts[] = {
    "<script>alert(1)</script>", "\"><img src=x onerror=alert(1)>", "' onmouseover='alert(1)",
    "&lt;b&gt; & </span></div>", "line\nbreak \x01 control",        "\nleading line break",
};

// For each hostile string, one screen uses it as label, value, id, tag, title, search prompt and
// alert message. The output must then parse as XML, hold no element or handler made from the text,
// return the text exactly from the fields and show it as visible text.
TEST_F(RendererTest, HostileTextShowsAsTextInEveryPlaceItCanAppear) {
  for (const char* hostile : kHostileTexts) {
    SCOPED_TRACE(hostile);
    std::string text = hostile;
    std::string field = hostile;
    std::string choice = hostile;
    // flag and alertShown start true, so the toggle is on and the alert is presented; the count of
    // one alertdialog further down depends on this.
    bool flag = true;
    bool alertShown = true;
    // Captures log output while the screen renders; the check after it counts any logged line as
    // the frame failing to parse.
    platform::log::ScopedLogCapture log;
    // The lambda captures by reference, so every Binding::to below points at the locals above and
    // reads back what the renderer writes.
    TestHost host(screenOf([&] {
      return NavigationStack(
          List({Section(text,
                        {Text(text), Button(text, [] {}), Toggle(text, Binding<bool>::to(flag)),
                         TextField(text, Binding<std::string>::to(field)),
                         TextEditor(Binding<std::string>::to(field)),
                         Picker(text, Binding<std::string>::to(choice), {{text, text, ""}}),
                         Image::symbol(text), Link(text, "https://example.com/?q=" + text),
                         Stepper(
                             text, [] {}, [] {}),
                         TextField(text, Binding<std::string>::to(field), Axis::vertical),
                         ProgressView(text), Label(text, text),
                         Label(text, Image::symbol(text).foregroundColor(Color::green)),
                         Menu(Label(text, text),
                              {Button(Label(text, "pencil"), [] {}), Divider(),
                               Button(
                                   Label(text, "trash"), [] {}, ButtonRole::destructive)}),
                         Picker(text, Binding<std::string>::to(choice), {{text, text, text}},
                                PickerStyle::segmented)},
                        text)})
              .navigationTitle(text)
              .toolbar({{ToolbarPlacement::cancellationAction, Button(text, [] {})},
                        {ToolbarPlacement::confirmationAction, Button(text, [] {})}})
              .searchable(Binding<std::string>::to(field), text)
              .accessibilityLabel(text)
              .tag(text)
              .id(text)
              .alert(text, Binding<bool>::to(alertShown), {{text, [] {}}}, text));
    }));
    EXPECT_TRUE(log.lines().empty()) << "the frame must parse as well-formed markup";
    std::string html = host.html();
    // The control byte is dropped rather than escaped: it must be absent from the markup entirely,
    // and the expected value further down has it removed too.
    EXPECT_EQ(html.find('\x01'), std::string::npos);
    pugi::xml_document document;
    // Gives the rendered fragment a single root element so it loads as one document; XML parsing
    // is stricter than HTML, so an unescaped '<' or '&' from the text would make the load fail.
    std::string wrapped = "<frame>" + html + "</frame>";
    ASSERT_TRUE(document.load_buffer(wrapped.data(), wrapped.size()));
    auto injected = document.find_node([](pugi::xml_node node) {
      std::string_view name = node.name();
      // The renderer's own images carry a loading attribute, so an img without one can only have
      // come from the text; the handler attributes match the two breakout strings.
      return name == "script" || (name == "img" && !node.attribute("loading")) ||
             node.attribute("onerror") || node.attribute("onmouseover");
    });
    EXPECT_FALSE(injected) << "no element or handler attribute came from the text";
    // For "line\nbreak \x01 control" the expected value is "line\nbreak  control", with two
    // spaces; line breaks and every other character stay.
    std::string expected = text;
    std::erase(expected, '\x01');
    auto fields = host.findAll("textbox");
    // Three textboxes: the text field, the text editor and the vertical text field. The search
    // field is not counted here because it has the searchbox role.
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].value(), expected) << "the field's value round-trips exactly";
    EXPECT_EQ(fields[1].value(), expected) << "so does the text editor's, line breaks and all";
    EXPECT_EQ(fields[2].value(), expected) << "and the growing field's";
    EXPECT_TRUE(host.find(expected)) << "the text shows as itself";
    auto alerts = host.findAll("alertdialog");
    ASSERT_EQ(alerts.size(), 1u);
    // The alert's title and message must be referenced by ids the renderer made, never by the
    // text. Each id is looked up in the parsed document and must name an h2 for the title and a p
    // for the message.
    const std::pair<const char*, const char*> references[] = {{"aria-labelledby", "h2"},
                                                              {"aria-describedby", "p"}};
    for (const auto& [reference, element] : references) {
      std::string id = alerts.front().attribute(reference);
      // rfind with position 0 returns 0 only when the id starts with the prefix, so this is a
      // starts-with test.
      EXPECT_EQ(id.rfind("ui-alert-", 0), 0u) << "an id of the renderer's, never the text";
      auto target =
          document.find_node([&](pugi::xml_node n) { return n.attribute("id").value() == id; });
      ASSERT_TRUE(target) << reference;
      EXPECT_EQ(std::string(target.name()), element) << reference;
    }
    // The progress view and the segmented picker carry their label as aria-label, and only one of
    // each is on the screen.
    for (const char* role : {"progressbar", "radiogroup"}) {
      auto named = host.findAll(role);
      ASSERT_EQ(named.size(), 1u) << role;
      EXPECT_EQ(named.front().attribute("aria-label"), expected) << role;
    }
    // The stepper is built from two closures and no value; increment finds it by its label, which
    // has the control byte removed.
    EXPECT_TRUE(host.increment(expected)) << "the stepper is named by its label";
  }
}

// Each address is used for both an image and a link. Only the two http(s) addresses with a host
// are fetched, and the scheme may be in any case. Other schemes, a missing host, a host with a
// space and an empty string all give no img and no link, and show the placeholder instead.
TEST_F(RendererTest, ImagesAndLinksUseOnlyWebAddressesAndEncodeTheirQuery) {
  struct Case {
    std::string address;
    bool isFetched;
  };
  const Case cases[] = {
      {"https://img.example/a.jpg?x=1&y=2", true},
      {"HTTP://img.example/b.png", true},
      {"javascript:alert(1)", false},
      {"data:image/png;base64,AAAA", false},
      {"file:///etc/passwd", false},
      {"https://", false},
      {"https:// spaced.example/", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    TestHost host(screenOf([&] {
      return VStack({Image::url(c.address), Link("Site", c.address)});
    }));
    auto images = host.findAll("img");
    ASSERT_EQ(images.size(), c.isFetched ? 1u : 0u);
    EXPECT_EQ(host.findAll("link").size(), c.isFetched ? 1u : 0u);
    if (c.isFetched) {
      // For the first case, an unencoded "?x=1&y=2" would split into two query values and leave
      // the scheme's colon visible. The checks need a path relative to the page, no ':' and no
      // '&', so the whole address must be one percent-encoded url value.
      std::string source = images.front().attribute("src");
      EXPECT_EQ(source.rfind("image?url=", 0), 0u)
          << "relative to the page under its token: " << source;
      EXPECT_EQ(source.find(':'), std::string::npos) << "the address is percent-encoded";
      EXPECT_EQ(source.find('&'), std::string::npos) << "the address is one encoded value";
    } else {
      EXPECT_NE(host.html().find("ui-image-placeholder"), std::string::npos);
    }
  }
}

// The file name is sent as one percent-encoded name value: each '/' becomes %2F and the dots stay,
// so "../../etc/passwd" becomes "..%2F..%2Fetc%2Fpasswd".
TEST_F(RendererTest, LocalPicturesAreNamedByOneEncodedQueryValue) {
  TestHost host(screenOf([] { return Image::file("../../etc/passwd"); }));
  auto images = host.findAll("img");
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images.front().attribute("src"), "picture?name=..%2F..%2Fetc%2Fpasswd");
}

// One screen holds each kind of control once or twice. The checks pin the element and ARIA role
// each becomes and how many of each appear, so changing any control changes the counts below.
TEST_F(RendererTest, EachControlBecomesItsSemanticElement) {
  bool isOn = true;
  std::string text = "typed";
  std::string choice = "b";
  int count = 2;
  std::vector<std::string> path;
  TestHost host(screenOf([&] {
    return NavigationStack(
        List({Section("Header", {Toggle("Switch", Binding<bool>::to(isOn)),
                                 TextField("Prompt", Binding<std::string>::to(text)),
                                 Picker("Choice", Binding<std::string>::to(choice),
                                        {{"A", "a", ""}, {"B", "b", ""}}),
                                 Stepper("Count", Binding<int>::to(count), 0, 5),
                                 TextEditor(Binding<std::string>::to(text)),
                                 TextField("Notes", Binding<std::string>::to(text), Axis::vertical),
                                 Stepper(
                                     "Steps", [] {}, [] {}),
                                 Picker("Size", Binding<std::string>::to(choice),
                                        {{"A", "a", ""}, {"B", "b", ""}}, PickerStyle::segmented),
                                 ProgressView()})})
            .navigationTitle("Title")
            .searchable(Binding<std::string>::to(text))
            .toolbar({{ToolbarPlacement::leading, Button(Image::symbol("gearshape"), [] {})},
                      {ToolbarPlacement::trailing,
                       Menu(Image::symbol("ellipsis.circle"),
                            {Picker("Sort", Binding<std::string>::to(choice),
                                    {{"A", "a", ""}, {"B", "b", ""}}),
                             Divider(),
                             Button(
                                 Label("Delete", "trash"), [] {}, ButtonRole::destructive)})}}));
  }));
  auto toggles = host.findAll("switch");
  ASSERT_EQ(toggles.size(), 1u);
  // The toggle is a checkbox input with the switch role, and it is checked because isOn starts
  // true.
  EXPECT_EQ(toggles.front().attribute("type"), "checkbox");
  EXPECT_TRUE(toggles.front().isChecked());
  EXPECT_EQ(host.findAll("searchbox").size(), 1u);
  auto textboxes = host.findAll("textbox");
  // The third textbox, from the vertical text field, is a textarea that starts at one row.
  ASSERT_EQ(textboxes.size(), 3u) << "text field, text editor and growing field";
  EXPECT_EQ(std::string(textboxes[2].element().name()), "textarea");
  EXPECT_EQ(textboxes[2].attribute("rows"), "1");
  // Only the plain picker is a combobox. The segmented picker becomes a radiogroup and the picker
  // inside the menu becomes menuitemradio items, so neither is counted here. Its value is "b"
  // because choice starts as "b".
  auto selects = host.findAll("combobox");
  ASSERT_EQ(selects.size(), 1u);
  EXPECT_EQ(selects.front().value(), "b");
  auto headings = host.findAll("heading");
  // The navigation title becomes the h1 and the section header becomes the h2.
  ASSERT_EQ(headings.size(), 2u);
  EXPECT_EQ(std::string(headings[0].element().name()), "h1");
  EXPECT_EQ(headings[0].text(), "Title");
  EXPECT_EQ(std::string(headings[1].element().name()), "h2");
  EXPECT_EQ(headings[1].text(), "Header");
  EXPECT_EQ(host.findAll("list").size(), 1u);
  EXPECT_EQ(host.findAll("navigation").size(), 1u);
  // The gearshape symbol gives the button the name "Settings". The steppers supply a button named
  // "Increment".
  EXPECT_TRUE(host.button("Settings")) << "icon-only buttons are named after their symbol";
  EXPECT_TRUE(host.button("Increment"));
  // The second sort option is checked because choice is "b" and that option's value is "b".
  auto sortOptions = host.findAll("menuitemradio");
  ASSERT_EQ(sortOptions.size(), 2u) << "a picker inside a menu shows checkable items";
  EXPECT_TRUE(sortOptions[1].isChecked());
  EXPECT_FALSE(sortOptions[0].isChecked());
  // The ellipsis.circle menu button is a summary element, closed at first, which announces a menu
  // popup.
  auto menuButton = host.button("More");
  ASSERT_TRUE(menuButton);
  EXPECT_EQ(std::string(menuButton->element().name()), "summary");
  EXPECT_EQ(menuButton->attribute("aria-haspopup"), "menu");
  EXPECT_EQ(menuButton->attribute("aria-expanded"), "false");
  EXPECT_EQ(host.findAll("menu").size(), 1u);
  EXPECT_EQ(host.findAll("separator").size(), 1u);
  // Only the destructive Delete is a plain menuitem, and it is a button element; the sort options
  // have their own role.
  auto items = host.findAll("menuitem");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(std::string(items.front().element().name()), "button");
  // The segmented picker's options are buttons with the radio role, and the one matching choice is
  // checked.
  auto radios = host.findAll("radio");
  ASSERT_EQ(radios.size(), 2u);
  EXPECT_EQ(std::string(radios[1].element().name()), "button");
  EXPECT_TRUE(radios[1].isChecked());
  auto radioGroups = host.findAll("radiogroup");
  ASSERT_EQ(radioGroups.size(), 1u);
  EXPECT_EQ(radioGroups.front().attribute("aria-label"), "Size");
  // Three groups: the stepper bound to count, the stepper built from closures, and the menu's
  // picker. Only the closure stepper has the unlabelled class, and it still gets "Steps" as
  // aria-label.
  auto steppers = host.findAll("group");
  ASSERT_EQ(steppers.size(), 3u) << "the two steppers and the menu's picker";
  auto unlabelled = std::find_if(steppers.begin(), steppers.end(), [](const TestNode& group) {
    return group.hasClass("ui-stepper-unlabelled");
  });
  ASSERT_NE(unlabelled, steppers.end());
  EXPECT_EQ(unlabelled->attribute("aria-label"), "Steps");
  // A ProgressView with no value renders as a div progressbar whose aria-valuenow reads empty.
  auto bars = host.findAll("progressbar");
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(std::string(bars.front().element().name()), "div");
  EXPECT_EQ(bars.front().attribute("aria-valuenow"), "");
}

// Both presentation bindings start true, so the sheet and the alert render together over the text.
// Tapping Cancel writes false through the alert's binding, and the next render drops the
// alertdialog.
TEST_F(RendererTest, SheetsAndAlertsAreModalDialogsAboveTheWindow) {
  bool sheet = true;
  bool alert = true;
  TestHost host(screenOf([&] {
    return Text("Under")
        .sheet(Binding<bool>::to(sheet), [] { return Text("In sheet"); })
        .alert("Delete?", Binding<bool>::to(alert),
               {{"Delete", [] {}, ButtonRole::destructive}, {"Cancel", [] {}, ButtonRole::cancel}});
  }));
  auto dialogs = host.findAll("dialog");
  ASSERT_EQ(dialogs.size(), 1u);
  // The sheet's dialog has an open attribute with an empty value and is marked modal.
  EXPECT_EQ(dialogs.front().attribute("open"), "");
  EXPECT_EQ(dialogs.front().attribute("aria-modal"), "true");
  EXPECT_EQ(dialogs.front().text(), "In sheet");
  auto alerts = host.findAll("alertdialog");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts.front().attribute("aria-modal"), "true");
  // The destructive role shows as a class on the alert's Delete button.
  EXPECT_TRUE(host.button("Delete")->hasClass("ui-role-destructive"));
  EXPECT_TRUE(host.tap("Cancel"));
  EXPECT_FALSE(alert);
  EXPECT_TRUE(host.findAll("alertdialog").empty());
}

// Font style, design and weight each become a ui- class. Colours travel by name, and the symbol is
// found by its data-symbol attribute among the children of the same row.
TEST_F(RendererTest, AppearanceTravelsAsClassesAndSymbolsByName) {
  TestHost host(screenOf([] {
    return HStack({Text("Note")
                       .font(TextStyle::footnote, Design::monospaced, Weight::medium)
                       .foregroundColor(Color::secondary),
                   Image::symbol("star.fill").foregroundColor(Color::red)});
  }));
  auto note = host.find("Note");
  ASSERT_TRUE(note);
  EXPECT_TRUE(note->hasClass("ui-font-footnote"));
  EXPECT_TRUE(note->hasClass("ui-design-monospaced"));
  EXPECT_TRUE(note->hasClass("ui-weight-medium"));
  EXPECT_EQ(note->foregroundColor(), "secondary");
  auto star = note->element().parent().find_child_by_attribute("data-symbol", "star.fill");
  ASSERT_TRUE(star);
  EXPECT_EQ(TestNode(star).foregroundColor(), "red");
  // Relative to the page, and not inside a custom property, whose url() would resolve against
  // the stylesheet instead.
  EXPECT_EQ(std::string(star.attribute("style").value()),
            "-webkit-mask-image:url(\"assets/symbols/star.fill.svg\");"
            "mask-image:url(\"assets/symbols/star.fill.svg\")");
}

// Text typed into the page is cut to each field's limit: 1000 characters for the search and name
// fields, 1 MiB for the text editor.
TEST_F(RendererTest, TextFromThePageIsCutToWhatItsFieldTakes) {
  struct Case {
    const char* what;
    std::string typed;
    std::string kept;
  };
  std::string search;
  std::string name;
  std::string note;
  TestHost host(screenOf([&] {
    return NavigationStack(
        VStack({TextField("Name", Binding<std::string>::to(name)),
                TextEditor(Binding<std::string>::to(note)).accessibilityLabel("Note")})
            .searchable(Binding<std::string>::to(search), "Search"));
  }));
  // 999 's' plus two 'é' is 1003 bytes but 1001 characters. The kept value is 999 's' and one 'é',
  // which is 1000 characters in 1001 bytes. So the 1000 limit counts characters, and the cut never
  // splits the two bytes of an 'é'.
  const std::string accented = "\xC3\xA9";  // "é", two bytes
  const Case searches[] = {
      {"short", "zinc", "zinc"},
      {"a thousand characters", std::string(1000, 's'), std::string(1000, 's')},
      {"fifty megabytes", std::string(50 * 1024 * 1024, 's'), std::string(1000, 's')},
      {"cut between characters, never inside one", std::string(999, 's') + accented + accented,
       std::string(999, 's') + accented},
  };
  for (const Case& c : searches) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(host.type("Search", c.typed));
    EXPECT_EQ(search, c.kept);
  }
  ASSERT_TRUE(host.type("Name", std::string(5000, 'n')));
  EXPECT_EQ(name, std::string(1000, 'n'));
  // 40 MiB of 'x' is kept as exactly 1024 × 1024 bytes.
  ASSERT_TRUE(host.type("Note", std::string(40 * 1024 * 1024, 'x')));
  EXPECT_EQ(note.size(), 1024u * 1024u);
  // The first textbox is the Name field, because the search field has the searchbox role; it
  // announces its limit as maxlength 1000.
  auto field = host.findAll("textbox");
  ASSERT_FALSE(field.empty());
  EXPECT_EQ(field.front().attribute("maxlength"), "1000");
}

// A name that starts with a right-to-left override must not reorder the text next to it. The text
// rows, the h1 title and the h2 section header must each carry dir="auto".
TEST_F(RendererTest, NamesAreIsolatedSoAnOverrideInOneCannotReorderItsNeighbours) {
  const std::string overriding =
      "\xE2\x80\xAE"
      "evil name";  // RIGHT-TO-LEFT OVERRIDE
  TestHost host(screenOf([&] {
    return NavigationStack(List({Section("Street", {Text(overriding), Text("Next row")})})
                               .navigationTitle(overriding));
  }));
  for (std::string_view text : {std::string_view(overriding), std::string_view("Next row")}) {
    auto node = host.find(text);
    ASSERT_TRUE(node) << text;
    EXPECT_EQ(node->attribute("dir"), "auto") << text;
  }
  EXPECT_NE(host.html().find("<h1 class=\"ui-title ui-title-large\" dir=\"auto\">"),
            std::string::npos);
  EXPECT_NE(host.html().find("<h2 class=\"ui-section-header\" dir=\"auto\">"), std::string::npos);
}

// A 5000-character id still gives a control id of at most 96 characters. The id stays the same
// after another render, differs from its neighbour's, and a tap still reaches the button's
// closure.
TEST_F(RendererTest, ControlIdsStayShortAndStableWhateverTheDataNamingThem) {
  int taps = 0;
  const std::string longId(5000, 'r');
  TestHost host(screenOf([&] {
    return List({Button("Open", [&] { ++taps; }).id(longId), Button("Other", [] {}).id("b")});
  }));
  auto first = host.button("Open");
  ASSERT_TRUE(first);
  std::string id = first->controlId();
  EXPECT_LE(id.size(), 96u);
  host.render();
  EXPECT_EQ(host.button("Open")->controlId(), id) << "the same control keeps its id";
  EXPECT_NE(host.button("Other")->controlId(), id);
  ASSERT_TRUE(host.tap("Open"));
  EXPECT_EQ(taps, 1);
}

// In each case the element's own layout style and its appearance modifiers share one style
// attribute. The appearance declarations come first: letter-spacing before gap, color before
// background-color, the line clamp before the grid columns. Named colours become CSS variables, so
// 0.5 opacity becomes a 50% color-mix with transparent.
TEST_F(RendererTest, AnElementsOwnStyleAndItsAppearanceShareOneStyleAttribute) {
  struct Case {
    const char* what;
    View view;
    std::string style;
  };
  const Case cases[] = {
      {"a stack's spacing and its tracking",
       HStack({Text("a")}, Alignment::center, 4).tracking(1.5).tag("probe"),
       "letter-spacing:1.5px;gap:4px"},
      {"a rectangle's fill and a translucent colour",
       Rectangle(Color::blue).foregroundColor(Color::red.withOpacity(0.5)).tag("probe"),
       "color:color-mix(in srgb, var(--ui-red) 50%, transparent);background-color:var(--ui-blue)"},
      {"a grid's columns and a line limit",
       LazyVGrid({GridItem::adaptive(80)}, {Text("c")}, 4).lineLimit(2).tag("probe"),
       "-webkit-line-clamp:2;grid-template-columns:repeat(auto-fill,minmax(80px,1fr));gap:4px;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestHost host(screenOf([&] { return VStack({c.view}); }));
    pugi::xml_node element;
    // Scans what findAll returns for an empty role and keeps the element that .tag("probe") marked
    // with data-tag.
    for (const TestNode& node : host.findAll("")) {
      if (node.attribute("data-tag") == "probe") element = node.element();
    }
    ASSERT_TRUE(element);
    int styles = 0;
    for (pugi::xml_attribute attribute : element.attributes()) {
      // A bool adds 1 for each attribute named style, so a duplicate style attribute would make
      // the count 2.
      styles += std::string_view(attribute.name()) == "style";
    }
    EXPECT_EQ(styles, 1);
    EXPECT_EQ(std::string(element.attribute("style").value()), c.style);
  }
}

// The first text has two lines, so its first and last baselines differ; each alignment must show
// as its own class on the row, the parent of "c".
TEST_F(RendererTest, RowsAlignOnTheirFirstOrLastTextBaseline) {
  const std::pair<Alignment, const char*> cases[] = {
      {Alignment::firstTextBaseline, "ui-align-baseline"},
      {Alignment::lastTextBaseline, "ui-align-last-baseline"},
  };
  for (const auto& [alignment, className] : cases) {
    const Alignment rowAlignment = alignment;
    TestHost host(screenOf([rowAlignment] {
      return HStack({Text("a\nb"), Text("c")}, rowAlignment);
    }));
    auto row = TestNode(host.find("c")->element().parent());
    EXPECT_TRUE(row.hasClass("ui-hstack")) << className;
    EXPECT_TRUE(row.hasClass(className)) << className;
  }
}

// A group with a tap action keeps it and still runs onAppear. A group with only onAppear adds no
// element, so "Plain" sits directly in the VStack's div. appearances is 2 after the first render
// because both onAppear actions run.
TEST_F(RendererTest, APlainGroupKeepsItsTapAndAppearActions) {
  int taps = 0;
  int appearances = 0;
  TestHost host(screenOf([&] {
    return VStack(
        {Group({Text("Tap me")}).onTapGesture([&] { ++taps; }).onAppear([&] { ++appearances; }),
         Group({Text("Plain")}).onAppear([&] { ++appearances; })});
  }));
  EXPECT_EQ(appearances, 2);
  ASSERT_TRUE(host.tap("Tap me"));
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(host.find("Plain")->element().parent().name(), std::string("div"));
  EXPECT_TRUE(TestNode(host.find("Plain")->element().parent()).hasClass("ui-vstack"))
      << "a group with nothing of its own adds no element";
}

TEST_F(RendererTest, AnOverlayOnAVerticalScrollViewIsPinnedAndComesBeforeItsContent) {
  // Only a vertical scroll view's overlay stays over what it shows; any other overlay follows
  // what it covers, in the page's order as well.
  for (bool isScroll : {true, false}) {
    TestHost host(screenOf([&] {
      View content = VStack({Text("Content")});
      if (isScroll) content = ScrollView(Axis::vertical, std::move(content));
      return content.overlay(Button("Picker", [] {}), Alignment::top);
    }));
    SCOPED_TRACE(isScroll ? "scroll view" : "stack");
    // The overlay's parent is its layer. Every overlay layer is in front, and only the scroll
    // view's layer is pinned; in the markup, the button comes before "Content" only in the scroll
    // case.
    pugi::xml_node layer = host.button("Picker")->element().parent();
    ASSERT_TRUE(TestNode(layer).hasClass("ui-layer-front"));
    EXPECT_EQ(TestNode(layer).hasClass("ui-layer-pinned"), isScroll);
    const std::string& html = host.html();
    EXPECT_EQ(html.find("Picker") < html.find("Content"), isScroll);
  }
}

// The other program's markup is carried as the iframe's srcdoc. After the page is parsed, that
// value must equal the source string, and the page itself must hold no script element.
TEST_F(RendererTest, AnotherProgramsDocumentStaysEscapedInAFrameWithAnEmptySandbox) {
  std::string document = "<p onclick=\"alert(1)\">Hi</p><script>alert(2)</script>";
  TestHost host(screenOf([&] { return IsolatedDocument("Widget", document); }));
  auto root = pugi::xml_document();
  ASSERT_TRUE(root.load_string(host.html().c_str()));
  auto frame = root.select_node("//iframe").node();
  ASSERT_TRUE(frame);
  // pugixml returns "" for a missing attribute too, so the empty-value check needs the presence
  // check on the next line.
  EXPECT_STREQ(frame.attribute("sandbox").value(), "") << "no allow- token at all";
  ASSERT_TRUE(frame.attribute("sandbox")) << "the attribute itself must be there";
  EXPECT_EQ(frame.attribute("srcdoc").value(), document) << "carried whole, as one value";
  EXPECT_STREQ(frame.attribute("title").value(), "Widget");
  EXPECT_FALSE(root.select_node("//script")) << "nothing of the document is markup of the page";
}

// A long press wraps the button in a div whose data-hold value identifies the hold action. A tap
// sent to that id runs only the hold action, and tapping the button runs only the button's own
// action.
TEST_F(RendererTest, AHoldRunsItsOwnActionBesideTheTapOfWhatItHolds) {
  int taps = 0;
  int holds = 0;
  TestHost host(screenOf(
      [&] { return Button("Cover", [&] { ++taps; }).onLongPressGesture([&] { ++holds; }); }));
  auto holders = pugi::xml_document();
  ASSERT_TRUE(holders.load_string(host.html().c_str()));
  auto hold = holders.select_node("//div[@data-hold]").node();
  ASSERT_TRUE(hold);
  EXPECT_TRUE(hold.select_node(".//button")) << "the held button sits inside the holder";
  ASSERT_TRUE(host.send({hold.attribute("data-hold").value(), ActionKind::tap, ""}));
  EXPECT_EQ(holds, 1);
  EXPECT_EQ(taps, 0);
  ASSERT_TRUE(host.tap("Cover"));
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace platform::ui
