#pragma once
// The five error counters of the status info page: names, descriptions and
// how their values are shown.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct CounterInfo {
  std::uint32_t field;            // index of the u32 in the counter record
  std::wstring_view name;         // text of the "Counter" column
  std::wstring_view description;  // shown while the row is selected
};

inline constexpr std::uint32_t kCounterCount = 5;

// One row per counter, in list order.
std::span<const CounterInfo> CounterTable();

// The description box text for the selected row (kNoItem or any index
// outside the table: the hint to select a counter).
std::wstring_view CounterDescription(int selectedRow);

// Decimal, unsigned: 4294967295 stays 4294967295.
std::wstring CounterValueText(std::uint32_t value);

// Any count above zero means data was lost, so it is drawn in red.
bool IsCounterAlarming(std::uint32_t value);
