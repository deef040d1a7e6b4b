// The detail screen of one catalogue recipe: its sample photographs, its settings in the order
// its camera generation prescribes, its cameras, a link to its web page, the user's note, and
// the star that makes it a favourite and sorts it into a colour group. It reads the catalogue
// store live, so a change made anywhere else shows at once.
//
//   NavigationStack(path, root, [](const Recipe& recipe) {
//     return Embed<RecipeView>("recipe", recipe);
//   })
#pragma once

#include <cstddef>
#include <optional>

#include "app/detail/CustomizationRow.h"
#include "core/DataObserver.h"
#include "core/FavoritesColor.h"
#include "core/Recipe.h"
#include "platform/ui/Screen.h"
#include "platform/url/Url.h"

namespace ombri {

class RecipeView : public platform::ui::Screen {
 public:
  using CustomizationRow = ombri::CustomizationRow;

  explicit RecipeView(Recipe recipe, DataObserver& dataObserver = DataObserver::shared());

  platform::ui::View body() override;

  const Recipe recipe;

 private:
  // Parts of the page, top to bottom.
  platform::ui::View samplesHeader() const;
  platform::ui::View sampleStrip();
  platform::ui::View picture(const platform::url::Url& address) const;
  platform::ui::View samplePicture(const platform::url::Url& address, std::size_t index);
  platform::ui::View settingsBlock() const;
  platform::ui::View camerasBlock() const;
  platform::ui::View websiteButton();
  platform::ui::View notesBlock() const;
  // Chrome and presentations.
  platform::ui::View favoriteButton();
  platform::ui::View colorPickerOverlay();
  platform::ui::View websiteSheet() const;

  // The star's two steps: close the picker if it is open; else make the recipe a favourite
  // when it is not one yet, and open the picker.
  void tapFavoriteButton();
  void chooseColor(FavoritesColor color);
  void removeFromFavorites();
  void tapSamplePicture(std::size_t index);

  bool isFavorite() const;
  // The "Recipe Website" address when it is a web (http or https) address; other schemes
  // ("javascript:", "file:") are never offered.
  std::optional<platform::url::Url> websiteURL() const;

  DataObserver& dataObserver_;
  bool isDisplayingFavoriteGroups_ = false;
  bool isDisplayingWebsite_ = false;
  bool isDisplayingExpandedPictures_ = false;
  // The sample last tapped, which the strip keeps centred.
  std::optional<std::size_t> centeredPicture_;
};

}  // namespace ombri
