#include "pages/SampleRateText.h"

#include "pages/ItemPrefixMatch.h"

bool IsDsdSampleRate(std::uint32_t rateHz) { return rateHz == kDsd64SampleRate || rateHz == kDsd128SampleRate; }

std::wstring SampleRateText(std::uint32_t rateHz) {
  const std::uint32_t hertz = rateHz % 1000;
  std::wstring text = std::to_wstring(rateHz / 1000);
  text += L'.';
  text += static_cast<wchar_t>(L'0' + hertz / 100);
  text += static_cast<wchar_t>(L'0' + hertz / 10 % 10);
  text += static_cast<wchar_t>(L'0' + hertz % 10);
  text += L" kHz";
  return text;
}

// The search starts after the first item and comes back to it last, as the
// combo box's own search does when started from item 0.
int CurrentSampleRateItem(std::span<const std::wstring> itemTexts, std::uint32_t currentRateHz) {
  return FindItemByPrefix(itemTexts, SampleRateText(currentRateHz), 0);
}
