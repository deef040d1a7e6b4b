/*
 * Drives a Window without a browser: it renders a frame, parses the frame's HTML with pugixml, and
 * answers queries about the parsed tree by role, accessible name, class and data-* attribute.
 * Gestures such as tap, type, toggle and select find an element the same way and turn its
 * data-control, data-action and data-value attributes into an Action for the window. After every
 * action the window accepts, the host renders and parses again, so the next query sees the new
 * frame. TestNode wraps one parsed element and derives its role, name and value roughly the way
 * HTML does.
 */
#include "platform/ui/TestHost.h"

#include <functional>

#include "platform/log/Log.h"
#include "platform/url/Url.h"

namespace platform::ui {
namespace {

// Strips spaces, tabs, CR and LF from both ends, so "  Add \n" gives "Add". A string of only such
// characters gives an empty string.
std::string trim(std::string text) {
  auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Compares whole space-separated tokens, so looking for "ui-stepper" in "ui-button
// ui-stepper-button" finds nothing.
bool hasToken(std::string_view list, std::string_view token) {
  std::size_t start = 0;
  while (start < list.size()) {
    // When no further space exists, find returns npos and min clamps it to the end, so the last
    // token is still compared. start then moves past the end and the loop stops.
    auto end = std::min(list.find(' ', start), list.size());
    if (list.substr(start, end - start) == token) return true;
    start = end + 1;
  }
  return false;
}

// Checks the node itself and every ancestor. A hidden attribute counts whatever its value, even an
// empty one.
bool isHidden(pugi::xml_node node) {
  for (; node; node = node.parent()) {
    if (node.attribute("hidden")) return true;
  }
  return false;
}

// Items of a menu that is closed: the page does not show them until the menu opens.
bool isInClosedMenu(pugi::xml_node node) {
  // child is the node and then each of its ancestors in turn. A summary stays visible in a closed
  // details, so only the details' other children and what they contain count as closed.
  for (pugi::xml_node child = node; child; child = child.parent()) {
    pugi::xml_node parent = child.parent();
    if (parent && std::string_view(parent.name()) == "details" && !parent.attribute("open") &&
        std::string_view(child.name()) != "summary") {
      return true;
    }
  }
  return false;
}

// Visits elements depth-first in document order, each one before its descendants. The root itself
// and all non-element nodes (text, comments) are not visited.
void forEachElement(pugi::xml_node root, const std::function<void(pugi::xml_node)>& visit) {
  for (pugi::xml_node child : root.children()) {
    if (child.type() != pugi::node_element) continue;
    visit(child);
    forEachElement(child, visit);
  }
}

// The roles that button() will match by name.
bool isButtonLike(const TestNode& node) {
  auto role = node.role();
  return role == "button" || role == "link" || role == "menuitem" || role == "menuitemradio" ||
         role == "radio";
}

// The element that reports actions for `element`: itself or its nearest ancestor with a
// control id.
pugi::xml_node controlOf(pugi::xml_node element) {
  // If neither the element nor any ancestor has data-control, a null node is returned, and
  // tap(const TestNode&) then returns false.
  for (; element; element = element.parent()) {
    if (element.attribute("data-control")) return element;
  }
  return {};
}

}  // namespace

// A non-empty role attribute wins. Otherwise the role comes from the tag: an a without href has
// none, and any input type other than search or checkbox counts as a textbox. Unknown tags give an
// empty string.
std::string TestNode::role() const {
  if (auto explicitRole = attribute("role"); !explicitRole.empty()) return explicitRole;
  std::string_view tag = element_.name();
  std::string type = attribute("type");
  if (tag == "button" || tag == "summary") return "button";
  if (tag == "a") return element_.attribute("href") ? "link" : "";
  if (tag == "input") {
    if (type == "search") return "searchbox";
    if (type == "checkbox") return "checkbox";
    return "textbox";
  }
  if (tag == "textarea") return "textbox";
  if (tag == "select") return "combobox";
  if (tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6') return "heading";
  if (tag == "ul") return "list";
  if (tag == "li") return "listitem";
  if (tag == "dialog") return "dialog";
  if (tag == "nav") return "navigation";
  if (tag == "img") return "img";
  if (tag == "hr") return "separator";
  return {};
}

// Joins the trimmed text nodes of every descendant in document order with single spaces and skips
// text that is only whitespace; "<b> Save </b><i>all</i>" gives "Save all". Hidden descendants are
// included.
std::string TestNode::text() const {
  std::string text;
  std::function<void(pugi::xml_node)> collect = [&](pugi::xml_node node) {
    for (pugi::xml_node child : node.children()) {
      if (child.type() == pugi::node_pcdata) {
        std::string piece = trim(child.value());
        if (piece.empty()) continue;
        if (!text.empty()) text += ' ';
        text += piece;
      } else if (child.type() == pugi::node_element) {
        collect(child);
      }
    }
  };
  collect(element_);
  return text;
}

// A non-empty aria-label replaces the text; for example, a stepper button showing "+" is named
// "Increment".
std::string TestNode::name() const {
  if (auto label = attribute("aria-label"); !label.empty()) return label;
  return text();
}

// A missing attribute and an empty one both give "".
std::string TestNode::attribute(std::string_view name) const {
  return element_.attribute(std::string(name).c_str()).value();
}

bool TestNode::hasClass(std::string_view name) const {
  return hasToken(element_.attribute("class").value(), name);
}

// The element's own data-symbol comes first, then the first descendant in depth-first order that
// has one. Gives "" when none exists.
std::string TestNode::symbol() const {
  if (element_.attribute("data-symbol")) return attribute("data-symbol");
  auto inner =
      element_.find_node([](pugi::xml_node n) { return bool(n.attribute("data-symbol")); });
  return inner ? inner.attribute("data-symbol").value() : "";
}

// The nearest element, starting with this one, whose class list has a token beginning with ui-fg-
// decides the result, which is the text after that prefix: "ui-fg-red" gives "red".
std::string TestNode::foregroundColor() const {
  for (pugi::xml_node node = element_; node; node = node.parent()) {
    std::string_view classes = node.attribute("class").value();
    std::size_t at = 0;
    while ((at = classes.find("ui-fg-", at)) != std::string_view::npos) {
      // A match counts only at the start of a token, so a class such as x-ui-fg-red is skipped.
      if (at == 0 || classes[at - 1] == ' ') {
        auto end = std::min(classes.find(' ', at), classes.size());
        return std::string(classes.substr(at + 6, end - at - 6));
      }
      // Moves past a match that sits inside another token and keeps searching the same class list.
      at += 6;
    }
  }
  return {};
}

// Checkboxes report "true" or "false", other inputs their value attribute, a select the value of
// its first direct child with a selected attribute (or ""), and any other element its text().
std::string TestNode::value() const {
  std::string_view tag = element_.name();
  if (tag == "input" && attribute("type") == "checkbox") return isChecked() ? "true" : "false";
  if (tag == "input") return attribute("value");
  if (tag == "textarea") {
    // As in HTML, the line break that opens a text area's content is not part of its value.
    std::string text = element_.text().get();
    return text.starts_with('\n') ? text.substr(1) : text;
  }
  if (tag == "select") {
    auto chosen =
        element_.find_child([](pugi::xml_node n) { return bool(n.attribute("selected")); });
    return chosen ? chosen.attribute("value").value() : "";
  }
  return text();
}

// Covers both native checkboxes and elements that state their state with aria-checked, such as
// role="switch".
bool TestNode::isChecked() const {
  return bool(element_.attribute("checked")) || attribute("aria-checked") == "true";
}

bool TestNode::isDisabled() const { return bool(element_.attribute("disabled")); }

// The width is set before the first render so that the first frame already uses it. Rendering here
// lets a test query the host right after constructing it.
TestHost::TestHost(ScreenFactory root, std::optional<int> width) : window_(std::move(root)) {
  if (width) window_.setWidth(*width);
  render();
}

void TestHost::render() {
  window_.render();
  parse();
}

// The frame may have several top-level elements, and XML needs a single root, so the HTML is
// wrapped in <frame>. A parse failure is only logged, and the test keeps running.
void TestHost::parse() {
  std::string wrapped = "<frame>" + window_.lastFrame().html + "</frame>";
  auto result = document_.load_buffer(wrapped.data(), wrapped.size(), pugi::parse_default);
  if (!result) {
    log::write(std::string("TestHost: the frame is not well-formed: ") + result.description() +
               " at offset " + std::to_string(result.offset));
  }
}

// Matches on the whole text, aria-label or placeholder, takes the first visible match in document
// order, and never matches text nodes.
std::optional<TestNode> TestHost::find(std::string_view text) const {
  auto matches = [&](pugi::xml_node node) {
    TestNode candidate(node);
    return !isHidden(node) &&
           (candidate.text() == text || candidate.attribute("aria-label") == text ||
            candidate.attribute("placeholder") == text);
  };
  pugi::xml_node found = body().find_node(
      [&](pugi::xml_node n) { return n.type() == pugi::node_element && matches(n); });
  if (!found) return std::nullopt;
  // Prefer the innermost element that still matches, so its own classes are read.
  for (bool deeper = true; deeper;) {
    deeper = false;
    for (pugi::xml_node child : found.children()) {
      if (child.type() == pugi::node_element && matches(child)) {
        found = child;
        deeper = true;
        break;
      }
    }
  }
  return TestNode(found);
}

// Returns visible elements in document order; roles are compared exactly, including implied ones.
std::vector<TestNode> TestHost::findAll(std::string_view role) const {
  std::vector<TestNode> nodes;
  forEachElement(body(), [&](pugi::xml_node element) {
    TestNode node(element);
    if (!isHidden(element) && node.role() == role) nodes.push_back(node);
  });
  return nodes;
}

// Returns the first visible button-like element in document order whose accessible name equals the
// label.
std::optional<TestNode> TestHost::button(std::string_view label) const {
  std::optional<TestNode> found;
  forEachElement(body(), [&](pugi::xml_node element) {
    TestNode node(element);
    if (!found && !isHidden(element) && isButtonLike(node) && node.name() == label) found = node;
  });
  return found;
}

// Pruning at an element with hidden skips its whole subtree, which has the same effect as
// isHidden. The options of a select are left out because only the chosen value shows.
std::vector<std::string> TestHost::visibleTexts() const {
  std::vector<std::string> texts;
  std::function<void(pugi::xml_node)> walk = [&](pugi::xml_node node) {
    for (pugi::xml_node child : node.children()) {
      if (child.type() == pugi::node_pcdata) {
        if (auto text = trim(child.value()); !text.empty()) texts.push_back(text);
      } else if (child.type() == pugi::node_element && !child.attribute("hidden") &&
                 !isInClosedMenu(child) && std::string_view(child.name()) != "option") {
        walk(child);
      }
    }
  };
  walk(body());
  return texts;
}

// If the window rejects the action, nothing is rendered again, and queries keep seeing the same
// frame.
bool TestHost::send(const Action& action) {
  if (!window_.handle(action)) return false;
  render();
  return true;
}

// A button-like element named by the label comes first; otherwise any element that find() matches
// is used. Either way, tap(const TestNode&) climbs to the element that carries the control.
bool TestHost::tap(std::string_view label) {
  auto control = button(label);
  if (!control) control = find(label);
  return control && tap(*control);
}

// An unknown data-action gives false without sending anything. A missing data-value is sent as an
// empty string.
bool TestHost::tap(const TestNode& node) {
  pugi::xml_node control = controlOf(node.element());
  if (!control) return false;
  auto kind = parseActionKind(control.attribute("data-action").value());
  if (!kind) return false;
  return send(
      {control.attribute("data-control").value(), *kind, control.attribute("data-value").value()});
}

// Takes the first visible textbox or searchbox whose aria-label, placeholder or controlId() equals
// the argument, and sends the whole text as one text action.
bool TestHost::type(std::string_view fieldNameOrPrompt, std::string_view text) {
  std::optional<TestNode> field;
  forEachElement(body(), [&](pugi::xml_node element) {
    TestNode node(element);
    bool isField = node.role() == "textbox" || node.role() == "searchbox";
    if (!field && isField && !isHidden(element) &&
        (node.attribute("aria-label") == fieldNameOrPrompt ||
         node.attribute("placeholder") == fieldNameOrPrompt ||
         node.controlId() == fieldNameOrPrompt)) {
      field = node;
    }
  });
  return field && send({field->controlId(), ActionKind::text, std::string(text)});
}

// No tag implies the switch role, so only elements with role="switch" are found. A switch's label
// is its parent's whole text, and the new state sent is the opposite of isChecked().
bool TestHost::toggle(std::string_view label) {
  for (const auto& toggle : findAll("switch")) {
    if (TestNode(toggle.element().parent()).text() != label) continue;
    return send({toggle.controlId(), ActionKind::toggle, toggle.isChecked() ? "false" : "true"});
  }
  return false;
}

// Pickers are tried in this order: a combobox whose parent has a direct child whose class
// attribute is exactly ui-picker-title; then groups, then radiogroups, by aria-label. In a group,
// only its direct button children are compared, by data-value or text, and the button's data-value
// is what gets sent.
bool TestHost::select(std::string_view pickerTitle, std::string_view value) {
  for (const auto& select : findAll("combobox")) {
    auto title = select.element().parent().find_child_by_attribute("class", "ui-picker-title");
    if (TestNode(title).text() == pickerTitle) {
      return send({select.controlId(), ActionKind::select, std::string(value)});
    }
  }
  std::vector<TestNode> groups = findAll("group");
  for (const auto& radios : findAll("radiogroup")) groups.push_back(radios);
  for (const auto& group : groups) {
    if (group.attribute("aria-label") != pickerTitle) continue;
    for (pugi::xml_node option : group.element().children("button")) {
      TestNode node(option);
      if (node.attribute("data-value") == value || node.text() == value) {
        return send({node.controlId(), ActionKind::select, node.attribute("data-value")});
      }
    }
  }
  return false;
}

// The last sheet or alert in document order is taken to be the top one; visibility is not checked.
bool TestHost::dismissSheet() {
  std::optional<TestNode> top;
  forEachElement(body(), [&](pugi::xml_node element) {
    TestNode node(element);
    if (node.hasClass("ui-sheet") || node.hasClass("ui-alert")) top = node;
  });
  return top && send({top->controlId(), ActionKind::dismiss, ""});
}

// Uses the last visible back control in document order, that is, the innermost page.
bool TestHost::pop() {
  std::optional<TestNode> back;
  forEachElement(body(), [&](pugi::xml_node element) {
    TestNode node(element);
    if (node.hasClass("ui-back") && !isHidden(element)) back = node;
  });
  return back && send({back->controlId(), ActionKind::pop, ""});
}

// Uses the first visible sentinel in document order.
bool TestHost::loadMore() {
  std::optional<TestNode> sentinel;
  forEachElement(body(), [&](pugi::xml_node element) {
    TestNode node(element);
    if (!sentinel && node.hasClass("ui-sentinel") && !isHidden(element)) sentinel = node;
  });
  return sentinel && send({sentinel->controlId(), ActionKind::more, ""});
}

bool TestHost::increment(std::string_view label) { return step(label, "Increment"); }

bool TestHost::decrement(std::string_view label) { return step(label, "Decrement"); }

// Only the first visible stepper group with a matching name is tried. Its buttons are found by
// their aria-label names, and a disabled button gives false without sending anything.
bool TestHost::step(std::string_view label, std::string_view direction) {
  for (const auto& group : findAll("group")) {
    if (!group.hasClass("ui-stepper") || group.name() != label) continue;
    auto button = group.element().find_node([&](pugi::xml_node n) {
      return std::string_view(n.name()) == "button" && TestNode(n).name() == direction;
    });
    return button && !TestNode(button).isDisabled() && tap(TestNode(button));
  }
  return false;
}

// A menu is a visible details element whose summary is named by menu. Items are searched whether
// the details is open or closed, and disabled items are skipped.
bool TestHost::chooseMenuItem(std::string_view menu, std::string_view item) {
  std::optional<TestNode> found;
  forEachElement(body(), [&](pugi::xml_node element) {
    if (found || std::string_view(element.name()) != "details" || isHidden(element)) return;
    if (TestNode(element.child("summary")).name() != menu) return;
    forEachElement(element, [&](pugi::xml_node inner) {
      TestNode node(inner);
      bool isItem = node.role() == "menuitem" || node.role() == "menuitemradio";
      if (!found && isItem && !node.isDisabled() &&
          (node.name() == item || node.attribute("data-value") == item)) {
        found = node;
      }
    });
  });
  return found && tap(*found);
}

// Searches only the last alert dialog in document order, for a button at any depth inside it.
bool TestHost::alertButton(std::string_view label) {
  auto alerts = findAll("alertdialog");
  if (alerts.empty()) return false;
  auto button = alerts.back().element().find_node([&](pugi::xml_node n) {
    return std::string_view(n.name()) == "button" && TestNode(n).name() == label;
  });
  return button && tap(TestNode(button));
}

// --- Editing lists and file panels ------------------------------------------------------

namespace {

// Looks only at direct children and compares whole class tokens.
pugi::xml_node childWithClass(pugi::xml_node element, std::string_view name) {
  return element.find_child(
      [&](pugi::xml_node child) { return hasToken(child.attribute("class").value(), name); });
}

// The transfer control id of the shown file exporter's link.
std::optional<std::string> exporterId(pugi::xml_node root) {
  std::optional<std::string> id;
  forEachElement(root, [&](pugi::xml_node element) {
    std::string_view href = element.attribute("href").value();
    if (!id && element.attribute("download") && href.starts_with("download?control=")) {
      id = platform::url::percentDecoded(href.substr(17));
    }
  });
  return id;
}

}  // namespace

// The row is the first visible element with data-move-control whose direct ui-row-content child
// has the given text or name. The payload is index, target and key separated by spaces: row index
// 2 moved to 0 with key k sends "2 0 k".
bool TestHost::dragRow(std::string_view rowName, std::size_t to) {
  std::optional<TestNode> row;
  forEachElement(body(), [&](pugi::xml_node element) {
    TestNode node(element);
    if (row || node.attribute("data-move-control").empty() || isHidden(element)) return;
    TestNode content(childWithClass(element, "ui-row-content"));
    if (content.text() == rowName || content.name() == rowName) row = node;
  });
  if (!row) return false;
  return send({row->attribute("data-move-control"), ActionKind::move,
               row->attribute("data-row-index") + " " + std::to_string(to) + " " +
                   row->attribute("data-row-key")});
}

// A panel matches either when an opener inside it, marked data-upload-open, is named by name, or
// when its parent's aria-label is name. The host renders again only if the window accepts the
// files.
bool TestHost::upload(std::string_view name, std::vector<PickedFile> files) {
  std::optional<std::string> id;
  forEachElement(body(), [&](pugi::xml_node element) {
    if (id || !element.attribute("data-upload") || isHidden(element)) return;
    pugi::xml_node opener =
        element.find_node([](pugi::xml_node n) { return bool(n.attribute("data-upload-open")); });
    bool named = opener && TestNode(opener).name() == name;
    bool inPanel = TestNode(element.parent()).attribute("aria-label") == name;
    if (named || inPanel) id = element.attribute("data-upload").value();
  });
  if (!id || !window_.handleUpload(*id, std::move(files))) return false;
  render();
  return true;
}

// Only reads from the window and does not render. Gives nullopt when no exporter link is shown.
std::optional<FileDownload> TestHost::download() const {
  auto id = exporterId(body());
  return id ? window_.download(*id) : std::nullopt;
}

// Marks the download as delivered only if the window has one for that id, then renders again so
// that the frame reflects the delivery.
bool TestHost::deliverDownload() {
  auto id = exporterId(body());
  if (!id || !window_.download(*id)) return false;
  window_.downloadDelivered(*id);
  render();
  return true;
}

}  // namespace platform::ui
