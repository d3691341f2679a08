/*
 * Builds and finds each device's windows: Add makes the two mixer forms, the device page and, when
 * the device's flags carry the echo bit, the echo page, then indexes the entry by its id pair. The
 * vector owns the entries and the map holds raw pointers into them, so every pointer that Find or
 * FindByPage returns lasts only until Clear.
 */
#include "shell/DeviceWindows.h"

#include "driver/WavbusDevice.h"
#include "mixer/FormPlugin.h"
#include "pages/FormDevice.h"

const DeviceWindows::Entry& DeviceWindows::Add(HWND frame, HWND pageParent, const WavbusDevice& device,
                                               const MixerPlacement* placement) {
  auto entry = std::make_unique<Entry>();
  entry->id = WAVBUS_DEVICE_ID{device.IdLow(), device.IdHigh()};
  entry->hardwareInputs = std::make_unique<FormMixer>(entry->id, true);
  entry->softwareOutputs = std::make_unique<FormMixer>(entry->id, false);
  entry->hardwareInputs->SetOwner(frame);
  entry->softwareOutputs->SetOwner(frame);
  entry->hardwareInputs->SetPlacement(placement);
  entry->softwareOutputs->SetPlacement(placement);
  entry->page = std::make_unique<FormDevice>(entry->id, entry->hardwareInputs.get(), entry->softwareOutputs.get());
  entry->page->CreatePageLater(pageParent);
  if ((device.Info().flags & kWavbusDeviceFlagEcho) != 0) {
    entry->plugin = std::make_unique<FormPlugin>(entry->id);
    entry->plugin->CreatePageLater(pageParent);
  }
  // The reference is taken before the unique_ptr is moved into the vector; the heap object itself
  // does not move, so the map's pointer and the returned reference stay valid.
  Entry& added = *entry;
  // A second Add with the same id overwrites this slot, so Find then returns the newer entry while
  // both stay in entries_.
  map_[Key{added.id.low, added.id.high}] = &added;
  entries_.push_back(std::move(entry));
  return added;
}

const DeviceWindows::Entry* DeviceWindows::Find(WAVBUS_DEVICE_ID device) const {
  const auto found = map_.find(Key{device.low, device.high});
  return found != map_.end() ? found->second : nullptr;
}

const DeviceWindows::Entry* DeviceWindows::FindByPage(const FormBase* page) const {
  if (page == nullptr) return nullptr;
  for (const std::unique_ptr<Entry>& entry : entries_) {
    if (entry->page.get() == page || entry->plugin.get() == page) return entry.get();
  }
  return nullptr;
}

std::size_t DeviceWindows::PluginCount() const {
  std::size_t count = 0;
  for (const std::unique_ptr<Entry>& entry : entries_) count += entry->plugin ? 1u : 0u;
  return count;
}

bool DeviceWindows::TranslateDialogMessage(MSG& message) {
  for (const std::unique_ptr<Entry>& entry : entries_) {
    for (FormMixer* mixer : {entry->hardwareInputs.get(), entry->softwareOutputs.get()}) {
      if (mixer->TranslateDialogMessage(message)) return true;
    }
  }
  return false;
}

void DeviceWindows::RebuildPendingMixers() {
  for (const std::unique_ptr<Entry>& entry : entries_) {
    for (FormMixer* mixer : {entry->softwareOutputs.get(), entry->hardwareInputs.get()}) mixer->RebuildIfPending();
  }
}
