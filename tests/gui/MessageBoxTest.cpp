/*
 * Three groups of small tests. The first checks that a message box hook takes over from
 * ShowMessageBox and that its return value becomes the call's result. The second checks how
 * OwnedHandle moves, resets and releases handles, using a deleter that records each handle it
 * frees, and does the same for the GDI brush wrapper. The third checks a WtlToolTip: a tool
 * carries its text, and the tooltip window is destroyed together with its owner.
 */
#include "ui/MessageBox.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/GuiTestSupport.h"
#include "ui/GdiObject.h"
#include "ui/OwnedHandle.h"
#include "ui/WtlToolTip.h"

namespace {

// The hook gets the owner, text, caption and type and returns IDCANCEL. Since the call's result is
// IDCANCEL, the result must come from the hook.
TEST(MessageBox, HookReadsTheBoxInsteadOfShowingIt) {
  struct Seen {
    HWND owner = nullptr;
    std::wstring text;
    std::wstring caption;
    UINT type = 0;
    int calls = 0;
  } seen;
  const MessageBoxHook previous = SetMessageBoxHook([&seen](HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
    // The whole record is replaced on each call, and calls keeps counting from the previous value.
    seen = Seen{owner, text, caption, type, seen.calls + 1};
    return IDCANCEL;
  });
  TestTopWindow owner;
  EXPECT_EQ(ShowMessageBox(owner.Get(), L"Changing the sample rate failed.\nSecond line", L"Zemi", MB_OK | MB_ICONERROR),
            IDCANCEL);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.owner, owner.Get());
  EXPECT_EQ(seen.text, L"Changing the sample rate failed.\nSecond line");
  EXPECT_EQ(seen.caption, L"Zemi");
  EXPECT_EQ(seen.type, static_cast<UINT>(MB_OK | MB_ICONERROR));
  // Putting the previous hook back returns the test's lambda, which is not empty.
  EXPECT_TRUE(static_cast<bool>(SetMessageBoxHook(previous))) << "returns the hook it replaces";
}

// This is global because RecordFree is a stateless functor type that has nowhere else to write.
std::vector<int> freed;

struct RecordFree {
  void operator()(int handle) const { freed.push_back(handle); }
};

// Trace: moving first into second frees nothing. Assigning second to third frees 3. Reset(4) frees
// 1. Release hands back 4 without freeing it. Leaving the scope frees only 5, because first and
// second were moved from. The result is {3, 1, 5}.
TEST(OwnedHandle, EachHandleIsFreedOnceByItsLastOwner) {
  freed.clear();
  {
    OwnedHandle<int, RecordFree> first(1);
    OwnedHandle<int, RecordFree> second(std::move(first));
    EXPECT_FALSE(static_cast<bool>(first));
    EXPECT_EQ(second.Get(), 1);
    OwnedHandle<int, RecordFree> third(3);
    third = std::move(second);
    EXPECT_EQ(freed, (std::vector<int>{3})) << "the replaced handle goes at once";
    third.Reset(4);
    EXPECT_EQ(freed, (std::vector<int>{3, 1}));
    EXPECT_EQ(third.Release(), 4);
    OwnedHandle<int, RecordFree> fifth(5);
  }
  EXPECT_EQ(freed, (std::vector<int>{3, 1, 5})) << "released handles are not freed";

  // After Reset on the moved-to wrapper, GetObjectW on the old raw handle fails, which shows the
  // brush was deleted.
  GdiBrush brush(::CreateSolidBrush(RGB(1, 2, 3)));
  const HBRUSH raw = brush.Get();
  ASSERT_NE(raw, nullptr);
  GdiBrush moved(std::move(brush));
  moved.Reset();
  LOGBRUSH info{};
  EXPECT_EQ(::GetObjectW(raw, sizeof(info), &info), 0) << "DeleteObject ran";
}

// An empty subclass, so WtlToolTip can be used as a base exactly as the test needs it.
class ToolTipOwner : public WtlToolTip {};

TEST(WtlToolTip, ToolsCarryTheirTextsAndTheControlDiesWithItsOwner) {
  TestTopWindow parent;
  const HWND button = ::CreateWindowExW(0, L"Button", L"M", WS_CHILD | WS_VISIBLE, 10, 10, 40, 20, parent.Get(),
                                        reinterpret_cast<HMENU>(1063), ::GetModuleHandleW(nullptr), nullptr);
  HWND tip = nullptr;
  {
    ToolTipOwner owner;
    tip = owner.CreateToolTip(parent.Get());
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(owner.AddTool(button));
    ASSERT_TRUE(owner.SetToolText(button, L"Mute"));
    owner.SetMaxTipWidth(0);
    owner.ActivateToolTip(true);
    EXPECT_EQ(::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);

    wchar_t text[64] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    // The tool is looked up by its parent window together with the button's handle as uId.
    tool.hwnd = parent.Get();
    tool.uId = reinterpret_cast<UINT_PTR>(button);
    tool.lpszText = text;
    ::SendMessageW(tip, TTM_GETTEXTW, sizeof(text) / sizeof(text[0]), reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(std::wstring(text), L"Mute");
    EXPECT_FALSE(owner.AddTool(nullptr));
  }
  // The tooltip window no longer exists once its owner has left the scope.
  EXPECT_FALSE(::IsWindow(tip));
}

}  // namespace
