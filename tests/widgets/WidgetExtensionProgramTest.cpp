/*
 * Runs the built widget extension program as a separate process through WidgetExtensionClient,
 * pointed at the fixture's temporary device root. The first test fills shared storage with a
 * catalogue row and its cached picture, then asks for the widget list, a daily timeline, a
 * snapshot for a chosen recipe and a rendering of that snapshot. The second sends bodies outside
 * the protocol straight through askPlugin and expects each to be refused.
 */
#include <gtest/gtest.h>

#include "core/SharedContainer.h"
#include "platform/plugin/PluginAsking.h"
#include "platform/widgetkit/WidgetExtensionClient.h"
#include "tests/support/TestImages.h"
#include "tests/widgets/WidgetTestStorage.h"

namespace ombri::test {
namespace {

namespace widgetkit = platform::widgetkit;
using platform::plugin::ProtocolError;
using widgetkit::EntryRequestType;

class WidgetExtensionProgram : public WidgetStorageTest {
 protected:
  // A fresh client for each call, bounded to thirty seconds and to an answer of at most 2 × 1024 ×
  // 1024 bytes.
  widgetkit::WidgetExtensionClient client() const {
    return widgetkit::WidgetExtensionClient({.program = OMBRI_WIDGET_EXTENSION_PATH,
                                             .deviceRoot = root_->path(),
                                             .timeout = std::chrono::seconds(30),
                                             .maximumAnswerBytes = 2u * 1024u * 1024u});
  }
  // Builds a non-preview request for a 170 by 170 systemSmall widget, with an empty configuration
  // unless one is given.
  static widgetkit::EntryRequest request(EntryRequestType type, std::string_view kind,
                                         widgetkit::WidgetConfiguration configuration = {}) {
    return {.type = type,
            .kind = std::string(kind),
            .context = {.isPreview = false, .displaySize = {170, 170}, .family = "systemSmall"},
            .configuration = std::move(configuration)};
  }
};

TEST_F(WidgetExtensionProgram, AnswersTheDeviceFromSharedStorage) {
  std::string address = unreachablePictureAddress("cached");
  storeCatalogue({{"Portra <400>", "P 1", address}});
  cachePicture(address, pngBytes(900, 600));

  auto widgets = client().widgets();
  ASSERT_TRUE(widgets) << widgets.error().description;
  ASSERT_EQ(widgets->size(), 3u);
  EXPECT_EQ((*widgets)[1].kind, selectedRecipeWidgetKind);

  // With a single catalogue recipe the daily timeline still has five entries, and the fifth is
  // that recipe.
  auto daily = client().timeline(request(EntryRequestType::timeline, recipeOfTheDayWidgetKind));
  ASSERT_TRUE(daily) << daily.error().description;
  ASSERT_EQ(daily->entries.size(), 5u);
  EXPECT_EQ(daily->policy, widgetkit::ReloadPolicy::atEnd());
  EXPECT_EQ(daily->entries[4].recipe->name, "Portra <400>");

  widgetkit::WidgetConfiguration chosen;
  // The configuration picks the recipe by its id "P 1" under the RecipeExt parameter.
  chosen.parameters["RecipeExt"] = {.identifier = "P 1", .displayString = "Portra <400>"};
  auto snapshot =
      client().entry(request(EntryRequestType::snapshot, selectedRecipeWidgetKind, chosen));
  ASSERT_TRUE(snapshot) << snapshot.error().description;
  ASSERT_TRUE(snapshot->recipe);
  EXPECT_FALSE(snapshot->recipe->imageData.empty());

  auto rendered =
      client().render({.kind = std::string(selectedRecipeWidgetKind),
                       .entry = *snapshot,
                       .environment = {.colorScheme = widgetkit::ColorScheme::dark,
                                       .renderingMode = widgetkit::WidgetRenderingMode::fullColor,
                                       .displaySize = {170, 170}}});
  ASSERT_TRUE(rendered) << rendered.error().description;
  // The link percent-encodes the space in the id, so "P 1" becomes P%201, and the rendered HTML
  // escapes the name's angle brackets.
  EXPECT_EQ(rendered->link, "ombrirecipes://recipe/P%201");
  EXPECT_NE(rendered->html.find("Portra &lt;400&gt;"), std::string::npos);
}

TEST_F(WidgetExtensionProgram, RefusesRequestsOutsideTheProtocolWithExitStatusTwo) {
  // A timeline with no kind or context, an unknown request, a snapshot for an unknown widget kind,
  // and an array instead of an object.
  const nlohmann::json requests[] = {
      {{"request", "timeline"}},
      {{"request", "wobble"}},
      {{"request", "snapshot"},
       {"kind", "com.example.unknown"},
       {"context", {{"isPreview", false}, {"displaySize", {170, 170}}}}},
      nlohmann::json::array(),
  };
  for (const nlohmann::json& body : requests) {
    auto answer = platform::plugin::askPlugin(client().invocation(), body,
                                              platform::plugin::RequestEnding::lineBreak);
    ASSERT_FALSE(answer) << body.dump();
    // Each answer must fail as a refusal, not as any other kind of protocol error.
    EXPECT_EQ(answer.error().kind, ProtocolError::Kind::refused) << answer.error().description;
  }
}

}  // namespace
}  // namespace ombri::test
