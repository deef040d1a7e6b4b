// The filter sheet: grouping by collection and the camera, effect and colour choices of the
// catalogue store's filter, each written through setFilter as soon as it is made.
//
//   .sheet(..., [&store] { return Embed<FilterView>("filter", std::ref(store)); })
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/DataObserver.h"
#include "platform/ui/Screen.h"

namespace ombri {

class FilterView : public platform::ui::Screen {
 public:
  explicit FilterView(DataObserver& dataObserver = DataObserver::shared());

  platform::ui::View body() override;

 private:
  platform::ui::View displaySection();
  platform::ui::View cameraSection();
  platform::ui::View effectSection();
  platform::ui::View colorSection();
  std::vector<platform::ui::ToolbarItem> toolbarItems();
  enum class RowKind { all, value };
  // A row that is ticked when `isSelected` and runs `change` on the filter, then setFilter.
  platform::ui::View choiceRow(const std::string& title, bool isSelected,
                               std::function<void(RecipeFilter&)> change,
                               RowKind kind = RowKind::value);
  bool hasChoices() const;

  DataObserver& dataObserver_;
};

}  // namespace ombri
