// The device shell's model: the home screen's widgets, their timelines and faces, the gallery,
// the widget editor's options, the appearance, and taps delivered to the app. It asks the two
// plug-in programs on background queues and changes its state only on the main queue; the home
// screen page (HomeScreenView) reads it and calls its operations.
//
//   DeviceShell shell(programs, store);
//   shell.onChange([&] { window.setNeedsRender(); });
//   shell.start();                          // asks the bundle, follows the stored widgets
//   timer.start(1.0, [&] { shell.tick(); });
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/device/TimelineSchedule.h"
#include "platform/device/WidgetFace.h"
#include "platform/device/WidgetInstance.h"
#include "platform/device/WidgetStore.h"
#include "platform/dispatch/Lifetime.h"
#include "platform/intents/INObject.h"
#include "platform/plugin/ProtocolError.h"
#include "platform/widgetkit/RenderEnvironment.h"
#include "platform/widgetkit/WidgetDescription.h"
#include "platform/widgetkit/WidgetExtensionClient.h"

namespace platform::device {

struct DevicePrograms {
  std::filesystem::path deviceRoot;
  std::filesystem::path widgetExtension;
  std::filesystem::path intentsExtension;
  std::filesystem::path app;
  std::string urlScheme;  // the app's links, the only ones a tap delivers
  // The configurable widgets' intent and the parameter the editor sets.
  std::string configurationIntent;
  std::string configurationParameter;
  std::chrono::milliseconds pluginTimeout{std::chrono::seconds(5)};
  // The time now; the system clock when empty.
  std::function<TimePoint()> now{};
  // Waits between tries of a link while the app starts; half a second when empty.
  std::function<void()> pauseBetweenDeliveries{};
};

struct Appearance {
  bool isDark = false;
  bool isAccented = false;
  bool operator==(const Appearance&) const = default;
};

class DeviceShell {
 public:
  // The small family's size in points, the only size the home screen shows.
  static constexpr double kWidgetSide = 170;

  DeviceShell(DevicePrograms programs, WidgetStore& store);

  void onChange(std::function<void()> callback) { onChange_ = std::move(callback); }
  // Loads the stored widgets and asks the plug-in for its bundle and previews.
  void start();
  // Asks timelines that are due, takes reload requests, and redraws widgets whose entry changed.
  void tick();
  // How long the plug-ins and the app may take from the next request on; requests already
  // running keep theirs. Main thread.
  void setPluginTimeout(std::chrono::milliseconds timeout);

  const std::vector<widgetkit::WidgetDescription>& bundle() const { return bundle_; }
  const std::vector<WidgetInstance>& widgets() const { return widgets_; }
  // The face a widget shows; nothing while it has none.
  const WidgetFace* face(const std::string& id) const;
  // Why the widget's last request failed; nothing when it did not.
  std::optional<std::string> problem(const std::string& id) const;
  const WidgetFace* preview(const std::string& kind) const;
  const widgetkit::WidgetDescription* description(const std::string& kind) const;
  // The editor's options; nothing while they are asked for.
  const std::optional<std::vector<intents::INObject>>& options() const { return options_; }
  const std::string& optionsProblem() const { return optionsProblem_; }
  const Appearance& appearance() const { return appearance_; }

  void addWidget(const std::string& kind);
  void removeWidget(const std::string& id);
  // Moves the widget by `offset` places; nothing happens past either end.
  void moveWidget(const std::string& id, int offset);
  // Asks the intents plug-in for the editor's options afresh.
  void loadOptions();
  void choose(const std::string& id, const intents::INObject& option);
  void setAppearance(Appearance appearance);
  // Asks every widget of `kind` for a new timeline, as a reload request does.
  void reloadKind(const std::string& kind);
  // Delivers the widget's link to the app, or brings the app up when it has none.
  void tap(const std::string& id);

 private:
  template <class Result>
  void inBackground(std::function<Result()> work, std::function<void(Result)> done);
  TimePoint now() const;
  void changed();
  void save();
  WidgetInstance* widget(const std::string& id);
  void requestTimeline(const std::string& id);
  void receiveTimeline(const std::string& id, TimePoint requestedAt,
                       Expected<widgetkit::Timeline, plugin::ProtocolError> timeline);
  void showCurrentEntry(const WidgetInstance& widget);
  void render(const std::string& id, const widgetkit::TimelineEntry& entry);
  widgetkit::RenderEnvironment environment() const;
  void fail(const std::string& id, const std::string& why);
  void requestPreview(const std::string& kind);
  void takeReloadRequests();
  void deliver(std::optional<std::string> link);

  DevicePrograms programs_;
  widgetkit::WidgetExtensionClient extension_;
  WidgetStore& store_;
  std::function<void()> onChange_;
  std::vector<widgetkit::WidgetDescription> bundle_;
  std::vector<WidgetInstance> widgets_;
  std::map<std::string, WidgetFace> faces_;
  std::map<std::string, std::string> problems_;
  std::map<std::string, WidgetFace> previews_;
  std::set<std::string> timelinesAsked_;
  std::optional<std::vector<intents::INObject>> options_;
  std::string optionsProblem_;
  Appearance appearance_;
  dispatch::Lifetime lifetime_;  // last member: ends first
};

}  // namespace platform::device
