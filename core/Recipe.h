// A recipe: its cells keyed by catalogue column, and whether it was converted from a custom
// recipe. Held by value and copied freely; its identity is the "Recipe ID" cell.
//
//   Recipe recipe;
//   recipe.dict.set(ExcelHeader::Camera, "GR III, GR IIIx");
//   recipe.orderType();  // OrderType::GRIII
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/OrderType.h"
#include "core/RecipeCells.h"
#include "platform/url/Url.h"

namespace ombri {

struct Recipe {
  RecipeCells dict;
  bool isSourcedFromCustomRecipe = false;

  // Text of the RecipeID cell; empty when absent.
  std::string id() const;
  // Text of the cell under `header`; empty when absent.
  std::string text(ExcelHeader header) const;
  // The Camera cell split at every ",": pieces empty before trimming are dropped, the rest
  // trimmed of white space and line breaks (a blank piece becomes an empty entry).
  std::vector<std::string> cameras() const;
  // GRIV when the joined cameras contain "iv" (case-insensitive, current locale), else GRIII
  // when they contain "iii", else GRGRII.
  OrderType orderType() const;
  // The Photographs cell split at ",", pieces trimmed; pieces that are neither web addresses
  // (Url::isWeb) nor file addresses are dropped. Cell order, duplicates kept.
  std::vector<platform::url::Url> photographURLs() const;
  // The Feature Picture cell, trimmed like a photograph, when it is a web address.
  std::optional<platform::url::Url> featurePictureURL() const;

  bool operator==(const Recipe& other) const = default;
};

}  // namespace ombri

template <>
struct std::hash<ombri::Recipe> {
  std::size_t operator()(const ombri::Recipe& recipe) const;
};
