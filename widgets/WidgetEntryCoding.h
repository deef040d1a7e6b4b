// The widgets' records in the plug-in protocol's terms and back: a WidgetRecipe travels as the
// protocol's recipe record, its full recipe as columns keyed by header text.
#pragma once

#include "platform/widgetkit/EntryRecipe.h"
#include "widgets/WidgetRecipe.h"

namespace ombri {

platform::widgetkit::EntryRecipe toEntryRecipe(const WidgetRecipe& recipe);
// Columns whose header is not a catalogue column are dropped.
WidgetRecipe fromEntryRecipe(const platform::widgetkit::EntryRecipe& recipe);

}  // namespace ombri
