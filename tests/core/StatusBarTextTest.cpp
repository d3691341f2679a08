/*
 * Checks NextStatusBarTexts, which builds the next pair of status-bar strings from the previous
 * pair, whether the client is open, the read status and the state and rate values. Known state
 * codes 0 to 6 each get their own text, unknown codes keep the previous state text, and the rate
 * is always written in kHz with three decimals. A closed client or a failed read replaces both
 * texts.
 */
#include "pages/StatusBarText.h"

#include <gtest/gtest.h>

namespace {

// Previous texts shared by the tests; its "Running" state text is what an unknown state code is
// expected to leave in place.
const StatusBarTexts kPrevious{L"Streaming state: Running", L"Current sampling rate: 48.000 kHz"};

}  // namespace

TEST(NextStatusBarTexts, StateAndRateAfterSuccessfulRead) {
  struct Case {
    std::uint32_t state;
    std::uint32_t rateHz;
    const wchar_t* stateText;
    const wchar_t* rateText;
  } const cases[] = {
      {0, 44100, L"Streaming state: Undefined", L"Current sampling rate: 44.100 kHz"},
      {1, 48000, L"Streaming state: Down", L"Current sampling rate: 48.000 kHz"},
      {2, 0, L"Streaming state: Ready", L"Current sampling rate: 0.000 kHz"},
      {3, 88200, L"Streaming state: Prepared", L"Current sampling rate: 88.200 kHz"},
      {4, 1, L"Streaming state: Running", L"Current sampling rate: 0.001 kHz"},
      {5, 999, L"Streaming state: Error", L"Current sampling rate: 0.999 kHz"},
      {6, 2822400, L"Streaming not supported on USB 1.1 port.", L"Current sampling rate: 2822.400 kHz"},
      // Unknown states keep the previous state text; the rate still updates.
      {7, 96000, L"Streaming state: Running", L"Current sampling rate: 96.000 kHz"},
      {9, 44100, L"Streaming state: Running", L"Current sampling rate: 44.100 kHz"},
      {0xFFFFFFFFu, 4294967295u, L"Streaming state: Running", L"Current sampling rate: 4294967.295 kHz"},
  };
  for (const Case& c : cases) {
    // Read status 0 means the read succeeded; the rate text is Hz split into thousands and a
    // three-digit remainder, so 4294967295 gives 4294967.295 and 1 gives 0.001.
    const StatusBarTexts next = NextStatusBarTexts(kPrevious, true, 0, {c.state, c.rateHz});
    EXPECT_EQ(next.streamingState, c.stateText) << c.state;
    EXPECT_EQ(next.samplingRate, c.rateText) << c.rateHz;
  }
}

TEST(NextStatusBarTexts, ClosedClientAndFailedRead) {
  const StreamingStatusValues values{4, 48000};
  // A closed client gives the driver-not-available text with an empty rate text, whatever the
  // values say.
  EXPECT_EQ(NextStatusBarTexts(kPrevious, false, 0, values), (StatusBarTexts{L"Driver not available.", L""}));
  // A closed client wins over whatever the read said.
  EXPECT_EQ(NextStatusBarTexts(kPrevious, false, 0xE0000013u, values), (StatusBarTexts{L"Driver not available.", L""}));
  // Any nonzero read status counts as a failed read, including a small one such as 5, and both
  // texts become unknown.
  for (const std::uint32_t status : {0xE0000001u, 0xE0000005u, 5u, 0xFFFFFFFFu}) {
    EXPECT_EQ(NextStatusBarTexts(kPrevious, true, status, values),
              (StatusBarTexts{L"Streaming state unknown", L"Current sampling rate: unknown"}))
        << std::hex << status;
  }
}

// Starting from empty texts, an unknown state leaves the state text empty because there is nothing
// earlier to keep.
TEST(NextStatusBarTexts, UnknownStateAfterStartKeepsEmptyText) {
  const StatusBarTexts next = NextStatusBarTexts(StatusBarTexts{}, true, 0, {7, 48000});
  EXPECT_EQ(next.streamingState, L"");
  EXPECT_EQ(next.samplingRate, L"Current sampling rate: 48.000 kHz");
}
