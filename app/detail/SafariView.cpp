#include "app/detail/SafariView.h"

#include "app/detail/BundledArticle.h"

namespace ombri {

using namespace platform::ui;

namespace {

// A carried article is shown in the sheet itself: its address leads nowhere, and an offline
// machine must still show it.
View articleView(const BundledArticle& article) {
  std::vector<View> parts{Text(article.title).font(TextStyle::title).accessibilityHeading()};
  for (const auto& paragraph : article.paragraphs) {
    parts.push_back(paragraph.isHeading
                        ? Text(paragraph.text).font(TextStyle::headline).accessibilityHeading()
                        : Text(paragraph.text));
  }
  return ScrollView(Axis::vertical, VStack(std::move(parts), Alignment::leading, 12).padding());
}

}  // namespace

View SafariView::body() {
  View doneRow =
      HStack({Button("Done", [this] { dismiss(); }).fontWeight(Weight::semibold), Spacer()})
          .padding();
  if (auto article = bundledArticle(url.absoluteString())) {
    return VStack({doneRow, articleView(*article)}, Alignment::leading, 0);
  }
  // The toolkit's page view links only http and https addresses, whatever this one holds.
  return VStack({doneRow, WebPage(url.absoluteString())}, Alignment::leading, 0);
}

}  // namespace ombri
