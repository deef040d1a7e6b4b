// Runs a window in-process for tests, without a browser: renders frames, finds what shows by
// text or role, and acts on controls the way the page would (tap, type, toggle, select,
// dismiss, pop, scroll a lazy list). Every query reads the last frame's HTML, so tests see what
// the page would see. Main thread only; bind the main queue first.
//
//   TestHost host([] { return std::make_unique<CounterView>(); });
//   EXPECT_TRUE(host.tap("Add"));
//   EXPECT_TRUE(host.find("1"));
#pragma once

#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Window.h"

namespace platform::ui {

// One element of the last frame.
class TestNode {
 public:
  explicit TestNode(pugi::xml_node element) : element_(element) {}

  // Its ARIA role: explicit, else implied by the element ("button", "switch", "textbox",
  // "searchbox", "combobox", "heading", "list", "listitem", "link", "dialog", "img",
  // "separator", …); explicit ones include "alertdialog", "progressbar", "radiogroup".
  std::string role() const;
  // All text inside it, in order, trimmed.
  std::string text() const;
  // Its accessible name: aria-label, else its text.
  std::string name() const;
  std::string attribute(std::string_view name) const;
  bool hasClass(std::string_view name) const;
  std::string controlId() const { return attribute("data-control"); }
  // The symbol it shows (its own or its first inner one), empty when none.
  std::string symbol() const;
  // The colour class ("red", "accent", …) on it or its nearest ancestor, empty when none.
  std::string foregroundColor() const;
  // For inputs: the value; for switches "true"/"false"; for selects the selected option.
  std::string value() const;
  bool isChecked() const;
  bool isDisabled() const;
  pugi::xml_node element() const { return element_; }

 private:
  pugi::xml_node element_;
};

class TestHost {
 public:
  // Makes a window for the screen and renders the first frame at `width` CSS px (a phone's
  // portrait width by default; none leaves the size class unset).
  explicit TestHost(ScreenFactory root, std::optional<int> width = 390);

  Window& window() { return window_; }
  // Renders a new frame (after state changed outside an action).
  void render();
  const std::string& html() const { return window_.lastFrame().html; }

  // The first shown element whose own text, accessible name or placeholder equals `text`.
  std::optional<TestNode> find(std::string_view text) const;
  // Every shown element with the role.
  std::vector<TestNode> findAll(std::string_view role) const;
  // The shown button (or link-like control) whose label or accessibility label is `label`.
  std::optional<TestNode> button(std::string_view label) const;
  // The texts that show, in page order (hidden pages and closed menus' items left out).
  std::vector<std::string> visibleTexts() const;

  // Actions. Each returns false when no such control shows or the window ignored the action,
  // and renders a new frame otherwise.
  bool tap(std::string_view label);
  bool tap(const TestNode& control);
  bool type(std::string_view fieldNameOrPrompt, std::string_view text);
  bool toggle(std::string_view label);
  bool select(std::string_view pickerTitle, std::string_view value);
  bool dismissSheet();
  bool pop();
  bool loadMore();
  // The stepper (or unlabelled stepper) named `label`: its Increment or Decrement button.
  bool increment(std::string_view label);
  bool decrement(std::string_view label);
  // The item `item` (a button, or a picker's option by label or value) of the menu whose
  // button is named `menu`, chosen as the page would after opening the menu.
  bool chooseMenuItem(std::string_view menu, std::string_view item);
  // The button `label` of the topmost alert.
  bool alertButton(std::string_view label);
  // Sends a raw action, as a page would.
  bool send(const Action& action);

  // Drags the row of a list being edited whose text (or label) is `rowName` to before the row
  // at `to` (counted before the move), as a drop in the page sends it.
  bool dragRow(std::string_view rowName, std::size_t to);
  // Hands `files` to the photo picker or file importer whose button or panel is named `name`,
  // as the host does once the page has uploaded them.
  bool upload(std::string_view name, std::vector<PickedFile> files);
  // The file the shown file exporter offers; none when no exporter shows.
  std::optional<FileDownload> download() const;
  // The browser has taken the whole file the shown file exporter offers.
  bool deliverDownload();

 private:
  Window window_;
  pugi::xml_document document_;
  void parse();
  bool step(std::string_view label, std::string_view direction);
  pugi::xml_node body() const { return document_.document_element(); }
};

}  // namespace platform::ui
