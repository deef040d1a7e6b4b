#include "platform/ui/host/PageShell.h"

#include "platform/ui/HtmlWriter.h"

namespace platform::ui::host {
namespace {

void writeHead(HtmlWriter& html, std::string_view title) {
  auto head = html.open("head");
  html.open("meta").attribute("charset", "utf-8");
  html.open("meta")
      .attribute("name", "viewport")
      .attribute("content", "width=device-width, initial-scale=1");
  html.open("meta").attribute("name", "color-scheme").attribute("content", "light dark");
  // No icon of its own; without this line browsers ask for /favicon.ico.
  html.open("link").attribute("rel", "icon").attribute("href", "data:,");
  {
    auto titleElement = html.open("title");
    html.text(title);
  }
  html.open("link").attribute("rel", "stylesheet").attribute("href", "assets/ui.css");
  html.open("script").attribute("src", "assets/morphdom.js").flag("defer");
  html.open("script").attribute("src", "assets/client.js").flag("defer");
}

}  // namespace

std::string pageShell(const Frame& frame, std::string_view title) {
  HtmlWriter html(frame.html.size() + 640);
  html.doctype();
  {
    auto document = html.open("html");
    document.attribute("lang", "en");
    writeHead(html, title);
    auto body = html.open("body");
    auto root = html.open("div");
    root.attribute("id", "ui-root").attribute("data-sequence", frame.sequence);
    html.markup(frame.html);
  }
  return std::move(html).release();
}

}  // namespace platform::ui::host
