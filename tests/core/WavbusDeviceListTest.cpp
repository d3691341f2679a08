// The client's device list across enumerations, against the simulated driver.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "driver/WavbusClient.h"
#include "driver/WavbusDevice.h"
#include "driver/WavbusIoctl.h"
#include "driver/WavbusText.h"
#include "sim/SimDevice.h"
#include "support/SimFixture.h"

namespace {

// Fixture whose client connects its control channel when constructed. Update runs
// UpdateDeviceList, expects success and returns whether the list changed; Plug adds a simulated
// device with a serial and, by default, the high-speed flag. The tests check which updates count
// as changes, that device objects are kept across enumerations and matched by serial, that a
// failed enumeration or binding behaves as expected, that clamped counts and unterminated text are
// read within their fields, and that connections and kernel handles are released.
class DeviceList : public SimFixture {
 protected:
  DeviceList() { client_.ConnectControl(kWavbusDriverName); }

  bool Update() {
    bool changed = false;
    // EXPECT rather than ASSERT, so a failed update is reported and the caller still gets the
    // changed flag.
    EXPECT_EQ(client_.UpdateDeviceList(&changed), WAVBUS_STATUS_SUCCESS);
    return changed;
  }

  WAVBUS_DEVICE_ID Plug(const char16_t* serial, std::uint32_t flags = kWavbusDeviceFlagHighSpeed) {
    SimDeviceDescription description;
    description.serial = serial;
    description.flags = flags;
    return sim_.PlugDevice(description);
  }

  WavbusCplClient client_;
};

}  // namespace

TEST_F(DeviceList, ArrivalsAndRemovalsAreChangesAndFlagsAreNot) {
  // The simulator has no devices yet, so the first update finds nothing and reports no change.
  EXPECT_FALSE(Update());
  EXPECT_EQ(client_.DeviceCount(), 0u);

  WAVBUS_DEVICE_ID a = Plug(u"A1");
  WAVBUS_DEVICE_ID b = Plug(u"B2");
  EXPECT_TRUE(Update());
  ASSERT_EQ(client_.DeviceCount(), 2u);
  // Devices appear in the order they were plugged, so index 0 is a and index 1 is b.
  WavbusDevice* first = client_.DeviceAt(0);
  WavbusDevice* second = client_.DeviceAt(1);
  EXPECT_EQ(client_.FindDevice(a), first);
  EXPECT_EQ(client_.FindDevice(b), second);
  EXPECT_EQ(client_.DeviceAt(2), nullptr);
  // Binding during the update leaves each listed device open.
  EXPECT_TRUE(first->IsOpen());

  EXPECT_FALSE(Update());
  sim_.SetDeviceFlags(b, kWavbusDeviceFlagHighSpeed | kWavbusDeviceFlagEcho);
  EXPECT_FALSE(Update());
  EXPECT_EQ(client_.DeviceAt(1), second);  // the same object, record refreshed
  EXPECT_NE(second->Info().flags & kWavbusDeviceFlagEcho, 0u);

  // Removing a device is a change, and the remaining device moves to index 0 as the same object.
  sim_.UnplugDevice(a);
  EXPECT_TRUE(Update());
  ASSERT_EQ(client_.DeviceCount(), 1u);
  EXPECT_EQ(client_.DeviceAt(0), second);
  EXPECT_EQ(client_.FindDevice(a), nullptr);
}

TEST_F(DeviceList, ADeviceBackUnderANewIdIsKeptAndStillAnswers) {
  WAVBUS_DEVICE_ID old = Plug(u"A1");
  EXPECT_TRUE(Update());
  WavbusDevice* device = client_.DeviceAt(0);

  sim_.UnplugDevice(old);
  WAVBUS_DEVICE_ID fresh = Plug(u"A1");
  // Guards that the simulator really issued a new id; otherwise the test would not exercise
  // rebinding.
  ASSERT_FALSE(old.low == fresh.low && old.high == fresh.high);
  // The returning device matches by its serial, so the list keeps the same object and reports no
  // change.
  EXPECT_FALSE(Update());
  EXPECT_EQ(client_.DeviceAt(0), device);
  EXPECT_EQ(client_.FindDevice(old), nullptr);
  EXPECT_EQ(client_.FindDevice(fresh), device);
  // Its connection follows the new id instead of staying bound to the gone one.
  bool bypass = true;
  // The request goes through the new id and succeeds, so the connection was rebound.
  EXPECT_EQ(device->GetVolumeBypass(&bypass), WAVBUS_STATUS_SUCCESS);
}

TEST_F(DeviceList, TwinSerialsMatchInOrder) {
  Plug(u"SAME");
  Plug(u"SAME");
  EXPECT_TRUE(Update());
  WavbusDevice* first = client_.DeviceAt(0);
  WavbusDevice* second = client_.DeviceAt(1);
  // Two devices with the same serial are matched in order, first to first and second to second.
  EXPECT_FALSE(Update());
  EXPECT_EQ(client_.DeviceAt(0), first);
  EXPECT_EQ(client_.DeviceAt(1), second);
}

TEST_F(DeviceList, AFailedEnumerationEmptiesTheList) {
  Plug(u"A1");
  EXPECT_TRUE(Update());
  sim_.FailControl(IOCTL_WAVBUS_ENUMERATE_DEVICES, WAVBUS_STATUS_INTERNAL_ERROR);
  bool changed = false;
  EXPECT_EQ(client_.UpdateDeviceList(&changed), WAVBUS_STATUS_INTERNAL_ERROR);
  // The list went from one device to none, so the failed enumeration still reports a change.
  EXPECT_TRUE(changed);
  EXPECT_EQ(client_.DeviceCount(), 0u);
}

TEST_F(DeviceList, ADeviceThatCannotBeBoundIsLeftOutQuietly) {
  Plug(u"A1");
  sim_.FailControl(IOCTL_WAVBUS_BIND_DEVICE, WAVBUS_STATUS_IN_USE);
  // A refused bind leaves the device out without making the update fail, and with nothing added
  // there is no change.
  EXPECT_FALSE(Update());
  EXPECT_EQ(client_.DeviceCount(), 0u);
  // The refusal hit only that one request, so the next update binds the device and reports the
  // change.
  EXPECT_TRUE(Update());  // tried again at the next update
  EXPECT_EQ(client_.DeviceCount(), 1u);
}

TEST_F(DeviceList, MalformedEnumerationsAreReadWithinTheirRoom) {
  // Plugs eight devices with one-letter serials, 'a' through 'h'.
  for (int i = 0; i < 8; ++i) Plug(std::u16string(1, static_cast<char16_t>(u'a' + i)).c_str());
  // The reply claims 0xFFFFFFFF records; the client cuts the count to the list's room.
  sim_.SetRecordCount(IOCTL_WAVBUS_ENUMERATE_DEVICES, 0xFFFFFFFFu);
  WAVBUS_DEVICE_LIST list{};
  EXPECT_EQ(client_.EnumerateDevices(&list), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(list.count, kWavbusMaxDevices);

  // A serial and a name that fill their fields are read within them, and
  // the same device is recognised again.
  sim_.UnterminatedText(IOCTL_WAVBUS_ENUMERATE_DEVICES, kSimAlways);
  EXPECT_TRUE(Update());
  ASSERT_EQ(client_.DeviceCount(), kWavbusMaxDevices);
  // No change on the second update shows that serials read at full field width still match the
  // same devices.
  EXPECT_FALSE(Update());
  EXPECT_EQ(WavbusFieldText(client_.DeviceAt(0)->Info().serialNumber).size(), kWavbusSerialChars);
  EXPECT_EQ(WavbusFieldText(client_.DeviceAt(0)->Info().deviceName).size(), kWavbusDeviceNameChars);

  // A reply shorter than the list record is not read as a list.
  sim_.SetByteCount(IOCTL_WAVBUS_ENUMERATE_DEVICES, 100);
  // 100 bytes is less than the list record, so the reply is refused instead of being read.
  EXPECT_EQ(client_.EnumerateDevices(&list), WAVBUS_STATUS_LENGTH_MISMATCH);
}

TEST_F(DeviceList, ThousandsOfPlugCyclesLeaveNoConnectionBehind) {
  auto openConnections = [this] {
    // Counts the handles the simulated driver still holds open.
    return sim_.Inspect([](const SimDriverState& state) {
      int open = 0;
      for (const SimHandle& handle : state.handles) open += handle.open ? 1 : 0;
      return open;
    });
  };
  auto kernelHandles = [] {
    DWORD count = 0;
    // Counts the kernel handles of the whole process, so leaked completion events would show here.
    EXPECT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &count));
    return count;
  };
  WAVBUS_DEVICE_ID stays = Plug(u"STAY");
  EXPECT_TRUE(Update());
  const int before = openConnections();
  const DWORD handlesBefore = kernelHandles();
  // Each cycle plugs, updates, unplugs and updates again; a leak of one handle per cycle would add
  // about 2000, far past the slack of 4.
  for (int cycle = 0; cycle < 2000; ++cycle) {
    WAVBUS_DEVICE_ID comes = Plug(u"GOES");
    ASSERT_TRUE(Update()) << cycle;
    ASSERT_EQ(client_.DeviceCount(), 2u);
    sim_.UnplugDevice(comes);
    ASSERT_TRUE(Update()) << cycle;
  }
  EXPECT_EQ(openConnections(), before);
  // Each device connection's completion event went with it. (Other threads
  // of the process may open a handle or two meanwhile: allow a little.)
  EXPECT_LE(kernelHandles(), handlesBefore + 4);
  // The device plugged before the cycles is still listed.
  EXPECT_NE(client_.FindDevice(stays), nullptr);
}

namespace {

// A device object whose own set-up after binding refuses.
class RefusingDevice : public WavbusDevice {
 public:
  // Fails the set-up that runs after binding, so the update must drop the device.
  WavbusStatus OnOpened() override { return WAVBUS_STATUS_NOT_POSSIBLE; }
};

class RefusingClient : public WavbusCplClient {
 public:
  WavbusDevice* CreateDevice() override {
    // Allocated with nothrow new, so a failed allocation gives null instead of an exception.
    return refuse ? new (std::nothrow) RefusingDevice() : WavbusCplClient::CreateDevice();
  }
  // Switches between the refusing device and the base client's device.
  bool refuse = true;
};

}  // namespace

TEST_F(DeviceList, ADeviceWhoseSetUpFailsIsLeftOutAndItsConnectionClosed) {
  // A second client with its own control connection, separate from the fixture's client.
  RefusingClient client;
  ASSERT_EQ(client.ConnectControl(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
  Plug(u"A1");
  const auto openConnections = [this] {
    return sim_.Inspect([](const SimDriverState& state) {
      int open = 0;
      for (const SimHandle& handle : state.handles) open += handle.open ? 1 : 0;
      return open;
    });
  };
  const int before = openConnections();
  // Starts true so the check below shows the update set it to false.
  bool changed = true;
  EXPECT_EQ(client.UpdateDeviceList(&changed), WAVBUS_STATUS_SUCCESS);
  EXPECT_FALSE(changed);
  EXPECT_EQ(client.DeviceCount(), 0u);
  // The open-connection count is unchanged, so the connection bound for the refused device was
  // closed again.
  EXPECT_EQ(openConnections(), before);

  client.refuse = false;
  // Once devices stop refusing, the same plugged device is picked up and reported as a change.
  EXPECT_EQ(client.UpdateDeviceList(&changed), WAVBUS_STATUS_SUCCESS);
  EXPECT_TRUE(changed);
  EXPECT_EQ(client.DeviceCount(), 1u);
}
