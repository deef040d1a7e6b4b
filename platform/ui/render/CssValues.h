// The one home of the CSS values the renderer computes rather than names: colours (a system
// colour's variable, mixed with transparency below full opacity), gradients and grid tracks.
// Numbers in them are written as cssNumber writes them.
//
//   style.add("background-color:").add(cssColor(Color::black.withOpacity(0.33)));
//   // background-color:color-mix(in srgb, var(--ui-black) 33%, transparent)
#pragma once

#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Node.h"

namespace platform::ui::render {

// "var(--ui-<name>)" for an opaque colour; below full opacity, that variable mixed with
// transparency, the opacity taken between 0 and 1 ("color-mix(in srgb, var(--ui-red) 50%,
// transparent)").
std::string cssColor(Color color);
// "background-image:linear-gradient(…)": the stops placed along the line from the gradient's
// start to its end.
std::string gradientStyle(const GradientData& data);
// "grid-template-columns:…;gap:…px;": the columns the first grid item describes.
std::string gridStyle(const GridData& data);

}  // namespace platform::ui::render
