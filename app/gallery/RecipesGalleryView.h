// The photo gallery: every sample photograph of the catalogue recipes that pass the search and
// filters, as one shuffled grid. The order is drawn once per screen, when it first appears (off
// the main thread), so returning to the screen keeps it and a new visit draws a new one. A tap
// opens the photograph's recipe: pushed on the root's stack on narrow windows, in a sheet of its
// own on wide ones.
//
//   Embed<RecipesGalleryView>("gallery")   // the root's destination `gallery`
#pragma once

#include <optional>
#include <vector>

#include "app/gallery/RecipePhotoPair.h"
#include "core/DataObserver.h"
#include "platform/dispatch/Lifetime.h"
#include "platform/ui/Screen.h"

namespace ombri {

// Narrowest cell on narrow (compact) windows and on wide ones, and the widest on any, in points.
inline constexpr double kGalleryCompactMinimumCellWidth = 150;
inline constexpr double kGalleryRegularMinimumCellWidth = 250;
inline constexpr double kGalleryMaximumCellWidth = 400;

class RecipesGalleryView : public platform::ui::Screen {
 public:
  // The app uses the shared store; tests hand in a store of their own.
  explicit RecipesGalleryView(DataObserver& dataObserver = DataObserver::shared());
  ~RecipesGalleryView() override;

  platform::ui::View body() override;

  // The grid's cells in display order; empty until they are built after the screen appears.
  const std::vector<RecipePhotoPair>& shuffledRecipePhotos() const { return shuffledRecipePhotos_; }
  bool isShowingPhotoNames() const { return isShowingPhotoNames_; }
  // The cell whose recipe the sheet shows (wide windows only).
  const std::optional<RecipePhotoPair>& selectedRecipePair() const { return selectedRecipePair_; }

 private:
  // Draws the cells and their order once: the catalogue's recipes passing the search and the
  // filters, one cell per photograph, shuffled. They show a frame or two later.
  void buildCells();

  // Parts of the page, top to bottom.
  platform::ui::View caption() const;
  platform::ui::View filterLine() const;
  platform::ui::View grid();
  // One cell and its layers.
  platform::ui::View cell(const RecipePhotoPair& pair, bool isCompact);
  platform::ui::View photoLayers(const RecipePhotoPair& pair) const;
  platform::ui::View nameGradient() const;
  platform::ui::View nameRow(const Recipe& recipe) const;
  platform::ui::View favoriteStar(const Recipe& recipe) const;
  // Chrome and presentations.
  platform::ui::View namesButton();
  platform::ui::View recipeSheet(const RecipePhotoPair& pair);

  DataObserver& dataObserver_;
  std::vector<RecipePhotoPair> shuffledRecipePhotos_;
  bool isShowingPhotoNames_ = false;
  std::optional<RecipePhotoPair> selectedRecipePair_;
  bool isBuildingCells_ = false;
  // Last member, so it ends first: cells built after the screen has gone are dropped.
  platform::dispatch::Lifetime lifetime_;
};

}  // namespace ombri
