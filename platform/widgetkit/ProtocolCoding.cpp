/*
 * Converts between the widget protocol's JSON documents and the widgetkit request, entry,
 * configuration and answer types, in both directions. Each decoder checks the document field by
 * field through shared helpers and stops at the first problem. It returns a malformed
 * ProtocolError whose text names that field, and it never reports a partial result. Encoders build
 * JSON directly and cannot fail. Requests are dispatched on their "request" name, and request
 * coding reuses the public entry and configuration coders. Dates use the 1970 epoch of the json
 * date coding, sizes are two-number arrays, and picture bytes travel as base64.
 */
#include "platform/widgetkit/ProtocolCoding.h"

#include <cmath>

#include "platform/base/Base64.h"
#include "platform/json/DateCoding.h"

namespace platform::widgetkit {

using plugin::ProtocolError;

namespace {

using nlohmann::json;
using Date = std::chrono::system_clock::time_point;

// Every decoder here returns either its value or a ProtocolError.
template <class T>
using Result = Expected<T, ProtocolError>;

Unexpected<ProtocolError> malformed(const std::string& why) {
  // Every failure from this file has the kind malformed; only the description differs.
  return Unexpected(ProtocolError{.kind = ProtocolError::Kind::malformed, .description = why});
}

// The member `name` of `object`, or nullptr when absent (or `object` is no object).
const json* member(const json& object, const char* name) {
  // Guards find, which is only meaningful on objects, so that helpers can be handed any JSON
  // value.
  if (!object.is_object()) return nullptr;
  auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

Result<std::string> stringField(const json& object, const char* name) {
  const json* value = member(object, name);
  // A missing field and a field of the wrong type give the same message.
  if (!value || !value->is_string()) return malformed(std::string("\"") + name + "\" must be text");
  return value->get<std::string>();
}

Result<bool> boolField(const json& object, const char* name) {
  const json* value = member(object, name);
  if (!value || !value->is_boolean())
    return malformed(std::string("\"") + name + "\" must be true or false");
  return value->get<bool>();
}

Result<Date> dateField(const json& object, const char* name) {
  const json* value = member(object, name);
  if (!value) return malformed(std::string("\"") + name + "\" is missing");
  // The epoch must match encodeDate's, or decoded dates would be shifted from the encoded ones.
  auto date = platform::json::decodeDate(*value, platform::json::DateEpoch::unix1970);
  if (!date) return malformed(std::string("\"") + name + "\": " + date.error().description);
  return *date;
}

json encodeDate(Date date) {
  return platform::json::encodeDate(date, platform::json::DateEpoch::unix1970);
}

// A size of 160 by 170 becomes [160.0, 170.0].
json encodeSize(DisplaySize size) { return json::array({size.width, size.height}); }

// Exactly two finite, non-negative numbers are accepted. Integers pass is_number, so [160, 170]
// decodes to 160.0 and 170.0, and [0, 0] is allowed. [-1, 5], [1, 2, 3] and ["1", 2] are all
// rejected with the same message.
Result<DisplaySize> sizeField(const json& object, const char* name) {
  const json* value = member(object, name);
  auto fail = [&] {
    return malformed(std::string("\"") + name + "\" must be [width, height] in points");
  };
  if (!value || !value->is_array() || value->size() != 2) return fail();
  const json& width = (*value)[0];
  const json& height = (*value)[1];
  if (!width.is_number() || !height.is_number()) return fail();
  DisplaySize size{width.get<double>(), height.get<double>()};
  if (!std::isfinite(size.width) || !std::isfinite(size.height) || size.width < 0 ||
      size.height < 0)
    return fail();
  return size;
}

// --- records ---

json encodeRecipe(const EntryRecipe& recipe) {
  // The map iterates in key order, so the columns object comes out sorted by header.
  json columns = json::object();
  for (const auto& [header, cell] : recipe.columns) columns[header] = cell;
  // The columns and the custom flag are nested under "fullRecipe", as decodeRecipe expects them.
  return {{"name", recipe.name},
          {"id", recipe.id},
          {"imageData", base64Encode(recipe.imageData)},
          {"fullRecipe",
           {{"columns", std::move(columns)},
            {"isSourcedFromCustomRecipe", recipe.isSourcedFromCustomRecipe}}}};
}

Result<std::map<std::string, std::string>> decodeColumns(const json& fullRecipe) {
  const json* columns = member(fullRecipe, "columns");
  if (!columns || !columns->is_object()) return malformed("\"columns\" must be an object");
  std::map<std::string, std::string> cells;
  for (const auto& [header, cell] : columns->items()) {
    // One non-text cell fails the whole recipe, and the message names its header.
    if (!cell.is_string()) return malformed("The cell of column \"" + header + "\" must be text");
    cells.emplace(header, cell.get<std::string>());
  }
  return cells;
}

Result<EntryRecipe> decodeRecipe(const json& value) {
  if (!value.is_object()) return malformed("\"recipe\" must be an object");
  auto name = stringField(value, "name");
  if (!name) return Unexpected(name.error());
  auto id = stringField(value, "id");
  if (!id) return Unexpected(id.error());
  auto imageText = stringField(value, "imageData");
  if (!imageText) return Unexpected(imageText.error());
  // Text that base64Decode cannot read fails the recipe rather than leaving the picture empty.
  std::optional<std::string> imageData = base64Decode(*imageText);
  if (!imageData) return malformed("\"imageData\" is not base64 text");
  const json* fullRecipe = member(value, "fullRecipe");
  // fullRecipe must be an object before its columns and flag are read from it.
  if (!fullRecipe || !fullRecipe->is_object()) return malformed("\"fullRecipe\" must be an object");
  auto columns = decodeColumns(*fullRecipe);
  if (!columns) return Unexpected(columns.error());
  auto custom = boolField(*fullRecipe, "isSourcedFromCustomRecipe");
  if (!custom) return Unexpected(custom.error());
  return EntryRecipe{.name = std::move(*name),
                     .id = std::move(*id),
                     .imageData = std::move(*imageData),
                     .columns = std::move(*columns),
                     .isSourcedFromCustomRecipe = *custom};
}

// --- context and environment ---

json encodeContext(const TimelineContext& context) {
  // displaySize uses the same [width, height] form that sizeField reads back.
  return {{"isPreview", context.isPreview},
          {"displaySize", encodeSize(context.displaySize)},
          {"family", context.family}};
}

Result<TimelineContext> decodeContext(const json& value) {
  if (!value.is_object()) return malformed("\"context\" must be an object");
  auto isPreview = boolField(value, "isPreview");
  if (!isPreview) return Unexpected(isPreview.error());
  auto size = sizeField(value, "displaySize");
  if (!size) return Unexpected(size.error());
  TimelineContext context{.isPreview = *isPreview, .displaySize = *size};
  // family is optional: only a present member is checked, and a JSON null counts as present and
  // fails as not text.
  if (member(value, "family")) {
    auto family = stringField(value, "family");
    if (!family) return Unexpected(family.error());
    context.family = std::move(*family);
  }
  return context;
}

const char* colorSchemeName(ColorScheme scheme) {
  // Any value other than dark is written as "light".
  return scheme == ColorScheme::dark ? "dark" : "light";
}

const char* renderingModeName(WidgetRenderingMode mode) {
  switch (mode) {
    case WidgetRenderingMode::fullColor:
      return "fullColor";
    case WidgetRenderingMode::accented:
      return "accented";
    case WidgetRenderingMode::vibrant:
      return "vibrant";
  }
  // Reached only for a value outside the three enumerators.
  return "fullColor";
}

json encodeEnvironment(const RenderEnvironment& environment) {
  return {{"colorScheme", colorSchemeName(environment.colorScheme)},
          {"renderingMode", renderingModeName(environment.renderingMode)},
          {"displaySize", encodeSize(environment.displaySize)}};
}

Result<RenderEnvironment> decodeEnvironment(const json& value) {
  if (!value.is_object()) return malformed("\"environment\" must be an object");
  auto scheme = stringField(value, "colorScheme");
  // A missing, non-text or unknown colorScheme all give this one message in place of
  // stringField's.
  if (!scheme || (*scheme != "light" && *scheme != "dark"))
    return malformed("\"colorScheme\" must be \"light\" or \"dark\"");
  auto mode = stringField(value, "renderingMode");
  RenderEnvironment environment;
  environment.colorScheme = *scheme == "dark" ? ColorScheme::dark : ColorScheme::light;
  // renderingMode is checked the same way: each of missing, non-text and unknown spellings ends in
  // the final else.
  if (mode && *mode == "fullColor")
    environment.renderingMode = WidgetRenderingMode::fullColor;
  else if (mode && *mode == "accented")
    environment.renderingMode = WidgetRenderingMode::accented;
  else if (mode && *mode == "vibrant")
    environment.renderingMode = WidgetRenderingMode::vibrant;
  else
    return malformed("\"renderingMode\" must be \"fullColor\", \"accented\" or \"vibrant\"");
  auto size = sizeField(value, "displaySize");
  if (!size) return Unexpected(size.error());
  environment.displaySize = *size;
  return environment;
}

// --- policies ---

json encodePolicy(const ReloadPolicy& policy) {
  switch (policy.type) {
    case ReloadPolicy::Type::never:
      return {{"type", "never"}};
    case ReloadPolicy::Type::atEnd:
      return {{"type", "atEnd"}};
    case ReloadPolicy::Type::after:
      return {{"type", "after"}, {"date", encodeDate(policy.date)}};
  }
  // Reached only for a type outside the three enumerators.
  return {{"type", "atEnd"}};
}

Result<ReloadPolicy> decodePolicy(const json& value) {
  // A non-object or typeless policy fails here quietly and ends at the general message below. Only
  // "after" also needs a date, and a bad date reports the date's own error.
  auto type = stringField(value, "type");
  if (type && *type == "never") return ReloadPolicy::never();
  if (type && *type == "atEnd") return ReloadPolicy::atEnd();
  if (type && *type == "after") {
    auto date = dateField(value, "date");
    if (!date) return Unexpected(date.error());
    return ReloadPolicy::after(*date);
  }
  return malformed("\"policy\" must have the type \"never\", \"atEnd\" or \"after\"");
}

// --- requests ---

const char* entryRequestName(EntryRequestType type) {
  switch (type) {
    case EntryRequestType::placeholder:
      return "placeholder";
    case EntryRequestType::snapshot:
      return "snapshot";
    case EntryRequestType::timeline:
      return "timeline";
  }
  // Reached only for a value outside the three enumerators.
  return "placeholder";
}

// Inverse of entryRequestName; decodeRequest relies on the two spelling each type the same way.
std::optional<EntryRequestType> entryRequestType(const std::string& name) {
  if (name == "placeholder") return EntryRequestType::placeholder;
  if (name == "snapshot") return EntryRequestType::snapshot;
  if (name == "timeline") return EntryRequestType::timeline;
  return std::nullopt;
}

Result<WidgetRequest> decodeEntryRequest(const json& document, EntryRequestType type) {
  auto kind = stringField(document, "kind");
  if (!kind) return Unexpected(kind.error());
  const json* contextValue = member(document, "context");
  if (!contextValue) return malformed("\"context\" is missing");
  auto context = decodeContext(*contextValue);
  if (!context) return Unexpected(context.error());
  WidgetConfiguration configuration;
  // A missing or null configuration leaves the default, empty configuration.
  if (const json* value = member(document, "configuration"); value && !value->is_null()) {
    auto decoded = decodeConfiguration(*value);
    if (!decoded) return Unexpected(decoded.error());
    configuration = std::move(*decoded);
  }
  return WidgetRequest(EntryRequest{.type = type,
                                    .kind = std::move(*kind),
                                    .context = std::move(*context),
                                    .configuration = std::move(configuration)});
}

// kind, entry and environment are required and checked in that order; only the first problem is
// reported.
Result<WidgetRequest> decodeRenderRequest(const json& document) {
  auto kind = stringField(document, "kind");
  if (!kind) return Unexpected(kind.error());
  const json* entryValue = member(document, "entry");
  if (!entryValue) return malformed("\"entry\" is missing");
  auto entry = decodeEntry(*entryValue);
  if (!entry) return Unexpected(entry.error());
  const json* environmentValue = member(document, "environment");
  if (!environmentValue) return malformed("\"environment\" is missing");
  auto environment = decodeEnvironment(*environmentValue);
  if (!environment) return Unexpected(environment.error());
  return WidgetRequest(RenderRequest{
      .kind = std::move(*kind), .entry = std::move(*entry), .environment = *environment});
}

// std::visit picks the operator matching the variant's alternative. An entry request's "request"
// value is its type name, which decodeRequest maps back through entryRequestType.
struct RequestEncoder {
  json operator()(const WidgetsRequest&) const { return {{"request", "widgets"}}; }
  json operator()(const EntryRequest& request) const {
    return {{"request", entryRequestName(request.type)},
            {"kind", request.kind},
            {"context", encodeContext(request.context)},
            {"configuration", encodeConfiguration(request.configuration)}};
  }
  json operator()(const RenderRequest& request) const {
    return {{"request", "render"},
            {"kind", request.kind},
            {"entry", encodeEntry(request.entry)},
            {"environment", encodeEnvironment(request.environment)}};
  }
};

// --- answers ---

Result<WidgetDescription> decodeWidget(const json& value) {
  WidgetDescription widget;
  // All four scalar fields are read before any is checked. Errors are still reported in the order
  // kind, displayName, description, configurable.
  auto kind = stringField(value, "kind");
  auto displayName = stringField(value, "displayName");
  auto description = stringField(value, "description");
  auto configurable = boolField(value, "configurable");
  if (!kind) return Unexpected(kind.error());
  if (!displayName) return Unexpected(displayName.error());
  if (!description) return Unexpected(description.error());
  if (!configurable) return Unexpected(configurable.error());
  const json* families = member(value, "families");
  if (!families || !families->is_array()) return malformed("\"families\" must be a list");
  widget.families.clear();
  // families must be a list of text, and one non-text item fails the widget.
  for (const json& family : *families) {
    if (!family.is_string()) return malformed("\"families\" must hold text");
    widget.families.push_back(family.get<std::string>());
  }
  widget.kind = std::move(*kind);
  widget.displayName = std::move(*displayName);
  widget.description = std::move(*description);
  widget.configurable = *configurable;
  // contentMarginsDisabled is optional and keeps the WidgetDescription default when absent.
  if (member(value, "contentMarginsDisabled")) {
    auto disabled = boolField(value, "contentMarginsDisabled");
    if (!disabled) return Unexpected(disabled.error());
    widget.contentMarginsDisabled = *disabled;
  }
  return widget;
}

}  // namespace

nlohmann::json encodeRequest(const WidgetRequest& request) {
  return std::visit(RequestEncoder{}, request);
}

// "widgets" and "render" are matched first, then the three entry names. Anything else, such as
// "reload", gives the Unknown request error naming it.
Expected<WidgetRequest, ProtocolError> decodeRequest(const nlohmann::json& document) {
  if (!document.is_object()) return malformed("The request must be a JSON object");
  auto name = stringField(document, "request");
  if (!name) return Unexpected(name.error());
  if (*name == "widgets") return WidgetRequest(WidgetsRequest{});
  if (*name == "render") return decodeRenderRequest(document);
  if (std::optional<EntryRequestType> type = entryRequestType(*name))
    return decodeEntryRequest(document, *type);
  return malformed("Unknown request \"" + *name + "\"");
}

nlohmann::json encodeEntry(const TimelineEntry& entry) {
  json value = {{"date", encodeDate(entry.date)}};
  // dateOnly writes only the date. singleRecipe adds "recipe", which is null when none is set.
  // selectableRecipe also adds "displaySize".
  switch (entry.shape) {
    case TimelineEntry::Shape::dateOnly:
      break;
    case TimelineEntry::Shape::singleRecipe:
      value["recipe"] = entry.recipe ? encodeRecipe(*entry.recipe) : json();
      break;
    case TimelineEntry::Shape::selectableRecipe:
      value["recipe"] = entry.recipe ? encodeRecipe(*entry.recipe) : json();
      value["displaySize"] = encodeSize(entry.displaySize);
      break;
  }
  return value;
}

// The shape is chosen by the members present. With displaySize, the entry is selectable and its
// recipe may be absent or null. Without it, no "recipe" gives dateOnly and a null recipe is
// rejected. So {"date":…, "recipe": null} fails, while adding "displaySize": [100, 100] makes it a
// selectable entry without a recipe.
Expected<TimelineEntry, ProtocolError> decodeEntry(const nlohmann::json& value) {
  if (!value.is_object()) return malformed("\"entry\" must be an object");
  auto date = dateField(value, "date");
  if (!date) return Unexpected(date.error());
  const json* recipeValue = member(value, "recipe");
  std::optional<EntryRecipe> recipe;
  if (recipeValue && !recipeValue->is_null()) {
    auto decoded = decodeRecipe(*recipeValue);
    if (!decoded) return Unexpected(decoded.error());
    recipe = std::move(*decoded);
  }
  if (member(value, "displaySize")) {
    auto size = sizeField(value, "displaySize");
    if (!size) return Unexpected(size.error());
    return TimelineEntry::selectable(*date, std::move(recipe), *size);
  }
  if (!recipeValue) return TimelineEntry::dateOnly(*date);
  if (!recipe) return malformed("A single-recipe entry must carry its recipe");
  return TimelineEntry::single(*date, std::move(*recipe));
}

nlohmann::json encodeConfiguration(const WidgetConfiguration& configuration) {
  json value = json::object();
  for (const auto& [name, object] : configuration.parameters) {
    json encoded = {{"displayString", object.displayString}};
    // The identifier member is omitted when absent rather than written as null.
    if (object.identifier) encoded["identifier"] = *object.identifier;
    value[name] = std::move(encoded);
  }
  return value;
}

Expected<WidgetConfiguration, ProtocolError> decodeConfiguration(const nlohmann::json& value) {
  if (!value.is_object()) return malformed("\"configuration\" must be an object");
  WidgetConfiguration configuration;
  for (const auto& [name, object] : value.items()) {
    // A skipped parameter is simply not in parameters, the same as if it were never named.
    if (object.is_null()) continue;  // a parameter left unset
    auto displayString = stringField(object, "displayString");
    // The message is prefixed with the parameter name, since stringField names only the inner
    // field.
    if (!displayString) return malformed("\"" + name + "\": " + displayString.error().description);
    ConfiguredObject configured;
    configured.displayString = std::move(*displayString);
    // A null identifier is treated like a missing one; anything else must be text.
    if (const json* identifier = member(object, "identifier");
        identifier && !identifier->is_null()) {
      if (!identifier->is_string())
        return malformed("\"" + name + "\": \"identifier\" must be text");
      configured.identifier = identifier->get<std::string>();
    }
    configuration.parameters.emplace(name, std::move(configured));
  }
  return configuration;
}

nlohmann::json encodeWidgetsAnswer(const std::vector<WidgetDescription>& widgets) {
  json list = json::array();
  for (const WidgetDescription& widget : widgets) {
    // contentMarginsDisabled is always written, although decodeWidget also accepts it absent.
    list.push_back({{"kind", widget.kind},
                    {"displayName", widget.displayName},
                    {"description", widget.description},
                    {"families", widget.families},
                    {"configurable", widget.configurable},
                    {"contentMarginsDisabled", widget.contentMarginsDisabled}});
  }
  return {{"widgets", std::move(list)}};
}

Expected<std::vector<WidgetDescription>, ProtocolError> decodeWidgetsAnswer(
    const nlohmann::json& document) {
  const json* list = member(document, "widgets");
  // An empty list decodes to no widgets; one bad widget fails the whole answer.
  if (!list || !list->is_array()) return malformed("\"widgets\" must be a list");
  std::vector<WidgetDescription> widgets;
  for (const json& value : *list) {
    auto widget = decodeWidget(value);
    if (!widget) return Unexpected(widget.error());
    widgets.push_back(std::move(*widget));
  }
  return widgets;
}

nlohmann::json encodeEntryAnswer(const TimelineEntry& entry) {
  return {{"entry", encodeEntry(entry)}};
}

Expected<TimelineEntry, ProtocolError> decodeEntryAnswer(const nlohmann::json& document) {
  const json* entry = member(document, "entry");
  if (!entry) return malformed("\"entry\" is missing");
  return decodeEntry(*entry);
}

nlohmann::json encodeTimelineAnswer(const Timeline& timeline) {
  json entries = json::array();
  for (const TimelineEntry& entry : timeline.entries) entries.push_back(encodeEntry(entry));
  return {{"entries", std::move(entries)}, {"policy", encodePolicy(timeline.policy)}};
}

Expected<Timeline, ProtocolError> decodeTimelineAnswer(const nlohmann::json& document) {
  // The policy is decoded before the entries, so a bad policy is reported even when an entry is
  // also bad.
  const json* entries = member(document, "entries");
  if (!entries || !entries->is_array()) return malformed("\"entries\" must be a list");
  const json* policyValue = member(document, "policy");
  if (!policyValue) return malformed("\"policy\" is missing");
  auto policy = decodePolicy(*policyValue);
  if (!policy) return Unexpected(policy.error());
  Timeline timeline;
  timeline.policy = *policy;
  // The first undecodable entry fails the whole timeline; the entries keep their order.
  for (const json& value : *entries) {
    auto entry = decodeEntry(value);
    if (!entry) return Unexpected(entry.error());
    timeline.entries.push_back(std::move(*entry));
  }
  return timeline;
}

nlohmann::json encodeRenderAnswer(const RenderedWidget& rendered) {
  // A missing link is written as null, which decodeRenderAnswer reads back as no link.
  return {{"html", rendered.html}, {"link", rendered.link ? json(*rendered.link) : json()}};
}

Expected<RenderedWidget, ProtocolError> decodeRenderAnswer(const nlohmann::json& document) {
  auto html = stringField(document, "html");
  if (!html) return Unexpected(html.error());
  RenderedWidget rendered;
  rendered.html = std::move(*html);
  const json* link = member(document, "link");
  // The link is optional: absent or null leaves it unset, and any other non-text value fails.
  if (link && !link->is_null()) {
    if (!link->is_string()) return malformed("\"link\" must be text or null");
    rendered.link = link->get<std::string>();
  }
  return rendered;
}

}  // namespace platform::widgetkit
