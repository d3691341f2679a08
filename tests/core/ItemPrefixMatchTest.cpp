#include "pages/ItemPrefixMatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(FindItemByPrefix, SearchesAfterStartAndWrapsRound) {
  const std::vector<std::wstring> items = {L"Minimum", L"ExtraSmall", L"Small", L"small tail", L"Large"};
  struct Case {
    const wchar_t* prefix;
    int startAfter;
    int expected;
  } const cases[] = {
      {L"Minimum", kNoItem, 0},
      {L"minimum", kNoItem, 0},  // case is ignored
      {L"MIN", kNoItem, 0},
      {L"Small", kNoItem, 2},  // "ExtraSmall" does not begin with it
      {L"Small", 2, 3},        // the next match after the start
      {L"Small", 3, 2},        // wraps round to the top
      {L"Minimum", 0, 0},      // the start item itself comes last
      {L"Large", 4, 4},
      {L"Minimum", 99, 0},  // a start outside the list searches from the top
      {L"Minimum", -7, 0},
      {L"unknown", kNoItem, kNoItem},
      {L"Smallest", kNoItem, kNoItem},  // a prefix longer than every item
      {L"", kNoItem, 0},                // an empty prefix matches the first item searched
      {L"", 1, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindItemByPrefix(items, c.prefix, c.startAfter), c.expected)
        << testing::PrintToString(std::wstring(c.prefix)) << " after " << c.startAfter;
  }
  EXPECT_EQ(FindItemByPrefix({}, L"Minimum", kNoItem), kNoItem);
  EXPECT_EQ(FindItemByPrefix({}, L"", 0), kNoItem);
}
