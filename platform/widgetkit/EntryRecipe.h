// The record a widget entry carries, as the protocol spells it: a name, an id, a JPEG picture
// (raw bytes here, base64 on the wire) and the row it was made from, carried along unread.
#pragma once

#include <map>
#include <string>

namespace platform::widgetkit {

struct EntryRecipe {
  std::string name;
  std::string id;
  std::string imageData;                       // JPEG bytes; empty when there is no picture
  std::map<std::string, std::string> columns;  // header text to cell text
  bool isSourcedFromCustomRecipe = false;
  bool operator==(const EntryRecipe&) const = default;
};

}  // namespace platform::widgetkit
