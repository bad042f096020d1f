// Click and double-click detection by event times, and text split into character codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "click_detector.h"
#include "text_units.h"

namespace {

using input::Gesture;

// Releases carry no position. Presses default to one spot, so only the cases about distance set
// it.
struct ButtonEvent {
  bool press;
  std::uint32_t time_ms;
  int x = 100;
  int y = 100;
};

// One detector sees every event in order, and only real gestures are kept, so a double-click shows
// as its click followed by kDoubleClick.
std::vector<Gesture> gestures(const std::vector<ButtonEvent>& events) {
  input::ClickDetector detector;
  std::vector<Gesture> out;
  for (const ButtonEvent& e : events) {
    const Gesture g = e.press ? detector.press(e.time_ms, e.x, e.y) : detector.release();
    if (g != Gesture::kNone) out.push_back(g);
  }
  return out;
}

TEST(ClickDetector, ClicksAndDoubleClicksByTime) {
  constexpr auto kClick = Gesture::kClick;
  constexpr auto kDouble = Gesture::kDoubleClick;
  struct Case {
    const char* name;
    std::vector<ButtonEvent> events;
    std::vector<Gesture> expected;
  };
  // The limit runs from press to press: 500 ms counts and 501 does not, with the releases at the
  // same time in both cases. The wrap case is 0x40 minus 0xFFFFFF00 in unsigned 32-bit arithmetic,
  // which is 320 ms. A third quick press starts a new pair.
  const std::vector<Case> cases = {
      {"one click", {{true, 1000}, {false, 1080}}, {kClick}},
      {"double-click: the click comes first",
       {{true, 1000}, {false, 1050}, {true, 1200}, {false, 1260}},
       {kClick, kDouble}},
      {"at the limit", {{true, 1000}, {false, 1050}, {true, 1500}, {false, 1560}}, {kClick, kDouble}},
      {"just too slow", {{true, 1000}, {false, 1050}, {true, 1501}, {false, 1560}}, {kClick, kClick}},
      {"far apart", {{true, 1000}, {false, 1050}, {true, 9000}, {false, 9050}}, {kClick, kClick}},
      {"a third quick press starts afresh",
       {{true, 1000}, {false, 1010}, {true, 1020}, {false, 1030}, {true, 1040}, {false, 1050}},
       {kClick, kDouble, kClick}},
      {"moved too far",
       {{true, 1000, 100, 100}, {false, 1010}, {true, 1100, 130, 100}, {false, 1110}},
       {kClick, kClick}},
      {"across the millisecond wrap",
       {{true, 0xFFFFFF00U}, {false, 0xFFFFFF10U}, {true, 0x40U}, {false, 0x50U}},
       {kClick, kDouble}},
      {"release without a press", {{false, 1000}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(gestures(c.events), c.expected);
  }
}

// Going through uint16_t makes surrogates and 0xFFFD compare as the positive values the cases
// list.
std::vector<int> codes(const std::string& utf8) {
  std::vector<int> out;
  input::for_each_character_code(utf8,
                                 [&](std::int16_t code) { out.push_back(static_cast<std::uint16_t>(code)); });
  return out;
}

TEST(TextUnits, Utf8ToCharacterCodes) {
  struct Case {
    std::string utf8;
    std::vector<int> codes;
  };
  // A character beyond U+FFFF becomes two codes. A bad or cut-short sequence becomes one 0xFFFD
  // without swallowing the next byte.
  const std::vector<Case> cases = {
      {"+", {43}},
      {"-/*", {45, 47, 42}},
      {"\xC3\xA9", {0xE9}},                    // e acute
      {"\xE2\x82\xAC", {0x20AC}},              // euro sign
      {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},  // beyond U+FFFF: a surrogate pair
      {"\xFF+", {0xFFFD, 43}},                 // a stray byte does not swallow the next character
      {"\xE2\x82", {0xFFFD}},                  // cut short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(codes(c.utf8), c.codes);
  }
}

}  // namespace
