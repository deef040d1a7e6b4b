#include "platform/ui/render/TextFields.h"

namespace platform::ui::render {

void renderTextInput(RenderContext& context, const Node& node, const Scope& scope,
                     const std::string& path, HtmlWriter& html) {
  const auto& binding = std::get<TextData>(node.data).text;
  const bool isEditor = node.kind == NodeKind::textEditor;
  // A growing field is a text area of one row that the page lets grow with its lines.
  const bool isArea = isEditor || node.kind == NodeKind::growingTextField;
  const TextLimit limit = isEditor ? TextLimit::editor() : TextLimit::field();
  std::string id = context.controlId(scope, path);
  if (!node.isDisabled) addTextHandler(context, id, binding, limit);
  auto input = isEditor ? context.openElement(html, "textarea", {"ui-text-editor"})
               : isArea
                   ? context.openElement(html, "textarea", {"ui-text-field ui-text-field-growing"})
                   : context.openElement(html, "input", {"ui-text-field"});
  if (!isArea) input.attribute("type", "text");
  if (isArea && !isEditor) input.attribute("rows", 1);
  addControl(input, id, ActionKind::text);
  // dir="auto" sets each text's direction by its own first letter and isolates it, so a
  // right-to-left override inside it cannot reorder the text around it.
  input.attribute("dir", "auto").attribute("maxlength", limit.characters);
  if (node.isDisabled) input.flag("disabled");
  if (isEditor) {
    html.text(binding.get());
    return;
  }
  if (!isArea) input.attribute("value", binding.get());
  input.attribute("placeholder", node.text);
  if (!node.text.empty()) input.attribute("aria-label", node.text);
  if (isArea) html.text(binding.get());
}

void addTextHandler(RenderContext& context, const std::string& id,
                    const Binding<std::string>& binding, TextLimit limit) {
  context.host().addHandler(id, ActionKind::text, [binding, limit](const std::string& value) {
    binding.set(limit.cut(value));
    return true;
  });
}

}  // namespace platform::ui::render
