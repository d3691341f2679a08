#pragma once
// The page-tree pane: a tree whose entries each stand for a page. The frame
// fills it, asks which page is selected, and hears of selection changes
// because the pane passes its controls' notifications on to its parent.
#include <windows.h>
#include <commctrl.h>

#include <map>
#include <span>

#include "pages/FormBase.h"
#include "pages/PageAnchors.h"
#include "res/resource.h"

class FormSelection : public FormBaseImpl<FormSelection> {
 public:
  static constexpr int kTemplateId = IDD_SELECTION;
  static std::span<const AnchorRule> Anchors() { return kSelectionPageAnchors; }

  // The page icons; set before CreatePage. The list stays the caller's.
  void SetImageList(HIMAGELIST images) { images_ = images; }
  // The tree shows images (same indices, another size) at once.
  void ReplaceImageList(HIMAGELIST images);

  // Appends an entry as the last child of parent's entry, or at the root
  // when parent is null or has no entry. A page added again moves its map
  // entry to the new item.
  void AddPage(const wchar_t* text, FormBase* page, FormBase* parent, int image);
  // Removes the page's entry with its children; nothing for an unknown page.
  void RemovePage(FormBase* page);
  FormBase* SelectedPage() const;
  void SelectFirstPage();

  HWND Tree() const { return tree_; }
  bool HasPage(FormBase* page) const { return items_.contains(page); }

  bool OnInit() override;
  void Refresh() override {}

 protected:
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

 private:
  void ForgetSubtree(HTREEITEM item);

  HWND tree_ = nullptr;
  HIMAGELIST images_ = nullptr;
  std::map<FormBase*, HTREEITEM> items_;
};
