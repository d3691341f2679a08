// The client connection with its notify thread, and the drain of the
// notification queue, against the simulated driver.
#include <gtest/gtest.h>

#include <vector>

#include "driver/DriverConnection.h"
#include "driver/WavbusIoctl.h"
#include "driver/WavbusDevice.h"
#include "driver/WavbusNotification.h"
#include "sim/SimDemoScenario.h"
#include "support/FailingNotifyThread.h"
#include "support/RecordingSignalSink.h"
#include "support/SimFixture.h"

namespace {

class Connection : public SimFixture {
 protected:
  HANDLE ControlHandle() {
    return sim_.Inspect([](const SimDriverState& state) {
      for (const SimHandle& handle : state.handles) {
        if (handle.open && handle.clientMode == kWavbusClientModeControl) return reinterpret_cast<HANDLE>(handle.value);
      }
      return HANDLE{};
    });
  }

  void Queue(std::uint32_t code, bool signal) {
    WAVBUS_MESSAGE message;
    message.Init(kWavbusMessageTypeNotification, code);
    ASSERT_TRUE(sim_.QueueNotification(ControlHandle(), message, signal));
  }

  // Waits until the notify thread has told the sink of a signal since the
  // last count, then a little longer for any call that would follow;
  // returns how many came since the last count.
  int CountSignals() {
    sink_.WaitForMoreThan(counted_, 3000);
    Sleep(50);
    const int calls = sink_.Calls();
    const int since = calls - counted_;
    counted_ = calls;
    return since;
  }

  WavbusCplClient client_;
  RecordingSignalSink sink_;  // outlives the thread that tells it
  int counted_ = 0;
  WnNotifyThread notifyThread_;
  DriverConnection connection_{client_, notifyThread_};
};

}  // namespace

TEST_F(Connection, NotificationsQueuedUnderOneSignalArePostedOnceAndAllDrained) {
  connection_.Start(sink_);
  ASSERT_TRUE(connection_.IsConnected());
  ASSERT_TRUE(notifyThread_.IsRunning());

  Queue(kWavbusNotifySampleRateChanged, false);
  WAVBUS_MESSAGE reply;
  reply.Init(kWavbusMessageTypeReply, kWavbusReplyCode);  // dropped by the drain
  ASSERT_TRUE(sim_.QueueNotification(ControlHandle(), reply, false));
  Queue(kWavbusNotifyDeviceListChanged, false);
  Queue(kWavbusNotifySampleRatePageChanged, true);
  EXPECT_EQ(CountSignals(), 1);

  std::vector<NotificationReaction> seen;
  int read = DrainNotifications(client_, [&](const NotificationAction& action) { seen.push_back(action.reaction); });
  EXPECT_EQ(read, 3);
  EXPECT_EQ(seen, (std::vector<NotificationReaction>{NotificationReaction::kSampleRateChanged,
                                                     NotificationReaction::kDeviceListChanged,
                                                     NotificationReaction::kSampleRateOptionsChanged}));
  connection_.Stop(nullptr);
}

TEST_F(Connection, StartWhenConnectedChangesNothingAndStopJoinsBeforeDisconnecting) {
  connection_.Start(sink_);
  ASSERT_TRUE(connection_.IsConnected());
  std::uint64_t controls = Controls();
  connection_.Start(sink_);  // an arrival while connected
  EXPECT_EQ(Controls(), controls);

  WavbusCplClient observer;
  ASSERT_EQ(observer.ConnectObserver(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
  connection_.Stop(&observer);
  EXPECT_FALSE(observer.IsOpen());
  EXPECT_FALSE(notifyThread_.IsRunning());
  EXPECT_FALSE(client_.IsOpen());
  EXPECT_EQ(client_.NotifyEvent(), nullptr);

  // Stop while disconnected only disconnects the observer.
  ASSERT_EQ(observer.ConnectObserver(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
  connection_.Stop(&observer);
  EXPECT_FALSE(observer.IsOpen());

  // And the connection can be made again, thread and all.
  connection_.Start(sink_);
  EXPECT_TRUE(notifyThread_.IsRunning());
  Queue(kWavbusNotifyDeviceListChanged, true);
  EXPECT_EQ(CountSignals(), 1);
  connection_.Stop(nullptr);
}

// Devices present before the client connects are read at the connect,
// whether or not the driver announces them; its own announcement then finds
// nothing new.
TEST_F(Connection, StartReadsTheDevicesAlreadyPresent) {
  ASSERT_EQ(LoadDemoScenario(sim_), WAVBUS_STATUS_SUCCESS);
  for (bool announced : {false, true}) {
    sim_.AnnounceDevicesToNewClients(announced);
    EXPECT_TRUE(connection_.Start(sink_)) << announced;
    EXPECT_EQ(client_.DeviceCount(), 2u);
    std::vector<NotificationReaction> seen;
    DrainNotifications(client_, [&](const NotificationAction& action) { seen.push_back(action.reaction); });
    EXPECT_EQ(seen.size(), announced ? 1u : 0u);
    bool changed = true;
    EXPECT_EQ(client_.UpdateDeviceList(&changed), WAVBUS_STATUS_SUCCESS);
    EXPECT_FALSE(changed);
    // The devices answer on connections of their own.
    bool bypass = true;
    EXPECT_EQ(client_.DeviceAt(1)->GetVolumeBypass(&bypass), WAVBUS_STATUS_SUCCESS);
    connection_.Stop(nullptr);
  }
}

TEST_F(Connection, AnAbsentDriverLeavesItDisconnectedWithoutAThread) {
  sim_.Unload();
  connection_.Start(sink_);
  EXPECT_FALSE(connection_.IsConnected());
  EXPECT_FALSE(notifyThread_.IsRunning());
  connection_.Stop(nullptr);
}

// Without its notify thread the client would stay connected and deaf: the
// connect counts as failed and is made at the next start.
TEST_F(Connection, ANotifyThreadThatCannotStartFailsTheConnect) {
  FailingNotifyThread thread;
  DriverConnection connection(client_, thread);
  EXPECT_FALSE(connection.Start(sink_));
  EXPECT_FALSE(connection.IsConnected());
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_FALSE(AnyConnectionOpen());

  thread.failing = false;
  connection.Start(sink_);
  EXPECT_TRUE(connection.IsConnected());
  EXPECT_TRUE(thread.IsRunning());
  Queue(kWavbusNotifyDeviceListChanged, true);
  EXPECT_EQ(CountSignals(), 1);
  connection.Stop(nullptr);
}

// A driver that keeps queuing must not hold the reader: each drain reads a
// bounded number and says that more may wait.
TEST_F(Connection, ADrainReadsABoundedNumber) {
  connection_.Start(sink_);
  ASSERT_TRUE(sim_.InterposeMessages(IOCTL_WAVBUS_READ_NOTIFY_MESSAGE, kWavbusNotifySampleRateChanged, 10000));
  int reactions = 0;
  const auto react = [&](const NotificationAction&) { ++reactions; };
  EXPECT_EQ(DrainNotifications(client_, react), kWavbusNotificationsPerDrain);
  EXPECT_EQ(DrainNotifications(client_, react), kWavbusNotificationsPerDrain);
  EXPECT_EQ(reactions, 2 * kWavbusNotificationsPerDrain);

  sim_.ClearFaults();
  Queue(kWavbusNotifyDeviceListChanged, false);
  Queue(kWavbusNotifySampleRatePageChanged, false);
  EXPECT_EQ(DrainNotifications(client_, react), 2);
  connection_.Stop(nullptr);
}

// A driver restarted without a word leaves the open client on a dead
// connection; the arrival of its interface finds that and connects again.
TEST_F(Connection, AnArrivalAfterADriverRestartConnectsAgain) {
  ASSERT_EQ(LoadDemoScenario(sim_), WAVBUS_STATUS_SUCCESS);
  ASSERT_TRUE(connection_.Start(sink_));
  const HANDLE first = ControlHandle();
  EXPECT_FALSE(connection_.OnArrival(sink_, nullptr));  // alive: nothing changes
  EXPECT_EQ(ControlHandle(), first);

  sim_.Restart();
  WavbusCplClient observer;
  ASSERT_EQ(observer.ConnectObserver(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
  EXPECT_TRUE(connection_.OnArrival(sink_, &observer));
  EXPECT_FALSE(observer.IsOpen());
  ASSERT_TRUE(connection_.IsConnected());
  EXPECT_NE(ControlHandle(), first);
  WAVBUS_SAMPLE_RATES rates{};
  EXPECT_EQ(client_.GetSampleRates(&rates), WAVBUS_STATUS_SUCCESS);
  ASSERT_EQ(client_.DeviceCount(), 2u);
  bool bypass = true;
  EXPECT_EQ(client_.DeviceAt(0)->GetVolumeBypass(&bypass), WAVBUS_STATUS_SUCCESS);
  Queue(kWavbusNotifyDeviceListChanged, true);
  EXPECT_EQ(CountSignals(), 1);

  // Gone for good at the arrival: closed, and its devices forgotten.
  sim_.Unload();
  EXPECT_TRUE(connection_.OnArrival(sink_, nullptr));
  EXPECT_FALSE(connection_.IsConnected());
  EXPECT_FALSE(notifyThread_.IsRunning());
  EXPECT_EQ(client_.DeviceCount(), 0u);
}
