/*
 * Names each camera generation and lists its setting columns in constant tables. The raw values
 * and the all-list follow the enum's declared order, so the enum's value indexes them.
 * settingHeaders picks one of three fixed column arrays, and the last array is derived from
 * another at compile time.
 */
#include "core/OrderType.h"

#include <array>

namespace ombri {
namespace {

using enum ExcelHeader;

// Indexed by the enum's value, so this order must match the declaration.
constexpr std::array<std::string_view, kOrderTypeCount> kRawValues = {
    "GR, GR II",
    "GR III, GR IIIx",
    "GRIV",
};

constexpr std::array<OrderType, kOrderTypeCount> kAll = {OrderType::GRGRII, OrderType::GRIII,
                                                         OrderType::GRIV};

constexpr std::array kGRGRIIHeaders = {
    Effect,           ImageSetting, Hue,
    Vividness,        Contrast,     Sharpness,
    ToningEffect,     Vignetting,   DynamicRangeCompensation,
    NoiseReduction,   WhiteBalance, WBCompensationAB,
    WBCompensationGM, ISO,          ExposureCompensation,
};

constexpr std::array kGRIIIHeaders = {
    Effect,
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
    ExposureCompensation,
};

// The GR III list with the grain size and intensity right after the grain effect.
constexpr auto kGRIVHeaders = [] {
  // One slot more than the source, taken by the inserted column. GrainEffect sits at source
  // position 12, so it stays at 12, GrainSizeIntensity lands at 13 and every later column moves
  // back by one.
  std::array<ExcelHeader, kGRIIIHeaders.size() + 1> headers{};
  std::size_t next = 0;
  for (ExcelHeader header : kGRIIIHeaders) {
    headers[next++] = header;
    if (header == GrainEffect) headers[next++] = GrainSizeIntensity;
  }
  return headers;
}();

// Pins the column counts, so adding or removing a column from a list means updating this check.
static_assert(kGRGRIIHeaders.size() == 15 && kGRIIIHeaders.size() == 22 &&
              kGRIVHeaders.size() == 23);

}  // namespace

std::string_view rawValue(OrderType orderType) {
  return kRawValues[static_cast<std::size_t>(orderType)];
}

std::optional<OrderType> orderTypeFromRawValue(std::string_view text) {
  for (OrderType orderType : kAll) {
    if (rawValue(orderType) == text) return orderType;
  }
  return std::nullopt;
}

std::span<const OrderType, kOrderTypeCount> allOrderTypes() { return kAll; }

// The spans view static arrays, so they stay valid for the whole process.
std::span<const ExcelHeader> settingHeaders(OrderType orderType) {
  switch (orderType) {
    case OrderType::GRGRII:
      return kGRGRIIHeaders;
    case OrderType::GRIII:
      return kGRIIIHeaders;
    case OrderType::GRIV:
      return kGRIVHeaders;
  }
  // Reached only for a value outside the declared enumerators, which gets no columns.
  return {};
}

}  // namespace ombri
