#include "platform/device/DeviceShell.h"

#include <algorithm>
#include <thread>

#include "platform/device/AppLauncher.h"
#include "platform/device/PluginRequest.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/files/Uuid.h"
#include "platform/log/Log.h"
#include "platform/widgetkit/WidgetCenter.h"

namespace platform::device {
namespace {

using dispatch::MainQueue;
using dispatch::QualityOfService;
using nlohmann::json;

using Answer = Expected<json, std::string>;

constexpr std::string_view kFamily = "systemSmall";
// A timeline that failed is asked again after this, so a broken plug-in is not run in a loop.
constexpr double kRetryAfterFailureSeconds = 60;
// A link for an app that is only starting is tried this often, this far apart.
constexpr int kDeliveryAttempts = 20;
constexpr auto kDeliveryInterval = std::chrono::milliseconds(500);

json displaySize() { return json::array({DeviceShell::kWidgetSide, DeviceShell::kWidgetSide}); }

json context(bool isPreview) {
  return {{"isPreview", isPreview}, {"displaySize", displaySize()}, {"family", kFamily}};
}

double systemNow() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

DeviceShell::DeviceShell(DevicePrograms programs, WidgetStore& store)
    : programs_(std::move(programs)), store_(store) {
  if (!programs_.run) programs_.run = runPlugin;
  if (!programs_.launch) programs_.launch = launchDetached;
  if (!programs_.pauseBetweenDeliveries) {
    programs_.pauseBetweenDeliveries = [] { std::this_thread::sleep_for(kDeliveryInterval); };
  }
}

double DeviceShell::now() const { return programs_.now ? programs_.now() : systemNow(); }

PluginCommand DeviceShell::command(const std::filesystem::path& program) const {
  return {.program = program,
          .arguments = {"--device-root", programs_.deviceRoot.string()},
          .timeout = programs_.pluginTimeout};
}

void DeviceShell::changed() {
  if (onChange_) onChange_();
}

void DeviceShell::save() { store_.save(widgets_); }

WidgetInstance* DeviceShell::widget(const std::string& id) {
  auto found = std::ranges::find(widgets_, id, &WidgetInstance::id);
  return found == widgets_.end() ? nullptr : &*found;
}

// Runs `request` against `program` on a background queue and hands the answer to `done` on the
// main queue, unless the shell has ended by then.
void DeviceShell::ask(const std::filesystem::path& program, json request,
                      std::function<void(Answer)> done) {
  auto finish = std::make_shared<Answer>(Unexpected(std::string("no answer")));
  auto deliver = lifetime_.guard([finish, done = std::move(done)] { done(std::move(*finish)); });
  PluginCommand plugin = command(program);
  auto run = programs_.run;
  dispatch::globalQueue(QualityOfService::userInitiated)
      .async([plugin, request = std::move(request), run, finish, deliver] {
        *finish = askPlugin(plugin, request, run);
        MainQueue::shared().async(deliver);
      });
}

void DeviceShell::start() {
  widgets_ = store_.load();
  ask(programs_.widgetExtension, {{"request", "widgets"}}, [this](Answer answer) {
    auto kinds = answer ? readWidgetsAnswer(*answer) : Unexpected(answer.error());
    if (!kinds) {
      log::write("The widget plug-in gave no widgets: " + kinds.error());
      return;
    }
    bundle_ = std::move(*kinds);
    for (const auto& kind : bundle_) requestPreview(kind);
    changed();
  });
  for (auto& widget : widgets_) showCurrentEntry(widget);
  tick();
}

void DeviceShell::tick() {
  takeReloadRequests();
  double moment = now();
  for (auto& widget : widgets_) {
    bool isDue = widget.nextTimelineRequest && *widget.nextTimelineRequest <= moment;
    if (isDue && !timelinesAsked_.contains(widget.id)) requestTimeline(widget.id);
    auto shown = shownEntryIndex(widget.timeline.entries, moment);
    const WidgetFace* current = face(widget.id);
    if (shown && (!current || current->entry != widget.timeline.entries[*shown])) {
      showCurrentEntry(widget);
    }
  }
}

void DeviceShell::takeReloadRequests() {
  for (const auto& reload : widgetkit::WidgetCenter::shared().takePendingReloads()) {
    log::write("Reloading the timelines of " + reload.kind + " as asked");
    reloadKind(reload.kind);
  }
}

void DeviceShell::reloadKind(const std::string& kind) {
  for (auto& widget : widgets_) {
    if (widget.kind == kind) requestTimeline(widget.id);
  }
}

void DeviceShell::requestTimeline(const std::string& id) {
  auto* found = widget(id);
  if (!found) return;
  timelinesAsked_.insert(id);
  json request = {{"request", "timeline"},
                  {"kind", found->kind},
                  {"context", context(false)},
                  {"configuration", found->configuration}};
  double requestedAt = now();
  ask(programs_.widgetExtension, std::move(request), [this, id, requestedAt](Answer answer) {
    timelinesAsked_.erase(id);
    receiveTimeline(id, requestedAt, std::move(answer));
  });
}

void DeviceShell::receiveTimeline(const std::string& id, double requestedAt, Answer answer) {
  auto* found = widget(id);
  if (!found) return;
  auto timeline = answer ? readTimelineAnswer(*answer) : Unexpected(answer.error());
  if (!timeline) {
    found->nextTimelineRequest = requestedAt + kRetryAfterFailureSeconds;
    fail(id, "no timeline: " + timeline.error());
    return;
  }
  found->timeline = std::move(*timeline);
  found->nextTimelineRequest = nextTimelineRequest(found->timeline, requestedAt);
  save();
  showCurrentEntry(*found);
}

void DeviceShell::showCurrentEntry(WidgetInstance& widget) {
  auto shown = shownEntryIndex(widget.timeline.entries, now());
  if (shown) render(widget.id, widget.timeline.entries[*shown]);
}

json DeviceShell::renderRequest(const std::string& kind, const json& entry) const {
  json environment = {{"colorScheme", appearance_.isDark ? "dark" : "light"},
                      {"renderingMode", appearance_.isAccented ? "accented" : "fullColor"},
                      {"displaySize", displaySize()}};
  return {{"request", "render"}, {"kind", kind}, {"entry", entry}, {"environment", environment}};
}

void DeviceShell::render(const std::string& id, const json& entry) {
  auto* found = widget(id);
  if (!found) return;
  std::string pictureProblem;
  json checked = withCheckedPicture(entry, &pictureProblem);
  if (!pictureProblem.empty()) log::write("Widget " + id + ": " + pictureProblem);
  ask(programs_.widgetExtension, renderRequest(found->kind, checked),
      [this, id, entry](Answer answer) {
        if (!widget(id)) return;
        std::string droppedLink;
        auto face = answer ? readRenderAnswer(*answer, programs_.urlScheme, &droppedLink)
                           : Unexpected(answer.error());
        if (!face) return fail(id, "not drawn: " + face.error());
        if (!droppedLink.empty()) log::write("Widget " + id + ": " + droppedLink);
        face->entry = entry;
        faces_[id] = std::move(*face);
        problems_.erase(id);
        changed();
      });
}

// The widget keeps its last good face; one that never had any shows why it cannot load.
void DeviceShell::fail(const std::string& id, const std::string& why) {
  log::write("Widget " + id + ": " + why);
  problems_[id] = why;
  changed();
}

void DeviceShell::requestPreview(const WidgetKindInfo& kind) {
  json request = {{"request", "snapshot"},
                  {"kind", kind.kind},
                  {"context", context(true)},
                  {"configuration", json::object()}};
  ask(programs_.widgetExtension, std::move(request), [this, kind = kind.kind](Answer answer) {
    auto entry = answer ? readEntryAnswer(*answer) : Unexpected(answer.error());
    if (!entry) return log::write("No preview of " + kind + ": " + entry.error());
    ask(programs_.widgetExtension, renderRequest(kind, withCheckedPicture(*entry)),
        [this, kind](Answer drawn) {
          auto face =
              drawn ? readRenderAnswer(*drawn, programs_.urlScheme) : Unexpected(drawn.error());
          if (!face) return log::write("No preview of " + kind + ": " + face.error());
          previews_[kind] = std::move(*face);
          changed();
        });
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

const WidgetKindInfo* DeviceShell::kindInfo(const std::string& kind) const {
  auto found = std::ranges::find(bundle_, kind, &WidgetKindInfo::kind);
  return found == bundle_.end() ? nullptr : &*found;
}

void DeviceShell::addWidget(const std::string& kind) {
  WidgetInstance added;
  added.id = files::uuidString();
  added.kind = kind;
  widgets_.push_back(std::move(added));
  save();
  requestTimeline(widgets_.back().id);
  changed();
}

void DeviceShell::removeWidget(const std::string& id) {
  std::erase_if(widgets_, [&](const WidgetInstance& widget) { return widget.id == id; });
  faces_.erase(id);
  problems_.erase(id);
  save();
  changed();
}

void DeviceShell::moveWidget(const std::string& id, int offset) {
  auto found = std::ranges::find(widgets_, id, &WidgetInstance::id);
  if (found == widgets_.end()) return;
  auto index = found - widgets_.begin();
  auto target = index + offset;
  if (target < 0 || target >= static_cast<long>(widgets_.size())) return;
  std::swap(widgets_[index], widgets_[target]);
  save();
  changed();
}

void DeviceShell::loadOptions() {
  options_.reset();
  optionsProblem_.clear();
  json request = {{"intent", "SelectRecipeIntent"},
                  {"request", "provideRecipeExtOptionsCollection"}};
  ask(programs_.intentsExtension, std::move(request), [this](Answer answer) {
    auto options = answer ? readOptionsAnswer(*answer) : Unexpected(answer.error());
    if (!options) {
      optionsProblem_ = "The recipes cannot be listed.";
      log::write("The intents plug-in gave no options: " + options.error());
      options_ = std::vector<ParameterOption>{};
    } else {
      options_ = std::move(*options);
    }
    changed();
  });
}

void DeviceShell::chooseRecipe(const std::string& id, const ParameterOption& option) {
  auto* found = widget(id);
  if (!found) return;
  found->configuration = {
      {"RecipeExt", {{"identifier", option.identifier}, {"displayString", option.displayString}}}};
  save();
  requestTimeline(id);
  changed();
}

void DeviceShell::setAppearance(Appearance appearance) {
  if (appearance == appearance_) return;
  appearance_ = appearance;
  for (auto& widget : widgets_) showCurrentEntry(widget);
  for (const auto& kind : bundle_) requestPreview(kind);
  changed();
}

void DeviceShell::tap(const std::string& id) {
  const WidgetFace* shown = face(id);
  deliver(shown ? shown->link : std::nullopt);
}

// A link goes to a running app as `--open-url` hands it; with no app running, the app is started
// and the link tried again while it comes up. Without a link the app is only brought up (a
// second app on the same root just says where the first one is).
void DeviceShell::deliver(const std::optional<std::string>& link) {
  PluginCommand app{.program = programs_.app,
                    .arguments = {"--device-root", programs_.deviceRoot.string()},
                    .timeout = programs_.pluginTimeout};
  auto run = programs_.run;
  auto launch = programs_.launch;
  auto pause = programs_.pauseBetweenDeliveries;
  dispatch::globalQueue(QualityOfService::userInitiated).async([app, link, run, launch, pause] {
    auto open = app;
    if (link) open.arguments.insert(open.arguments.end(), {"--open-url", *link});
    auto sent = link ? run(open, "") : Unexpected(std::string("no link"));
    if (sent && sent->exitStatus == 0) return;
    if (auto started = launch(app); !started) {
      return log::write("The app cannot be started: " + started.error());
    }
    for (int attempt = 0; link && attempt < kDeliveryAttempts; ++attempt) {
      pause();
      sent = run(open, "");
      if (sent && sent->exitStatus == 0) return;
    }
    if (link) log::write("The app did not take " + *link);
  });
}

}  // namespace platform::device
