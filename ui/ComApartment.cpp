#include "ui/ComApartment.h"

#include <objbase.h>

namespace {

bool entered = false;

}  // namespace

void EnterComApartment() {
  if (entered) return;
  // S_FALSE (already entered on this thread) also needs its matching leave.
  entered = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
}

void LeaveComApartment() {
  if (!entered) return;
  ::CoUninitialize();
  entered = false;
}
