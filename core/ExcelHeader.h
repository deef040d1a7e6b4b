// The 39 columns of the catalogue workbook. A raw value is the header text as it stands in the
// workbook (matched exactly, case-sensitive); it is also the key wherever a column is stored.
//
//   if (auto header = excelHeaderFromRawValue("Recipe ID")) use(*header);
//   for (ExcelHeader header : allExcelHeaders()) show(rawValue(header));
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace ombri {

enum class ExcelHeader : std::uint8_t {
  Recipe,
  Collection,
  RecipeID,
  Camera,
  Date,
  ColorOrBW,
  Subscription,
  Effect,
  ImageSetting,
  DynamicRangeCompensation,
  PeripheralIlluminationCorrection,
  Vividness,
  Saturation,
  Contrast,
  ContrastHighlight,
  ContrastShadow,
  Sharpness,
  Hue,
  HighLowKey,
  Shading,
  Clarity,
  Toning,
  ToningEffect,
  Vignetting,
  HighlightCorrection,
  ShadowCorrection,
  NoiseReduction,
  WhiteBalance,
  WBCompensationAB,
  WBCompensationGM,
  ISO,
  ExposureCompensation,
  RecipeWebsite,
  FeaturePicture,
  Photographs,
  FilterEffect,
  GrainEffect,
  BWEffects,
  GrainSizeIntensity,
};

inline constexpr std::size_t kExcelHeaderCount = 39;

// The header text of the column, e.g. "Peripheral Illumin. Corr.".
std::string_view rawValue(ExcelHeader header);

// The column whose header text equals `text` exactly; nothing for any other text.
std::optional<ExcelHeader> excelHeaderFromRawValue(std::string_view text);

// Every column in declared order.
std::span<const ExcelHeader, kExcelHeaderCount> allExcelHeaders();

// Position in declared order, 0 to 38.
constexpr std::size_t indexOf(ExcelHeader header) { return static_cast<std::size_t>(header); }

}  // namespace ombri
