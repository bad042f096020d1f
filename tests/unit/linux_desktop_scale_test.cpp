// How the Linux desktop's scale is read from GDK_SCALE, as GTK 3 reads it, and from Xft.dpi when
// GDK_SCALE sets none.
#include <gtest/gtest.h>  // before X11, whose None macro clashes with it

#include <optional>
#include <string>

#include "desktop_scale.h"

namespace {

TEST(DesktopScaleSetting, ReadsGdkScaleAsGtkDoes) {
  struct Case {
    const char* gdk_scale;
    std::optional<int> scale;  // nullopt: as if GDK_SCALE were not set
  };
  const Case cases[] = {
      {nullptr, std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"0", std::nullopt},
      {"-1", std::nullopt},
      {"abc", std::nullopt},
      {"2", 2},
      {"2 ", 2},
      {" 2", 2},
      {"+2", 2},
      {"2.5", 2},
      {"2abc", 2},
      {"16", 16},
      {"17", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gdk_scale != nullptr ? std::string("\"") + c.gdk_scale + "\"" : "not set");
    EXPECT_EQ(app::x11::gdk_scale(c.gdk_scale), c.scale);
    // Where GDK_SCALE sets nothing, Xft.dpi decides.
    EXPECT_EQ(app::x11::desktop_scale(c.gdk_scale, "192"), c.scale.value_or(2));
    EXPECT_EQ(app::x11::desktop_scale(c.gdk_scale, nullptr), c.scale.value_or(1));
  }
}

}  // namespace
