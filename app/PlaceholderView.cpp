/*
 * Renders a titled screen: the title in title-2 style, an optional secondary-coloured detail line
 * beneath it, padding around both, and the title again inline in the navigation bar.
 */
#include "app/PlaceholderView.h"

#include <utility>

namespace ombri {

using namespace platform::ui;

PlaceholderView::PlaceholderView(std::string title, std::string detail)
    : title_(std::move(title)), detail_(std::move(detail)) {}

View PlaceholderView::body() {
  View detail = detail_.empty() ? View() : Text(detail_).foregroundColor(Color::secondary);
  return VStack({Text(title_).font(TextStyle::title2), detail})
      .padding()
      .navigationTitle(title_, TitleDisplayMode::inlineTitle);
}

}  // namespace ombri
