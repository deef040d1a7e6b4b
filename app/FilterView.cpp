/*
 * Shows a navigation stack holding only the text "Filters", and keeps a reference to the data
 * observer.
 */
#include "app/FilterView.h"

namespace ombri {

using namespace platform::ui;

FilterView::FilterView(DataObserver& dataObserver) : dataObserver_(dataObserver) {}

View FilterView::body() { return NavigationStack(Text("Filters")); }

}  // namespace ombri
