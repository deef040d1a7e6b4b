// The favourite-colour picker of the recipe detail screen: "Remove from Favorites", then the
// five colour groups as star segments. It holds no state: the colour is a binding, and removal
// is the caller's action.
//
//   StarsView stars{.favoritesColor = colorBinding,
//                   .onRemoveFromFavorites = [this] { removeFromFavorites(); }};
//   View picker = stars.body();
#pragma once

#include <functional>

#include "core/FavoritesColor.h"
#include "platform/ui/Binding.h"
#include "platform/ui/View.h"

namespace ombri {

struct StarsView {
  platform::ui::Binding<FavoritesColor> favoritesColor;
  std::function<void()> onRemoveFromFavorites;

  platform::ui::View body() const;

 private:
  platform::ui::View removeButton() const;
  platform::ui::View colorPicker() const;
};

}  // namespace ombri
