#include "platform/widgetkit/WidgetExtensionMain.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string_view>
#include <variant>

#include "platform/files/FilesConfiguration.h"
#include "platform/log/Log.h"
#include "platform/plugin/PluginAnswering.h"
#include "platform/widgetkit/ProtocolCoding.h"

namespace platform::widgetkit {
namespace {

using nlohmann::json;

// An answer with text that is not UTF-8 is refused rather than mended: the device then keeps
// the widget's last good face instead of showing replacement characters.
constexpr plugin::AnsweringRules kAnsweringRules{.maximumRequestBytes = kMaximumRequestBytes,
                                                 .illFormedText = plugin::IllFormedText::refuse};

template <class T>
Expected<json, std::string> answerWith(const Expected<T, std::string>& result,
                                       json (*encode)(const T&)) {
  if (!result) return Unexpected(result.error());
  return encode(*result);
}

struct RequestAnswerer {
  const WidgetExtensionHandler& handler;

  Expected<json, std::string> operator()(const WidgetsRequest&) const {
    return encodeWidgetsAnswer(handler.widgets());
  }
  Expected<json, std::string> operator()(const EntryRequest& request) const {
    if (request.type == EntryRequestType::timeline)
      return answerWith(handler.timeline(request), &encodeTimelineAnswer);
    return answerWith(handler.entry(request), &encodeEntryAnswer);
  }
  Expected<json, std::string> operator()(const RenderRequest& request) const {
    return answerWith(handler.render(request), &encodeRenderAnswer);
  }
};

Expected<json, std::string> answerDocument(const json& document,
                                           const WidgetExtensionHandler& handler) {
  auto request = decodeRequest(document);
  if (!request) return Unexpected(request.error().description);
  return std::visit(RequestAnswerer{handler}, *request);
}

// `--device-root DIR` or `--device-root=DIR`; nothing else is accepted.
std::optional<std::string> deviceRootArgument(int argc, char** argv, std::string& why) {
  std::optional<std::string> root;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--device-root" && i + 1 < argc) {
      root = argv[++i];
    } else if (argument.starts_with("--device-root=")) {
      root = std::string(argument.substr(std::string_view("--device-root=").size()));
    } else {
      why = "Unknown argument " + platform::log::quoted(argument);
      return std::nullopt;
    }
  }
  return root.value_or(std::string());
}

// Room for the allocations of one request: the largest, a timeline on a catalogue of 10,000
// recipes, holds about 50 MB at its peak.
constexpr int kHeapReserve = 64 << 20;

// Grows the heap now, by the reserve, and asks for huge pages over the new part: the kernel
// gives them on first touch where its setting allows it ("madvise" or "always"), one fault for
// 2 MiB instead of one for each 4 KiB.
void growHeapInHugePages() {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
  void* volatile probe = malloc(std::size_t{1} << 20);  // volatile: kept, so the heap grows
  free(probe);
  const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::uintptr_t start = (before + kHugePage - 1) & ~(kHugePage - 1);
  if (after > start) madvise(reinterpret_cast<void*>(start), after - start, MADV_HUGEPAGE);
}

// A plug-in process lives for one request, and its first touches of fresh pages (a fault each,
// dear on a virtual machine) are much of its time: one arena serves every thread, memory freed
// is kept for the next allocation rather than handed back, and the heap grows once, in huge
// pages.
void keepMemoryForTheOneRequest() {
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  mallopt(M_TOP_PAD, kHeapReserve);
  growHeapInHugePages();
}

}  // namespace

int answerWidgetRequest(std::istream& input, std::ostream& output,
                        const WidgetExtensionHandler& handler) {
  return plugin::answerAsPlugin(input, output, kAnsweringRules, [&handler](const json& document) {
    return answerDocument(document, handler);
  });
}

int runWidgetExtension(int argc, char** argv, const WidgetExtensionHandler& handler,
                       const std::string& applicationName) {
  keepMemoryForTheOneRequest();
  std::string why;
  std::optional<std::string> root = deviceRootArgument(argc, argv, why);
  if (!root) return plugin::refuseRequest(std::cout, why);
  platform::files::configure({.deviceRoot = *root, .applicationName = applicationName});
  return answerWidgetRequest(std::cin, std::cout, handler);
}

}  // namespace platform::widgetkit
