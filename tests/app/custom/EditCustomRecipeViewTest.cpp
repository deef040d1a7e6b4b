// The custom recipe editor: its sections for each camera generation, the three kinds of field,
// the stepper's arithmetic, the colour-or-B&W rule, and what Save and Cancel leave in the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/custom/TextFieldWithStepper.h"
#include "core/OrderType.h"
#include "tests/app/custom/CustomScreenTest.h"

namespace ombri::test {
namespace {

// The setting sections shown: every header after "Recipe Name" and "Photos".
std::vector<std::string> settingSections(const platform::ui::TestHost& host) {
  // The two fixed headers are stripped only when they come first and in this order; otherwise the
  // list is returned whole.
  auto headers = sectionHeaders(host);
  if (headers.size() >= 2 && headers[0] == "Recipe Name" && headers[1] == "Photos") {
    headers.erase(headers.begin(), headers.begin() + 2);
  }
  return headers;
}

// The sections each generation's camera shows, written out as the camera's menus list them.
const std::vector<std::string> kGRIIISections = {
    "Effect",
    "Saturation",
    "Hue",
    "High/Low Key",
    "Contrast",
    "Contrast (Highlight)",
    "Contrast (Shadow)",
    "Sharpness",
    "Toning",
    "Filter Effect",
    "Shading",
    "Clarity",
    "Grain Effect",
    "Highlight Correction",
    "Shadow Correction",
    "Peripheral Illumin. Corr.",
    "Noise Reduction",
    "White Balance",
    "WB Compensation A/B",
    "WB Compensation G/M",
    "ISO",
    "Exposure Compensation",
};

// The GR IV list is the GR III list with "Grain Size/Intensity" inserted right after "Grain
// Effect", 23 sections in all.
std::vector<std::string> grIVSections() {
  std::vector<std::string> sections = kGRIIISections;
  sections.insert(std::find(sections.begin(), sections.end(), "Grain Effect") + 1,
                  "Grain Size/Intensity");
  return sections;
}

const std::vector<std::string> kGRGRIISections = {
    "Effect",
    "Image Setting",
    "Hue",
    "Vividness",
    "Contrast",
    "Sharpness",
    "Toning Effect",
    "Vignetting",
    "Dynamic Range Compensation",
    "Noise Reduction",
    "White Balance",
    "WB Compensation A/B",
    "WB Compensation G/M",
    "ISO",
    "Exposure Compensation",
};

class EditCustomRecipeViewTest : public CustomScreenTest {
 protected:
  // Sets the option lists on the main store, then settles and redraws so the option menus appear.
  void setOptions(std::vector<CustomRecipeOptionList> lists) {
    store_->customRecipeOptions.set(std::move(lists));
    settle();
    host().render();
  }
  const std::vector<CustomRecipe>& saved() { return customStore_->customRecipes.get(); }
  // Reads from the last saved recipe. "(no recipe)" and "(absent)" keep a missing recipe or key
  // apart from an empty value.
  std::string savedValue(const std::string& key) {
    if (saved().empty()) return "(no recipe)";
    auto found = saved().back().recipeDict.find(key);
    return found == saved().back().recipeDict.end() ? "(absent)" : found->second;
  }
};

// A new recipe starts on GR III with 22 sections. Choosing each camera's raw value switches to
// that camera's list.
TEST_F(EditCustomRecipeViewTest, EachGenerationShowsItsSettingSectionsInOrder) {
  openNewRecipe();
  auto sections = settingSections(host());
  EXPECT_EQ(sections.size(), 22u) << "a new recipe starts on GR III/GR IIIx";
  EXPECT_EQ(sections, kGRIIISections);

  ASSERT_TRUE(host().select("Camera", rawValue(OrderType::GRIV)));
  sections = settingSections(host());
  EXPECT_EQ(sections, grIVSections());
  auto grain = std::find(sections.begin(), sections.end(), "Grain Effect");
  ASSERT_NE(grain, sections.end());
  ASSERT_NE(grain + 1, sections.end());
  EXPECT_EQ(*(grain + 1), "Grain Size/Intensity");

  ASSERT_TRUE(host().select("Camera", rawValue(OrderType::GRGRII)));
  EXPECT_EQ(settingSections(host()), kGRGRIISections);
}

// Typing "2" shows "+2", and stepping up gives "+3". Text such as "Standard" has no stepper. An
// empty field steps from 0 to "+1" or "-1", and the store keeps "-1" without any added sign.
TEST_F(EditCustomRecipeViewTest, StepperFieldsShowSignsStoreWhatIsTypedAndStepWholeNumbers) {
  openNewRecipe();
  ASSERT_TRUE(host().type("Saturation", "2"));
  EXPECT_EQ(fieldValue(host(), "Saturation"), "+2");
  ASSERT_TRUE(host().increment("Saturation"));
  EXPECT_EQ(fieldValue(host(), "Saturation"), "+3");

  ASSERT_TRUE(host().type("Saturation", "Standard"));
  EXPECT_FALSE(host().increment("Saturation")) << "no stepper for text";
  ASSERT_TRUE(host().type("Saturation", ""));
  ASSERT_TRUE(host().increment("Saturation"));
  EXPECT_EQ(fieldValue(host(), "Saturation"), "+1");
  ASSERT_TRUE(host().type("Saturation", ""));
  ASSERT_TRUE(host().decrement("Saturation"));
  EXPECT_EQ(fieldValue(host(), "Saturation"), "-1");

  // White balance shifts, ISO and exposure are plain text: no stepper, no added sign.
  ASSERT_TRUE(host().type("ISO", "200"));
  EXPECT_EQ(fieldValue(host(), "ISO"), "200");
  EXPECT_FALSE(host().increment("ISO"));

  ASSERT_TRUE(host().tap("Save"));
  settle();
  EXPECT_EQ(savedValue("Saturation"), "-1");
  EXPECT_EQ(savedValue("ISO"), "200");
}

// The text must be a whole decimal 64-bit integer: an optional sign, leading zeros allowed, no
// spaces or fractions. "-0" counts as 0. Stepping past either end holds the value there. Text that
// does not parse shows no stepper and steps as from empty, to "1" or "-1".
TEST(TextFieldWithStepperTest, StepsReadDecimalIntegersAndHoldAtThe64BitEnds) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    std::string text;
    bool showsStepper;
    std::string up, down;
  };
  const Case cases[] = {
      {"", true, "1", "-1"},
      {"2", true, "3", "1"},
      {"+2", true, "3", "1"},
      {"-0", true, "1", "-1"},
      {"007", true, "8", "6"},
      {std::to_string(kMax), true, std::to_string(kMax), std::to_string(kMax - 1)},
      {std::to_string(kMin), true, std::to_string(kMin + 1), std::to_string(kMin)},
      {"9223372036854775808", false, "1", "-1"},  // one past the largest: text, not a number
      {"Standard", false, "1", "-1"},
      {"+", false, "1", "-1"},
      {"+-1", false, "1", "-1"},
      {" 1", false, "1", "-1"},
      {"1.5", false, "1", "-1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextFieldWithStepper::isDisplayingStepper(c.text), c.showsStepper) << c.text;
    EXPECT_EQ(TextFieldWithStepper::steppedText(c.text, 1), c.up) << c.text;
    EXPECT_EQ(TextFieldWithStepper::steppedText(c.text, -1), c.down) << c.text;
  }
}

// The Saturation option "3" appears as "+3" in its menu and is stored as "3". Typing "Positive
// Film" over the chosen B&W effect leaves an effect not in the B&W list, so the recipe is "Color".
TEST_F(EditCustomRecipeViewTest, OptionMenusStoreTheOptionAndTheEffectDecidesColorOrBW) {
  openNewRecipe();
  setOptions({{ExcelHeader::Effect, OrderType::GRIII, {"Positive Film", "HI-CONTRAST B&W"}},
              {ExcelHeader::BWEffects, OrderType::GRIII, {"Hi-Contrast B&W", "Soft Monotone"}},
              {ExcelHeader::Saturation, std::nullopt, {"3", "-1"}}});

  ASSERT_TRUE(host().chooseMenuItem("Saturation Options", "+3"));
  EXPECT_EQ(fieldValue(host(), "Saturation"), "+3");
  ASSERT_TRUE(host().chooseMenuItem("Effect Options", "HI-CONTRAST B&W"));
  settle();
  host().render();
  ASSERT_TRUE(host().type("Effect", "Positive Film"));
  settle();
  host().render();
  ASSERT_TRUE(host().tap("Save"));
  settle();
  EXPECT_EQ(savedValue("Saturation"), "3") << "the option as listed, without the sign";
  EXPECT_EQ(savedValue("Effect"), "Positive Film");
  EXPECT_EQ(savedValue("Color or B&W"), "Color");
}

// The effect "hi-contrast b&w" matches "Hi-Contrast B&W" ignoring case, giving "B&W". Without any
// B&W list the key is left out entirely rather than set to "Color". Each case opens its own new
// recipe.
TEST_F(EditCustomRecipeViewTest, AnEffectMatchingABWOptionIgnoringCaseMakesTheRecipeBW) {
  struct Case {
    bool hasBWList;
    std::string expected;
  };
  for (const auto& [hasBWList, expected] : {Case{true, "B&W"}, Case{false, "(absent)"}}) {
    openNewRecipe();
    std::vector<CustomRecipeOptionList> lists = {
        {ExcelHeader::Effect, OrderType::GRIII, {"hi-contrast b&w"}}};
    if (hasBWList) lists.push_back({ExcelHeader::BWEffects, std::nullopt, {"Hi-Contrast B&W"}});
    setOptions(lists);
    ASSERT_TRUE(host().chooseMenuItem("Effect Options", "hi-contrast b&w"));
    settle();
    host().render();
    ASSERT_TRUE(host().tap("Save"));
    settle();
    EXPECT_EQ(savedValue("Color or B&W"), expected) << "with a B&W list: " << hasBWList;
  }
}

// An empty name is accepted. "Vividness" is typed while GR/GR II shows it, then the camera
// switches back to GR III, which hides it, yet the value is saved. After Save the sheet closes and
// the new recipe is the one screen on the path.
TEST_F(EditCustomRecipeViewTest, SavingANewRecipeWithAnEmptyNameStoresItAndOpensIt) {
  openNewRecipe();
  ASSERT_TRUE(host().type("My New Recipe", ""));
  ASSERT_TRUE(host().select("Camera", rawValue(OrderType::GRGRII)));
  ASSERT_TRUE(host().type("Vividness", "Weak"));
  ASSERT_TRUE(host().select("Camera", rawValue(OrderType::GRIII)));
  ASSERT_TRUE(host().tap("Save"));
  settle();
  host().render();

  ASSERT_EQ(saved().size(), 1u);
  EXPECT_EQ(saved()[0].name, "");
  EXPECT_EQ(saved()[0].orderType, OrderType::GRIII);
  EXPECT_EQ(savedValue("Vividness"), "Weak") << "values of hidden columns are kept";
  EXPECT_FALSE(root().sheetChoice());
  ASSERT_EQ(root().navigationPath().size(), 1u);
  EXPECT_EQ(root().navigationPath()[0].recipeValue()->id(), saved()[0].id);
  // What the store holds in memory matches what reloading from disk gives.
  EXPECT_EQ(CustomRecipesObserver::loadStoredCustomRecipes(), saved());
}

// Cancel saves nothing and closes the editor's sheet.
TEST_F(EditCustomRecipeViewTest, CancelDropsTheDraft) {
  openNewRecipe();
  ASSERT_TRUE(host().type("My New Recipe", "Never Saved"));
  ASSERT_TRUE(host().tap("Cancel"));
  settle();
  EXPECT_TRUE(saved().empty());
  EXPECT_FALSE(root().sheetChoice());
}

}  // namespace
}  // namespace ombri::test
