/*
 * Checks how the page base lays out a page's controls when the page is resized. Controls with an
 * anchor rule stretch by the page's growth in width or height, or move down by it, and every other
 * control stays where the template put it. A page sized below its template keeps the template's
 * layout. Each test builds TestPage from a dialog template held in memory, inside a plain
 * top-level parent, and records the template rectangles of the four controls. It then resizes the
 * client area by a chosen amount over the template size and compares each rectangle.
 */
#include <gtest/gtest.h>

#include <memory>

#include "pages/FormBase.h"
#include "support/GuiTestSupport.h"

namespace {

constexpr int kList = 10;
constexpr int kButton = 11;
constexpr int kDescription = 12;
constexpr int kFixed = 13;

// The list stretches both ways, the button only moves down, and the description stretches in width
// and moves down. kFixed has no rule, so every test expects it to stay at its template rectangle.
constexpr AnchorRule kAnchors[] = {
    {kList, kAnchorWidth | kAnchorHeight},
    {kButton, kAnchorMoveDown},
    {kDescription, kAnchorWidth | kAnchorMoveDown},
    {999, kAnchorWidth},  // no such control: skipped
};

// A page made from a template in memory, with the page base's anchoring.
class TestPage : public FormBaseImpl<TestPage> {
 public:
  static constexpr int kTemplateId = 0;
  static std::span<const AnchorRule> Anchors() { return kAnchors; }

  int layouts = 0;
  bool initCalled = false;

  void Refresh() override {}
  void OnLayout() override { ++layouts; }

 protected:
  bool OnInit() override {
    initCalled = true;
    return false;
  }
};

// Every case runs on a visible and on a hidden page: the frame resizes
// hidden pages too, and they must stay hidden.
class PageAnchoringTest : public ::testing::Test {
 protected:
  void CreatePage(bool visible) {
    visible_ = visible;
    page_ = std::make_unique<TestPage>();
    DialogTemplate dialogTemplate(WS_CHILD | DS_CONTROL | (visible ? WS_VISIBLE : 0), 200, 120);
    dialogTemplate.Add(L"ListBox", kList, WS_BORDER | LBS_NOINTEGRALHEIGHT, 7, 7, 186, 70)
        .Add(DialogTemplate::kButton, kButton, BS_PUSHBUTTON, 7, 82, 50, 14, L"Select")
        .Add(DialogTemplate::kStatic, kDescription, SS_LEFT, 7, 100, 186, 12, L"Description")
        .Add(DialogTemplate::kStatic, kFixed, SS_LEFT, 100, 82, 60, 10, L"Fixed");
    ASSERT_NE(page_->CreateIndirect(parent_.Get(), dialogTemplate.Get()), nullptr);
    PumpUntilIdle();
    // templateRects_ is indexed by id minus kList, so ids 10 to 13 use slots 0 to 3. TemplateRect
    // must use the same offset.
    for (int id : {kList, kButton, kDescription, kFixed}) templateRects_[id - kList] = ChildRect(Item(id));
  }

  HWND Item(int id) const { return ::GetDlgItem(page_->Handle(), id); }
  RECT TemplateRect(int id) const { return templateRects_[id - kList]; }

  // Resizes the page so that its client area grows by (dx, dy) over the
  // template size; negative values shrink it below.
  void ResizeBy(int dx, int dy) {
    RECT window{};
    RECT client{};
    ::GetWindowRect(page_->Handle(), &window);
    ::GetClientRect(page_->Handle(), &client);
    const LayoutSize size = page_->TemplateClientSize();
    // The difference between window size and client size, which includes the client edge, is added
    // back, so the client area ends at exactly the template size plus dx and dy. For example, with
    // a template 300 wide and a frame 4 wide, dx 40 gives a window 344 wide and a client area 340
    // wide.
    const int frameWidth = (window.right - window.left) - client.right;
    const int frameHeight = (window.bottom - window.top) - client.bottom;
    ::SetWindowPos(page_->Handle(), nullptr, 0, 0, size.width + dx + frameWidth, size.height + dy + frameHeight,
                   SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    PumpUntilIdle();
  }

  TestTopWindow parent_{&DefWindowProcW, 900, 700};
  std::unique_ptr<TestPage> page_;
  bool visible_ = false;
  RECT templateRects_[4] = {};
};

TEST_F(PageAnchoringTest, RecordsTemplateAndTakesClientEdge) {
  for (bool visible : {true, false}) {
    SCOPED_TRACE(visible ? "visible page" : "hidden page");
    CreatePage(visible);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(page_->initCalled);
    EXPECT_NE(::GetWindowLongPtrW(page_->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    const LayoutSize size = page_->TemplateClientSize();
    EXPECT_GT(size.width, 0);
    EXPECT_GT(size.height, 0);
    RECT client{};
    ::GetClientRect(page_->Handle(), &client);
    // The client edge is added on top of a template-sized window, so the client area starts
    // narrower than the template size.
    EXPECT_LT(client.right, size.width) << "the edge takes its room from the client area";
    for (int id : {kList, kButton, kDescription, kFixed}) {
      EXPECT_TRUE(SameRect(ChildRect(Item(id)), TemplateRect(id))) << "control " << id;
    }
  }
}

TEST_F(PageAnchoringTest, GrowingMovesAndStretchesOnlyAnchoredControls) {
  for (bool visible : {true, false}) {
    SCOPED_TRACE(visible ? "visible page" : "hidden page");
    CreatePage(visible);
    if (HasFatalFailure()) return;
    const int layoutsBefore = page_->layouts;
    // With the client 40 wider and 30 taller, the list's right and bottom edges grow by those
    // amounts. The button moves down 30, and the description does both.
    ResizeBy(40, 30);
    EXPECT_GT(page_->layouts, layoutsBefore);

    RECT list = TemplateRect(kList);
    list.right += 40;
    list.bottom += 30;
    RECT button = TemplateRect(kButton);
    button.top += 30;
    button.bottom += 30;
    RECT description = TemplateRect(kDescription);
    description.right += 40;
    description.top += 30;
    description.bottom += 30;
    EXPECT_TRUE(SameRect(ChildRect(Item(kList)), list));
    EXPECT_TRUE(SameRect(ChildRect(Item(kButton)), button));
    EXPECT_TRUE(SameRect(ChildRect(Item(kDescription)), description));
    EXPECT_TRUE(SameRect(ChildRect(Item(kFixed)), TemplateRect(kFixed)));
    // A hidden page must stay hidden: suspending its redraw would show it.
    EXPECT_EQ(::IsWindowVisible(page_->Handle()) != FALSE, visible_);
  }
}

TEST_F(PageAnchoringTest, SmallerThanTemplateKeepsTemplateLayout) {
  for (bool visible : {true, false}) {
    SCOPED_TRACE(visible ? "visible page" : "hidden page");
    CreatePage(visible);
    if (HasFatalFailure()) return;
    ResizeBy(60, 60);
    // ResizeBy is measured from the template size, not from the current size. The client area here
    // is 50 narrower and 40 shorter than the template, so every control must be at its template
    // rectangle.
    ResizeBy(-50, -40);
    for (int id : {kList, kButton, kDescription, kFixed}) {
      EXPECT_TRUE(SameRect(ChildRect(Item(id)), TemplateRect(id))) << "control " << id;
    }
    // Width equal to the template and height 20 over it: only the height follows, so the list
    // grows 20 at the bottom and its width stays at the template's.
    ResizeBy(0, 20);
    RECT list = TemplateRect(kList);
    list.bottom += 20;
    EXPECT_TRUE(SameRect(ChildRect(Item(kList)), list)) << "width clamps, height follows";
  }
}

}  // namespace
