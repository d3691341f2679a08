/*
 * Builds the mixer's item lists from the device's pins in three steps, called in this order.
 * ReadMixerPins reads the pins, CreateMixerItems derives the level, volume and weight items from
 * them, and PollLevels fills in the levels. Pins go in stereo pairs: pair k is pins 2k and 2k+1.
 */
#include "mixer/MixerItems.h"

#include "driver/WavbusDevice.h"
#include "mixer/MixerLayout.h"

void MixerItems::Clear() {
  destinationPins.Clear();
  sourcePins.Clear();
  destinationLevels.Clear();
  sourceLevels.Clear();
  volumes.Clear();
  weights.Clear();
}

WavbusStatus ReadMixerPins(WavbusDevice& device, bool hardwareInputs, MixerItems& items) {
  // Clearing first keeps the derived lists from outliving the pins they were built from.
  items.Clear();
  const WavbusStatus destinations = device.GetMixerPins(kWavbusPinKindHardwareOutputs, items.destinationPins.Data(),
                                                        kMixerDestinationRoom, &items.destinationPins.count);
  const WavbusStatus sources =
      device.GetMixerPins(hardwareInputs ? kWavbusPinKindHardwareInputs : kWavbusPinKindSoftwareOutputs,
                          items.sourcePins.Data(), kMixerSourceRoom, &items.sourcePins.count);
  // The driver layer cuts a count to the room; this holds whatever it does.
  if (items.destinationPins.count > kMixerDestinationRoom) items.destinationPins.count = kMixerDestinationRoom;
  if (items.sourcePins.count > kMixerSourceRoom) items.sourcePins.count = kMixerSourceRoom;
  // Both sides are always read, and when both fail the destinations' status is the one returned.
  return destinations != WAVBUS_STATUS_SUCCESS ? destinations : sources;
}

void CreateMixerItems(MixerItems& items) {
  // The pins are left as they are; only the lists built from them start again.
  items.destinationLevels.Clear();
  items.sourceLevels.Clear();
  items.volumes.Clear();
  items.weights.Clear();
  const auto& source = items.sourcePins.items;
  const auto& destination = items.destinationPins.items;
  // Source levels cover every source pair, whichever destinations are shown.
  for (std::uint32_t k = 0; k < items.SourcePairs(); ++k) {
    items.sourceLevels.Append(WAVBUS_LEVEL_ITEM{source[2 * k], 0, 0});
    items.sourceLevels.Append(WAVBUS_LEVEL_ITEM{source[2 * k + 1], 0, 0});
  }
  for (std::uint32_t i = 0; i < items.DestinationPairs(); ++i) {
    // Weights exist only for shown destination pairs. Each shown pair and each source pair give
    // four items, in the order left to left, left in to right out, right in to left out, right to
    // right. For example, two shown pairs and three source pairs give 24 items.
    if (!MixerLayout::IsShown(static_cast<int>(i))) continue;
    for (std::uint32_t k = 0; k < items.SourcePairs(); ++k) {
      const std::uint32_t outLeft = destination[2 * i];
      const std::uint32_t outRight = destination[2 * i + 1];
      const std::uint32_t inLeft = source[2 * k];
      const std::uint32_t inRight = source[2 * k + 1];
      items.weights.Append(WAVBUS_WEIGHT_ITEM{outLeft, inLeft, 0, 0});
      items.weights.Append(WAVBUS_WEIGHT_ITEM{outRight, inLeft, 0, 0});
      items.weights.Append(WAVBUS_WEIGHT_ITEM{outLeft, inRight, 0, 0});
      items.weights.Append(WAVBUS_WEIGHT_ITEM{outRight, inRight, 0, 0});
    }
  }
  // Destination levels and volumes cover every pair, shown or not, two of each per pair.
  for (std::uint32_t i = 0; i < items.DestinationPairs(); ++i) {
    items.destinationLevels.Append(WAVBUS_LEVEL_ITEM{destination[2 * i], 0, 0});
    items.destinationLevels.Append(WAVBUS_LEVEL_ITEM{destination[2 * i + 1], 0, 0});
    items.volumes.Append(WAVBUS_VOLUME_ITEM{destination[2 * i], 0, 0, 0});
    items.volumes.Append(WAVBUS_VOLUME_ITEM{destination[2 * i + 1], 0, 0, 0});
  }
}

namespace {

template <typename Read>
LevelRead ReadSide(bool any, Read&& read) {
  // An empty list is never sent to the driver; it reads as not asked.
  if (!any) return LevelRead::kNotAsked;
  return read() == WAVBUS_STATUS_SUCCESS ? LevelRead::kRead : LevelRead::kFailed;
}

}  // namespace

// Each side gets its own result, so a failure on one does not hide a good read on the other.
LevelPollResult PollLevels(WavbusDevice& device, MixerItems& items) {
  LevelPollResult result;
  result.destinations = ReadSide(!items.destinationLevels.Empty(), [&] {
    return device.GetOutputLevels(items.destinationLevels.Data(), items.destinationLevels.count);
  });
  result.sources = ReadSide(!items.sourceLevels.Empty(),
                            [&] { return device.GetInputLevels(items.sourceLevels.Data(), items.sourceLevels.count); });
  return result;
}
