// The widget plug-in protocol's JSON forms, both ways. The device encodes requests and decodes
// answers; the extension decodes requests and encodes answers. Decoding never throws: anything
// that is not the protocol's form gives a plugin::ProtocolError naming the field.
//
//   auto request = decodeRequest(document);
//   if (!request) return Unexpected(request.error().description);  // the plug-in refuses it
//   nlohmann::json answer = encodeTimelineAnswer(timeline);
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/base/Expected.h"
#include "platform/plugin/ProtocolError.h"
#include "platform/widgetkit/RenderedWidget.h"
#include "platform/widgetkit/Timeline.h"
#include "platform/widgetkit/WidgetDescription.h"
#include "platform/widgetkit/WidgetRequest.h"

namespace platform::widgetkit {

nlohmann::json encodeRequest(const WidgetRequest& request);
Expected<WidgetRequest, plugin::ProtocolError> decodeRequest(const nlohmann::json& document);

nlohmann::json encodeEntry(const TimelineEntry& entry);
Expected<TimelineEntry, plugin::ProtocolError> decodeEntry(const nlohmann::json& value);

nlohmann::json encodeConfiguration(const WidgetConfiguration& configuration);
Expected<WidgetConfiguration, plugin::ProtocolError> decodeConfiguration(
    const nlohmann::json& value);

nlohmann::json encodeWidgetsAnswer(const std::vector<WidgetDescription>& widgets);
Expected<std::vector<WidgetDescription>, plugin::ProtocolError> decodeWidgetsAnswer(
    const nlohmann::json& document);

// Placeholder and snapshot answers: {"entry": ENTRY}.
nlohmann::json encodeEntryAnswer(const TimelineEntry& entry);
Expected<TimelineEntry, plugin::ProtocolError> decodeEntryAnswer(const nlohmann::json& document);

nlohmann::json encodeTimelineAnswer(const Timeline& timeline);
Expected<Timeline, plugin::ProtocolError> decodeTimelineAnswer(const nlohmann::json& document);

nlohmann::json encodeRenderAnswer(const RenderedWidget& rendered);
Expected<RenderedWidget, plugin::ProtocolError> decodeRenderAnswer(const nlohmann::json& document);

}  // namespace platform::widgetkit
