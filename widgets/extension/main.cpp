// OmbriRecipesWidgetExtension: the widget plug-in. The device starts it once per request:
// `OmbriRecipesWidgetExtension [--device-root DIR]`, one JSON request on standard input, one
// JSON answer on standard output. It reads the shared storage and writes nothing.
#include "platform/widgetkit/WidgetExtensionMain.h"
#include "widgets/OmbriRecipesWidgets.h"

int main(int argc, char** argv) {
  ombri::OmbriRecipesWidgets bundle;
  return platform::widgetkit::runWidgetExtension(argc, argv, bundle, "OmbriRecipesWidgetExtension");
}
