// The placement mix-in in a window that chains like the main frame (with the
// 550 x 420 minimum tracking size), against a scratch registry key.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "support/GuiTestSupport.h"
#include "support/MixinFrame.h"

namespace {

// Value names under the frame's key, in the order of Rect's fields; Store, StoreDwords and Stored
// index them by position, so index 2 is always Width.
constexpr std::array<const wchar_t*, 4> kNames{L"PosX", L"PosY", L"Width", L"Height"};

// Holds position and size rather than RECT's right and bottom, so the expected values in the cases
// read like the stored ones; the defaulted == and operator<< let EXPECT_EQ compare and print it.
struct Rect {
  LONG left, top, width, height;
  friend bool operator==(const Rect&, const Rect&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.left << ", " << r.top << ", " << r.width << " x " << r.height << ")";
  }
};

// Converts the screen rectangle to width and height; for example RECT{120, 80, 720, 530} becomes
// (120, 80, 600 x 450).
Rect WindowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

class PlacementTest : public ::testing::Test {
 protected:
  // Each test gets a newly created frame; the ASSERT in SetUp keeps the test body from running
  // with no window.
  void SetUp() override { ASSERT_NE(frame_.Create(), nullptr); }

  void Store(const wchar_t* name, DWORD type, const void* data, DWORD size) {
    // Asserted, so a failed write ends the test instead of letting a later check see old values.
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, frame_.KeyPath().c_str(), name, type, data, size), ERROR_SUCCESS);
  }
  void StoreDwords(std::array<std::int32_t, 4> values) {
    // Writes the four values as REG_DWORD in kNames order, {x, y, width, height}; a negative such
    // as -3000 is stored as its 32-bit pattern.
    for (std::size_t i = 0; i < values.size(); ++i) Store(kNames[i], REG_DWORD, &values[i], sizeof(values[i]));
  }
  // The four stored values; a missing or unusable one reads as 0x7eeeeeee.
  std::array<std::int32_t, 4> Stored() const {
    std::array<std::int32_t, 4> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
      // Reset on each pass because RegGetValueW writes the returned size back into it.
      DWORD size = sizeof(values[i]);
      // RRF_RT_REG_DWORD accepts only a DWORD value, so a value of any other type also gets the
      // marker.
      if (RegGetValueW(HKEY_CURRENT_USER, frame_.KeyPath().c_str(), kNames[i], RRF_RT_REG_DWORD, nullptr, &values[i],
                       &size) != ERROR_SUCCESS) {
        values[i] = 0x7eeeeeee;
      }
    }
    return values;
  }

  MixinFrame frame_;
  // Primary screen size, read once per test and handed to the cases that depend on it.
  const LONG cx_ = GetSystemMetrics(SM_CXSCREEN);
  const LONG cy_ = GetSystemMetrics(SM_CYSCREEN);
};

// The stored rectangle is pulled onto the primary screen; a sliver left
// there, or a collapsed window, grows to the minimum tracking size. Kept
// hidden, the frame takes no activation from the window the user is in.
TEST_F(PlacementTest, RestoreAppliesTheClampAndKeepsTheFrameHidden) {
  struct Case {
    const char* name;
    std::array<std::int32_t, 4> stored;
    // A function of the screen size, because the clamped position of some cases depends on it.
    std::function<Rect(LONG cx, LONG cy)> expected;
  };
  const std::vector<Case> cases{
      {"on screen",
       {120, 80, 600, 450},
       [](LONG, LONG) {
         return Rect{120, 80, 600, 450};
       }},
      {"left of the screen",
       {-3000, 80, 600, 450},
       [](LONG, LONG) {
         // Pulled to x 0, and the width is the 550 minimum rather than the stored 600.
         return Rect{0, 80, 550, 450};
       }},
      {"above the screen",
       {120, -500, 600, 450},
       [](LONG, LONG) {
         // Pulled to y 0, and the height is the 420 minimum rather than the stored 450.
         return Rect{120, 0, 600, 420};
       }},
      {"on a monitor to the right",
       {5000, 80, 600, 450},
       [](LONG cx, LONG) {
         // Left with x at cx - 50, so a 50-pixel strip stays on the primary screen, at the 550
         // minimum width.
         return Rect{cx - 50, 80, 550, 450};
       }},
      {"collapsed",
       {0, 0, 10, 10},
       [](LONG cx, LONG cy) {
         // The 10 x 10 window grows to 550 x 420 at cx / 2 - 25; on a 1920 x 1080 screen that is
         // (935, 515).
         return Rect{cx / 2 - 25, cy / 2 - 25, 550, 420};
       }},
  };
  TestTopWindow other;
  ASSERT_TRUE(TakeFocus(other.Get()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreDwords(c.stored);
    frame_.RestorePlacement(frame_.Handle(), true);
    EXPECT_EQ(WindowRect(frame_.Handle()), c.expected(cx_, cy_));
    EXPECT_FALSE(IsWindowVisible(frame_.Handle()));
    EXPECT_EQ(GetActiveWindow(), other.Get());
  }
  StoreDwords({200, 150, 640, 480});
  frame_.RestorePlacement(frame_.Handle(), false);
  EXPECT_EQ(WindowRect(frame_.Handle()), (Rect{200, 150, 640, 480}));
  EXPECT_TRUE(IsWindowVisible(frame_.Handle()));
}

// One unusable value, of whatever kind, and none of the four is applied.
TEST_F(PlacementTest, RestoreSkipsAllFourValuesWhenOneIsUnusable) {
  const std::uint64_t wide = 600;
  const std::uint8_t eightBytes[8] = {0x58, 0x02, 0, 0, 0, 0, 0, 0};
  const std::uint32_t fourBytes = 600;
  struct Case {
    const char* name;
    DWORD type;
    const void* data;
    DWORD size;
  };
  // Each case breaks only Width: the 4-byte REG_SZ and REG_BINARY cases have a DWORD's size but
  // the wrong type, and the 2-byte REG_DWORD has the right type but the wrong size.
  const std::vector<Case> cases{
      {"REG_SZ", REG_SZ, L"600", sizeof(L"600")},
      {"REG_SZ of 4 bytes", REG_SZ, L"6", sizeof(L"6")},
      {"REG_QWORD", REG_QWORD, &wide, sizeof(wide)},
      {"REG_BINARY of 8 bytes", REG_BINARY, eightBytes, sizeof(eightBytes)},
      {"REG_BINARY of 4 bytes", REG_BINARY, &fourBytes, sizeof(fourBytes)},
      {"REG_DWORD of 2 bytes", REG_DWORD, &fourBytes, 2},
  };
  // Rectangle from Create; an applied restore of the otherwise valid 300, 200, 700, 500 would move
  // the frame away from it.
  const Rect created = WindowRect(frame_.Handle());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All four are rewritten on each pass, so only this case's Width is unusable.
    StoreDwords({300, 200, 700, 500});
    Store(L"Width", c.type, c.data, c.size);
    frame_.RestorePlacement(frame_.Handle(), true);
    EXPECT_EQ(WindowRect(frame_.Handle()), created);
  }
  StoreDwords({300, 200, 700, 500});
  // A missing value counts as unusable, just as a wrong type does.
  ASSERT_EQ(RegDeleteKeyValueW(HKEY_CURRENT_USER, frame_.KeyPath().c_str(), L"Height"), ERROR_SUCCESS);
  frame_.RestorePlacement(frame_.Handle(), true);
  EXPECT_EQ(WindowRect(frame_.Handle()), created);
}

// Minimising stores the normal rectangle; closing while minimised keeps it;
// after restoring and moving, closing stores the last position, which the
// next frame comes back to.
TEST_F(PlacementTest, MinimiseAndCloseStoreTheNormalRectangle) {
  const HWND window = frame_.Handle();
  SetWindowPos(window, HWND_TOP, 123, 77, 560, 430, SWP_SHOWWINDOW);
  // Minimising through WM_SYSCOMMAND stores the rectangle the window had before it went iconic.
  SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(IsIconic(window));
  EXPECT_EQ(Stored(), (std::array<std::int32_t, 4>{123, 77, 560, 430}));

  // A save while the window is iconic leaves the stored normal rectangle unchanged.
  frame_.SavePlacement(window);
  EXPECT_EQ(Stored(), (std::array<std::int32_t, 4>{123, 77, 560, 430}));

  ShowWindow(window, SW_RESTORE);
  // SWP_NOSIZE keeps 560 x 430, so only the position changes in what closing stores.
  SetWindowPos(window, nullptr, 300, 210, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(frame_.Exists());
  EXPECT_EQ(Stored(), (std::array<std::int32_t, 4>{300, 210, 560, 430}));

  // A second frame on the same key path reads what the first one stored on close.
  MixinFrame next(frame_.KeyPath());
  ASSERT_NE(next.Create(), nullptr);
  next.RestorePlacement(next.Handle(), true);
  EXPECT_EQ(WindowRect(next.Handle()), (Rect{300, 210, 560, 430}));
}

TEST_F(PlacementTest, ClosingAMinimisedFrameKeepsTheStoredValues) {
  const HWND window = frame_.Handle();
  StoreDwords({10, 20, 600, 450});
  ShowWindow(window, SW_SHOWMINIMIZED);
  ASSERT_TRUE(IsIconic(window));
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(frame_.Exists());
  // Values written while the frame was iconic are not overwritten when the iconic frame closes.
  EXPECT_EQ(Stored(), (std::array<std::int32_t, 4>{10, 20, 600, 450}));
}

TEST_F(PlacementTest, SaveStoresTheClampedRectangle) {
  SetWindowPos(frame_.Handle(), nullptr, -3000, 40, 600, 450, SWP_NOZORDER);
  frame_.SavePlacement(frame_.Handle());
  // The stored rectangle is the clamped one, not the window's own x of -3000 and width of 600.
  EXPECT_EQ(Stored(), (std::array<std::int32_t, 4>{0, 40, 50, 450}));
}

}  // namespace
