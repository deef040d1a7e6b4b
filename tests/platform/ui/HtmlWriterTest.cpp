// The element builder the renderer writes with: whatever text, attribute value or number goes
// in comes out escaped, elements close in order, and debug builds stop on unbalanced markup.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include "platform/ui/HtmlWriter.h"

namespace platform::ui {
namespace {

using namespace std::string_literals;

// Names are string literals checked when the program is compiled; no runtime text can make one.
static_assert(!std::is_constructible_v<HtmlName, std::string>);
static_assert(!std::is_constructible_v<HtmlName, std::string_view>);
static_assert(!std::is_constructible_v<HtmlName, const char*>);

// Each input goes through four paths: a plain attribute, a class value joined from pieces, a style
// built piece by piece, and element text. All four must escape it identically. Tab, LF and CR
// become numeric references, other control bytes are dropped, and an existing "&lt;" is escaped
// again as text.
TEST(HtmlWriterTest, HostileTextAndValuesComeOutEscapedWhereverTheyGo) {
  struct Case {
    std::string input;
    std::string escaped;
  };
  const Case cases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"\"><img src=x onerror=alert(1)>", "&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"},
      {"' onmouseover='alert(1)", "&#39; onmouseover=&#39;alert(1)"},
      {"&lt; stays text &", "&amp;lt; stays text &amp;"},
      {"line\nbreak\r\ttab", "line&#10;break&#13;&#9;tab"},
      {"nul\0bell\x07 del\x7f"s, "nulbell del"},
      {"\xE2\x80\xAE"
       "caf\xC3\xA9",
       "\xE2\x80\xAE"
       "caf\xC3\xA9"},  // UTF-8 as it is
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    HtmlWriter html;
    {
      auto element = html.open("div");
      // The class pieces "a " and the input are joined into one escaped value.
      element.attribute("title", c.input).attribute("class", {"a ", c.input});
      {
        // The style value closes when `style` leaves its block. That happens before html.text
        // writes content, which must come after every attribute.
        auto style = element.openAttribute("style");
        style.add(c.input).add(1.5);
      }
      html.text(c.input);
    }
    EXPECT_EQ(std::move(html).release(), "<div title=\"" + c.escaped + "\" class=\"a " + c.escaped +
                                             "\" style=\"" + c.escaped + "1.5\">" + c.escaped +
                                             "</div>");
  }
}

// Numbers are rounded to at most three decimals, for example 1234.56789 becomes 1234.568. Anything
// that rounds to zero, including -0.0001, prints as "0", and so do infinity and NaN. Large values
// are written out in full digits with no exponent.
TEST(HtmlWriterTest, NumbersAreWrittenAsCssNumbers) {
  struct Case {
    double number;
    std::string written;
  };
  const Case cases[] = {
      {12, "12"},
      {0.5, "0.5"},
      {1234.56789, "1234.568"},
      {-0.0001, "0"},
      {1e-9, "0"},
      {1e21, "1000000000000000000000"},
      {std::numeric_limits<double>::infinity(), "0"},
      {std::nan(""), "0"},
  };
  auto written = [](double number) {
    HtmlWriter html;
    {
      auto element = html.open("div");
      element.openAttribute("style").add(number);
    }
    std::string markup = std::move(html).release();
    // 12 is the length of `<div style="` and 8 the length of `"></div>`.
    return markup.substr(12, markup.size() - 12 - 8);  // inside <div style="…"></div>
  };
  for (const Case& c : cases) EXPECT_EQ(written(c.number), c.written) << c.number;
  std::string largest = written(std::numeric_limits<double>::max());
  // The largest double has 309 digits before its decimal point.
  EXPECT_EQ(largest.size(), 309u) << "every digit, no exponent: " << largest;
  EXPECT_EQ(largest.rfind("17976931348623157", 0), 0u) << largest;
}

TEST(HtmlWriterTest, ElementsCloseByScopeVoidOnesInTheirStartTag) {
  HtmlWriter html;
  {
    auto label = html.open("label");
    label.attribute("class", "toggle");
    {
      auto input = html.open("input");
      // An integer attribute is written as its digits, and a flag gets an empty value. The void
      // input closes with "/>" inside its start tag rather than with a separate end tag.
      input.attribute("type", "checkbox").attribute("maxlength", 1000).flag("checked");
    }
    { auto empty = html.open("span"); }
    auto editor = html.open("textarea");
    html.text("\nfirst line");
  }
  // The child writer's markup is appended after every element of html has closed, so the hr lands
  // after the label.
  HtmlWriter child;
  { auto hr = child.open("hr"); }
  html.append(child);
  EXPECT_EQ(std::move(html).release(),
            "<label class=\"toggle\"><input type=\"checkbox\" maxlength=\"1000\" checked=\"\"/>"
            "<span></span><textarea>\n&#10;first line</textarea></label><hr/>")
      << "a textarea's own first line break is dropped by the page, so one is written for it";
}

#ifndef NDEBUG
TEST(HtmlWriterDeathTest, DebugBuildsStopOnUnbalancedOrMisplacedMarkup) {
  // The threadsafe style runs each death check in a fresh copy of the test program; the second
  // argument of each check is matched against the debug message.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        HtmlWriter html;
        auto open = html.open("div");
        std::string markup = std::move(html).release();
      },
      "every element is closed");
  // Moving outer into a block that ends first would close the div while the span opened after it
  // is still open.
  EXPECT_DEATH(
      {
        HtmlWriter html;
        auto outer = html.open("div");
        auto inner = html.open("span");
        auto moved = std::move(outer);
        { auto closesFirst = std::move(moved); }
      },
      "elements close in the order they opened");
  EXPECT_DEATH(
      {
        HtmlWriter html;
        auto element = html.open("div");
        html.text("content");
        element.attribute("title", "late");
      },
      "attributes come before");
  EXPECT_DEATH(
      {
        HtmlWriter html;
        auto element = html.open("div");
        element.attribute("style", "a").attribute("style", "b");
      },
      "an attribute is written once");
  EXPECT_DEATH(
      {
        HtmlWriter html;
        auto input = html.open("input");
        html.text("inside");
      },
      "a void element has no content");
  // Appending is refused while the child still has an open element.
  EXPECT_DEATH(
      {
        HtmlWriter child;
        auto open = child.open("div");
        HtmlWriter html;
        html.append(child);
      },
      "a child frame closes all its elements");
}
#endif

}  // namespace
}  // namespace platform::ui
