#pragma once
// The mixer's value rules and texts, without a window: fader and meter
// conversions, the gain labels of strips, pop-up and cells, and the names
// of the rows and columns. Gains and levels are hundredths of a dB.
#include <cstddef>
#include <cstdint>

#include "driver/WavbusRecords.h"

// Faders run from +6.00 dB at the top (position 0) to -60.00 dB at the
// bottom; meters from -60.00 dB (empty) to 0 dB (full).
inline constexpr int kMinGain = -6000;
inline constexpr int kMaxGain = 600;
inline constexpr int kFaderRange = kMaxGain - kMinGain;
inline constexpr int kMeterRange = -kMinGain;

constexpr int GainToPosition(int gain) {
  if (gain < kMinGain) return kFaderRange;
  if (gain > kMaxGain) return 0;
  return kMaxGain - gain;
}

constexpr int PositionToGain(int position) {
  if (position < 0) return kMaxGain;
  if (position > kFaderRange) return kMinGain;
  return kMaxGain - position;
}

constexpr int LevelToMeter(int level) {
  if (level < kMinGain) return 0;
  if (level > 0) return kMeterRange;
  return level - kMinGain;
}

// How many pixels of a meter extent pixels long a meter position fills, as
// the bar draws it; the meter is only repainted when this changes.
constexpr int MeterPixels(int position, int extent) {
  if (extent <= 0 || position <= 0) return 0;
  if (position >= kMeterRange) return extent;
  return static_cast<int>(static_cast<long long>(position) * extent / kMeterRange);
}

// Two linked faders meet at the mean of their gains (toward zero).
constexpr int LinkedGain(int left, int right) { return (left + right) / 2; }

// A track bar's scroll code that moves the fader: line and page up and
// down, thumb position and track, top and bottom (Home and End). The end of
// a move (8) and anything else only follow one.
constexpr bool IsFaderMove(int code) { return code >= 0 && code <= 7; }

// A crosspoint switched on starts at 0 dB; one switched off keeps its gain.
constexpr void SetCrosspointActive(WAVBUS_WEIGHT_ITEM& item, bool active) {
  if (active) {
    item.flags = static_cast<std::uint16_t>(item.flags | kWavbusWeightFlagActive);
    item.weight = 0;
  } else {
    item.flags = static_cast<std::uint16_t>(item.flags & ~kWavbusWeightFlagActive);
  }
}

// Room for every text below with its terminator.
inline constexpr std::size_t kMixerTextChars = 32;
using MixerText = wchar_t[kMixerTextChars];

// Output strip: "M" when muted, else the whole dB toward zero.
void StripGainText(const WAVBUS_VOLUME_ITEM& item, MixerText& text);
// Weight pop-up: dB with two decimals ("-12.34", "-0.05", "6.00").
void WeightGainText(int gain, MixerText& text);
// Connection cell: the whole dB toward zero when active, else "x".
void CellText(const WAVBUS_WEIGHT_ITEM& item, MixerText& text);

// Row and column captions of a stereo pair, by its left pin's type; the
// numbers are the two pins' channels from 1.
void SourcePairName(std::uint32_t leftPin, std::uint32_t rightPin, MixerText& text);
void DestinationPairName(std::uint32_t leftPin, std::uint32_t rightPin, MixerText& text);
// One pin by the same names ("Analog Out 1", "Out 3"), "unknown" for a type
// without one.
void SourcePinName(std::uint32_t pin, MixerText& text);
void DestinationPinName(std::uint32_t pin, MixerText& text);

// A destination pin that feeds a virtual input rather than a hardware output.
constexpr bool IsVirtualInputPin(std::uint32_t pin) { return WavbusPinConnector(pin) == 5; }
