/*
 * Maps step numbers to their names through two fixed tables, one per buffer kind, and finds the
 * combo box item whose text begins with a step's name.
 */
#include "pages/BufferStepNames.h"

#include "pages/ItemPrefixMatch.h"

namespace {

constexpr std::wstring_view kUsbNames[kUsbBufferStepCount] = {L"Minimum", L"ExtraSmall", L"Small",
                                                              L"Large",   L"ExtraLarge", L"Safe"};
constexpr std::wstring_view kAsioNames[kAsioBufferStepCount] = {L"Minimum", L"Small", L"Large", L"Maximum"};
constexpr std::wstring_view kUnknownStep = L"unknown";

}  // namespace

std::wstring_view UsbBufferStepName(std::uint32_t step) {
  // Step 6 or above falls outside the USB table and reads "unknown".
  return step < kUsbBufferStepCount ? kUsbNames[step] : kUnknownStep;
}

std::wstring_view AsioBufferStepName(std::uint32_t step) {
  return step < kAsioBufferStepCount ? kAsioNames[step] : kUnknownStep;
}

int BufferStepItem(std::span<const std::wstring> itemTexts, std::wstring_view stepName) {
  return FindItemByPrefix(itemTexts, stepName, kNoItem);
}
