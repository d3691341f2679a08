#pragma once
// The main frame in-process against a simulated driver: made, shown and
// pumped, and read back through its controls.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <dbt.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver/TheClient.h"
#include "driver/TheNotifyThread.h"
#include "platform/DeviceIo.h"
#include "shell/AppModule.h"
#include "shell/MainFrame.h"
#include "sim/SimDriver.h"
#include "support/GuiTestSupport.h"
#include "support/MixinFrame.h"

// Pumps until done() holds or the time is up; the notify thread posts from
// its own thread, so what it causes arrives a little later.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    PumpUntilIdle();
    if (done()) return true;
    if (::GetTickCount() - start > timeoutMs) return false;
    ::Sleep(5);
  }
}

struct TreeEntry {
  int depth;
  std::wstring text;
  friend bool operator==(const TreeEntry&, const TreeEntry&) = default;
};

inline void PrintTo(const TreeEntry& entry, std::ostream* out) {
  *out << entry.depth << ":" << std::string(entry.text.begin(), entry.text.end());
}

inline std::wstring TreeItemText(HWND tree, HTREEITEM item) {
  wchar_t text[64] = {};
  TVITEMW data{};
  data.mask = TVIF_TEXT | TVIF_HANDLE;
  data.hItem = item;
  data.pszText = text;
  data.cchTextMax = 63;
  ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
  return text;
}

inline std::vector<TreeEntry> TreeEntries(HWND tree) {
  std::vector<TreeEntry> entries;
  std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM item, int depth) {
    for (; item != nullptr; item = TreeView_GetNextSibling(tree, item)) {
      entries.push_back(TreeEntry{depth, TreeItemText(tree, item)});
      walk(TreeView_GetChild(tree, item), depth + 1);
    }
  };
  walk(TreeView_GetRoot(tree), 0);
  return entries;
}

inline std::wstring StatusText(HWND bar, int pane) {
  wchar_t text[256] = {};
  const auto length = LOWORD(::SendMessageW(bar, SB_GETTEXTLENGTHW, static_cast<WPARAM>(pane), 0));
  if (length >= 256) return L"<too long>";
  ::SendMessageW(bar, SB_GETTEXTW, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(text));
  return text;
}

// The arrival broadcast of a device interface with a name.
struct ArrivalRecord {
  DEV_BROADCAST_DEVICEINTERFACE_W record;
  wchar_t nameRoom[64];

  explicit ArrivalRecord(const wchar_t* name) {
    std::memset(this, 0, sizeof(*this));
    const std::size_t bytes = (std::wcslen(name) + 1) * sizeof(wchar_t);
    record.dbcc_size = static_cast<DWORD>(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + bytes);
    record.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    record.dbcc_classguid = kDriverInterfaceClass;
    std::memcpy(reinterpret_cast<std::byte*>(this) + offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name), name, bytes);
  }
  LPARAM Get() const { return reinterpret_cast<LPARAM>(&record); }
};

inline const wchar_t* const kFixedCaptions[] = {L"Sample Rate",      L"Buffer Settings",   L"Devices",
                                                L"ASIO IN Channels", L"ASIO OUT Channels", L"Status Info",
                                                L"Driver Info"};

// The panel's control connection as the driver sees it.
inline HANDLE ControlHandleOf(const SimDriver& sim) {
  return sim.Inspect([](const SimDriverState& state) {
    for (const SimHandle& handle : state.handles) {
      if (handle.open && handle.clientMode == kWavbusClientModeControl) return reinterpret_cast<HANDLE>(handle.value);
    }
    return HANDLE{};
  });
}

// The frame goes first, closing the client; then the client's device
// connections close (a failed enumeration empties the list) while the
// driver still answers.
inline void CloseFrameAndDriver(std::unique_ptr<MainFrame>& frame) {
  frame.reset();
  PumpUntilIdle();
  bool changed = false;
  if (!TheClient().IsOpen()) TheClient().UpdateDeviceList(&changed);
  SetCurrentDeviceIo(nullptr);
  AppModule::Get().SetCommandLine(L"");
  ::RegDeleteTreeW(HKEY_CURRENT_USER, ScratchKeyPath().c_str());
}

class FrameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tray icon has tests of its own; here it would only add a window.
    AppModule::Get().SetCommandLine(L"-notray");
    SetCurrentDeviceIo(&sim_);
  }

  void TearDown() override { CloseFrameAndDriver(frame_); }

  MainFrame& MakeFrame(bool show = true, RECT rect = RECT{100, 100, 650, 520}) {
    frame_ = std::make_unique<MainFrame>(ScratchKeyPath());
    EXPECT_NE(frame_->CreateFrame(rect), nullptr);
    if (show) ::ShowWindow(frame_->Handle(), SW_SHOW);
    PumpUntilIdle();
    return *frame_;
  }

  std::vector<TreeEntry> Tree() const { return TreeEntries(frame_->Selection().Tree()); }
  std::wstring Pane(int pane) const { return StatusText(frame_->StatusBarWindow(), pane); }

  // The frame's control connection as the driver sees it.
  HANDLE ControlHandle() { return ControlHandleOf(sim_); }

  std::vector<WAVBUS_DEVICE_ID> SimDevices() {
    return sim_.Inspect([](const SimDriverState& state) {
      std::vector<WAVBUS_DEVICE_ID> ids;
      for (std::size_t i = 0; i < state.deviceCount; ++i) {
        ids.push_back(WAVBUS_DEVICE_ID{state.devices[i].info.deviceIdLow, state.devices[i].info.deviceIdHigh});
      }
      return ids;
    });
  }

  SimDriver sim_;
  std::unique_ptr<MainFrame> frame_;
};
