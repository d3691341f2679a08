/*
 * Gives the shared channel page the client's ASIO output channel list.
 */
#include "pages/FormOutChannels.h"

#include "driver/TheClient.h"

WavbusStatus FormOutChannels::FetchChannelList(WAVBUS_CHANNEL_LIST* list) {
  return TheClient().GetAsioOutChannels(list);
}
