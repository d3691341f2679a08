#pragma once
// The fixture of the page tests: a simulated driver with the demo loaded
// behind the seam, the process's client connected to it with its device
// list read, a plain parent window, and the message boxes recorded instead
// of shown.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "driver/TheClient.h"
#include "driver/WavbusDevice.h"
#include "pages/FormBase.h"
#include "platform/DeviceIo.h"
#include "sim/SimDemoScenario.h"
#include "sim/SimDriver.h"
#include "support/ControlActions.h"
#include "support/GuiTestSupport.h"
#include "ui/MessageBox.h"

struct RecordedBox {
  HWND owner = nullptr;
  std::wstring text;
  std::wstring caption;
  UINT type = 0;
};

// A request message as the driver received it: its code and payload words.
struct RecordedRequest {
  std::uint32_t code = 0;
  std::vector<std::uint32_t> words;
};

class PageFixture : public ::testing::Test {
 protected:
  PageFixture() {
    SetCurrentDeviceIo(&sim_);
    previousHook_ = SetMessageBoxHook([this](HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
      boxes_.push_back(RecordedBox{owner, text, caption, type});
      return IDOK;
    });
  }

  ~PageFixture() override {
    SetMessageBoxHook(previousHook_);
    // The client outlives the test; its connection and its devices' must
    // not outlive this driver. With the client closed the update fails and
    // drops every device.
    WavbusCplClient& client = TheClient();
    client.Disconnect();
    bool changed = false;
    client.UpdateDeviceList(&changed);
    SetCurrentDeviceIo(nullptr);
  }

  void SetUp() override {
    ASSERT_EQ(LoadDemoScenario(sim_, &demo_), WAVBUS_STATUS_SUCCESS);
    ASSERT_EQ(TheClient().ConnectControl(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
    UpdateDevices();
    ASSERT_EQ(TheClient().DeviceCount(), 2u);
  }

  // What the frame does on a device-list notification.
  void UpdateDevices() {
    bool changed = false;
    ASSERT_EQ(TheClient().UpdateDeviceList(&changed), WAVBUS_STATUS_SUCCESS);
  }

  // Creates the page's window under the parent, shows it as the frame does
  // and gives it a size, then lets the queue run dry.
  void Open(FormBase& page, int width = 480, int height = 360) {
    ASSERT_NE(page.CreatePage(parent_.Get()), nullptr);
    ::SetWindowPos(page.GetPageWindow(), nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    page.Show();
    page.OnLayout();
    PumpUntilIdle();
  }

  // Requests are answered with `result` and recorded, and the driver's own
  // handling is skipped.
  void AnswerRequestsWith(WavbusStatus result) {
    sim_.SetRequestHandler([this, result](const WAVBUS_MESSAGE& request, WAVBUS_MESSAGE& reply) {
      RecordedRequest recorded{request.code, {}};
      const std::uint32_t length = request.payloadLength <= sizeof(request.payload) ? request.payloadLength : 0;
      for (std::uint32_t offset = 0; offset + 4 <= length; offset += 4) {
        std::uint32_t word = 0;
        std::memcpy(&word, request.payload + offset, sizeof(word));
        recorded.words.push_back(word);
      }
      requests_.push_back(recorded);
      reply.result = result;
    });
  }

  std::uint64_t RequestMessages() const {
    return sim_.Inspect([](const SimDriverState& state) { return state.stats.requestMessages; });
  }
  std::uint64_t Controls() const {
    return sim_.Inspect([](const SimDriverState& state) { return state.stats.controls; });
  }
  SimSettings Settings() const {
    return sim_.Inspect([](const SimDriverState& state) { return state.settings; });
  }

  // Clicks a button as the dialog manager reports it.
  static void Click(HWND page, int buttonId) {
    SendClick(page, buttonId);
    PumpUntilIdle();
  }

  // Picks an item of a drop-down list as the user does: the selection, then
  // the notification to the page.
  static void PickItem(HWND page, int comboId, int item) {
    SendPick(page, comboId, item);
    PumpUntilIdle();
  }

  static std::wstring SelectedItem(HWND combo) { return SelectedComboItem(combo); }
  static int RowCount(HWND list) { return ListRowCount(list); }
  static std::wstring Cell(HWND list, int row, int column) { return ListCell(list, row, column); }

  // Every row as its cells, column by column.
  static std::vector<std::vector<std::wstring>> ListRows(HWND list, int columns) {
    std::vector<std::vector<std::wstring>> rows;
    for (int row = 0; row < RowCount(list); ++row) {
      std::vector<std::wstring> cells;
      for (int column = 0; column < columns; ++column) cells.push_back(Cell(list, row, column));
      rows.push_back(cells);
    }
    return rows;
  }

  // Selects one row (or, with row -1, clears the selection) as a click would.
  static void SelectRow(HWND list, int row) {
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = 0;
    ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
    if (row >= 0) {
      state.state = LVIS_SELECTED | LVIS_FOCUSED;
      ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    }
    PumpUntilIdle();
  }

  static int ColumnWidth(HWND list, int column) {
    return static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
  }

  static int ClientWidth(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    return client.right - client.left;
  }

  SimDriver sim_;
  SimDemoDevices demo_;
  TestTopWindow parent_{&DefWindowProcW, 800, 600};
  std::vector<RecordedBox> boxes_;
  std::vector<RecordedRequest> requests_;

 private:
  MessageBoxHook previousHook_;
};
