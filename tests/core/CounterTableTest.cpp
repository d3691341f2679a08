/*
 * Tests the table of the five error counters, the description shown for a selected row, and the
 * text and alarm state of a counter value.
 */
#include "pages/CounterTable.h"
#include "pages/ItemPrefixMatch.h"

#include <gtest/gtest.h>

TEST(CounterTable, RowsShowTheirOwnFieldInRecordOrder) {
  const std::span<const CounterInfo> table = CounterTable();
  ASSERT_EQ(table.size(), kCounterCount);
  const wchar_t* const names[] = {L"Streaming Error Count", L"FIFO Error Count", L"ASIO Error Count",
                                  L"WDM Audio Error Count", L"WDM MIDI Error Count"};
  // Each row's field equals its row, so the rows read the record's counters in order.
  for (std::uint32_t row = 0; row < kCounterCount; ++row) {
    EXPECT_EQ(table[row].field, row);
    EXPECT_EQ(table[row].name, names[row]);
  }
}

TEST(CounterDescription, FollowsSelection) {
  EXPECT_EQ(CounterDescription(1),
            L"This counter is incremented if an interruption in the isochronous USB stream is "
            L"detected by the hardware. This could be caused by CRC errors on the USB. Try to use "
            L"another cable, or a shorter cable, or try to use a different USB port on your PC.");
  EXPECT_EQ(CounterDescription(4),
            L"This counter is incremented every time a WDM MIDI buffer is missing in the driver. "
            L"This happens if WDM MIDI based user mode applications do not provide buffers in "
            L"time, e.g. due to excessive thread latency. If this counter is incremented then "
            L"MIDI data was lost.");
  // Rows 0, 2 and 3 need only match the table; rows 1 and 4 were checked word for word above.
  for (const int row : {0, 2, 3}) {
    EXPECT_EQ(CounterDescription(row), CounterTable()[static_cast<std::size_t>(row)].description);
  }
  // kNoItem and any row outside 0 to 4, whether negative or past the end, fall back to the prompt.
  for (const int row : {kNoItem, 5, -2, 1000}) {
    EXPECT_EQ(CounterDescription(row), L"Select a counter to see its description.") << row;
  }
}

TEST(CounterValueText, UnsignedAndRedAboveZero) {
  struct Case {
    std::uint32_t value;
    const wchar_t* text;
    bool red;
  } const cases[] = {
      {0, L"0", false},
      {1, L"1", true},
      {2147483648u, L"2147483648", true},
      {4294967295u, L"4294967295", true},
  };
  // Values print unsigned, so 2147483648 stays positive, and any nonzero value is alarming.
  for (const Case& c : cases) {
    EXPECT_EQ(CounterValueText(c.value), c.text);
    EXPECT_EQ(IsCounterAlarming(c.value), c.red) << c.value;
  }
}
