// The widget plug-in protocol's JSON forms, both ways. The device encodes requests and decodes
// answers; the extension decodes requests and encodes answers. Decoding never throws: anything
// that is not the protocol's form gives a ProtocolError naming the field.
//
//   auto request = decodeRequest(document);
//   if (!request) return encodeErrorAnswer(request.error().description);
//   nlohmann::json answer = encodeTimelineAnswer(timeline);
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/base/Expected.h"
#include "platform/widgetkit/ProtocolError.h"
#include "platform/widgetkit/RenderedWidget.h"
#include "platform/widgetkit/Timeline.h"
#include "platform/widgetkit/WidgetDescription.h"
#include "platform/widgetkit/WidgetRequest.h"

namespace platform::widgetkit {

nlohmann::json encodeRequest(const WidgetRequest& request);
Expected<WidgetRequest, ProtocolError> decodeRequest(const nlohmann::json& document);

nlohmann::json encodeEntry(const TimelineEntry& entry);
Expected<TimelineEntry, ProtocolError> decodeEntry(const nlohmann::json& value);

nlohmann::json encodeConfiguration(const WidgetConfiguration& configuration);
Expected<WidgetConfiguration, ProtocolError> decodeConfiguration(const nlohmann::json& value);

nlohmann::json encodeWidgetsAnswer(const std::vector<WidgetDescription>& widgets);
Expected<std::vector<WidgetDescription>, ProtocolError> decodeWidgetsAnswer(
    const nlohmann::json& document);

// Placeholder and snapshot answers: {"entry": ENTRY}.
nlohmann::json encodeEntryAnswer(const TimelineEntry& entry);
Expected<TimelineEntry, ProtocolError> decodeEntryAnswer(const nlohmann::json& document);

nlohmann::json encodeTimelineAnswer(const Timeline& timeline);
Expected<Timeline, ProtocolError> decodeTimelineAnswer(const nlohmann::json& document);

nlohmann::json encodeRenderAnswer(const RenderedWidget& rendered);
Expected<RenderedWidget, ProtocolError> decodeRenderAnswer(const nlohmann::json& document);

// {"error": why}, the answer to a request the plug-in cannot read (exit status 2).
nlohmann::json encodeErrorAnswer(const std::string& why);

}  // namespace platform::widgetkit
