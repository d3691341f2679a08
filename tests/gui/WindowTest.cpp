/*
 * Checks the binding of Window and Dialog objects to their windows: from the first message the
 * window sends until WM_NCDESTROY, one window per object, each object receiving only its own
 * window's messages, and the window destroyed along with its object. ProbeWindow and ProbeDialog
 * push each message they receive into a vector owned by the test, so the log can still be read
 * after the object has gone. The exception tests throw from handlers and from OnFinalMessage and
 * check that default processing still runs, that unbinding still completes, and that the test
 * process goes on. The Window tests need the fixture to register kProbeClass before Create is
 * called.
 */
#include "ui/Dialog.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/GuiTestSupport.h"
#include "ui/AccessibleProxy.h"

namespace {

// The fixture's SetUp registers this class name, and every Window test here creates its window
// with it.
constexpr wchar_t kProbeClass[] = L"ZemiGuiTestProbeWindow";

// Records every message it sees into a log that outlives it.
class ProbeWindow : public Window {
 public:
  // The log is held by reference, so messages the object receives while being destroyed still land
  // in the caller's vector.
  explicit ProbeWindow(std::vector<UINT>& log) : log_(log) {}

  HWND finalWindow = nullptr;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM, LPARAM, bool& handled) override {
    log_.push_back(message);
    // Leaving every message unhandled lets default processing answer each one, so creation and
    // destruction go on as they would for a plain window.
    handled = false;
    return 0;
  }
  // Keeps the handle passed at the end, because Handle() already returns null once this has run.
  void OnFinalMessage(HWND window) override { finalWindow = window; }

 private:
  std::vector<UINT>& log_;
};

bool Contains(const std::vector<UINT>& log, UINT message) {
  return std::find(log.begin(), log.end(), message) != log.end();
}

// Gives log.size() when the message is absent, so callers first assert Contains before comparing
// indexes.
std::ptrdiff_t IndexOf(const std::vector<UINT>& log, UINT message) {
  return std::find(log.begin(), log.end(), message) - log.begin();
}

class WindowTrampoline : public ::testing::Test {
 protected:
  // Runs before every test of this fixture, so the class exists before any Create call.
  void SetUp() override {
    WindowClassOptions options;
    options.name = kProbeClass;
    ASSERT_TRUE(RegisterWindowClass(options));
  }
};

TEST_F(WindowTrampoline, BindsFromTheFirstMessageAndUnbindsAfterNcDestroy) {
  std::vector<UINT> log;
  ProbeWindow probe(log);
  // RECT{10, 10, 310, 210} gives a 300 by 200 window whose corner is at 10,10.
  const HWND window = probe.Create(kProbeClass, nullptr, WS_OVERLAPPEDWINDOW, 0, RECT{10, 10, 310, 210});
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(probe.Handle(), window);
  EXPECT_EQ(Window::FromHandle(window), &probe);
  // A top-level window is asked for its size limits before WM_NCCREATE.
  ASSERT_TRUE(Contains(log, WM_GETMINMAXINFO));
  ASSERT_TRUE(Contains(log, WM_NCCREATE));
  ASSERT_TRUE(Contains(log, WM_CREATE));
  // Binding from the first message means the handler already sees WM_NCCREATE, ahead of WM_CREATE.
  EXPECT_LT(IndexOf(log, WM_NCCREATE), IndexOf(log, WM_CREATE));

  ASSERT_TRUE(probe.Destroy());
  ASSERT_FALSE(log.empty());
  // WM_NCDESTROY is the last message the object receives, and after it Handle() is null.
  EXPECT_EQ(log.back(), static_cast<UINT>(WM_NCDESTROY));
  EXPECT_TRUE(Contains(log, WM_DESTROY));
  EXPECT_EQ(probe.finalWindow, window);
  EXPECT_EQ(probe.Handle(), nullptr);
  // Destroy on an object that no longer holds a window reports false.
  EXPECT_FALSE(probe.Destroy());
  EXPECT_FALSE(::IsWindow(window));
}

TEST_F(WindowTrampoline, ObjectDestroyedFirstTakesItsWindowWithoutHearingFromIt) {
  std::vector<UINT> log;
  HWND window = nullptr;
  {
    ProbeWindow probe(log);
    window = probe.Create(kProbeClass, nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, RECT{10, 10, 310, 210});
    ASSERT_NE(window, nullptr);
    // Drains the show and paint traffic, so after the clear the log can only contain messages sent
    // while the object is being destroyed.
    PumpUntilIdle();
    log.clear();
  }
  EXPECT_FALSE(::IsWindow(window));
  // The streamed message is evaluated only when the expectation fails, so log.front() is read only
  // on a non-empty log.
  EXPECT_TRUE(log.empty()) << "first message after unbinding: " << log.front();
}

TEST_F(WindowTrampoline, TwoObjectsOfOneClassEachGetTheirOwnMessages) {
  std::vector<UINT> firstLog;
  std::vector<UINT> secondLog;
  ProbeWindow first(firstLog);
  ProbeWindow second(secondLog);
  ASSERT_NE(first.Create(kProbeClass, nullptr, WS_POPUP), nullptr);
  ASSERT_NE(second.Create(kProbeClass, nullptr, WS_POPUP), nullptr);
  firstLog.clear();
  secondLog.clear();
  ::SendMessageW(second.Handle(), WM_APP + 7, 0, 0);
  EXPECT_FALSE(Contains(firstLog, WM_APP + 7));
  EXPECT_TRUE(Contains(secondLog, WM_APP + 7));
  // A second Create on an object that already holds a window returns nullptr.
  EXPECT_EQ(first.Create(kProbeClass, nullptr, WS_POPUP), nullptr) << "an object holds one window";
}

// Ends itself from WM_INITDIALOG with a result, or stays open as a child.
class ProbeDialog : public Dialog {
 public:
  // An endWith of -1 leaves the dialog open; any value of 0 or more ends it from WM_INITDIALOG
  // with that result.
  explicit ProbeDialog(std::vector<UINT>& log, INT_PTR endWith = -1) : log_(log), endWith_(endWith) {}

  HWND finalWindow = nullptr;
  HWND windowAtInit = nullptr;

 protected:
  INT_PTR HandleMessage(UINT message, WPARAM, LPARAM, bool& handled) override {
    log_.push_back(message);
    if (message == WM_INITDIALOG) {
      // Handle() is already set while WM_INITDIALOG is being handled, so the dialog is bound by
      // this point.
      windowAtInit = Handle();
      if (endWith_ >= 0) EndDialog(endWith_);
      // Returning TRUE from WM_INITDIALOG lets the dialog manager set the default focus.
      return TRUE;
    }
    if (message == WM_APP + 3) {
      handled = true;
      return 1234;  // through DWLP_MSGRESULT
    }
    handled = false;
    return 0;
  }
  void OnFinalMessage(HWND window) override { finalWindow = window; }

 private:
  std::vector<UINT>& log_;
  INT_PTR endWith_;
};

TEST(DialogTrampoline, ModalDialogBindsAtInitDialogAndReturnsItsResult) {
  DialogTemplate dialogTemplate(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 100, 50);
  dialogTemplate.Add(DialogTemplate::kButton, IDOK, BS_DEFPUSHBUTTON, 10, 10, 40, 14, L"OK");
  std::vector<UINT> log;
  ProbeDialog dialog(log, 42);
  // The 42 passed to the constructor goes to EndDialog in WM_INITDIALOG and comes back as
  // DoModalIndirect's result.
  EXPECT_EQ(dialog.DoModalIndirect(nullptr, dialogTemplate.Get()), 42);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), static_cast<UINT>(WM_INITDIALOG));
  EXPECT_EQ(log.back(), static_cast<UINT>(WM_NCDESTROY));
  EXPECT_NE(dialog.windowAtInit, nullptr);
  EXPECT_EQ(dialog.finalWindow, dialog.windowAtInit);
  EXPECT_EQ(dialog.Handle(), nullptr);
}

TEST(DialogTrampoline, ModelessChildReturnsHandledResultsAndDiesWithItsObject) {
  TestTopWindow parent;
  DialogTemplate dialogTemplate(WS_CHILD | WS_VISIBLE | DS_CONTROL, 100, 50);
  std::vector<UINT> log;
  HWND window = nullptr;
  {
    ProbeDialog dialog(log);
    window = dialog.CreateIndirect(parent.Get(), dialogTemplate.Get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(dialog.Handle(), window);
    EXPECT_EQ(::GetParent(window), parent.Get());
    EXPECT_EQ(::SendMessageW(window, WM_APP + 3, 0, 0), 1234);
    // The modal call is refused with -1 while this object already holds the modeless window.
    EXPECT_EQ(dialog.DoModalIndirect(nullptr, dialogTemplate.Get()), -1) << "an object holds one window";
    log.clear();
  }
  EXPECT_FALSE(::IsWindow(window));
  // The window died with the object, and the handler received none of the destruction messages
  // because the object had already been unbound.
  EXPECT_TRUE(log.empty());
}

// The exception barrier: a handler that throws is taken as one that did not
// handle its message, so the system's default processing runs, the object
// is still unbound at the end, and the test process goes on.
[[noreturn]] void Fail() { throw std::runtime_error("handler failed"); }

// The 64-character buffer holds at most 63 characters of text, which is enough for the short
// titles set here.
std::wstring TextOf(HWND window) {
  wchar_t text[64] = {};
  ::GetWindowTextW(window, text, 64);
  return text;
}

class ThrowingWindow : public Window {
 public:
  HWND finalWindow = nullptr;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM, LPARAM, bool& handled) override {
    // WM_NCDESTROY throws as well, so unbinding has to complete even when the last message's
    // handler fails.
    if (message == WM_SETTEXT || message == WM_NCDESTROY || message == WM_APP + 5) Fail();
    handled = false;
    return 0;
  }
  void OnFinalMessage(HWND window) override {
    finalWindow = window;
    Fail();
  }
};

TEST_F(WindowTrampoline, AHandlerThatThrowsGetsTheDefaultProcessing) {
  ThrowingWindow window;
  const HWND handle = window.Create(kProbeClass, nullptr, WS_POPUP);
  ASSERT_NE(handle, nullptr);
  EXPECT_NE(::SetWindowTextW(handle, L"set anyway"), FALSE);
  EXPECT_EQ(TextOf(handle), L"set anyway") << "the default processing stored the text";
  // The handler throws for WM_APP + 5, so default processing answers with 0.
  EXPECT_EQ(::SendMessageW(handle, WM_APP + 5, 0, 0), 0);
  ASSERT_TRUE(window.Destroy());
  EXPECT_EQ(window.finalWindow, handle);
  EXPECT_EQ(window.Handle(), nullptr);
  EXPECT_FALSE(::IsWindow(handle));
}

class ThrowingDialog : public Dialog {
 public:
  HWND finalWindow = nullptr;

 protected:
  // Every message except WM_APP + 3 throws; WM_APP + 3 returns 1234 without setting the handled
  // flag.
  INT_PTR HandleMessage(UINT message, WPARAM, LPARAM, bool&) override {
    if (message == WM_INITDIALOG || message == WM_SETTEXT || message == WM_NCDESTROY) Fail();
    if (message == WM_APP + 3) return 1234;
    // Fail is noreturn, so the function needs no return after this call.
    Fail();
  }
  void OnFinalMessage(HWND window) override {
    finalWindow = window;
    Fail();
  }
};

TEST(DialogTrampoline, AHandlerThatThrowsGetsTheDefaultProcessing) {
  TestTopWindow parent;
  DialogTemplate dialogTemplate(WS_CHILD | WS_VISIBLE | DS_CONTROL, 100, 50);
  ThrowingDialog dialog;
  const HWND window = dialog.CreateIndirect(parent.Get(), dialogTemplate.Get());
  // The dialog stays bound even though its WM_INITDIALOG handler threw.
  ASSERT_NE(window, nullptr) << "bound although WM_INITDIALOG threw";
  EXPECT_EQ(dialog.Handle(), window);
  PumpUntilIdle();
  EXPECT_NE(::SetWindowTextW(window, L"set anyway"), FALSE);
  EXPECT_EQ(TextOf(window), L"set anyway");
  EXPECT_EQ(::SendMessageW(window, WM_APP + 3, 0, 0), 1234) << "handlers that return still answer";
  ASSERT_TRUE(dialog.Destroy());
  EXPECT_EQ(dialog.finalWindow, window);
  EXPECT_EQ(dialog.Handle(), nullptr);
}

class ThrowingAnswers final : public AccessibleAnswers {
 public:
  // Answer throws for every query.
  bool Answer(HWND, AccessibleQuery&) override { Fail(); }
};

TEST(AccessibleAnswerBarrier, AnAnswerThatThrowsIsNoAnswer) {
  TestTopWindow parent;
  const HWND button = ::CreateWindowExW(0, L"Button", L"Probe", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, parent.Get(),
                                        nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(button, nullptr);
  ThrowingAnswers answers;
  AnswerAccessibility(button, &answers);
  AccessibleQuery query;
  // A result of 0 means the button gave no answer, because the throwing Answer was taken as none.
  EXPECT_EQ(::SendMessageW(button, AccessibleQueryMessage(), 0, reinterpret_cast<LPARAM>(&query)), 0);
  ::DestroyWindow(button);
}

}  // namespace
