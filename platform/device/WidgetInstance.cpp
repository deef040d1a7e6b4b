/*
 * Converts a home-screen widget to its stored JSON and back. The configuration and timeline use
 * the protocol's own encoders. The next request time is stored as fractional seconds since 1970,
 * and only when one is set.
 */
#include "platform/device/WidgetInstance.h"

#include "platform/widgetkit/ProtocolCoding.h"

namespace platform::device {
namespace {

using nlohmann::json;

double secondsSince1970(TimePoint date) {
  return std::chrono::duration<double>(date.time_since_epoch()).count();
}

TimePoint fromSecondsSince1970(double seconds) {
  // Through the double and the cast, a round trip can lose sub-tick precision, so the time point
  // read back may not equal the one saved.
  return TimePoint(
      std::chrono::duration_cast<TimePoint::duration>(std::chrono::duration<double>(seconds)));
}

}  // namespace

json encodeWidgetInstance(const WidgetInstance& instance) {
  json stored = {{"id", instance.id},
                 {"kind", instance.kind},
                 {"configuration", widgetkit::encodeConfiguration(instance.configuration)},
                 {"timeline", widgetkit::encodeTimelineAnswer(instance.timeline)}};
  if (instance.nextTimelineRequest) {
    stored["nextTimelineRequest"] = secondsSince1970(*instance.nextTimelineRequest);
  }
  return stored;
}

std::optional<WidgetInstance> decodeWidgetInstance(const json& stored) {
  if (!stored.is_object() || !stored.value("id", json()).is_string() ||
      !stored.value("kind", json()).is_string()) {
    return std::nullopt;
  }
  WidgetInstance instance{.id = stored["id"], .kind = stored["kind"]};
  // An unreadable configuration keeps the default rather than dropping the widget.
  if (auto configuration = widgetkit::decodeConfiguration(stored.value("configuration", json()))) {
    instance.configuration = std::move(*configuration);
  }
  auto timeline = widgetkit::decodeTimelineAnswer(stored.value("timeline", json()));
  auto next = stored.value("nextTimelineRequest", json());
  // Without a readable timeline, the stored request time is ignored and set to the epoch, so the
  // widget asks at once like a new one.
  if (!timeline) {
    instance.nextTimelineRequest = TimePoint{};
    return instance;
  }
  instance.timeline = std::move(*timeline);
  instance.nextTimelineRequest =
      next.is_number() ? std::optional(fromSecondsSince1970(next.get<double>())) : std::nullopt;
  return instance;
}

}  // namespace platform::device
