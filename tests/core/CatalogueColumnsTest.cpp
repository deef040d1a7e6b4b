/*
 * Pins the text forms and orders of the workbook column enum ExcelHeader, of the OrderType
 * generations and of CustomRecipeOptionsHeader, plus two helpers. Each rawValue must match exactly
 * and map back through its fromRawValue function, which returns an empty optional for any other
 * text. settingHeaders gives each generation's ordered rows. signedValueText adds a plus sign only
 * to positive whole numbers. optionsForSetting returns the first option list whose column matches
 * and whose generation is either the one asked for or unset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/CustomRecipeOptionList.h"
#include "core/CustomRecipeOptionsHeader.h"
#include "core/ExcelHeader.h"
#include "core/OptionsForSetting.h"
#include "core/OrderType.h"
#include "core/SignedValueText.h"

namespace ombri {
namespace {

using enum ExcelHeader;

TEST(ExcelHeader, EveryColumnRoundTripsThroughItsRawValueInDeclaredOrder) {
  const auto all = allExcelHeaders();
  std::set<std::string_view> texts;
  for (std::size_t index = 0; index < all.size(); ++index) {
    // Each header's index equals its position in allExcelHeaders, and its raw value parses back to
    // the same header.
    EXPECT_EQ(indexOf(all[index]), index);
    EXPECT_EQ(excelHeaderFromRawValue(rawValue(all[index])), all[index]);
    texts.insert(rawValue(all[index]));
  }
  // One distinct text per column, so no two columns share a raw value.
  EXPECT_EQ(texts.size(), kExcelHeaderCount);
  EXPECT_EQ(all.front(), Recipe);
  EXPECT_EQ(all.back(), GrainSizeIntensity);
}

TEST(ExcelHeader, RawValuesKeepTheWorkbooksExactSpelling) {
  const std::pair<ExcelHeader, std::string_view> cases[] = {
      {RecipeID, "Recipe ID"},
      {ColorOrBW, "Color or B&W"},
      {PeripheralIlluminationCorrection, "Peripheral Illumin. Corr."},
      {ContrastHighlight, "Contrast (Highlight)"},
      {HighLowKey, "High/Low Key"},
      {WBCompensationGM, "WB Compensation G/M"},
      {BWEffects, "B&W Effects"},
      {GrainSizeIntensity, "Grain Size/Intensity"},
  };
  for (const auto& [header, text] : cases) EXPECT_EQ(rawValue(header), text);
}

TEST(ExcelHeader, TextThatIsNotExactlyARawValueNamesNoColumn) {
  // Matching is exact: it is case-sensitive, does no trimming, and does not decode an HTML entity,
  // and the empty text names no column.
  for (const char* text : {"recipe", "RECIPE", " Recipe", "Recipe ", "RecipeID",
                           "Peripheral Illumin Corr", "Color or B&amp;W", ""}) {
    EXPECT_FALSE(excelHeaderFromRawValue(text).has_value()) << text;
  }
}

TEST(OrderType, RawValuesAreTheGenerationsModelNames) {
  const std::pair<OrderType, std::string_view> cases[] = {
      {OrderType::GRGRII, "GR, GR II"},
      {OrderType::GRIII, "GR III, GR IIIx"},
      {OrderType::GRIV, "GRIV"},
  };
  for (const auto& [orderType, text] : cases) {
    EXPECT_EQ(rawValue(orderType), text);
    EXPECT_EQ(orderTypeFromRawValue(text), orderType);
  }
  EXPECT_TRUE(std::ranges::equal(
      allOrderTypes(), std::vector{OrderType::GRGRII, OrderType::GRIII, OrderType::GRIV}));
  // Spacing, case and the comma all count, and a single model name alone is no order type.
  for (const char* text : {"GR IV", "gr, gr ii", "GR III,GR IIIx", "GR III"}) {
    EXPECT_FALSE(orderTypeFromRawValue(text).has_value()) << text;
  }
}

TEST(OrderType, SettingHeadersListEachGenerationsRowsInOrder) {
  const std::vector<ExcelHeader> grGrII = {Effect,           ImageSetting, Hue,
                                           Vividness,        Contrast,     Sharpness,
                                           ToningEffect,     Vignetting,   DynamicRangeCompensation,
                                           NoiseReduction,   WhiteBalance, WBCompensationAB,
                                           WBCompensationGM, ISO,          ExposureCompensation};
  const std::vector<ExcelHeader> grIII = {Effect,
                                          Saturation,
                                          Hue,
                                          HighLowKey,
                                          Contrast,
                                          ContrastHighlight,
                                          ContrastShadow,
                                          Sharpness,
                                          Toning,
                                          FilterEffect,
                                          Shading,
                                          Clarity,
                                          GrainEffect,
                                          HighlightCorrection,
                                          ShadowCorrection,
                                          PeripheralIlluminationCorrection,
                                          NoiseReduction,
                                          WhiteBalance,
                                          WBCompensationAB,
                                          WBCompensationGM,
                                          ISO,
                                          ExposureCompensation};
  std::vector<ExcelHeader> grIV = grIII;
  // The GRIV rows are the GRIII rows with GrainSizeIntensity inserted right after GrainEffect, at
  // index 13, which makes 23 rows instead of 22.
  grIV.insert(std::find(grIV.begin(), grIV.end(), GrainEffect) + 1, GrainSizeIntensity);

  EXPECT_TRUE(std::ranges::equal(settingHeaders(OrderType::GRGRII), grGrII));
  EXPECT_TRUE(std::ranges::equal(settingHeaders(OrderType::GRIII), grIII));
  EXPECT_TRUE(std::ranges::equal(settingHeaders(OrderType::GRIV), grIV));
  for (OrderType orderType : allOrderTypes()) {
    // BWEffects is a workbook column but a setting row of no generation.
    EXPECT_EQ(std::ranges::count(settingHeaders(orderType), BWEffects), 0);
  }
}

TEST(CustomRecipeOptionsHeader, RawValuesEqualTheCaseNamesExactly) {
  for (CustomRecipeOptionsHeader header : allCustomRecipeOptionsHeaders()) {
    EXPECT_EQ(customRecipeOptionsHeaderFromRawValue(rawValue(header)), header);
  }
  EXPECT_EQ(rawValue(CustomRecipeOptionsHeader::Options), "Options");
  EXPECT_FALSE(customRecipeOptionsHeaderFromRawValue("field").has_value());
  EXPECT_FALSE(customRecipeOptionsHeaderFromRawValue("Option").has_value());
}

TEST(SignedValueText, OnlyPositiveWholeNumbersWithoutAPlusGainOne) {
  // A plus sign is added only to a non-empty run of ASCII digits whose value fits in a signed
  // 64-bit integer and is above zero. 0003 gains it and keeps its zeros, while 0 and -0 stay
  // unchanged, and 9223372036854775808 is one past the 64-bit maximum.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"2", "+2"},
      {"0003", "+0003"},
      {"9223372036854775807", "+9223372036854775807"},
      {"+2", "+2"},
      {"-1", "-1"},
      {"0", "0"},
      {"-0", "-0"},
      {"1.5", "1.5"},
      {"+", "+"},
      {"-", "-"},
      {"", ""},
      {"Standard", "Standard"},
      {" 2", " 2"},
      {"2 ", "2 "},
      {"2a", "2a"},
      {"9223372036854775808", "9223372036854775808"},  // beyond 64 bits
      {"１", "１"},                                    // only ASCII digits count
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(signedValueText(text), shown) << text;
}

TEST(OptionsForSetting, TheFirstListForTheColumnAndGenerationWins) {
  // Wraps one option into a list for a column and an optional generation; nullopt means the list
  // applies to every generation.
  auto list = [](ExcelHeader header, std::optional<OrderType> orderType, std::string option) {
    return CustomRecipeOptionList{header, orderType, {std::move(option)}};
  };
  const std::vector<CustomRecipeOptionList> specificFirst = {
      list(Hue, std::nullopt, "hue"),
      list(Saturation, OrderType::GRIII, "for GR III"),
      list(Saturation, std::nullopt, "for all"),
      list(Saturation, OrderType::GRIV, "never reached"),
  };
  const std::vector<CustomRecipeOptionList> generalFirst = {
      list(Saturation, std::nullopt, "for all"),
      list(Saturation, OrderType::GRIII, "never reached"),
  };
  struct Case {
    const std::vector<CustomRecipeOptionList>* lists;
    ExcelHeader header;
    OrderType orderType;
    std::optional<std::vector<std::string>> expected;
  };
  // For GRIV, the GRIII list is skipped and the general list comes before the GRIV one. With the
  // general list first, it wins for every generation, and a column with no list gives nullopt.
  const Case cases[] = {
      {&specificFirst, Saturation, OrderType::GRIII, std::vector<std::string>{"for GR III"}},
      {&specificFirst, Saturation, OrderType::GRIV, std::vector<std::string>{"for all"}},
      {&specificFirst, Hue, OrderType::GRGRII, std::vector<std::string>{"hue"}},
      {&specificFirst, Contrast, OrderType::GRIII, std::nullopt},
      {&generalFirst, Saturation, OrderType::GRIII, std::vector<std::string>{"for all"}},
      {&generalFirst, Saturation, OrderType::GRGRII, std::vector<std::string>{"for all"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(optionsForSetting(*c.lists, c.header, c.orderType), c.expected)
        << rawValue(c.header) << " / " << rawValue(c.orderType);
  }
  // An empty set of lists gives nullopt, not an empty list.
  EXPECT_FALSE(optionsForSetting({}, Saturation, OrderType::GRIII).has_value());
}

}  // namespace
}  // namespace ombri
