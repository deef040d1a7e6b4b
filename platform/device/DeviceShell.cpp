/*
 * Keeps the device's home screen state: the stored widgets, their timelines and drawn faces,
 * per-widget failure reasons, gallery previews, the editor's options and the appearance. Each
 * plug-in request runs through inBackground: the work runs on a global queue with copies of the
 * client and request, and only the callback, run on the main queue while lifetime_ lives, changes
 * the shell's state and then fires onChange_. start() must run first because it loads widgets_
 * from the store; tick() then asks due timelines and redraws when the entry due changes. Taps go
 * through deliver, which runs the app with the link or starts it and retries.
 */
#include "platform/device/DeviceShell.h"

#include <algorithm>
#include <memory>
#include <thread>

#include "platform/device/AppLauncher.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/files/Uuid.h"
#include "platform/intents/OptionsAsking.h"
#include "platform/log/Log.h"
#include "platform/process/PluginProcess.h"
#include "platform/widgetcenter/WidgetCenter.h"

namespace platform::device {
namespace {

using dispatch::MainQueue;
using dispatch::QualityOfService;
using plugin::ProtocolError;
using widgetkit::EntryRequest;
using widgetkit::EntryRequestType;
using widgetkit::RenderRequest;

// A timeline that failed is asked again after this, so a broken plug-in is not run in a loop.
constexpr std::chrono::seconds kRetryAfterFailure{60};
// A link for an app that is only starting is tried this often.
constexpr int kDeliveryAttempts = 20;
// Default pause between tries; 20 tries at 500 ms give at least ten seconds of waiting, plus
// however long each run takes.
constexpr auto kDeliveryInterval = std::chrono::milliseconds(500);

// Square: both sides are kWidgetSide, so every request and render asks for 170 by 170.
widgetkit::DisplaySize widgetSize() { return {DeviceShell::kWidgetSide, DeviceShell::kWidgetSide}; }

// Timeline requests carry the widget's configuration; gallery snapshots pass isPreview true and an
// empty configuration.
EntryRequest entryRequest(EntryRequestType type, const std::string& kind, bool isPreview,
                          widgetkit::WidgetConfiguration configuration = {}) {
  return {.type = type,
          .kind = kind,
          .context = {.isPreview = isPreview, .displaySize = widgetSize()},
          .configuration = std::move(configuration)};
}

// The client holds the timeout it was built with; setPluginTimeout builds a new one to change it.
widgetkit::WidgetExtensionClient extensionClient(const DevicePrograms& programs) {
  return widgetkit::WidgetExtensionClient({.program = programs.widgetExtension,
                                           .deviceRoot = programs.deviceRoot,
                                           .timeout = programs.pluginTimeout});
}

}  // namespace

// extension_ is built from programs_, not from `programs`, which the member before it has already
// moved from; this relies on programs_ being declared before extension_.
DeviceShell::DeviceShell(DevicePrograms programs, WidgetStore& store)
    : programs_(std::move(programs)), extension_(extensionClient(programs_)), store_(store) {
  // Filled in here so deliver can call the pause without checking for an empty function.
  if (!programs_.pauseBetweenDeliveries) {
    programs_.pauseBetweenDeliveries = [] { std::this_thread::sleep_for(kDeliveryInterval); };
  }
}

// Runs `work` on a background queue and hands its result to `done` on the main queue, unless
// the shell has ended by then.
template <class Result>
void DeviceShell::inBackground(std::function<Result()> work, std::function<void(Result)> done) {
  // The result is shared between the two closures: the background work stores it, and the guarded
  // callback moves it out into `done` after the hop to the main queue.
  auto result = std::make_shared<std::optional<Result>>();
  auto deliver = lifetime_.guard([result, done = std::move(done)] { done(std::move(**result)); });
  dispatch::globalQueue(QualityOfService::userInitiated)
      .async([work = std::move(work), result, deliver] {
        // This runs off the main thread, so `work` must touch no shell state; callers capture
        // copies (extension_, requests) for this reason.
        result->emplace(work());
        MainQueue::shared().async(deliver);
      });
}

// An injected clock lets timeline scheduling be driven without waiting.
TimePoint DeviceShell::now() const {
  return programs_.now ? programs_.now() : std::chrono::system_clock::now();
}

void DeviceShell::changed() {
  if (onChange_) onChange_();
}

// Writes the whole widget list each time, so order, configuration and timelines persist together.
void DeviceShell::save() { store_.save(widgets_); }

// The pointer goes stale after widgets_ grows or shrinks; callbacks look the widget up again by id
// instead of keeping it.
WidgetInstance* DeviceShell::widget(const std::string& id) {
  auto found = std::ranges::find(widgets_, id, &WidgetInstance::id);
  return found == widgets_.end() ? nullptr : &*found;
}

// Running requests captured the old client by copy, so only later requests use the new timeout.
void DeviceShell::setPluginTimeout(std::chrono::milliseconds timeout) {
  programs_.pluginTimeout = timeout;
  extension_ = extensionClient(programs_);
}

void DeviceShell::start() {
  // Stored widgets can show their stored timelines at once, before the plug-in's bundle arrives.
  widgets_ = store_.load();
  using Answer = Expected<std::vector<widgetkit::WidgetDescription>, ProtocolError>;
  inBackground<Answer>(
      [extension = extension_] { return extension.widgets(); },
      [this](Answer widgets) {
        // On failure bundle_ stays empty, so the gallery lists nothing and no previews are asked.
        if (!widgets) {
          return log::write("The widget plug-in gave no widgets: " + widgets.error().description);
        }
        bundle_ = std::move(*widgets);
        for (const auto& kind : bundle_) requestPreview(kind.kind);
        changed();
      });
  for (const auto& widget : widgets_) showCurrentEntry(widget);
  // An immediate tick asks any timeline already due without waiting for the first timer call.
  tick();
}

void DeviceShell::tick() {
  takeReloadRequests();
  TimePoint moment = now();
  for (const auto& widget : widgets_) {
    // A widget with no next request time is never due by time; only reloads, adding and choosing
    // ask for it.
    bool isDue = widget.nextTimelineRequest && *widget.nextTimelineRequest <= moment;
    // Skipping widgets whose request is still running keeps a one-second timer from asking the
    // same timeline again and again.
    if (isDue && !timelinesAsked_.contains(widget.id)) requestTimeline(widget.id);
    auto shown = shownEntryIndex(widget.timeline.entries, moment);
    const WidgetFace* current = face(widget.id);
    // Redraws when there is no face yet or the face was drawn from a different entry than the one
    // now due; render stores the unmodified entry so this comparison matches the timeline's.
    if (shown && (!current || current->entry != widget.timeline.entries[*shown])) {
      showCurrentEntry(widget);
    }
  }
}

void DeviceShell::takeReloadRequests() {
  for (const auto& reload : widgetcenter::WidgetCenter::shared().takePendingReloads()) {
    log::write("Reloading the timelines of " + reload.kind + " as the app asked");
    reloadKind(reload.kind);
  }
}

void DeviceShell::reloadKind(const std::string& kind) {
  for (const auto& widget : widgets_) {
    if (widget.kind == kind) requestTimeline(widget.id);
  }
}

void DeviceShell::requestTimeline(const std::string& id) {
  auto* found = widget(id);
  if (!found) return;
  // Cleared when the answer arrives, success or failure, so tick can ask again later.
  timelinesAsked_.insert(id);
  auto request = entryRequest(EntryRequestType::timeline, found->kind, false, found->configuration);
  using Answer = Expected<widgetkit::Timeline, ProtocolError>;
  // Taken before asking, so retry and next-request times count from the request, not from the
  // answer.
  TimePoint requestedAt = now();
  inBackground<Answer>([extension = extension_, request] { return extension.timeline(request); },
                       [this, id, requestedAt](Answer timeline) {
                         timelinesAsked_.erase(id);
                         receiveTimeline(id, requestedAt, std::move(timeline));
                       });
}

void DeviceShell::receiveTimeline(const std::string& id, TimePoint requestedAt,
                                  Expected<widgetkit::Timeline, ProtocolError> timeline) {
  auto* found = widget(id);
  if (!found) return;
  if (!timeline) {
    // The old timeline is kept; e.g. asked at 12:00:00 and failed, tick asks again at its first
    // call at or after 12:01:00.
    found->nextTimelineRequest = requestedAt + kRetryAfterFailure;
    return fail(id, "no timeline: " + timeline.error().description);
  }
  found->timeline = std::move(*timeline);
  found->nextTimelineRequest = nextTimelineRequest(found->timeline, requestedAt);
  // Saved before drawing, so the new timeline persists even if the render fails.
  save();
  // Then showCurrentEntry draws nothing and the previous face stays until tick finds an entry due.
  if (!shownEntryIndex(found->timeline.entries, now())) {
    log::write("Widget " + id + ": no entry of its timeline is due yet; it keeps its face");
  }
  showCurrentEntry(*found);
}

void DeviceShell::showCurrentEntry(const WidgetInstance& widget) {
  auto shown = shownEntryIndex(widget.timeline.entries, now());
  if (shown) render(widget.id, widget.timeline.entries[*shown]);
}

// Reads appearance_ on the main thread; a changed appearance reaches faces only through
// setAppearance's redraws.
widgetkit::RenderEnvironment DeviceShell::environment() const {
  return {.colorScheme =
              appearance_.isDark ? widgetkit::ColorScheme::dark : widgetkit::ColorScheme::light,
          .renderingMode = appearance_.isAccented ? widgetkit::WidgetRenderingMode::accented
                                                  : widgetkit::WidgetRenderingMode::fullColor,
          .displaySize = widgetSize()};
}

void DeviceShell::render(const std::string& id, const widgetkit::TimelineEntry& entry) {
  auto* found = widget(id);
  if (!found) return;
  // withCheckedPicture reports any picture problem through this string; it is logged and the
  // render goes ahead with the entry it returns.
  std::string pictureProblem;
  RenderRequest request{.kind = found->kind,
                        .entry = withCheckedPicture(entry, &pictureProblem),
                        .environment = environment()};
  if (!pictureProblem.empty()) log::write("Widget " + id + ": " + pictureProblem);
  using Answer = Expected<widgetkit::RenderedWidget, ProtocolError>;
  inBackground<Answer>([extension = extension_, request] { return extension.render(request); },
                       [this, id, entry](Answer drawn) {
                         // The widget may have been removed while drawing; its face is then
                         // dropped.
                         if (!widget(id)) return;
                         // A failed draw keeps the last good face and only records the reason.
                         if (!drawn) return fail(id, "not drawn: " + drawn.error().description);
                         std::string linkProblem;
                         // The link goes through appLink with the app's URL scheme; any problem is
                         // logged and the face keeps whatever link appLink returns.
                         auto link = appLink(drawn->link, programs_.urlScheme, &linkProblem);
                         if (!linkProblem.empty()) log::write("Widget " + id + ": " + linkProblem);
                         faces_[id] = {
                             .html = std::move(drawn->html), .link = link, .entry = entry};
                         // A successful draw clears an earlier failure, so the widget no longer
                         // counts as unable to load.
                         problems_.erase(id);
                         changed();
                       });
}

// The widget keeps its last good face; one that never had any shows that it cannot load.
void DeviceShell::fail(const std::string& id, const std::string& why) {
  log::write("Widget " + id + ": " + why);
  // Only the latest reason is kept; the home screen shows it as unable to load only when the
  // widget has no face.
  problems_[id] = why;
  changed();
}

// A gallery preview: a snapshot for a preview (which reads no storage), drawn as it would show.
void DeviceShell::requestPreview(const std::string& kind) {
  auto request = entryRequest(EntryRequestType::snapshot, kind, true);
  // Taken now, on the main thread, because the background work must not read appearance_.
  auto environment = this->environment();
  using Answer = Expected<WidgetFace, std::string>;
  inBackground<Answer>(
      [extension = extension_, request, environment]() -> Answer {
        // Both plug-in calls run in one background job; a failure of either becomes the string
        // error logged below.
        auto entry = extension.entry(request);
        if (!entry) return Unexpected(entry.error().description);
        auto drawn = extension.render({.kind = request.kind,
                                       .entry = withCheckedPicture(*entry),
                                       .environment = environment});
        if (!drawn) return Unexpected(drawn.error().description);
        // Previews get no link.
        return WidgetFace{.html = std::move(drawn->html), .entry = *entry};
      },
      [this, kind](Answer face) {
        if (!face) return log::write("No preview of " + kind + ": " + face.error());
        previews_[kind] = std::move(*face);
        changed();
      });
}

const WidgetFace* DeviceShell::face(const std::string& id) const {
  auto found = faces_.find(id);
  return found == faces_.end() ? nullptr : &found->second;
}

std::optional<std::string> DeviceShell::problem(const std::string& id) const {
  auto found = problems_.find(id);
  if (found == problems_.end()) return std::nullopt;
  return found->second;
}

const WidgetFace* DeviceShell::preview(const std::string& kind) const {
  auto found = previews_.find(kind);
  return found == previews_.end() ? nullptr : &found->second;
}

const widgetkit::WidgetDescription* DeviceShell::description(const std::string& kind) const {
  auto found = std::ranges::find(bundle_, kind, &widgetkit::WidgetDescription::kind);
  return found == bundle_.end() ? nullptr : &*found;
}

void DeviceShell::addWidget(const std::string& kind) {
  // A fresh id and empty configuration; the widget has no face, and shows as loading, until its
  // first timeline is drawn.
  widgets_.push_back({.id = files::uuidString(), .kind = kind});
  save();
  // back() is the widget just pushed.
  requestTimeline(widgets_.back().id);
  changed();
}

void DeviceShell::removeWidget(const std::string& id) {
  // Answers still running for this id find no widget and are dropped by receiveTimeline and
  // render.
  std::erase_if(widgets_, [&](const WidgetInstance& widget) { return widget.id == id; });
  faces_.erase(id);
  problems_.erase(id);
  save();
  changed();
}

void DeviceShell::moveWidget(const std::string& id, int offset) {
  auto found = std::ranges::find(widgets_, id, &WidgetInstance::id);
  if (found == widgets_.end()) return;
  // For example, widgets a, b, c: moving c by -1 gives target 1 and swaps to a, c, b; moving c by
  // 1 gives target 3, past the end, and nothing happens.
  auto target = (found - widgets_.begin()) + offset;
  if (target < 0 || target >= static_cast<std::ptrdiff_t>(widgets_.size())) return;
  // A swap, not a shift: with an offset of more than one, the two widgets trade places.
  std::swap(*found, widgets_[static_cast<std::size_t>(target)]);
  save();
  changed();
}

void DeviceShell::loadOptions() {
  // Reset so the editor shows progress rather than a list asked for an earlier widget.
  options_.reset();
  optionsProblem_.clear();
  intents::IntentsExtensionLaunch launch{.program = programs_.intentsExtension,
                                         .deviceRoot = programs_.deviceRoot,
                                         .timeout = programs_.pluginTimeout};
  auto request = intents::OptionsRequest::forParameter(programs_.configurationIntent,
                                                       programs_.configurationParameter);
  using Answer = Expected<std::vector<intents::INObject>, std::string>;
  inBackground<Answer>(
      [launch, request]() -> Answer {
        // Three distinct failures become one string: the plug-in run failed, it reported an error,
        // or it sent no collection.
        auto answer = intents::askForOptions(launch, request);
        if (!answer) return Unexpected(answer.error().description);
        if (answer->error) return Unexpected("it reported " + *answer->error);
        if (!answer->collection) return Unexpected(std::string("it gave no collection"));
        return answer->collection->allItems();
      },
      [this](Answer options) {
        if (!options) {
          log::write("The intents plug-in gave no options: " + options.error());
          optionsProblem_ = "The choices cannot be listed now.";
        }
        // On failure options_ becomes an empty list, not nothing, so the editor stops showing
        // progress and shows optionsProblem_ instead.
        options_ = options ? std::move(*options) : std::vector<intents::INObject>{};
        changed();
      });
}

void DeviceShell::choose(const std::string& id, const intents::INObject& option) {
  auto* found = widget(id);
  if (!found) return;
  // Overwrites any earlier choice for the parameter, then asks a new timeline so the widget shows
  // it.
  found->configuration.parameters[programs_.configurationParameter] = {
      .identifier = option.identifier(), .displayString = option.displayString()};
  save();
  requestTimeline(id);
  changed();
}

void DeviceShell::setAppearance(Appearance appearance) {
  // Toggles call this on every change; an unchanged appearance triggers no redraws.
  if (appearance == appearance_) return;
  appearance_ = appearance;
  // Every current face and every preview is drawn again in the new environment.
  for (const auto& widget : widgets_) showCurrentEntry(widget);
  for (const auto& kind : bundle_) requestPreview(kind.kind);
  changed();
}

void DeviceShell::tap(const std::string& id) {
  const WidgetFace* shown = face(id);
  // A widget with no face, or a face without a link, only brings the app up.
  deliver(shown ? shown->link : std::nullopt);
}

// A link goes to a running app as `--open-url` hands it; with no app running, the app is
// started and the link tried again while it comes up. Without a link the app is only brought
// up: a second app on the same root just says where the first one runs and exits.
void DeviceShell::deliver(std::optional<std::string> link) {
  std::vector<std::string> root{"--device-root", programs_.deviceRoot.string()};
  process::PluginLaunch open{
      .program = programs_.app, .arguments = root, .input = {}, .timeout = programs_.pluginTimeout};
  if (link) open.arguments.insert(open.arguments.end(), {"--open-url", *link});
  // A delivery counts only when the app's run exits with status 0.
  auto delivered = [open] {
    auto ran = process::runPlugin(open);
    return ran && ran->exitStatus == 0;
  };
  dispatch::globalQueue(QualityOfService::userInitiated)
      .async(
          [link, delivered, root, app = programs_.app, pause = programs_.pauseBetweenDeliveries] {
            // A running app is tried first; without a link the app is started straight away.
            if (link && delivered()) return;
            if (auto started = launchDetached(app, root); !started) {
              return log::write("The app cannot be started: " + started.error());
            }
            // Retries only with a link, each after one pause; with no link the launch alone is the
            // goal.
            for (int attempt = 0; link && attempt < kDeliveryAttempts; ++attempt) {
              pause();
              if (delivered()) return;
            }
            if (link) log::write("The app did not take " + *link);
          });
}

}  // namespace platform::device
