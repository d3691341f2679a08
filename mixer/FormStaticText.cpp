#include "mixer/FormStaticText.h"

// The template's own text is always replaced, an empty one included; the text
// is not read again later, so another message needs another page.
bool FormStaticText::OnInit() {
  Item(IDC_STATICTEXT_TEXT).SetText(text_.c_str());
  return false;
}
