/*
 * Runs the intents extension end to end against a temporary device root. Tests write a catalogue
 * workbook and custom recipes through the real stores, then query either loadAllRecipes in this
 * process or the plug-in binary, a separate process reading the same root. The workbook is built
 * as inline-string spreadsheet XML with Recipe, Recipe ID and Camera columns plus an option sheet.
 * StoreTestDevice binds the main queue and drains background work, so a custom-recipe save has
 * finished before anything reads it. The tests cover the empty case, sorting and naming of
 * options, rereading storage on each request, in-process handler delivery, and exit status 2 for
 * requests the plug-in cannot read.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/CustomRecipesObserver.h"
#include "core/DataObserver.h"
#include "intents/IntentHandler.h"
#include "intents/LoadAllRecipes.h"
#include "platform/intents/OptionsAsking.h"
#include "platform/process/PluginProcess.h"
#include "tests/core/StoreTestDevice.h"
#include "tests/support/ZipFixture.h"

namespace ombri {
namespace {

using nlohmann::json;
using platform::intents::OptionsRequest;

// The options request for the RecipeExt parameter of SelectRecipeIntent, used both for direct
// plug-in runs and through askForOptions.
const OptionsRequest kRecipeExtOptions =
    OptionsRequest::forParameter("SelectRecipeIntent", "RecipeExt");

struct Row {
  std::string name;
  std::optional<std::string> id;  // nothing: the cell is left out
  std::string camera;
};

// One inline-string cell with its column-and-row reference; for example, cell('B', 3, "k2") gives
// a cell at B3. The text is XML-escaped, so names with markup characters keep the sheet well
// formed.
std::string cell(char column, int row, const std::string& text) {
  return std::string("<c r=\"") + column + std::to_string(row) + "\" t=\"inlineStr\"><is><t>" +
         test_support::xmlEscaped(text) + "</t></is></c>";
}

// A catalogue workbook with a Recipe, Recipe ID and Camera column and an option sheet.
std::string workbook(const std::vector<Row>& rows) {
  std::string recipes = "<row r=\"1\">" + cell('A', 1, "Recipe") + cell('B', 1, "Recipe ID") +
                        cell('C', 1, "Camera") + "</row>";
  // Data rows start at 2, below the header row.
  int number = 2;
  for (const Row& row : rows) {
    // A row without an id leaves its B cell out entirely, so that recipe has no Recipe ID value at
    // all.
    recipes += "<row r=\"" + std::to_string(number) + "\">" + cell('A', number, row.name) +
               (row.id ? cell('B', number, *row.id) : "") + cell('C', number, row.camera) +
               "</row>";
    ++number;
  }
  // The second sheet holds only a header row.
  const std::string options = "<row r=\"1\">" + cell('A', 1, "Field") + cell('B', 1, "Camera") +
                              cell('C', 1, "Options") + "</row>";
  return test_support::minimalWorkbook({{"Sheet1", recipes}, {"Sheet2", options}}, std::nullopt);
}

CustomRecipe customRecipe(std::string id, std::string name) {
  // Starts from CustomRecipe::make, so every field not set here keeps the value make gives it.
  CustomRecipe recipe = CustomRecipe::make();
  recipe.id = std::move(id);
  recipe.name = std::move(name);
  return recipe;
}

// A fresh device root filled through the real stores, and the plug-in run against it.
class IntentsExtensionTest : public ::testing::Test {
 protected:
  void storeCatalogue(const std::vector<Row>& rows) {
    // Stores the workbook bytes through the catalogue store's static entry, and the test stops if
    // that fails.
    ASSERT_TRUE(DataObserver::storeCatalogue(workbook(rows)));
  }
  void storeCustomRecipes(std::vector<CustomRecipe> recipes) {
    // The store saves on its own queue: it lives until the save is done.
    auto store = CustomRecipesObserver::create();
    store->saveCustomRecipes(std::move(recipes));
    // Drains the thread pool and the main queue, so the save finishes before the store goes out of
    // scope and before any reader looks.
    device_.drain();
  }
  platform::process::PluginOutput runPlugin(const std::string& input,
                                            std::vector<std::string> arguments) {
    // OMBRI_INTENTS_BINARY is a macro naming the plug-in program; its input is passed on standard
    // input.
    auto ran = platform::process::runPlugin(
        {.program = OMBRI_INTENTS_BINARY, .arguments = std::move(arguments), .input = input});
    EXPECT_TRUE(ran) << ran.error().description;
    // After a failed run the failure is recorded and an empty output is returned, so callers can
    // go on checking.
    return ran ? *ran : platform::process::PluginOutput{};
  }
  // The options the plug-in offers, as "identifier|display string".
  std::vector<std::string> offeredByThePlugin() {
    // askForOptions takes the program and the device root rather than raw arguments, and hands
    // back a decoded answer.
    auto answer = platform::intents::askForOptions(
        {.program = OMBRI_INTENTS_BINARY, .deviceRoot = device_.root()}, kRecipeExtOptions);
    EXPECT_TRUE(answer) << answer.error().description;
    if (!answer) return {};
    EXPECT_EQ(answer->error, std::nullopt);
    EXPECT_EQ(answer->collection->sections().size(), 1u);
    std::vector<std::string> options;
    for (const auto& option : answer->collection->allItems()) {
      // An option with no identifier would show as "(none)", so an empty identifier, shown as
      // nothing before the bar, stays distinguishable.
      options.push_back(option.identifier().value_or("(none)") + "|" + option.displayString());
    }
    return options;
  }

  test::StoreTestDevice device_;
};

TEST_F(IntentsExtensionTest, EmptyStorageOffersAnEmptyListAndNoError) {
  // Nothing has been stored yet, so the in-process load is empty too.
  EXPECT_TRUE(loadAllRecipes().empty());
  const auto output =
      runPlugin(kRecipeExtOptions.encode().dump(), {"--device-root", device_.root()});
  EXPECT_EQ(output.exitStatus, 0);
  // Comparing parsed JSON ignores whitespace and key order; the answer must still have one
  // untitled, empty section and an explicit null error.
  EXPECT_EQ(json::parse(output.output),
            json::parse(R"({"collection": {"sections": [{"title": null, "items": []}]},
                            "error": null})"));
}

TEST_F(IntentsExtensionTest, OffersCatalogueAndCustomRecipesFromStorageOnEveryRequest) {
  storeCatalogue({{"Kodachrome 64", "k1", "GR, GR II"},
                  {"alpha", "a", "GR III"},
                  {"Kodachrome 64", "k2", "GR III, GR IIIx"},
                  {"No id", std::nullopt, "GR"}});
  storeCustomRecipes({customRecipe("u1", "Zeta"), customRecipe("u2", "alpha")});

  std::vector<std::string> poolIds;
  for (const Recipe& recipe : loadAllRecipes()) poolIds.push_back(recipe.id());
  // Pool order is the catalogue rows in sheet order, then the custom recipes in saved order; the
  // row with no Recipe ID gives an empty id.
  EXPECT_EQ(poolIds, (std::vector<std::string>{"k1", "a", "k2", "", "u1", "u2"}));

  // Offered order is by code point, so the capitalised K, N and Z names come before lower-case
  // alpha. The two Kodachrome rows and the two alphas share a name and so carry their cameras,
  // with the catalogue alpha ahead of the custom one.
  EXPECT_EQ(offeredByThePlugin(), (std::vector<std::string>{
                                      "k1|Kodachrome 64 (GR, GR II)",
                                      "k2|Kodachrome 64 (GR III, GR IIIx)",
                                      "|No id",
                                      "u1|Zeta",
                                      "a|alpha (GR III)",
                                      "u2|alpha (GR III, GR IIIx)",
                                  }));

  // Nothing is kept between requests: a renamed custom recipe shows at the next one.
  storeCustomRecipes({customRecipe("u1", "Astia")});
  // After the rename only one alpha is left, so the catalogue alpha loses its cameras, and Astia
  // sorts first.
  EXPECT_EQ(offeredByThePlugin(),
            (std::vector<std::string>{"u1|Astia", "k1|Kodachrome 64 (GR, GR II)",
                                      "k2|Kodachrome 64 (GR III, GR IIIx)", "|No id", "a|alpha"}));
}

TEST_F(IntentsExtensionTest, TheHandlerHandlesEveryIntentAndDeliversOnceWithNoError) {
  storeCatalogue({{"Velvia", "v", "GR"}});
  // The handler runs in this process and reads the storage the catalogue was just written to.
  IntentHandler extension;
  SelectRecipeIntent intent;
  intent.setRecipeExt(RecipeExt("other", "Ignored"));
  // handler returns the extension itself, even for an intent whose recipe is not in the catalogue.
  EXPECT_EQ(&extension.handler(intent), &extension);
  int deliveries = 0;
  extension.provideRecipeExtOptionsCollection(intent, [&](auto collection, auto error) {
    ++deliveries;
    ASSERT_TRUE(collection);
    EXPECT_EQ(collection->allItems(), std::vector<RecipeExt>{RecipeExt("v", "Velvia")});
    EXPECT_FALSE(error);
  });
  // The completion ran exactly once, and it ran before the call returned.
  EXPECT_EQ(deliveries, 1);
}

TEST_F(IntentsExtensionTest, ThePluginRefusesWhatItCannotReadWithStatusTwo) {
  struct Case {
    std::string input;
    std::vector<std::string> arguments;
    std::string error;
  };
  const std::string root = device_.root().string();
  // Each case gives its own refusal. The last one passes --device-root with no value after it, and
  // the error names that option.
  const Case cases[] = {
      {"not json", {"--device-root", root}, "the request is not JSON"},
      {R"({"intent": "OrderIntent", "request": "provideRecipeExtOptionsCollection"})",
       {"--device-root", root},
       "unknown intent \"OrderIntent\""},
      {R"({"intent": "SelectRecipeIntent", "request": "handle"})",
       {"--device-root", root},
       "unknown request \"handle\""},
      {R"({"intent": "SelectRecipeIntent"})",
       {"--device-root", root},
       "the request has no \"request\" text"},
      {kRecipeExtOptions.encode().dump(), {"--device-root"}, "--device-root"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const auto output = runPlugin(c.input, c.arguments);
    EXPECT_EQ(output.exitStatus, 2);
    // Parsing without exceptions turns a non-JSON answer into a discarded value, which then fails
    // the object check with the raw output shown.
    auto answer = json::parse(output.output, nullptr, false);
    ASSERT_TRUE(answer.is_object()) << output.output;
    ASSERT_TRUE(answer["error"].is_string()) << output.output;
    // Only a fragment of the error text has to appear in the message.
    EXPECT_NE(answer["error"].get<std::string>().find(c.error), std::string::npos) << output.output;
  }
}

}  // namespace
}  // namespace ombri
