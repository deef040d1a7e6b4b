/*
 * Tests the widget bundle end to end: each case builds a timeline entry, renders it through
 * OmbriRecipesWidgets and checks the resulting HTML and deep link by substring. recipeNamed fills
 * an entry recipe with a single "Recipe ID" column and the custom-recipe flag off. render wraps a
 * kind and an entry in a request with a light scheme and a 170 by 170 display, and counts a failed
 * render as a test failure. The cases cover the logo choice, the cover's layers and escaping, the
 * empty selection state, link encoding, and the widgets the bundle declares and refuses.
 */
#include <gtest/gtest.h>

#include "core/SharedContainer.h"
#include "platform/widgetkit/ProtocolCoding.h"
#include "tests/support/TestImages.h"
#include "widgets/BigOView.h"
#include "widgets/MakeWidgetRecipe.h"
#include "widgets/OmbriRecipesWidgets.h"
#include "widgets/RecipeLink.h"

namespace ombri::test {
namespace {

namespace widgetkit = platform::widgetkit;
using widgetkit::ColorScheme;
using widgetkit::WidgetRenderingMode;

widgetkit::EntryRecipe recipeNamed(std::string name, std::string id, std::string imageData) {
  return {.name = std::move(name),
          .id = std::move(id),
          .imageData = std::move(imageData),
          .columns = {{"Recipe ID", "A01"}},
          .isSourcedFromCustomRecipe = false};
}

// The rendering mode is the only part of the environment a caller can change; the scheme stays
// light and the size stays 170 by 170.
widgetkit::RenderedWidget render(std::string_view kind, widgetkit::TimelineEntry entry,
                                 WidgetRenderingMode mode = WidgetRenderingMode::fullColor) {
  widgetkit::RenderRequest request{
      .kind = std::string(kind),
      .entry = std::move(entry),
      .environment = {
          .colorScheme = ColorScheme::light, .renderingMode = mode, .displaySize = {170, 170}}};
  auto rendered = OmbriRecipesWidgets().render(request);
  // The error text goes into the failure message only when the render failed, because error() is
  // read only in that branch.
  EXPECT_TRUE(rendered) << (rendered ? "" : rendered.error());
  // A failed render returns an empty widget, so the caller's checks still run and fail against
  // empty HTML and no link instead of stopping the test.
  return rendered ? *rendered : widgetkit::RenderedWidget{};
}

// A plain substring search with no HTML parsing, so each check depends on exact spelling and
// quoting, such as src="data:...
bool contains(const std::string& html, std::string_view part) {
  return html.find(part) != std::string::npos;
}

TEST(BigOView, ChoosesTheLogoForTheHomeScreensLook) {
  struct Case {
    WidgetRenderingMode mode;
    ColorScheme scheme;
    std::string_view logo;
  };
  // Accented mode picks the tint logo under either scheme, and vibrant with a dark scheme picks
  // the same logo as full colour dark.
  const Case cases[] = {
      {WidgetRenderingMode::fullColor, ColorScheme::light, "BigO"},
      {WidgetRenderingMode::fullColor, ColorScheme::dark, "BigODark"},
      {WidgetRenderingMode::accented, ColorScheme::light, "BigOTint"},
      {WidgetRenderingMode::accented, ColorScheme::dark, "BigOTint"},
      {WidgetRenderingMode::vibrant, ColorScheme::dark, "BigODark"},
  };
  // The extra parentheses are needed because braces do not shield the comma in BigOView{a, b} from
  // splitting the macro's arguments.
  for (const Case& c : cases) EXPECT_EQ((BigOView{c.mode, c.scheme}.imageName()), c.logo);
  // The logo widget needs only a date entry; it embeds its picture as a base64 JPEG data URI and
  // has no link.
  auto logo = render(bigOWidgetKind, widgetkit::TimelineEntry::dateOnly({}));
  EXPECT_TRUE(contains(logo.html, "src=\"data:image/jpeg;base64,"));
  EXPECT_FALSE(logo.link);
}

TEST(RecipeCover, ShadeNameAndPictureFollowTheEntryAndTheMode) {
  std::string jpeg = widgetThumbnail(pngBytes(30, 20));
  auto entry = widgetkit::TimelineEntry::single({}, recipeNamed("Kodachrome 64", "A01", jpeg));
  auto full = render(recipeOfTheDayWidgetKind, entry);
  EXPECT_TRUE(contains(full.html, "ui-gradient"));
  EXPECT_TRUE(contains(full.html, ">Kodachrome 64<"));
  EXPECT_TRUE(contains(full.html, "src=\"data:image/jpeg;base64,"));
  EXPECT_EQ(full.link, "ombrirecipes://recipe/A01");

  // Accented mode drops the gradient shade layer but keeps the recipe name.
  auto tinted = render(recipeOfTheDayWidgetKind, entry, WidgetRenderingMode::accented);
  EXPECT_FALSE(contains(tinted.html, "ui-gradient"));
  EXPECT_TRUE(contains(tinted.html, ">Kodachrome 64<"));

  // Both empty picture data and bytes that are not a JPEG must leave out the img element, while
  // the gradient and the name still render.
  for (std::string data : {std::string(), std::string("not a jpeg at all")}) {
    auto bare = render(recipeOfTheDayWidgetKind,
                       widgetkit::TimelineEntry::single({}, recipeNamed("Bare", "B", data)));
    EXPECT_FALSE(contains(bare.html, "<img")) << "the picture layer stays clear";
    EXPECT_TRUE(contains(bare.html, "ui-gradient"));
    EXPECT_TRUE(contains(bare.html, ">Bare<"));
  }
}

TEST(RecipeCover, HostileRecipeTextShowsAsText) {
  // The name carries markup and quote characters and the id carries a tag. The HTML must show the
  // name as escaped text (&lt; &gt;), and the link must percent-encode < and > as %3C and %3E.
  auto entry = widgetkit::TimelineEntry::single(
      {}, recipeNamed("<img src=x onerror=alert(1)>\"'&", "<b>", ""));
  auto cover = render(recipeOfTheDayWidgetKind, entry);
  EXPECT_FALSE(contains(cover.html, "<img src=x"));
  EXPECT_TRUE(contains(cover.html, "&lt;img src=x onerror=alert(1)&gt;"));
  EXPECT_EQ(cover.link, "ombrirecipes://recipe/%3Cb%3E");
}

TEST(SelectedRecipeCover, WithoutARecipeShowsTheInstructionAndNoLink) {
  // A selectable entry with std::nullopt as its recipe is the empty state: the hand.tap symbol,
  // the instruction and no link.
  auto empty =
      render(selectedRecipeWidgetKind, widgetkit::TimelineEntry::selectable({}, std::nullopt, {}));
  EXPECT_TRUE(contains(empty.html, "data-symbol=\"hand.tap\""));
  EXPECT_TRUE(contains(empty.html, ">Tap and hold to select recipe<"));
  // This order check compares find positions, so it is only meaningful because the two lines above
  // assert that both strings are present.
  EXPECT_LT(empty.html.find("hand.tap"), empty.html.find("Tap and hold"));
  EXPECT_FALSE(empty.link);

  // Once a recipe is chosen, the selection widget shows its name and links to it the same way the
  // daily widget does.
  auto chosen =
      render(selectedRecipeWidgetKind,
             widgetkit::TimelineEntry::selectable({}, recipeNamed("Mine", "A01", ""), {170, 170}));
  EXPECT_TRUE(contains(chosen.html, ">Mine<"));
  EXPECT_EQ(chosen.link, "ombrirecipes://recipe/A01");
}

TEST(RecipeLink, EncodesTheIdAsOnePathSegment) {
  struct Case {
    std::string id;
    std::optional<std::string> link;
  };
  // Space, #, ? and / are each percent-encoded so the id stays one path segment. Hyphens pass
  // through unchanged. The two UTF-8 bytes of é become %C3%A9, one escape per byte in upper-case
  // hex. An empty id gives no link at all.
  const Case cases[] = {
      {"A01", "ombrirecipes://recipe/A01"},
      {"5F0C-4E1B", "ombrirecipes://recipe/5F0C-4E1B"},
      {"a b#c?d/e", "ombrirecipes://recipe/a%20b%23c%3Fd%2Fe"},
      {"Caf\xc3\xa9", "ombrirecipes://recipe/Caf%C3%A9"},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    WidgetRecipe recipe{.name = "n", .id = c.id, .imageData = {}, .fullRecipe = {}};
    EXPECT_EQ(recipeLink(recipe), c.link) << c.id;
  }
}

TEST(OmbriRecipesWidgets, DeclaresTheThreeWidgetsInBundleOrder) {
  auto widgets = OmbriRecipesWidgets().widgets();
  // ASSERT ends the test here if the count is wrong, so the indexing below never goes past the
  // end.
  ASSERT_EQ(widgets.size(), 3u);
  EXPECT_EQ(widgets[0].kind, recipeOfTheDayWidgetKind);
  EXPECT_EQ(widgets[0].displayName, "Recipe of the Day");
  EXPECT_EQ(widgets[0].description, "Show a random recipe every day.");
  EXPECT_FALSE(widgets[0].configurable);
  EXPECT_EQ(widgets[1].kind, selectedRecipeWidgetKind);
  EXPECT_EQ(widgets[1].displayName, "Selected Recipe");
  EXPECT_EQ(widgets[1].description, "Show a selected recipe.");
  EXPECT_TRUE(widgets[1].configurable);
  EXPECT_EQ(widgets[2].kind, bigOWidgetKind);
  EXPECT_EQ(widgets[2].displayName, "Big O");
  EXPECT_EQ(widgets[2].description, "Show the Ombri Recipes icon, only bigger.");
  // All three widgets offer only the systemSmall family and turn off content margins.
  for (const auto& widget : widgets) {
    EXPECT_EQ(widget.families, std::vector<std::string>{"systemSmall"});
    EXPECT_TRUE(widget.contentMarginsDisabled);
  }
}

TEST(OmbriRecipesWidgets, RefusesUnknownKindsAndEntriesThatDoNotFit) {
  OmbriRecipesWidgets bundle;
  // An unknown kind is refused. The known daily kind is also refused here, because a date-only
  // entry has no recipe. Timeline and entry requests for an unknown kind fail the same way.
  widgetkit::RenderRequest render{.kind = "com.example.other",
                                  .entry = widgetkit::TimelineEntry::dateOnly({}),
                                  .environment = {}};
  EXPECT_FALSE(bundle.render(render));
  render.kind = std::string(recipeOfTheDayWidgetKind);
  EXPECT_FALSE(bundle.render(render)) << "a recipe-of-the-day entry needs its recipe";
  widgetkit::EntryRequest timeline{.type = widgetkit::EntryRequestType::timeline,
                                   .kind = "com.example.other",
                                   .context = {},
                                   .configuration = {}};
  EXPECT_FALSE(bundle.timeline(timeline));
  EXPECT_FALSE(bundle.entry(timeline));
}

}  // namespace
}  // namespace ombri::test
