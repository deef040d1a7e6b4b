#include "app/SafariView.h"

namespace ombri {

using namespace platform::ui;

View SafariView::body() {
  View doneRow =
      HStack({Button("Done", [this] { dismiss(); }).fontWeight(Weight::semibold), Spacer()})
          .padding();
  // The toolkit's page view links only http and https addresses, whatever this one holds.
  return VStack({doneRow, WebPage(url.absoluteString())}, Alignment::leading, 0);
}

}  // namespace ombri
