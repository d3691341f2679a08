/*
 * Checks the About text against its exact expected lines for each mix of an open interface, a
 * failed read and a remembered driver record.
 */
#include "shell/AboutText.h"

#include <gtest/gtest.h>

TEST(AboutText, PanelVersionDriverVersionAndCopyright) {
  // The first two values show as the interface version and the next three as the driver version; a
  // last value of 0 reads release and 0x3 reads debug.
  const DriverInfoValues release{2, 4, 3, 12, 5, 0};
  const DriverInfoValues debug{2, 0, 2, 1, 7, 0x3};
  struct Case {
    bool open;
    std::uint32_t readStatus;
    DriverInfoValues driver;
    const DriverInfoValues* lastRead;
    const wchar_t* text;
  } const cases[] = {
      {true, 0, release, &debug, L"Version 1.0.0.0\nDriver 3.12.5 (release)\nDriver interface 2.4\n(c)"},
      {true, 0, debug, nullptr, L"Version 1.0.0.0\nDriver 2.1.7 (debug)\nDriver interface 2.0\n(c)"},
      // Closed: the driver's interface went with the last device.
      {false, 0, release, nullptr, L"Version 1.0.0.0\nNo device connected\n(c)"},
      {false, 0, debug, &release,
       L"Version 1.0.0.0\nNo device connected\nDriver 3.12.5 (release), read while a device was connected\n(c)"},
      {true, 0xE0000005u, release, &release, L"Version 1.0.0.0\nDriver version unknown\n(c)"},
  };
  // While open, lastRead is ignored; while closed, it adds its line only when given.
  for (const Case& c : cases) {
    EXPECT_EQ(AboutText(L"1.0.0.0", c.open, c.readStatus, c.driver, c.lastRead, L"(c)"), c.text);
  }
}
