// A widget's timeline as the device follows it: the entries a plug-in gave (kept as the JSON the
// plug-in wrote, since only the plug-in draws them) and the reload policy, with the rules for
// which entry shows now and when to ask for the next timeline.
//
//   auto timeline = readTimelineAnswer(answer);           // {"entries": [...], "policy": {...}}
//   if (auto shown = shownEntryIndex(timeline->entries, now)) render(timeline->entries[*shown]);
//   std::optional<double> askAgain = nextTimelineRequest(*timeline, now);
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Expected.h"

namespace platform::device {

enum class ReloadPolicyType { never, atEnd, after };

struct ReloadPolicy {
  ReloadPolicyType type = ReloadPolicyType::atEnd;
  double date = 0;  // seconds since 1970, for `after` only
};

struct WidgetTimeline {
  std::vector<nlohmann::json> entries;  // each an object with a numeric "date", in date order
  ReloadPolicy policy;
};

// A timeline asked again sooner than this after the last request would let a plug-in that
// answers "atEnd" with past dates keep the device busy; it waits this long instead.
inline constexpr double kMinimumRequestIntervalSeconds = 60;

// The timeline of a `timeline` answer; fails, saying why, for anything that is not the protocol.
// Entries are put in date order (stable), so a plug-in's order cannot hide an entry.
Expected<WidgetTimeline, std::string> readTimelineAnswer(const nlohmann::json& answer);
// The entry of a `placeholder` or `snapshot` answer.
Expected<nlohmann::json, std::string> readEntryAnswer(const nlohmann::json& answer);

// The last entry whose date has passed; nothing when none has.
std::optional<std::size_t> shownEntryIndex(const std::vector<nlohmann::json>& entries, double now);
// The date of the first entry still to come; nothing when all have passed.
std::optional<double> nextEntryDate(const std::vector<nlohmann::json>& entries, double now);
// When to ask for a new timeline, for one received at `requestedAt`; nothing for `never`.
std::optional<double> nextTimelineRequest(const WidgetTimeline& timeline, double requestedAt);

}  // namespace platform::device
