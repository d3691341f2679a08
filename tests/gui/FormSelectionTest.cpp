// The page-tree pane and the static text page on their own.
#include <gtest/gtest.h>

#include <memory>

#include "mixer/FormStaticText.h"
#include "pages/FormSelection.h"
#include "support/FrameFixture.h"

namespace {

class Selection : public ::testing::Test {
 protected:
  // The four static text pages are never created; they serve only as the page pointers the pane
  // files its entries under.
  void SetUp() override { ASSERT_NE(pane_.CreatePage(parent_.Get()), nullptr); }

  // Each entry pairs a nesting level with the item text, in display order: B under A is {1, L"B"}.
  std::vector<TreeEntry> Tree() const { return TreeEntries(pane_.Tree()); }

  TestTopWindow parent_;
  FormSelection pane_;
  FormStaticText a_, b_, c_, d_;
};

TEST_F(Selection, ChildrenGoUnderTheirParentAndAnUnknownParentMeansTheRoot) {
  EXPECT_EQ(pane_.SelectedPage(), nullptr);
  pane_.AddPage(L"A", &a_, nullptr, 0);
  pane_.AddPage(L"B", &b_, &a_, 0);
  pane_.AddPage(L"C", &c_, &d_, 0);  // d was never added
  EXPECT_EQ(Tree(), (std::vector<TreeEntry>{{0, L"A"}, {1, L"B"}, {0, L"C"}}));
  // The child is visible at once.
  const HTREEITEM root = TreeView_GetRoot(pane_.Tree());
  // The parent was expanded when its child was added.
  EXPECT_NE(TreeView_GetItemState(pane_.Tree(), root, TVIS_EXPANDED) & TVIS_EXPANDED, 0u);
  EXPECT_EQ(pane_.SelectedPage(), nullptr);
  pane_.SelectFirstPage();
  EXPECT_EQ(pane_.SelectedPage(), &a_);
}

TEST_F(Selection, RemovingTakesTheChildrenAlongAndForgetsThem) {
  pane_.AddPage(L"A", &a_, nullptr, 0);
  pane_.AddPage(L"B", &b_, &a_, 0);
  pane_.AddPage(L"C", &c_, nullptr, 0);
  pane_.RemovePage(&d_);
  // Removing a page that was never added, or null, changes nothing: three entries remain.
  pane_.RemovePage(nullptr);
  EXPECT_EQ(Tree().size(), 3u);
  // Removing A also removes its child B, leaving only C.
  pane_.RemovePage(&a_);
  EXPECT_EQ(Tree(), (std::vector<TreeEntry>{{0, L"C"}}));
  EXPECT_FALSE(pane_.HasPage(&a_));
  EXPECT_FALSE(pane_.HasPage(&b_));
  // b's entry went with a: a new child of b lands at the root, not under a
  // dead item.
  pane_.AddPage(L"D", &d_, &b_, 0);
  EXPECT_EQ(Tree(), (std::vector<TreeEntry>{{0, L"C"}, {0, L"D"}}));
}

TEST_F(Selection, SelectionChangesReachTheParent) {
  // The window procedure is a captureless lambda, so the counter must be static; it is reset for
  // each run.
  static int selectionChanges = 0;
  selectionChanges = 0;
  TestTopWindow parent([](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == TVN_SELCHANGEDW) ++selectionChanges;
    return ::DefWindowProcW(window, message, wParam, lParam);
  });
  FormSelection pane;
  ASSERT_NE(pane.CreatePage(parent.Get()), nullptr);
  pane.AddPage(L"A", &a_, nullptr, 0);
  pane.SelectFirstPage();
  // Selecting the first page sends the parent exactly one selection-changed notification.
  EXPECT_EQ(selectionChanges, 1);
}

TEST(StaticText, ShowsItsTextCentredAndAnEmptyTextGivesAnEmptyPage) {
  TestTopWindow parent;
  FormStaticText notice(L"There is no Calvex device connected.");
  FormStaticText empty;
  ASSERT_NE(notice.CreatePage(parent.Get()), nullptr);
  ASSERT_NE(empty.CreatePage(parent.Get()), nullptr);
  const WindowView text = WindowView(notice.GetPageWindow()).Item(IDC_STATICTEXT_TEXT);
  EXPECT_EQ(text.Text(), L"There is no Calvex device connected.");
  // The text control is created centred.
  EXPECT_NE(text.Style() & SS_CENTER, 0);
  EXPECT_EQ(WindowView(empty.GetPageWindow()).Item(IDC_STATICTEXT_TEXT).Text(), L"");
  // A created page stays hidden until Show is called.
  EXPECT_FALSE(::IsWindowVisible(notice.GetPageWindow()));
  notice.Show();
  EXPECT_TRUE(::IsWindowVisible(notice.GetPageWindow()));
}

}  // namespace
