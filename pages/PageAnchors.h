#pragma once
// Which controls of each page follow the page's size. Pages not listed here
// keep their template layout.
#include "res/resource.h"
#include "ui/AnchorLayout.h"

inline constexpr AnchorRule kSelectionPageAnchors[] = {
    {IDC_SELECTION_TREE, kAnchorWidth | kAnchorHeight},
};

inline constexpr AnchorRule kDevicesPageAnchors[] = {
    {IDC_DEVICES_LIST, kAnchorWidth | kAnchorHeight}, {IDC_DEVICES_SELECT, kAnchorMoveDown},
    {IDC_DEVICES_MODE_GROUP, kAnchorMoveDown},        {IDC_DEVICES_MODE_SINGLE, kAnchorMoveDown},
    {IDC_DEVICES_MODE_ALL, kAnchorMoveDown},
};

inline constexpr AnchorRule kChannelsPageAnchors[] = {
    {IDC_CHANNELS_LIST, kAnchorWidth | kAnchorHeight},
};

inline constexpr AnchorRule kStatusInfoPageAnchors[] = {
    {IDC_STATUSINFO_LIST, kAnchorWidth | kAnchorHeight},
    {IDC_STATUSINFO_GROUP, kAnchorWidth | kAnchorMoveDown},
    {IDC_STATUSINFO_DESCRIPTION, kAnchorWidth | kAnchorMoveDown},
};
