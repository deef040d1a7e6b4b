/*
 * Builds, encodes and decodes the request the intents plug-in answers. forParameter turns a
 * parameter name into the request text, encode writes both fields as a JSON object, and decode
 * checks that both are text before reading them back, so decoding an encoded request gives an
 * equal one.
 */
#include "platform/intents/OptionsRequest.h"

namespace platform::intents {

OptionsRequest OptionsRequest::forParameter(std::string_view intent, std::string_view parameter) {
  // The parameter name goes in unchanged: ("SelectRecipeIntent", "RecipeExt") gives the request
  // "provideRecipeExtOptionsCollection".
  return {std::string(intent), "provide" + std::string(parameter) + "OptionsCollection"};
}

nlohmann::json OptionsRequest::encode() const { return {{"intent", intent}, {"request", request}}; }

Expected<OptionsRequest, IntentsError> OptionsRequest::decode(const nlohmann::json& document) {
  if (!document.is_object()) return Unexpected(IntentsError{"the request is not a JSON object"});
  auto intent = document.find("intent");
  if (intent == document.end() || !intent->is_string()) {
    return Unexpected(IntentsError{"the request has no \"intent\" text"});
  }
  auto request = document.find("request");
  if (request == document.end() || !request->is_string()) {
    return Unexpected(IntentsError{"the request has no \"request\" text"});
  }
  return OptionsRequest{intent->get<std::string>(), request->get<std::string>()};
}

}  // namespace platform::intents
