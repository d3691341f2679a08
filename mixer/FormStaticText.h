#pragma once
// A page that shows one fixed message, centred: the frame's "no device"
// notice, and the stand-in page of entries whose own page is not there.
#include <string>
#include <utility>

#include "pages/FormBase.h"
#include "res/resource.h"

class FormStaticText : public FormBaseImpl<FormStaticText> {
 public:
  static constexpr int kTemplateId = IDD_STATICTEXT;

  explicit FormStaticText(std::wstring text = {}) : text_(std::move(text)) {}

  const std::wstring& Text() const { return text_; }

  bool OnInit() override;
  void Refresh() override {}

 private:
  std::wstring text_;
};
