#pragma once
// The pages and windows of every connected device: its page, its echo page
// when it has the effect, and its two mixer windows. The one place where
// the frame's rebuild makes and destroys them, and where a notification
// finds them by device id.
#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "driver/WavbusRecords.h"
#include "mixer/FormMixer.h"
#include "pages/FormBase.h"

class WavbusDevice;

class DeviceWindows {
 public:
  struct Entry {
    WAVBUS_DEVICE_ID id{};
    std::unique_ptr<FormMixer> hardwareInputs;
    std::unique_ptr<FormMixer> softwareOutputs;
    std::unique_ptr<FormBase> page;
    std::unique_ptr<FormBase> plugin;  // null without the effect
  };

  DeviceWindows() = default;
  DeviceWindows(const DeviceWindows&) = delete;
  DeviceWindows& operator=(const DeviceWindows&) = delete;
  ~DeviceWindows() {
    Clear([](FormBase*) {});
  }

  // Makes the two mixer windows (owned by frame; each makes its window
  // when first opened), the device page and, for a device with the effect,
  // its echo page (children of pageParent, their windows made when first
  // shown).
  const Entry& Add(HWND frame, HWND pageParent, const WavbusDevice& device, const MixerPlacement* placement = nullptr);

  // Destroys every device page, then every echo page, each after
  // forget(page) has let go of it; then the mixer windows.
  template <typename Forget>
  void Clear(Forget&& forget) {
    for (std::unique_ptr<FormBase> Entry::*member : {&Entry::page, &Entry::plugin}) {
      for (const std::unique_ptr<Entry>& entry : entries_) {
        std::unique_ptr<FormBase>& page = (*entry).*member;
        if (!page) continue;
        forget(page.get());
        page->DestroyPage();
        page.reset();
      }
    }
    map_.clear();
    for (const std::unique_ptr<Entry>& entry : entries_) {
      entry->hardwareInputs.reset();
      entry->softwareOutputs.reset();
    }
    entries_.clear();
  }

  const Entry* Find(WAVBUS_DEVICE_ID device) const;
  // The device whose page or echo page this is; null for any other page.
  const Entry* FindByPage(const FormBase* page) const;
  std::size_t PageCount() const { return entries_.size(); }
  std::size_t PluginCount() const;

  // A mixer window's Tab, arrow and Escape keys; true when handled.
  bool TranslateDialogMessage(MSG& message);
  // The rebuilds that waited for a modal loop to end.
  void RebuildPendingMixers();

 private:
  using Key = std::pair<std::uint32_t, std::uint32_t>;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::map<Key, Entry*> map_;
};
