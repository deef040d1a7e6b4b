// A widget plug-in for the device's tests, answering through the real answering loop. What it
// answers is read on every request from <root>/FakeWidgetExtension.json, which the test writes:
//   {"fail": "" | "hang" | "garbage" | "refuse",  how the next requests go wrong
//    "dates": [seconds since 1970, ...],           the timeline's entry dates
//    "policy": "never" | "atEnd" | "after", "after": D,
//    "picture": base64 bytes put into every entry's record,
//    "link": the address a drawing carries, or absent}
// A drawing is "<p>KIND|SCHEME|MODE|ID|PICTURE BYTES</p>", so a test reads what was drawn.
#include <chrono>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/base/Base64.h"
#include "platform/files/Locations.h"
#include "platform/widgetkit/WidgetExtensionHandler.h"
#include "platform/widgetkit/WidgetExtensionMain.h"

namespace {

using namespace platform::widgetkit;
using nlohmann::json;
using platform::base64Decode;
using platform::Expected;

json behaviour() {
  std::ifstream file(platform::files::deviceRoot() / "FakeWidgetExtension.json");
  json document = json::parse(file, nullptr, false);
  return document.is_object() ? document : json::object();
}

// Acts out the failure the test asked for; true when the answer must not be given.
bool misbehave(const json& settings) {
  std::string fail = settings.value("fail", "");
  if (fail == "hang") std::this_thread::sleep_for(std::chrono::minutes(1));
  if (fail == "garbage") {
    std::cout << "this is not the protocol";
    std::exit(0);
  }
  return fail == "refuse";
}

TimelineEntry::Date dateAt(double seconds) {
  return TimelineEntry::Date(std::chrono::duration_cast<TimelineEntry::Date::duration>(
      std::chrono::duration<double>(seconds)));
}

EntryRecipe recipeFor(const EntryRequest& request, const json& settings, std::size_t index) {
  const auto* chosen = request.configuration.parameter("RecipeExt");
  std::string id = chosen && chosen->identifier ? *chosen->identifier : "R" + std::to_string(index);
  auto picture = base64Decode(settings.value("picture", ""));
  return {.name = "Recipe " + id, .id = id, .imageData = picture.value_or(""), .columns = {}};
}

class FakeWidgets : public WidgetExtensionHandler {
 public:
  std::vector<WidgetDescription> widgets() const override {
    return {{.kind = "example.logo", .displayName = "Logo", .description = "The logo."},
            {.kind = "example.chosen",
             .displayName = "Chosen",
             .description = "A chosen recipe.",
             .configurable = true}};
  }
  Expected<TimelineEntry, std::string> entry(const EntryRequest& request) const override {
    auto settings = behaviour();
    if (misbehave(settings)) return platform::Unexpected(std::string("refused"));
    return TimelineEntry::single(dateAt(0), recipeFor(request, settings, 0));
  }
  Expected<Timeline, std::string> timeline(const EntryRequest& request) const override {
    auto settings = behaviour();
    if (misbehave(settings)) return platform::Unexpected(std::string("refused"));
    Timeline timeline{.entries = {}, .policy = ReloadPolicy::atEnd()};
    auto dates = settings.value("dates", json::array({0.0}));
    for (std::size_t i = 0; i < dates.size(); ++i) {
      timeline.entries.push_back(
          TimelineEntry::single(dateAt(dates[i].get<double>()), recipeFor(request, settings, i)));
    }
    std::string policy = settings.value("policy", "atEnd");
    if (policy == "never") timeline.policy = ReloadPolicy::never();
    if (policy == "after")
      timeline.policy = ReloadPolicy::after(dateAt(settings.value("after", 0.0)));
    return timeline;
  }
  Expected<RenderedWidget, std::string> render(const RenderRequest& request) const override {
    auto settings = behaviour();
    if (misbehave(settings)) return platform::Unexpected(std::string("refused"));
    const auto& recipe = request.entry.recipe;
    std::string html =
        "<p>" + request.kind + "|" +
        (request.environment.colorScheme == ColorScheme::dark ? "dark" : "light") + "|" +
        (request.environment.renderingMode == WidgetRenderingMode::accented ? "accented"
                                                                            : "fullColor") +
        "|" + (recipe ? recipe->id : "none") + "|" +
        std::to_string(recipe ? recipe->imageData.size() : 0) + "</p>";
    std::optional<std::string> link;
    if (settings.contains("link")) link = settings["link"].get<std::string>();
    return RenderedWidget{.html = html, .link = link};
  }
};

}  // namespace

int main(int argc, char** argv) {
  FakeWidgets handler;
  return runWidgetExtension(argc, argv, handler, "FakeWidgetExtension");
}
