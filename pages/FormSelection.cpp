#include "pages/FormSelection.h"

#include "ui/ControlNotification.h"

namespace {

FormBase* PageOf(HWND tree, HTREEITEM item) {
  TVITEMW data{};
  data.mask = TVIF_HANDLE | TVIF_PARAM;
  data.hItem = item;
  if (::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data)) == FALSE) return nullptr;
  return reinterpret_cast<FormBase*>(data.lParam);
}

HTREEITEM NextItem(HWND tree, HTREEITEM item, UINT relation) {
  return reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

}  // namespace

bool FormSelection::OnInit() {
  tree_ = Item(IDC_SELECTION_TREE);
  if (images_ != nullptr) ::SendMessageW(tree_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images_));
  return false;
}

// What the base leaves alone among the controls' reports goes to the parent
// unchanged, with the parent's answer as the result.
INT_PTR FormSelection::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  const INT_PTR result = FormBaseImpl<FormSelection>::HandleMessage(message, wParam, lParam, handled);
  // The pane acts on none of its controls' reports itself; the frame does.
  if (handled || !(message == WM_PARENTNOTIFY || IsControlNotification(message))) return result;
  const HWND parent = ::GetParent(Handle());
  if (parent == nullptr) return result;
  handled = true;
  return ::SendMessageW(parent, message, wParam, lParam);
}

void FormSelection::AddPage(const wchar_t* text, FormBase* page, FormBase* parent, int image) {
  if (tree_ == nullptr) return;
  HTREEITEM parentItem = nullptr;
  if (parent != nullptr) {
    const auto found = items_.find(parent);
    if (found != items_.end()) parentItem = found->second;
  }
  TVINSERTSTRUCTW insert{};
  insert.hParent = parentItem != nullptr ? parentItem : TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  insert.item.pszText = const_cast<wchar_t*>(text != nullptr ? text : L"");
  insert.item.iImage = image;
  insert.item.iSelectedImage = image;
  // The data is set with the insert: a selection notification for the new
  // item must already find its page.
  insert.item.lParam = reinterpret_cast<LPARAM>(page);
  const auto item =
      reinterpret_cast<HTREEITEM>(::SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  if (item == nullptr) return;
  if (parentItem != nullptr) {
    ::SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parentItem));
  }
  if (page != nullptr) items_[page] = item;
  ::RedrawWindow(tree_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
}

// The children leave the tree with their parent, so their map entries go
// too: a later AddPage under one of them would otherwise name a dead item.
void FormSelection::RemovePage(FormBase* page) {
  if (page == nullptr || tree_ == nullptr) return;
  const auto found = items_.find(page);
  if (found == items_.end()) return;
  const HTREEITEM item = found->second;
  ForgetSubtree(item);
  TVITEMW data{};
  data.mask = TVIF_HANDLE | TVIF_PARAM;
  data.hItem = item;
  data.lParam = 0;
  ::SendMessageW(tree_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&data));
  ::SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
}

void FormSelection::ForgetSubtree(HTREEITEM item) {
  for (HTREEITEM child = NextItem(tree_, item, TVGN_CHILD); child != nullptr;
       child = NextItem(tree_, child, TVGN_NEXT)) {
    ForgetSubtree(child);
  }
  std::erase_if(items_, [item](const auto& entry) { return entry.second == item; });
}

FormBase* FormSelection::SelectedPage() const {
  if (tree_ == nullptr) return nullptr;
  const HTREEITEM selected = NextItem(tree_, nullptr, TVGN_CARET);
  return selected != nullptr ? PageOf(tree_, selected) : nullptr;
}

void FormSelection::SelectFirstPage() {
  if (tree_ == nullptr) return;
  const HTREEITEM first = NextItem(tree_, nullptr, TVGN_ROOT);
  ::SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first));
  // Focusing a child of an inactive frame would activate it (hidden at
  // start, or behind another window of ours); the frame puts the keyboard
  // on the tree when it is activated.
  if (::GetActiveWindow() == ::GetAncestor(tree_, GA_ROOT)) ::SetFocus(tree_);
}

void FormSelection::ReplaceImageList(HIMAGELIST images) {
  images_ = images;
  if (tree_ != nullptr) ::SendMessageW(tree_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images_));
}
