/*
 * Finds the first list item whose text begins with a prefix, ignoring ASCII case, walking the list
 * circularly from just after a start item.
 */
#include "pages/ItemPrefixMatch.h"

#include <cstddef>

namespace {

wchar_t FoldAscii(wchar_t c) {
  if (c >= L'A' && c <= L'Z') return static_cast<wchar_t>(c - L'A' + L'a');
  return c;
}

bool StartsWithIgnoringCase(std::wstring_view text, std::wstring_view prefix) {
  // A prefix longer than the text cannot match; this check also keeps text[i] inside the text.
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (FoldAscii(text[i]) != FoldAscii(prefix[i])) return false;
  }
  return true;
}

}  // namespace

int FindItemByPrefix(std::span<const std::wstring> items, std::wstring_view prefix, int startAfter) {
  const std::size_t count = items.size();
  std::size_t first = 0;
  if (startAfter >= 0 && static_cast<std::size_t>(startAfter) < count) {
    first = static_cast<std::size_t>(startAfter) + 1;
  }
  // With three items and startAfter 1, first is 2 and the indexes tried are 2, 0, 1; an empty list
  // skips the loop, so the modulo never divides by zero.
  for (std::size_t n = 0; n < count; ++n) {
    const std::size_t index = (first + n) % count;
    if (StartsWithIgnoringCase(items[index], prefix)) return static_cast<int>(index);
  }
  return kNoItem;
}
