#pragma once
// The about box: product label, the panel's and the driver's versions, the
// copyright, and the maker's web address as a link that opens in the
// browser.
#include <windows.h>

#include <functional>

#include "ui/Dialog.h"

inline constexpr wchar_t kMakerWebAddress[] = L"https://www.calvex.example/zemi";

class CAboutDlg : public Dialog {
 public:
  // Opens an address; the default hands it to the shell.
  using Opener = std::function<void(HWND owner, const wchar_t* address)>;

  CAboutDlg() = default;
  explicit CAboutDlg(Opener opener) : opener_(std::move(opener)) {}

  // Modal; returns IDOK or IDCANCEL as the box was closed, -1 when it could
  // not be made.
  INT_PTR DoModal(HWND owner);

 protected:
  bool OnInit() override;
  bool OnCommand(int controlId, int notifyCode, HWND control) override;
  bool OnNotify(const NMHDR& header, LRESULT& result) override;

 private:
  void CentreOverOwner();
  void ShowVersions();
  void MakeLink();
  void OpenAddress();

  Opener opener_;
};
