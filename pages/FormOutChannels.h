/*
 * Output form of the channel page: it names the list and fetches the ASIO outputs.
 */
#pragma once
// The "ASIO OUT Channels" page.
#include "pages/FormChannels.h"

class FormOutChannels final : public FormChannels {
 protected:
  WavbusStatus FetchChannelList(WAVBUS_CHANNEL_LIST* list) override;
  const wchar_t* ListName() const override { return L"ASIO OUT Channels"; }
};
