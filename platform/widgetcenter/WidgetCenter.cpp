/*
 * Records widget reload requests in a per-device key-value store and hands them back to the device
 * shell. reloadTimelines bumps a per-kind count and stamps the current time through the store's
 * update callback. pendingReloads reads every record, and takePendingReloads reads and empties the
 * store. Both turn the records into PendingReload values with the same helpers. The store is
 * reopened from the current device directory on each call, so nothing is kept in memory between
 * calls; the file is the only shared state.
 */
#include "platform/widgetcenter/WidgetCenter.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/defaults/Defaults.h"
#include "platform/files/Locations.h"
#include "platform/log/Log.h"

namespace platform::widgetcenter {
namespace {

using defaults::Defaults;
using defaults::Value;
using Clock = std::chrono::system_clock;

// The store's file name, joined to the device directory on each open.
constexpr const char* kReloadsFileName = "WidgetReloads.sqlite";
constexpr const char* kCountKey = "count";
// Stored as a double, so fractions of a second survive the round trip.
constexpr const char* kLastRequestedKey = "lastRequested";  // seconds since 1970

// Looked up at every call: the device root is the program's to set, and tests change it.
std::shared_ptr<Defaults> reloadsStore() {
  // With no device directory set, each caller gets nullptr and either logs or returns an empty
  // list.
  std::optional<std::filesystem::path> device = files::deviceDirectory();
  if (!device) return nullptr;
  return Defaults::open(*device / kReloadsFileName);
}

// Fractional seconds since the clock's epoch; a time 1.5 s after the epoch gives 1.5.
double secondsSince1970(Clock::time_point time) {
  return std::chrono::duration<double>(time.time_since_epoch()).count();
}

// A NaN, an infinity or a magnitude above 9.0e9 gives the default time point, the clock's epoch,
// rather than a converted time.
Clock::time_point timeFromSeconds(double seconds) {
  // Bounded so that a damaged record cannot overflow the clock.
  if (!std::isfinite(seconds) || std::fabs(seconds) > 9.0e9) return Clock::time_point();
  return Clock::time_point(
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
}

// A missing record, a record that is not a dictionary, or a count that is absent or not an integer
// all give 0. The first request for a kind therefore writes 1.
std::int64_t countOf(const std::optional<Value>& record) {
  const auto* fields = record ? record->as<Value::Dictionary>() : nullptr;
  if (!fields) return 0;
  auto found = fields->find(kCountKey);
  const auto* count = found != fields->end() ? found->second.as<std::int64_t>() : nullptr;
  return count ? *count : 0;
}

// A record that is not a dictionary is dropped. A missing or non-double lastRequested leaves the
// time at the clock's epoch, while the kind is still reported.
std::optional<PendingReload> reloadFromRecord(const std::string& kind, const Value& record) {
  const auto* fields = record.as<Value::Dictionary>();
  if (!fields) return std::nullopt;
  PendingReload reload{.kind = kind, .count = countOf(record), .lastRequested = {}};
  if (auto found = fields->find(kLastRequestedKey); found != fields->end()) {
    if (const auto* seconds = found->second.as<double>())
      reload.lastRequested = timeFromSeconds(*seconds);
  }
  return reload;
}

std::vector<PendingReload> reloadsFromRecords(const Value::Dictionary& records) {
  std::vector<PendingReload> reloads;
  for (const auto& [kind, record] : records) {
    if (std::optional<PendingReload> reload = reloadFromRecord(kind, record))
      reloads.push_back(*reload);
  }
  return reloads;  // by kind name: the dictionary is ordered
}

}  // namespace

WidgetCenter& WidgetCenter::shared() {
  static WidgetCenter center;
  return center;
}

void WidgetCenter::reloadTimelines(std::string_view kind) {
  std::shared_ptr<Defaults> store = reloadsStore();
  if (!store) {
    platform::log::write("Widget reload for " + std::string(kind) + " could not be recorded");
    return;
  }
  double now = secondsSince1970(Clock::now());
  // The read and the write happen inside the store's update. For example, current {count: 3, ...}
  // becomes {count: 4, lastRequested: now}. The record is replaced whole, so only these two fields
  // are kept.
  auto recorded = store->update(kind, [now](std::optional<Value> current) -> std::optional<Value> {
    return Value(Value::Dictionary{{kCountKey, Value(countOf(current) + 1)},
                                   {kLastRequestedKey, Value(now)}});
  });
  // The request is lost on failure; the caller is not told.
  if (!recorded) platform::log::write(recorded.error().description);
}

std::vector<PendingReload> WidgetCenter::pendingReloads() const {
  std::shared_ptr<Defaults> store = reloadsStore();
  // A missing device directory reads as no pending reloads.
  return store ? reloadsFromRecords(store->dictionaryRepresentation())
               : std::vector<PendingReload>{};
}

std::vector<PendingReload> WidgetCenter::takePendingReloads() {
  std::shared_ptr<Defaults> store = reloadsStore();
  if (!store) return {};
  // takeAll reads and clears in one step; this is what lets a concurrent reloadTimelines land
  // either in this result or in the next one.
  auto taken = store->takeAll();
  // On failure nothing is returned, and the store's own error decides whether the records were
  // kept.
  if (!taken) {
    platform::log::write(taken.error().description);
    return {};
  }
  return reloadsFromRecords(*taken);
}

}  // namespace platform::widgetcenter
