#pragma once
// The item search of a combo box: the first item whose text begins with a
// given text, ignoring case.
#include <span>
#include <string>
#include <string_view>

inline constexpr int kNoItem = -1;

// Searches from the item after startAfter to the end, then wraps round from
// the top up to startAfter itself; startAfter = kNoItem (or any index outside
// the list) searches from the top. Case is folded for ASCII letters only.
// Returns the item's index or kNoItem.
int FindItemByPrefix(std::span<const std::wstring> items, std::wstring_view prefix, int startAfter);
