// A plain stand-in screen that names a destination whose own screen is not built yet
// ("Settings", "New Custom Recipe", "Custom Recipe").
#pragma once

#include <string>

#include "platform/ui/Screen.h"

namespace ombri {

class PlaceholderView : public platform::ui::Screen {
 public:
  explicit PlaceholderView(std::string title, std::string detail = {});

  platform::ui::View body() override;

 private:
  std::string title_;
  std::string detail_;
};

}  // namespace ombri
