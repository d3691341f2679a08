#include "mixer/FormStaticText.h"

// The template's own text is always replaced, an empty one included; the text
// is not read again later, so another message needs another page.
INT_PTR FormStaticText::OnInitDialog(UINT, WPARAM, LPARAM, bool&) {
  Item(IDC_STATICTEXT_TEXT).SetText(text_.c_str());
  return 0;
}
