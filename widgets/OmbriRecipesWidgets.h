// The widget bundle: the recipe of the day, the selected recipe and the big logo, in that order,
// each a kind bound to its provider and to the view that draws its entries. It answers the
// widget plug-in protocol for the OmbriRecipesWidgetExtension program.
//
//   OmbriRecipesWidgets bundle;
//   return platform::widgetkit::runWidgetExtension(argc, argv, bundle,
//                                                  "OmbriRecipesWidgetExtension");
#pragma once

#include "platform/widgetkit/WidgetExtensionHandler.h"
#include "widgets/ProviderEnvironment.h"

namespace ombri {

class OmbriRecipesWidgets : public platform::widgetkit::WidgetExtensionHandler {
 public:
  explicit OmbriRecipesWidgets(ProviderEnvironment environment = ProviderEnvironment::live())
      : environment_(std::move(environment)) {}

  std::vector<platform::widgetkit::WidgetDescription> widgets() const override;
  platform::Expected<platform::widgetkit::TimelineEntry, std::string> entry(
      const platform::widgetkit::EntryRequest& request) const override;
  platform::Expected<platform::widgetkit::Timeline, std::string> timeline(
      const platform::widgetkit::EntryRequest& request) const override;
  platform::Expected<platform::widgetkit::RenderedWidget, std::string> render(
      const platform::widgetkit::RenderRequest& request) const override;

 private:
  ProviderEnvironment environment_;
};

}  // namespace ombri
