/*
 * Input form of the channel page: it names the list and fetches the ASIO inputs.
 */
#pragma once
// The "ASIO IN Channels" page.
#include "pages/FormChannels.h"

class FormInChannels final : public FormChannels {
 protected:
  WavbusStatus FetchChannelList(WAVBUS_CHANNEL_LIST* list) override;
  const wchar_t* ListName() const override { return L"ASIO IN Channels"; }
};
