#pragma once
// The item arrays a mixer window hands to the driver, with fixed room: the
// strips and cells point into them for the window's whole built life, so
// they never move or grow, and polling allocates nothing.
#include <array>
#include <cstdint>

#include "driver/WavbusRecords.h"
#include "driver/WavbusStatus.h"

class WavbusDevice;

inline constexpr std::uint32_t kMixerDestinationRoom = 26;
inline constexpr std::uint32_t kMixerSourceRoom = 18;
inline constexpr std::uint32_t kMixerWeightRoom = kMixerDestinationRoom * kMixerSourceRoom;

template <typename Item, std::uint32_t Room>
struct MixerItemArray {
  std::array<Item, Room> items{};
  std::uint32_t count = 0;

  // The new item's place, or null when the room is used up.
  Item* Append(const Item& item) {
    if (count >= Room) return nullptr;
    items[count] = item;
    return &items[count++];
  }
  Item* Data() { return items.data(); }
  bool Empty() const { return count == 0; }
  void Clear() {
    items = {};
    count = 0;
  }
};

struct MixerItems {
  MixerItemArray<std::uint32_t, kMixerDestinationRoom> destinationPins;
  MixerItemArray<std::uint32_t, kMixerSourceRoom> sourcePins;
  MixerItemArray<WAVBUS_LEVEL_ITEM, kMixerDestinationRoom> destinationLevels;
  MixerItemArray<WAVBUS_LEVEL_ITEM, kMixerSourceRoom> sourceLevels;
  MixerItemArray<WAVBUS_VOLUME_ITEM, kMixerDestinationRoom> volumes;
  MixerItemArray<WAVBUS_WEIGHT_ITEM, kMixerWeightRoom> weights;

  void Clear();

  // Pairs of the pin lists; an odd last pin has none.
  std::uint32_t SourcePairs() const { return sourcePins.count / 2; }
  std::uint32_t DestinationPairs() const { return destinationPins.count / 2; }
};

// Reads the destination pins (kind 0) and the source pins (kind 1 for the
// hardware-inputs mixer, else kind 2) into fresh lists; a failed read
// counts as no pins. The status of the first read that failed, or success.
WavbusStatus ReadMixerPins(WavbusDevice& device, bool hardwareInputs, MixerItems& items);

// Makes the items of the pins' pairs, as the strips and cells use them:
// two source level items per source pair; two destination level items and
// two volume items per destination pair (the pair without a column too, so
// its items go with every request); four weight items per crossing of a
// shown destination pair and a source pair, crossings in column order and
// rows within, each as left-left, right-left, left-right, right-right
// (destination, source).
void CreateMixerItems(MixerItems& items);

// The first of the four weight items of a crossing, by the destination
// pair's column.
inline std::uint32_t CrossingWeightIndex(const MixerItems& items, int column, std::uint32_t sourcePair) {
  return (static_cast<std::uint32_t>(column) * items.SourcePairs() + sourcePair) * 4;
}

// How one side's level read of a poll went: not asked (no items), read, or
// failed.
enum class LevelRead { kNotAsked, kRead, kFailed };

struct LevelPollResult {
  LevelRead destinations = LevelRead::kNotAsked;
  LevelRead sources = LevelRead::kNotAsked;
};

// One tick of the level poll: the destination levels, then the source
// levels, each side in one batch request.
LevelPollResult PollLevels(WavbusDevice& device, MixerItems& items);

// What a meter shows, so that a control is only told of a change.
class MeterPosition {
 public:
  // True when value differs from what is shown; it is then the shown one.
  bool Change(int value) {
    if (value == shown_) return false;
    shown_ = value;
    return true;
  }
  void Forget() { shown_ = kUnknown; }

 private:
  static constexpr int kUnknown = -1;
  int shown_ = kUnknown;
};
