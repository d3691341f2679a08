#pragma once
// The pages the frame keeps for its whole life, listed once in the tree's
// order with their captions and images. The device pages go right after
// "Devices".
#include <array>
#include <cstddef>
#include <memory>

#include "pages/FormBase.h"

// The tree's images, in the order of the image list.
enum class PageImage { kSettings, kInfo, kChannel, kDevice, kCount };

enum class FixedPage { kSampleRate, kBufferSettings, kDevices, kInChannels, kOutChannels, kStatusInfo, kDriverInfo };

struct FixedPageInfo {
  FixedPage which;
  const wchar_t* caption;
  PageImage image;
};

inline constexpr std::array<FixedPageInfo, 7> kFixedPageTable = {{
    {FixedPage::kSampleRate, L"Sample Rate", PageImage::kSettings},
    {FixedPage::kBufferSettings, L"Buffer Settings", PageImage::kSettings},
    {FixedPage::kDevices, L"Devices", PageImage::kDevice},
    {FixedPage::kInChannels, L"ASIO IN Channels", PageImage::kChannel},
    {FixedPage::kOutChannels, L"ASIO OUT Channels", PageImage::kChannel},
    {FixedPage::kStatusInfo, L"Status Info", PageImage::kInfo},
    {FixedPage::kDriverInfo, L"Driver Info", PageImage::kInfo},
}};

class FixedPages {
 public:
  // Makes every page object; their windows are made when first shown.
  FixedPages();

  FormBase* operator[](FixedPage which) const { return pages_[static_cast<std::size_t>(which)].get(); }

 private:
  std::array<std::unique_ptr<FormBase>, kFixedPageTable.size()> pages_;
};
