#include "mixer/MixerRules.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

template <typename... Args>
void Format(MixerText& text, const wchar_t* format, Args... args) {
  if (std::swprintf(text, kMixerTextChars, format, args...) < 0) text[0] = L'\0';
}

unsigned ChannelNumber(std::uint32_t pin) { return WavbusPinChannel(pin) + 1; }

void PairName(const wchar_t* format, std::uint32_t leftPin, std::uint32_t rightPin, MixerText& text) {
  if (format == nullptr) {
    Format(text, L"unknown");
  } else {
    Format(text, format, ChannelNumber(leftPin), ChannelNumber(rightPin));
  }
}

}  // namespace

void StripGainText(const WAVBUS_VOLUME_ITEM& item, MixerText& text) {
  if ((item.flags & kWavbusVolumeFlagMuted) != 0) {
    Format(text, L"M");
  } else {
    Format(text, L"%i", item.volume / 100);
  }
}

void WeightGainText(int gain, MixerText& text) {
  Format(text, L"%ls%i.%02i", gain < 0 ? L"-" : L"", std::abs(gain / 100), std::abs(gain % 100));
}

void CellText(const WAVBUS_WEIGHT_ITEM& item, MixerText& text) {
  if ((item.flags & kWavbusWeightFlagActive) != 0) {
    Format(text, L"%i", item.weight / 100);
  } else {
    Format(text, L"x");
  }
}

void SourcePairName(std::uint32_t leftPin, std::uint32_t rightPin, MixerText& text) {
  static constexpr const wchar_t* kFormats[] = {L"Analog In %u/%u", L"SPDIF In %u/%u", L"Out %u/%u",
                                                L"SPDIF %u/%u",     nullptr,           L"Virtual In %u/%u"};
  const std::uint32_t type = WavbusPinConnector(leftPin);
  PairName(type < std::size(kFormats) ? kFormats[type] : nullptr, leftPin, rightPin, text);
}

void DestinationPairName(std::uint32_t leftPin, std::uint32_t rightPin, MixerText& text) {
  static constexpr const wchar_t* kFormats[] = {L"Analog Out %u/%u", L"SPDIF Out %u/%u", nullptr, nullptr, nullptr,
                                                L"Virtual In %u/%u"};
  const std::uint32_t type = WavbusPinConnector(leftPin);
  PairName(type < std::size(kFormats) ? kFormats[type] : nullptr, leftPin, rightPin, text);
}
