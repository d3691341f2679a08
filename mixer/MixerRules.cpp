/*
 * Builds the mixer's captions and gain texts by formatting into fixed buffers owned by the caller.
 * Pin names come from two tables indexed by the connector type of the pair's left pin, with
 * channel numbers counted from 1. A type outside a table or with a null entry yields "unknown".
 */
#include "mixer/MixerRules.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

template <typename... Args>
void Format(MixerText& text, const wchar_t* format, Args... args) {
  // A negative return means an error or a text longer than the buffer; the text is then left empty
  // instead of partly written.
  if (std::swprintf(text, kMixerTextChars, format, args...) < 0) text[0] = L'\0';
}

unsigned ChannelNumber(std::uint32_t pin) { return WavbusPinChannel(pin) + 1; }

// The connector names by type byte; null where the mixer has no name for
// the type. Pairs and single pins share them.
constexpr const wchar_t* kSourceNames[] = {L"Analog In", L"SPDIF In", L"Out", L"SPDIF", nullptr, L"Virtual In"};
constexpr const wchar_t* kDestinationNames[] = {L"Analog Out", L"SPDIF Out", nullptr, nullptr, nullptr, L"Virtual In"};

template <std::size_t N>
const wchar_t* ConnectorName(const wchar_t* const (&names)[N], std::uint32_t pin) {
  const std::uint32_t type = WavbusPinConnector(pin);
  return type < N ? names[type] : nullptr;
}

void PairName(const wchar_t* name, std::uint32_t leftPin, std::uint32_t rightPin, MixerText& text) {
  if (name == nullptr) {
    Format(text, L"unknown");
  } else {
    // For example, a source pair of type 0 on channels 0 and 1 reads "Analog In 1/2".
    Format(text, L"%ls %u/%u", name, ChannelNumber(leftPin), ChannelNumber(rightPin));
  }
}

void PinName(const wchar_t* name, std::uint32_t pin, MixerText& text) {
  if (name == nullptr) {
    Format(text, L"unknown");
  } else {
    Format(text, L"%ls %u", name, ChannelNumber(pin));
  }
}

}  // namespace

void StripGainText(const WAVBUS_VOLUME_ITEM& item, MixerText& text) {
  if ((item.flags & kWavbusVolumeFlagMuted) != 0) {
    Format(text, L"M");
  } else {
    // Integer division truncates toward zero: -1250 gives "-12" and -50 gives "0".
    Format(text, L"%i", item.volume / 100);
  }
}

void WeightGainText(int gain, MixerText& text) {
  // The sign is written on its own because gain / 100 is zero for small negatives: -5 gives
  // "-0.05". For -1234 the absolute quotient and remainder give 12 and 34, so the text is
  // "-12.34".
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
  PairName(ConnectorName(kSourceNames, leftPin), leftPin, rightPin, text);
}

void DestinationPairName(std::uint32_t leftPin, std::uint32_t rightPin, MixerText& text) {
  PairName(ConnectorName(kDestinationNames, leftPin), leftPin, rightPin, text);
}

void SourcePinName(std::uint32_t pin, MixerText& text) { PinName(ConnectorName(kSourceNames, pin), pin, text); }

void DestinationPinName(std::uint32_t pin, MixerText& text) {
  PinName(ConnectorName(kDestinationNames, pin), pin, text);
}
