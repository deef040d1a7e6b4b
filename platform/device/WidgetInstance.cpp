#include "platform/device/WidgetInstance.h"

namespace platform::device {
namespace {

using nlohmann::json;

json encodePolicy(const ReloadPolicy& policy) {
  switch (policy.type) {
    case ReloadPolicyType::never:
      return {{"type", "never"}};
    case ReloadPolicyType::atEnd:
      return {{"type", "atEnd"}};
    case ReloadPolicyType::after:
      return {{"type", "after"}, {"date", policy.date}};
  }
  return {{"type", "atEnd"}};
}

}  // namespace

json encodeWidgetInstance(const WidgetInstance& instance) {
  json stored = {{"id", instance.id},
                 {"kind", instance.kind},
                 {"configuration", instance.configuration},
                 {"timeline",
                  {{"entries", instance.timeline.entries},
                   {"policy", encodePolicy(instance.timeline.policy)}}}};
  if (instance.nextTimelineRequest) stored["nextTimelineRequest"] = *instance.nextTimelineRequest;
  return stored;
}

std::optional<WidgetInstance> decodeWidgetInstance(const json& stored) {
  if (!stored.is_object() || !stored.value("id", json()).is_string() ||
      !stored.value("kind", json()).is_string()) {
    return std::nullopt;
  }
  WidgetInstance instance{.id = stored["id"], .kind = stored["kind"]};
  if (auto configuration = stored.value("configuration", json()); configuration.is_object()) {
    instance.configuration = configuration;
  }
  // A timeline that no longer reads is asked for again rather than losing the widget.
  auto timeline = readTimelineAnswer(stored.value("timeline", json()));
  if (timeline) instance.timeline = *timeline;
  auto next = stored.value("nextTimelineRequest", json());
  instance.nextTimelineRequest = !timeline          ? std::optional<double>(0)
                                 : next.is_number() ? std::optional<double>(next.get<double>())
                                                    : std::nullopt;
  return instance;
}

}  // namespace platform::device
