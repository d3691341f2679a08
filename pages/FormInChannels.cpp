/*
 * Gives the shared channel page the client's ASIO input channel list.
 */
#include "pages/FormInChannels.h"

#include "driver/TheClient.h"

WavbusStatus FormInChannels::FetchChannelList(WAVBUS_CHANNEL_LIST* list) { return TheClient().GetAsioInChannels(list); }
