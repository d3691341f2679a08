/*
 * Builds the texts a screen reader hears into fixed AccessText buffers. Each text goes through one
 * swprintf, and a text that does not fit comes out empty.
 */
#include "mixer/MixerAccessNames.h"

#include <cwchar>

namespace {

template <typename... Args>
void Format(AccessText& text, const wchar_t* format, Args... args) {
  if (std::swprintf(text, kAccessTextChars, format, args...) < 0) text[0] = L'\0';
}

// Uses the label's own gain text, so what is heard matches what is shown.
void GainText(int gain, AccessText& text) {
  MixerText number;
  WeightGainText(gain, number);
  Format(text, L"%ls dB", number);
}

}  // namespace

void FaderName(const wchar_t* pair, bool right, AccessText& text) {
  // A null pair name reads as empty, leaving " left gain".
  Format(text, L"%ls %ls gain", pair != nullptr ? pair : L"", right ? L"right" : L"left");
}

void FaderValue(const WAVBUS_VOLUME_ITEM& item, AccessText& text) {
  if ((item.flags & kWavbusVolumeFlagMuted) != 0) {
    Format(text, L"muted");
  } else {
    GainText(item.volume, text);
  }
}

void StripButtonName(StripButton button, const wchar_t* pair, AccessText& text) {
  // Any button other than Link or Mute reads "0 dB".
  const wchar_t* action = button == StripButton::kLink ? L"Link" : button == StripButton::kMute ? L"Mute" : L"0 dB";
  Format(text, L"%ls %ls", action, pair != nullptr ? pair : L"");
}

void CrossingName(const WAVBUS_WEIGHT_ITEM& item, AccessText& text) {
  MixerText source;
  MixerText destination;
  SourcePinName(item.inputPin, source);
  DestinationPinName(item.outputPin, destination);
  Format(text, L"%ls to %ls", source, destination);
}

void CrossingValue(const WAVBUS_WEIGHT_ITEM& item, AccessText& text) {
  if ((item.flags & kWavbusWeightFlagActive) != 0) {
    GainText(item.weight, text);
  } else {
    Format(text, L"off");
  }
}

// For example, the crossing's name followed by the part, such as "gain" or "on".
void CrossingPartName(const WAVBUS_WEIGHT_ITEM& item, const wchar_t* part, AccessText& text) {
  AccessText crossing;
  CrossingName(item, crossing);
  Format(text, L"%ls %ls", crossing, part);
}
