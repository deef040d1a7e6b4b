/*
 * Draws the recipe's cover when the entry holds a recipe and the choose-a-recipe instruction
 * otherwise, each wrapped in a stack.
 */
#include "widgets/SelectableSingleRecipeCoverView.h"

#include "widgets/SingleRecipeCoverView.h"
#include "widgets/WidgetInstructionView.h"

namespace ombri {

platform::ui::View SelectableSingleRecipeCoverView::body() const {
  using namespace platform::ui;
  if (entry.recipe)
    return ZStack({SingleRecipeCoverView{{entry.date, *entry.recipe}, renderingMode}.body()});
  return ZStack({WidgetInstructionView{}.body()});
}

}  // namespace ombri
