/*
 * Asks a widget extension program the protocol's four questions through one helper: the request is
 * encoded, sent by plugin::askPlugin ending in a line break, and the answer read by the decoder
 * that matches the question. An error from running the plug-in is passed on unchanged. A failed
 * decoding becomes a malformed error.
 */
#include "platform/widgetkit/WidgetExtensionClient.h"

#include "platform/plugin/PluginAsking.h"
#include "platform/widgetkit/ProtocolCoding.h"

namespace platform::widgetkit {

using plugin::PluginInvocation;
using plugin::ProtocolError;

namespace {

// Runs the request and decodes a successful answer; a decoding failure names the plug-in.
template <class T>
Expected<T, ProtocolError> ask(const PluginInvocation& invocation, const WidgetRequest& request,
                               Expected<T, ProtocolError> (*decode)(const nlohmann::json&)) {
  auto answer =
      plugin::askPlugin(invocation, encodeRequest(request), plugin::RequestEnding::lineBreak);
  // The plug-in's own error kind and text are kept as askPlugin gave them, not relabelled.
  if (!answer) return Unexpected(answer.error());
  auto decoded = decode(*answer);
  // Only the program's file name, not its path, goes into the text, e.g. "Plug-in weather answered
  // outside the protocol: " followed by the decoder's reason.
  if (!decoded)
    return Unexpected(ProtocolError{
        .kind = ProtocolError::Kind::malformed,
        .description = "Plug-in " + invocation.program.filename().string() +
                       " answered outside the protocol: " + decoded.error().description});
  return decoded;
}

}  // namespace

WidgetExtensionClient::WidgetExtensionClient(PluginInvocation invocation)
    : invocation_(std::move(invocation)) {}

Expected<std::vector<WidgetDescription>, ProtocolError> WidgetExtensionClient::widgets() const {
  return ask(invocation_, WidgetsRequest{}, &decodeWidgetsAnswer);
}

Expected<TimelineEntry, ProtocolError> WidgetExtensionClient::entry(
    const EntryRequest& request) const {
  return ask(invocation_, request, &decodeEntryAnswer);
}

Expected<Timeline, ProtocolError> WidgetExtensionClient::timeline(
    const EntryRequest& request) const {
  // The copy has its type forced to timeline, so a placeholder or snapshot type in the caller's
  // request cannot reach the plug-in through this method, and the caller's request is left as it
  // was.
  EntryRequest timelineRequest = request;
  timelineRequest.type = EntryRequestType::timeline;
  return ask(invocation_, timelineRequest, &decodeTimelineAnswer);
}

Expected<RenderedWidget, ProtocolError> WidgetExtensionClient::render(
    const RenderRequest& request) const {
  return ask(invocation_, request, &decodeRenderAnswer);
}

}  // namespace platform::widgetkit
