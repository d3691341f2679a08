/*
 * Makes the frame's seven fixed page objects, and checks at compile time that each table row sits
 * at its enumerator's index, so a FixedPage value indexes both the table and pages_.
 */
#include "shell/FixedPages.h"

#include "pages/FormBufferSettings.h"
#include "pages/FormDevices.h"
#include "pages/FormDrvInfo.h"
#include "pages/FormInChannels.h"
#include "pages/FormOutChannels.h"
#include "pages/FormSampleRate.h"
#include "pages/FormStatusInfo.h"

namespace {

// The table is indexed by its enumeration.
constexpr bool TableInEnumerationOrder() {
  for (std::size_t i = 0; i < kFixedPageTable.size(); ++i) {
    if (static_cast<std::size_t>(kFixedPageTable[i].which) != i) return false;
  }
  return true;
}
static_assert(TableInEnumerationOrder());

}  // namespace

// This list must follow the table's order; a swapped pair would put a page under another's
// caption.
FixedPages::FixedPages()
    : pages_{std::make_unique<FormSampleRate>(),  std::make_unique<FormBufferSettings>(),
             std::make_unique<FormDevices>(),     std::make_unique<FormInChannels>(),
             std::make_unique<FormOutChannels>(), std::make_unique<FormStatusInfo>(),
             std::make_unique<FormDrvInfo>()} {}
