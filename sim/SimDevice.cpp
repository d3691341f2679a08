/*
 * Simulates one audio device: pins of three kinds, a weight matrix from every source to every
 * hardware output, per-output volumes, moving meter levels, channel ids and names, and an echo
 * effect's per-channel settings. SimLevelAt builds a pin's level from the clock and the pin's id.
 * An output's level is the power sum of its active crosspoints, looked up in a shared ratio table,
 * with each source computed at most once per poll through SourcePowers. The batch getters and
 * setters read and write packed item arrays. The batch methods shown check every item before they
 * write any output or change anything, so a bad item returns an error with the device unchanged.
 * Sources share one index space, hardware inputs from 0 and software outputs from kSimMaxPins,
 * which matches the columns of each weight row.
 */
#include "sim/SimDevice.h"

#include <cmath>
#include <cstring>

#include "driver/WavbusText.h"

namespace {

// A channel id's word1 is this tag in its top 20 bits, the direction in bits 8 to 11 and the index
// in the low 8 bits.
constexpr std::uint32_t kChannelTag = 0xC5A00000u;
constexpr std::uint32_t kChannelTagMask = 0xFFFFF000u;
constexpr std::uint32_t kChannelInput = 1;
constexpr std::uint32_t kChannelOutput = 2;
constexpr std::int16_t kNewPinSignal = -1800;  // a pin that appears later carries a moderate signal
constexpr double kBurstMs = 60.0;
constexpr double kTwoPi = 6.283185307179586;

template <typename Item>
Item ReadItem(const std::uint8_t* items, std::uint32_t index) {
  // memcpy lets the packed buffer have any alignment. The offset is computed in size_t so a large
  // index does not wrap in 32 bits.
  Item item;
  std::memcpy(&item, items + static_cast<std::size_t>(index) * sizeof(Item), sizeof(Item));
  return item;
}

template <typename Item>
void WriteItem(std::uint8_t* items, std::uint32_t index, const Item& item) {
  std::memcpy(items + static_cast<std::size_t>(index) * sizeof(Item), &item, sizeof(Item));
}

bool GainInRange(std::int16_t gain) { return gain >= kSimMinGain && gain <= kSimMaxGain; }

std::int16_t ClampLevel(long level) {
  // 0 is full scale, so anything above it is cut to 0 (150 becomes 0), and anything below
  // kSimSilence becomes kSimSilence.
  if (level > 0) return 0;
  if (level < kSimSilence) return kSimSilence;
  return static_cast<std::int16_t>(level);
}

// Power ratios of every gain a fader, a weight or an audible level can have,
// in hundredths of a dB: a poll mixes up to 64 crosspoints for each of 26
// destinations, and a look-up costs far less than a pow.
class PowerTable {
 public:
  PowerTable() {
    for (std::size_t i = 0; i < ratios_.size(); ++i) {
      // A power ratio of 10^(dB/10), with hundredths of a dB, is 10^(g/1000). For example, -300
      // (-3 dB) gives about 0.501 and -1000 gives 0.1.
      ratios_[i] = std::pow(10.0, static_cast<double>(static_cast<int>(i) + kSimMinGain) / 1000.0);
    }
  }

  const double* Ratios() const { return ratios_.data(); }
  // The entry of a gain; one outside the range takes the nearest end.
  static int Index(int hundredths) {
    if (hundredths < kSimMinGain) return 0;
    if (hundredths > kSimMaxGain) return kSimMaxGain - kSimMinGain;
    return hundredths - kSimMinGain;
  }

 private:
  std::array<double, kSimMaxGain - kSimMinGain + 1> ratios_{};
};

const PowerTable& Powers() {
  // A function-local static, built on first use and shared by every later call.
  static const PowerTable kTable;
  return kTable;
}

// The power of each source of a device at one moment, each worked out the
// first time a mix needs it, so a poll computes no source twice and none
// that nothing routes. Plain arrays: the loop runs for every crosspoint.
class SourcePowers {
 public:
  // Every entry starts as kUnknown, which no real power can equal because real powers are never
  // negative.
  SourcePowers(const SimDevice& device, std::uint64_t ms) : device_(device), ms_(ms) { power_.fill(kUnknown); }

  double* Known() { return power_.data(); }
  double Compute(std::size_t source) {
    std::int16_t level = SimLevelAt(*device_.Source(static_cast<int>(source)), ms_);
    // A level at or below kSimMinGain counts as no power at all rather than as the table's
    // smallest ratio.
    power_[source] = level <= kSimMinGain ? 0.0 : Powers().Ratios()[PowerTable::Index(level)];
    return power_[source];
  }

  static constexpr double kUnknown = -1.0;

 private:
  const SimDevice& device_;
  std::uint64_t ms_;
  std::array<double, kSimMaxSources> power_{};
};

// A destination's level: the power sum of its active crosspoints, each
// source with its weight, then the destination's volume.
std::int16_t MixLevel(const SimDevice& device, std::size_t destination, SourcePowers& sources) {
  const SimPin& pin = device.pins[kWavbusPinKindHardwareOutputs].pins[destination];
  // A muted output returns silence before any source is computed, whatever its routing.
  if ((pin.volumeFlags & kWavbusVolumeFlagMuted) != 0) return kSimSilence;
  const double* ratios = Powers().Ratios();
  const SimWeight* row = device.weights[destination].data();
  double* known = sources.Known();
  double power = 0.0;
  for (std::uint32_t kind : {kWavbusPinKindHardwareInputs, kWavbusPinKindSoftwareOutputs}) {
    // Software outputs start at kSimMaxPins in a row, the same offset FindSource uses, so s
    // indexes both the row and the cache.
    std::size_t first = kind == kWavbusPinKindHardwareInputs ? 0 : kSimMaxPins;
    std::size_t end = first + device.pins[kind].count;
    for (std::size_t s = first; s < end; ++s) {
      if ((row[s].flags & kWavbusWeightFlagActive) == 0) continue;
      // Only active crosspoints reach this point, so a source that feeds nothing is never
      // computed.
      double source = known[s] != SourcePowers::kUnknown ? known[s] : sources.Compute(s);
      power += source * ratios[PowerTable::Index(row[s].weight)];
    }
  }
  // No active crosspoint, or only silent sources, leaves 0, which has no logarithm.
  if (power <= 0.0) return kSimSilence;
  // Converts back to hundredths of a dB and adds the fader. For example, two active sources at
  // -600 with weight 0 give log10(2 × 10^-0.6) ≈ -0.299, that is -299; with a volume of -300 the
  // result is -599.
  return ClampLevel(std::lround(1000.0 * std::log10(power)) + pin.volume);
}

// A caption of the form "<prefix> <number>".
void NumberedName(std::u16string_view prefix, std::uint32_t number, char16_t (&name)[kWavbusChannelNameChars]) {
  char16_t text[kWavbusChannelNameChars] = {};
  std::size_t length = 0;
  for (char16_t c : prefix) {
    // length + 1 < N always leaves the last slot free, so a long prefix is cut short rather than
    // overflowing.
    if (length + 1 < kWavbusChannelNameChars) text[length++] = c;
  }
  char16_t digits[10];
  std::size_t count = 0;
  // The digits are collected least significant first and copied back in reverse. The do loop makes
  // 0 give "0", and ten slots hold any 32-bit number.
  do {
    digits[count++] = static_cast<char16_t>(u'0' + number % 10);
    number /= 10;
  } while (number != 0 && count < 10);
  if (length + 1 < kWavbusChannelNameChars) text[length++] = u' ';
  while (count != 0 && length + 1 < kWavbusChannelNameChars) text[length++] = digits[--count];
  SetWavbusFieldText(name, std::u16string_view(text, length));
}

}  // namespace

WAVBUS_CHANNEL_ID SimChannelId(std::uint32_t deviceIdLow, bool input, std::uint32_t index) {
  // For example, SimChannelId(7, true, 3) gives {7, 0xC5A00103}. An index above 255 keeps only its
  // low 8 bits, so 259 also becomes 3.
  return {deviceIdLow, kChannelTag | ((input ? kChannelInput : kChannelOutput) << 8) | (index & 0xFFu)};
}

bool SimSplitChannelId(const WAVBUS_CHANNEL_ID& channel, std::uint32_t* deviceIdLow, bool* input,
                       std::uint32_t* index) {
  // On any mismatch the function returns false before writing to the output pointers.
  if ((channel.word1 & kChannelTagMask) != kChannelTag) return false;
  std::uint32_t direction = (channel.word1 >> 8) & 0xFu;
  if (direction != kChannelInput && direction != kChannelOutput) return false;
  *deviceIdLow = channel.word0;
  *input = direction == kChannelInput;
  *index = channel.word1 & 0xFFu;
  return true;
}

// The phase and the periods come from the pin id, so that neighbouring meters
// move differently; the clock is the only other input.
std::int16_t SimLevelAt(const SimPin& pin, std::uint64_t ms) {
  // A pin at or below kSimMinGain stays at its fixed level, with no motion and no bursts.
  if (pin.signal <= kSimMinGain) return pin.signal;
  // The multiplication wraps in 32 bits; phase uses the top 16 bits, giving a value from 0 up to
  // but not including 1.
  std::uint32_t hash = pin.id * 2654435761u;
  double phase = static_cast<double>(hash >> 16) / 65536.0;
  // The envelope period is 1800 to 4200 ms in steps of 400, and the flicker period is 170 to 290
  // ms in steps of 30, both chosen by the hash.
  double envelopePeriod = 1800.0 + static_cast<double>(hash % 7) * 400.0;
  double flickerPeriod = 170.0 + static_cast<double>((hash >> 8) % 5) * 30.0;
  // The time wraps every hour, which keeps the sine arguments small.
  double t = static_cast<double>(ms % 3600000u);
  // Now and then a transient reaches full scale, as music does, so the
  // meters' clip lights have something to show: 60 ms every 3 to 6 s.
  double burstPeriod = 3000.0 + static_cast<double>(hash % 11) * 300.0;
  if (std::fmod(t + phase * burstPeriod, burstPeriod) < kBurstMs) return 0;
  double envelope = 900.0 * std::sin(kTwoPi * (t / envelopePeriod + phase));
  double flicker = 250.0 * std::sin(kTwoPi * (t / flickerPeriod + 3.0 * phase));
  // The result stays within 1150 of signal before clamping. For example, at -1500 it ranges from
  // -2650 to -350.
  return ClampLevel(std::lround(pin.signal + envelope + flicker));
}

void SimDevice::Init(const SimDeviceDescription& description, WAVBUS_DEVICE_ID id) {
  *this = SimDevice{};
  info.deviceIdLow = id.low;
  info.deviceIdHigh = id.high;
  info.vendorId = description.vendorId;
  info.productId = description.productId;
  SetWavbusFieldText(info.serialNumber, description.serial);
  SetWavbusFieldText(info.deviceName, description.name);
  // Only the high-speed and echo bits are kept; any other flag in the description is dropped.
  info.flags = description.flags & (kWavbusDeviceFlagHighSpeed | kWavbusDeviceFlagEcho);

  struct DefaultPin {
    std::uint32_t kind;
    std::uint32_t connector;
    std::uint32_t channel;
    std::int16_t signal;
  };
  static constexpr DefaultPin kDefaults[] = {
      {kWavbusPinKindHardwareOutputs, kWavbusConnectorAnalog, 0, kSimSilence},
      {kWavbusPinKindHardwareOutputs, kWavbusConnectorAnalog, 1, kSimSilence},
      {kWavbusPinKindHardwareOutputs, kWavbusConnectorAnalog, 2, kSimSilence},
      {kWavbusPinKindHardwareOutputs, kWavbusConnectorAnalog, 3, kSimSilence},
      {kWavbusPinKindHardwareOutputs, kSimConnectorVirtual, 0, kSimSilence},
      {kWavbusPinKindHardwareOutputs, kSimConnectorVirtual, 1, kSimSilence},
      {kWavbusPinKindHardwareInputs, kWavbusConnectorAnalog, 0, -1500},
      {kWavbusPinKindHardwareInputs, kWavbusConnectorAnalog, 1, -1500},
      {kWavbusPinKindHardwareInputs, kWavbusConnectorSpdif, 0, kSimSilence},
      {kWavbusPinKindHardwareInputs, kWavbusConnectorSpdif, 1, kSimSilence},
      {kWavbusPinKindSoftwareOutputs, kSimConnectorSoftware, 0, -1200},
      {kWavbusPinKindSoftwareOutputs, kSimConnectorSoftware, 1, -1200},
      {kWavbusPinKindSoftwareOutputs, kSimConnectorSoftware, 2, kSimSilence},
      {kWavbusPinKindSoftwareOutputs, kSimConnectorSoftware, 3, kSimSilence},
  };
  for (const DefaultPin& pin : kDefaults) {
    SimPinList& list = pins[pin.kind];
    list.pins[list.count++] = SimPin{SimPinId(pin.kind, pin.connector, pin.channel), pin.signal, 0, 0};
  }
  // Each of the first four outputs gets the software output of the same number at 0 dB, active, so
  // playback is routed straight through by default.
  for (std::size_t k = 0; k < 4; ++k) weights[k][kSimMaxPins + k] = SimWeight{0, kWavbusWeightFlagActive};
}

// The position in the output list is also the row index into weights. The function returns -1 if
// the pin is absent.
int SimDevice::FindDestination(std::uint32_t pin) const {
  const SimPinList& list = pins[kWavbusPinKindHardwareOutputs];
  for (std::size_t i = 0; i < list.count; ++i) {
    if (list.pins[i].id == pin) return static_cast<int>(i);
  }
  return -1;
}

int SimDevice::FindSource(std::uint32_t pin) const {
  for (std::uint32_t kind : {kWavbusPinKindHardwareInputs, kWavbusPinKindSoftwareOutputs}) {
    const SimPinList& list = pins[kind];
    std::size_t base = kind == kWavbusPinKindHardwareInputs ? 0 : kSimMaxPins;
    for (std::size_t i = 0; i < list.count; ++i) {
      // For example, the second software output gives kSimMaxPins + 1.
      if (list.pins[i].id == pin) return static_cast<int>(base + i);
    }
  }
  return -1;
}

// There is no range check; index must be a value FindSource returned.
const SimPin* SimDevice::Source(int index) const {
  auto i = static_cast<std::size_t>(index);
  return i < kSimMaxPins ? &pins[kWavbusPinKindHardwareInputs].pins[i]
                         : &pins[kWavbusPinKindSoftwareOutputs].pins[i - kSimMaxPins];
}

// The weights follow their pins: a row or column of a pin that stays moves
// with it, one of a new pin starts at 0 dB and inactive.
bool SimDevice::SetPins(std::uint32_t kind, const std::uint32_t* ids, std::size_t count) {
  if (kind >= kSimPinKinds || count > kSimMaxPins || (ids == nullptr && count != 0)) return false;
  // The old list and all weights are copied before the rebuild, so moved pins are read from
  // unchanged data.
  const SimPinList old = pins[kind];
  const auto oldWeights = weights;
  std::array<int, kSimMaxPins> from{};
  SimPinList& list = pins[kind];
  list = SimPinList{};
  for (std::size_t i = 0; i < count; ++i) {
    from[i] = -1;
    for (std::size_t k = 0; k < old.count; ++k) {
      // Each new id takes the first old pin with the same id, so a repeated id gets a copy of that
      // pin and of its weights.
      if (old.pins[k].id == ids[i]) {
        from[i] = static_cast<int>(k);
        break;
      }
    }
    // For example, old [A, B] and new [B, C]: B at slot 0 takes old pin 1 with its weights, and C
    // starts at kNewPinSignal with zero volume.
    list.pins[i] = from[i] >= 0 ? old.pins[static_cast<std::size_t>(from[i])] : SimPin{ids[i], kNewPinSignal, 0, 0};
  }
  list.count = count;

  // The loop runs over all kSimMaxPins slots, so rows or columns past the new count are cleared.
  for (std::size_t i = 0; i < kSimMaxPins; ++i) {
    bool kept = i < count && from[i] >= 0;
    auto source = static_cast<std::size_t>(kept ? from[i] : 0);
    if (kind == kWavbusPinKindHardwareOutputs) {
      weights[i] = kept ? oldWeights[source] : std::array<SimWeight, kSimMaxSources>{};
    } else {
      std::size_t base = kind == kWavbusPinKindHardwareInputs ? 0 : kSimMaxPins;
      for (std::size_t d = 0; d < kSimMaxPins; ++d) {
        weights[d][base + i] = kept ? oldWeights[d][base + source] : SimWeight{};
      }
    }
  }
  return true;
}

// A room smaller than the list gets the pins that fit, and succeeds: the
// caller asked for at most that many.
WavbusStatus SimDevice::GetPins(std::uint32_t kind, std::uint8_t* out, std::uint32_t room, std::uint32_t* bytes) const {
  if (kind >= kSimPinKinds) return WAVBUS_STATUS_INVALID_PARAMETER;
  if (room % sizeof(std::uint32_t) != 0) return WAVBUS_STATUS_INVALID_OUTBUFFER_SIZE;
  const SimPinList& list = pins[kind];
  // For example, 5 pins with a room of 8 return 2 ids and 8 bytes, a room of 0 returns nothing and
  // succeeds, and a room of 10 is refused by the check above.
  std::uint32_t count = room / 4 < list.count ? room / 4 : static_cast<std::uint32_t>(list.count);
  for (std::uint32_t i = 0; i < count; ++i) WriteItem(out, i, list.pins[i].id);
  *bytes = count * 4;
  return WAVBUS_STATUS_SUCCESS;
}

// Input levels are those of the sources; output levels the mix of what is
// routed to each destination, silent while muted.
WavbusStatus SimDevice::GetLevels(bool inputs, const std::uint8_t* in, std::uint8_t* out, std::uint32_t count,
                                  std::uint64_t ms) const {
  // Every pin is checked before any output item is written.
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t pin = ReadItem<WAVBUS_LEVEL_ITEM>(in, i).pin;
    if ((inputs ? FindSource(pin) : FindDestination(pin)) < 0) return WAVBUS_STATUS_INVALID_PARAMETER;
  }
  // One cache for the whole call, so a source that feeds several outputs is computed once.
  SourcePowers sources(*this, ms);
  for (std::uint32_t i = 0; i < count; ++i) {
    WAVBUS_LEVEL_ITEM item = ReadItem<WAVBUS_LEVEL_ITEM>(in, i);
    if (inputs) {
      // Input levels are read directly, without the cache, since each one is used only once.
      item.level = SimLevelAt(*Source(FindSource(item.pin)), ms);
    } else {
      item.level = MixLevel(*this, static_cast<std::size_t>(FindDestination(item.pin)), sources);
    }
    item.unused = 0;
    // Item i is read before its slot is written, so in and out may be the same buffer.
    WriteItem(out, i, item);
  }
  return WAVBUS_STATUS_SUCCESS;
}

WavbusStatus SimDevice::GetVolumes(const std::uint8_t* in, std::uint8_t* out, std::uint32_t count) const {
  for (std::uint32_t i = 0; i < count; ++i) {
    if (FindDestination(ReadItem<WAVBUS_VOLUME_ITEM>(in, i).pin) < 0) return WAVBUS_STATUS_INVALID_PARAMETER;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    WAVBUS_VOLUME_ITEM item = ReadItem<WAVBUS_VOLUME_ITEM>(in, i);
    const SimPin& pin = pins[kWavbusPinKindHardwareOutputs].pins[static_cast<std::size_t>(FindDestination(item.pin))];
    WriteItem(out, i, WAVBUS_VOLUME_ITEM{item.pin, 0, pin.volumeFlags, pin.volume});
  }
  return WAVBUS_STATUS_SUCCESS;
}

// A volume outside the faders' range refuses the whole batch; flag bits
// other than mute are not kept.
WavbusStatus SimDevice::SetVolumes(const std::uint8_t* in, std::uint8_t* out, std::uint32_t count, bool* changed) {
  // Nothing changes unless every pin exists and every volume is in range.
  for (std::uint32_t i = 0; i < count; ++i) {
    WAVBUS_VOLUME_ITEM item = ReadItem<WAVBUS_VOLUME_ITEM>(in, i);
    if (FindDestination(item.pin) < 0 || !GainInRange(item.volume)) return WAVBUS_STATUS_INVALID_PARAMETER;
  }
  *changed = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    WAVBUS_VOLUME_ITEM item = ReadItem<WAVBUS_VOLUME_ITEM>(in, i);
    SimPin& pin = pins[kWavbusPinKindHardwareOutputs].pins[static_cast<std::size_t>(FindDestination(item.pin))];
    auto flags = static_cast<std::uint8_t>(item.flags & kWavbusVolumeFlagMuted);
    *changed = *changed || pin.volume != item.volume || pin.volumeFlags != flags;
    pin.volume = item.volume;
    pin.volumeFlags = flags;
    WriteItem(out, i, WAVBUS_VOLUME_ITEM{item.pin, 0, flags, item.volume});
  }
  return WAVBUS_STATUS_SUCCESS;
}

WavbusStatus SimDevice::GetWeights(const std::uint8_t* in, std::uint8_t* out, std::uint32_t count) const {
  for (std::uint32_t i = 0; i < count; ++i) {
    WAVBUS_WEIGHT_ITEM item = ReadItem<WAVBUS_WEIGHT_ITEM>(in, i);
    // Both ends of each item are checked before any output item is written.
    if (FindDestination(item.outputPin) < 0 || FindSource(item.inputPin) < 0) return WAVBUS_STATUS_INVALID_PARAMETER;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    WAVBUS_WEIGHT_ITEM item = ReadItem<WAVBUS_WEIGHT_ITEM>(in, i);
    const SimWeight& weight = weights[static_cast<std::size_t>(FindDestination(item.outputPin))]
                                     [static_cast<std::size_t>(FindSource(item.inputPin))];
    WriteItem(out, i, WAVBUS_WEIGHT_ITEM{item.outputPin, item.inputPin, weight.weight, weight.flags});
  }
  return WAVBUS_STATUS_SUCCESS;
}

WavbusStatus SimDevice::SetWeights(const std::uint8_t* in, std::uint8_t* out, std::uint32_t count, bool* changed) {
  for (std::uint32_t i = 0; i < count; ++i) {
    WAVBUS_WEIGHT_ITEM item = ReadItem<WAVBUS_WEIGHT_ITEM>(in, i);
    // The whole batch is refused if any item names an unknown pin or has a weight out of range.
    if (FindDestination(item.outputPin) < 0 || FindSource(item.inputPin) < 0 || !GainInRange(item.weight)) {
      return WAVBUS_STATUS_INVALID_PARAMETER;
    }
  }
  *changed = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    WAVBUS_WEIGHT_ITEM item = ReadItem<WAVBUS_WEIGHT_ITEM>(in, i);
    SimWeight& weight = weights[static_cast<std::size_t>(FindDestination(item.outputPin))]
                               [static_cast<std::size_t>(FindSource(item.inputPin))];
    // Only the active bit is stored and echoed back, so other bits written by the caller read back
    // as clear.
    auto flags = static_cast<std::uint16_t>(item.flags & kWavbusWeightFlagActive);
    *changed = *changed || weight.weight != item.weight || weight.flags != flags;
    weight = SimWeight{item.weight, flags};
    WriteItem(out, i, WAVBUS_WEIGHT_ITEM{item.outputPin, item.inputPin, item.weight, flags});
  }
  return WAVBUS_STATUS_SUCCESS;
}

namespace {

// The entries of a per-channel request: a count of 1 up to the effect's
// channels, each naming a channel of the effect.
bool EntriesValid(const WAVBUS_PLUGIN_PARAMS& params, std::uint32_t channels) {
  // For example, with 4 channels, a count of 2 with channels 0 and 5 is refused. Repeated channels
  // are accepted.
  if (params.countOrValue == 0 || params.countOrValue > channels) return false;
  for (std::uint32_t i = 0; i < params.countOrValue; ++i) {
    if (params.entries[i].channel >= channels) return false;
  }
  return true;
}

}  // namespace

WavbusStatus SimDevice::GetPlugin(WAVBUS_PLUGIN_PARAMS* params) const {
  if (!HasEcho()) return WAVBUS_STATUS_NOT_SUPPORTED;
  switch (params->parameter) {
    case kWavbusEchoChannels:
      params->countOrValue = echoChannels;
      return WAVBUS_STATUS_SUCCESS;
    case kWavbusEchoMaxDelayMs:
      params->countOrValue = echoMaxDelayMs;
      return WAVBUS_STATUS_SUCCESS;
    case kWavbusEchoDelayMs:
    case kWavbusEchoAmplification: {
      if (!EntriesValid(*params, echoChannels)) return WAVBUS_STATUS_INVALID_PARAMETER;
      // Each entry gets the current value of the channel it names.
      const auto& values = params->parameter == kWavbusEchoDelayMs ? echoDelayMs : echoAmplification;
      for (std::uint32_t i = 0; i < params->countOrValue; ++i) {
        params->entries[i].value = values[params->entries[i].channel];
      }
      return WAVBUS_STATUS_SUCCESS;
    }
    default:
      return WAVBUS_STATUS_INVALID_PARAMETER;
  }
}

// Only the per-channel parameters can be written; the channel count and the
// maximum delay are the effect's own.
WavbusStatus SimDevice::SetPlugin(const WAVBUS_PLUGIN_PARAMS& params) {
  if (!HasEcho()) return WAVBUS_STATUS_NOT_SUPPORTED;
  if (params.parameter != kWavbusEchoDelayMs && params.parameter != kWavbusEchoAmplification) {
    return WAVBUS_STATUS_INVALID_PARAMETER;
  }
  // The count, the channels and every value are checked before any value is stored.
  if (!EntriesValid(params, echoChannels)) return WAVBUS_STATUS_INVALID_PARAMETER;
  bool delay = params.parameter == kWavbusEchoDelayMs;
  std::uint32_t maximum = delay ? echoMaxDelayMs : kSimEchoMaxAmplification;
  for (std::uint32_t i = 0; i < params.countOrValue; ++i) {
    if (params.entries[i].value > maximum) return WAVBUS_STATUS_INVALID_PARAMETER;
  }
  auto& values = delay ? echoDelayMs : echoAmplification;
  // When a channel is named more than once, its last entry wins.
  for (std::uint32_t i = 0; i < params.countOrValue; ++i) values[params.entries[i].channel] = params.entries[i].value;
  return WAVBUS_STATUS_SUCCESS;
}

void SimDevice::ChannelName(bool input, std::uint32_t index, char16_t (&name)[kWavbusChannelNameChars]) const {
  if (input) {
    // Inputs 0 and 1 are analog and the rest are SPDIF, each pair numbered 1 and 2. For example,
    // input 3 gives "SPDIF In 2" and output 0 gives "Analog Out 1".
    NumberedName(index < 2 ? u"Analog In" : u"SPDIF In", index % 2 + 1, name);
  } else {
    NumberedName(u"Analog Out", index + 1, name);
  }
}
