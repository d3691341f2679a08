#include "shell/AboutText.h"

#include <gtest/gtest.h>

TEST(AboutText, PanelVersionDriverVersionAndCopyright) {
  const DriverInfoValues release{2, 4, 3, 12, 5, 0};
  const DriverInfoValues debug{2, 0, 2, 1, 7, 0x3};
  struct Case {
    bool open;
    std::uint32_t readStatus;
    DriverInfoValues driver;
    const wchar_t* text;
  } const cases[] = {
      {true, 0, release, L"Version 1.0.0.0\nDriver 3.12.5 (release)\nDriver interface 2.4\n(c)"},
      {true, 0, debug, L"Version 1.0.0.0\nDriver 2.1.7 (debug)\nDriver interface 2.0\n(c)"},
      {false, 0, release, L"Version 1.0.0.0\nNo driver\n(c)"},
      {true, 0xE0000005u, release, L"Version 1.0.0.0\nDriver version unknown\n(c)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AboutText(L"1.0.0.0", c.open, c.readStatus, c.driver, L"(c)"), c.text);
  }
}
