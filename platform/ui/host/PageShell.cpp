/*
 * Builds the first page as one string: fixed head markup, the escaped title, links to the
 * stylesheet and scripts, then the frame's HTML inside the root div tagged with the frame's
 * sequence.
 */
#include "platform/ui/host/PageShell.h"

#include "platform/ui/HtmlText.h"

namespace platform::ui::host {

std::string pageShell(const Frame& frame, std::string_view title) {
  std::string page;
  // The 640 extra bytes leave room for the fixed markup, the sequence digits and a short title, so
  // most pages are built without growing the buffer.
  page.reserve(frame.html.size() + 640);
  page +=
      "<!doctype html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"color-scheme\" content=\"light dark\">\n"
      // No icon of its own; without this line browsers ask for /favicon.ico.
      "<link rel=\"icon\" href=\"data:,\">\n"
      "<title>";
  page += escapeHtml(title);
  page +=
      "</title>\n"
      "<link rel=\"stylesheet\" href=\"assets/ui.css\">\n"
      "<script src=\"assets/morphdom.js\" defer></script>\n"
      "<script src=\"assets/client.js\" defer></script>\n"
      "</head>\n"
      "<body>\n"
      "<div id=\"ui-root\" data-sequence=\"";
  page += std::to_string(frame.sequence);
  page += "\">";
  // Inserted as markup as it stands, not escaped like the title.
  page += frame.html;
  page += "</div>\n</body>\n</html>\n";
  return page;
}

}  // namespace platform::ui::host
