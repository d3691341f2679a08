#pragma once
// What a screen reader is told of the mixer's controls: names built from
// the pin names the window shows, values in dB as the labels show them.
// Window-free, tested natively.
#include <cstddef>
#include <cstdint>

#include "driver/WavbusRecords.h"
#include "mixer/MixerRules.h"

// Room for every text below with its terminator.
inline constexpr std::size_t kAccessTextChars = 96;
using AccessText = wchar_t[kAccessTextChars];

enum class StripButton { kLink, kMute, kZeroDecibels };

// "Analog Out 1/2 left gain", "... right gain".
void FaderName(const wchar_t* pair, bool right, AccessText& text);
// "-3.00 dB", or "muted".
void FaderValue(const WAVBUS_VOLUME_ITEM& item, AccessText& text);
// "Link Analog Out 1/2", "Mute ...", "0 dB ...".
void StripButtonName(StripButton button, const wchar_t* pair, AccessText& text);
// "Out 1 to Analog Out 2": the crossing's source pin to its destination pin.
void CrossingName(const WAVBUS_WEIGHT_ITEM& item, AccessText& text);
// "-6.00 dB" when on, else "off".
void CrossingValue(const WAVBUS_WEIGHT_ITEM& item, AccessText& text);
// The weight pop-up's fader and check box: "<crossing> gain", "<crossing> on".
void CrossingPartName(const WAVBUS_WEIGHT_ITEM& item, const wchar_t* part, AccessText& text);
