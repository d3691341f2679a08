#include "driver/WavbusStatus.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(StatusName, NamesKnownCodesAndNothingElse) {
  struct Case {
    WavbusStatus status;
    const char* name;
  } const cases[] = {
      {0, "WAVBUS_STATUS_SUCCESS"},
      {0xE0000001u, "WAVBUS_STATUS_FAILED"},
      {0xE0000018u, "WAVBUS_STATUS_NOT_IN_HIGH_SPEED_MODE"},
      {0xE000003Au, "WAVBUS_STATUS_INVALID_STATE"},
      {0xE0000100u, "WAVBUS_STATUS_PENDING"},
      {0xE000000Au, "???"},  // a gap in the numbering
      {0xE0000019u, "???"},
      {5, "???"},  // a Win32 error code
      {997, "???"},
      {0xFFFFFFFFu, "???"},
  };
  for (const Case& c : cases) {
    // On failure the code is printed in hex, matching how the table writes it.
    EXPECT_STREQ(StatusName(c.status), c.name) << std::hex << c.status;
  }
}
