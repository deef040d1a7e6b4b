/*
 * Maps each workbook column to its header text and back by position. The enum's underlying value
 * indexes the text table, so the table must list the headers in exactly the enum's declared order.
 * Lookup from text is a linear, exact, case-sensitive scan. The list of all columns is built once
 * at compile time.
 */
#include "core/ExcelHeader.h"

#include <array>

namespace ombri {
namespace {

// Entry N is the text of the column whose enum value is N, so reordering either side swaps header
// texts without any error.
constexpr std::array<std::string_view, kExcelHeaderCount> kRawValues = {
    "Recipe",
    "Collection",
    "Recipe ID",
    "Camera",
    "Date",
    "Color or B&W",
    "Subscription",
    "Effect",
    "Image Setting",
    "Dynamic Range Compensation",
    "Peripheral Illumin. Corr.",
    "Vividness",
    "Saturation",
    "Contrast",
    "Contrast (Highlight)",
    "Contrast (Shadow)",
    "Sharpness",
    "Hue",
    "High/Low Key",
    "Shading",
    "Clarity",
    "Toning",
    "Toning Effect",
    "Vignetting",
    "Highlight Correction",
    "Shadow Correction",
    "Noise Reduction",
    "White Balance",
    "WB Compensation A/B",
    "WB Compensation G/M",
    "ISO",
    "Exposure Compensation",
    "Recipe Website",
    "Feature Picture",
    "Photographs",
    "Filter Effect",
    "Grain Effect",
    "B&W Effects",
    "Grain Size/Intensity",
};

constexpr std::array<ExcelHeader, kExcelHeaderCount> kAll = [] {
  std::array<ExcelHeader, kExcelHeaderCount> all{};
  for (std::size_t index = 0; index < kExcelHeaderCount; ++index) {
    all[index] = static_cast<ExcelHeader>(index);
  }
  return all;
}();

// Stops the build if the last enumerator and the count disagree; with a 40th column the check
// would read 40 == 39.
static_assert(static_cast<std::size_t>(ExcelHeader::GrainSizeIntensity) + 1 == kExcelHeaderCount);

}  // namespace

std::string_view rawValue(ExcelHeader header) { return kRawValues[indexOf(header)]; }

std::optional<ExcelHeader> excelHeaderFromRawValue(std::string_view text) {
  for (std::size_t index = 0; index < kExcelHeaderCount; ++index) {
    if (kRawValues[index] == text) return static_cast<ExcelHeader>(index);
  }
  return std::nullopt;
}

std::span<const ExcelHeader, kExcelHeaderCount> allExcelHeaders() { return kAll; }

}  // namespace ombri
