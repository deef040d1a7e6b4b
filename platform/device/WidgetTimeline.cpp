/*
 * Reads a plug-in's timeline and single-entry answers and schedules from them, with dates as plain
 * numbers and entries kept as raw JSON objects. readTimelineAnswer sorts the entries by date.
 * shownEntryIndex, nextEntryDate and the atEnd rule all rely on that order, so their entries must
 * come from it or be sorted the same way.
 */
#include "platform/device/WidgetTimeline.h"

#include <algorithm>

namespace platform::device {
namespace {

using nlohmann::json;

bool isEntry(const json& entry) {
  // Only the date is checked; every other field of an entry passes through unread.
  return entry.is_object() && entry.contains("date") && entry["date"].is_number();
}

double dateOf(const json& entry) { return entry["date"].get<double>(); }

Expected<ReloadPolicy, std::string> readPolicy(const json& policy) {
  if (!policy.is_object() || !policy.contains("type") || !policy["type"].is_string()) {
    return Unexpected(std::string("the policy is not an object with a text \"type\""));
  }
  const auto& type = policy["type"].get_ref<const std::string&>();
  if (type == "never") return ReloadPolicy{.type = ReloadPolicyType::never};
  if (type == "atEnd") return ReloadPolicy{.type = ReloadPolicyType::atEnd};
  if (type == "after") {
    if (!policy.contains("date") || !policy["date"].is_number()) {
      return Unexpected(std::string("the policy \"after\" has no numeric date"));
    }
    return ReloadPolicy{.type = ReloadPolicyType::after, .date = policy["date"].get<double>()};
  }
  return Unexpected("unknown policy type \"" + type + "\"");
}

}  // namespace

Expected<WidgetTimeline, std::string> readTimelineAnswer(const json& answer) {
  if (!answer.is_object() || !answer.contains("entries") || !answer["entries"].is_array()) {
    return Unexpected(std::string("the answer has no \"entries\" array"));
  }
  WidgetTimeline timeline;
  for (const auto& entry : answer["entries"]) {
    if (!isEntry(entry)) return Unexpected(std::string("an entry has no numeric \"date\""));
    timeline.entries.push_back(entry);
  }
  // The stable sort keeps the plug-in's order among equal dates: 20a, 10, 20b becomes 10, 20a,
  // 20b.
  std::ranges::stable_sort(timeline.entries, {}, dateOf);
  // A missing policy reaches readPolicy as null and is refused, so an answer without a policy
  // fails.
  auto policy = readPolicy(answer.contains("policy") ? answer["policy"] : json());
  if (!policy) return Unexpected(policy.error());
  timeline.policy = *policy;
  return timeline;
}

Expected<json, std::string> readEntryAnswer(const json& answer) {
  if (!answer.is_object() || !answer.contains("entry") || !isEntry(answer["entry"])) {
    return Unexpected(std::string("the answer has no \"entry\" with a numeric \"date\""));
  }
  return answer["entry"];
}

std::optional<std::size_t> shownEntryIndex(const std::vector<json>& entries, double now) {
  std::optional<std::size_t> shown;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Scanning to the end keeps the last entry at or before now. With sorted dates 10, 20, 30, now
    // 25 gives index 1, and now 5 gives nothing.
    if (dateOf(entries[i]) <= now) shown = i;
  }
  return shown;
}

std::optional<double> nextEntryDate(const std::vector<json>& entries, double now) {
  for (const auto& entry : entries) {
    // The first date past now is the earliest such date, because the list is sorted.
    if (dateOf(entry) > now) return dateOf(entry);
  }
  return std::nullopt;
}

std::optional<double> nextTimelineRequest(const WidgetTimeline& timeline, double requestedAt) {
  double earliest = requestedAt + kMinimumRequestIntervalSeconds;
  switch (timeline.policy.type) {
    case ReloadPolicyType::never:
      return std::nullopt;
    case ReloadPolicyType::after:
      return std::max(timeline.policy.date, earliest);
    case ReloadPolicyType::atEnd:
      if (timeline.entries.empty()) return earliest;
      // back() holds the latest date because the entries are sorted.
      return std::max(dateOf(timeline.entries.back()), earliest);
  }
  return std::nullopt;
}

}  // namespace platform::device
