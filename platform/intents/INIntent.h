// An intent: a named request whose parameters each hold an optional object. The framework keeps
// the parameter values; a subclass names the intent and gives typed access to its parameters.
// Archived as one JSON object of parameter name to object archive ({} when none is set), the
// form a widget's configuration takes in the plug-in protocol.
//
//   class OrderIntent : public INIntent {
//    public:
//     std::string_view intentName() const override { return "OrderIntent"; }
//   };
//   intent.setParameterValue("Item", INObject("7", "Tea"));
//   nlohmann::json configuration = intent.archive();   // {"Item":{"identifier":"7",...}}
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/Expected.h"
#include "platform/intents/INObject.h"
#include "platform/intents/IntentsError.h"

namespace platform::intents {

class INIntent {
 public:
  virtual ~INIntent() = default;

  // The intent's name, as requests in the plug-in protocol spell it.
  virtual std::string_view intentName() const = 0;

  // The parameter's value; nothing when it is not set.
  std::optional<INObject> parameterValue(std::string_view parameter) const;
  // Sets the parameter's value; nothing clears it.
  void setParameterValue(std::string_view parameter, std::optional<INObject> value);

  // Every set parameter: {name: object archive}; {} when none is set.
  nlohmann::json archive() const;

 protected:
  INIntent() = default;
  INIntent(const INIntent&) = default;
  INIntent& operator=(const INIntent&) = default;

  // Sets each of `parameters` from the archive (null or absent: not set). An archive that is
  // null counts as empty; one that is not an object, or a parameter's object that does not
  // decode, fails and leaves the values unchanged. Other members are ignored.
  Expected<void, IntentsError> decodeParameters(const nlohmann::json& archive,
                                                std::span<const std::string_view> parameters);

 private:
  std::map<std::string, INObject, std::less<>> values_;
};

}  // namespace platform::intents
