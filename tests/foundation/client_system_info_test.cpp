#include "foundation/client_system_info.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "foundation/log.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using testing::MatchesRegex;

ClientSystemInfo::Items allItems() {
  ClientSystemInfo::Items items;
  items.collectionTime = "2024-01-02 09:30:01";
  items.osVersion = "6.1";
  items.hostName = "traderbox";
  items.diskSerial = "S3R1AL";
  items.biosSerial = "BIOS1";
  items.cpuSerial = "EA060900FFFBEBBF";
  items.adapters = {{"10.0.0.5", "0a1b2c3d4e5f"}};
  return items;
}

TEST(ClientSystemInfo, StartsBeforeCollection) {
  const ClientSystemInfo info;
  EXPECT_EQ(info.status(), kClientInfoNotCollected);
  EXPECT_TRUE(info.incomplete());
  EXPECT_EQ(info.missingItems(), 0u);
  EXPECT_EQ(info.hostName(), "");
  EXPECT_EQ(info.adapterCount(), 0u);
}

TEST(ClientSystemInfo, EachEmptyItemSetsItsBitExceptTheOsVersion) {
  using Items = ClientSystemInfo::Items;
  const struct {
    void (*spoil)(Items&);
    uint32_t bits;
  } cases[] = {
      {[](Items&) {}, 0},
      {[](Items& items) { items.collectionTime.clear(); }, 1},
      {[](Items& items) { items.hostName.clear(); }, 2},
      {[](Items& items) { items.diskSerial.clear(); }, 4},
      {[](Items& items) { items.biosSerial.clear(); }, 8},
      {[](Items& items) { items.cpuSerial.clear(); }, 16},
      {[](Items& items) { items.adapterResult = -1; }, 32},
      {[](Items& items) { items.osVersion.clear(); }, 0},
      {[](Items& items) {
         items.hostName.clear();
         items.cpuSerial.clear();
       },
       2 | 16},
  };
  for (const auto& c : cases) {
    Items items = allItems();
    c.spoil(items);
    const ClientSystemInfo info = ClientSystemInfo::fromItems(items);
    EXPECT_EQ(info.missingItems(), c.bits);
    EXPECT_EQ(info.status(), c.bits == 0 ? kClientInfoComplete : kClientInfoIncomplete);
    EXPECT_EQ(info.incomplete(), c.bits != 0);
    EXPECT_EQ(info.osKind(), "2");
  }
}

platform::NetworkAdapter adapter(std::string name, std::vector<std::string> ips,
                                 std::vector<uint8_t> mac, bool ethernet = true) {
  platform::NetworkAdapter result;
  result.name = std::move(name);
  result.ipv4Addresses = std::move(ips);
  std::copy(mac.begin(), mac.end(), result.hardwareAddress.begin());
  result.hardwareLength = mac.size();
  result.ethernet = ethernet;
  return result;
}

const std::vector<uint8_t> kMacA{0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f};
const std::vector<uint8_t> kMacB{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};

TEST(ClientSystemInfo, AdapterListTakesTheFirstTwoWithTheirFirstAddress) {
  const std::vector<platform::NetworkAdapter> found = {
      adapter("eth0", {"10.0.0.5", "10.0.0.6"}, kMacA),
      adapter("tun0", {"172.16.0.1"}, {}, false),
      adapter("eth1", {"192.168.1.7"}, kMacB),
  };
  std::vector<AdapterAddress> list{{"stale", "stale"}};
  EXPECT_EQ(selectAdapters(found, list), 0);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].ip, "10.0.0.5");
  EXPECT_EQ(list[0].mac, "0a1b2c3d4e5f");
  EXPECT_EQ(list[1].ip, "172.16.0.1");
  EXPECT_EQ(list[1].mac, "");  // a tunnel has no hardware address to tell

  EXPECT_NE(selectAdapters({}, list), 0);
  EXPECT_TRUE(list.empty());
}

TEST(ClientSystemInfo, MacAddressFromIpCopiesOnlyTheAddressFieldOfAnEthernetAdapter) {
  const std::vector<platform::NetworkAdapter> found = {
      adapter("wg0", {"10.9.9.9"}, kMacB, false),
      adapter("eth0", {"10.0.0.5", "10.0.0.6"}, kMacA),
  };
  std::array<uint8_t, 16> out{};
  out.fill(0xEE);
  EXPECT_EQ(macAddressFromIp(found, "10.0.0.6", out.data(), 5), -1);
  EXPECT_EQ(out[0], 0xEE);
  EXPECT_EQ(macAddressFromIp(found, "10.9.9.9", out.data(), 6), -1);  // not Ethernet
  EXPECT_EQ(macAddressFromIp(found, "10.0.0.7", out.data(), 6), -1);
  EXPECT_EQ(macAddressFromIp(found, "10.0.0.", out.data(), 6), -1);  // exact text only

  EXPECT_EQ(macAddressFromIp(found, "10.0.0.6", out.data(), 6), 0);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 6), kMacA);
  EXPECT_EQ(out[6], 0xEE);

  EXPECT_EQ(macAddressFromIp(found, "10.0.0.5", out.data(), out.size()), 0);
  EXPECT_EQ(out[6], 0x00);  // the 8-byte field, zero beyond the address
  EXPECT_EQ(out[7], 0x00);
  EXPECT_EQ(out[8], 0xEE);  // and nothing past it
}

TEST(ClientSystemInfo, SerialsAreCutToTheirWidthAndAtTheLineEnd) {
  const struct {
    const char* raw;
    size_t width;
    const char* field;
  } cases[] = {
      {"ABCDEFGHIJKLMNOPQRSTU", 16, "ABCDEFGHIJKLMNOP"},
      {"PF2ABCDEF9XYZ", 9, "PF2ABCDEF"},
      {"SHORT\r\nnext", 16, "SHORT"},
      {"SERIAL\nX", 16, "SERIAL"},
      {"123456789\n", 9, "123456789"},
      {"  padded  ", 16, "  padded  "},  // blanks are the encryption's to trim
      {"", 16, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(serialField(c.raw, c.width), c.field) << c.raw;
}

TEST(ClientSystemInfo, CpuSerialShowsEachRegistersBytesLowestFirst) {
  EXPECT_EQ(formatCpuSerial(0x000906EA, 0xBFEBFBFF), "EA060900FFFBEBBF");
  EXPECT_EQ(formatCpuSerial(0x12345678, 0x00000001), "7856341201000000");
}

TEST(ClientSystemInfo, SystemVersionIsMajorDotMinorOfTheRelease) {
  const struct {
    const char* release;
    const char* version;
  } cases[] = {
      {"6.1.0-18-amd64", "6.1"},
      {"5.15.0", "5.15"},
      {"10.0", "10.0"},
      {"6.3-rt", "6.3"},
      {"6", ""},
      {"6.", ""},
      {"x.1", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(versionOfRelease(c.release), c.version) << c.release;
}

TEST(ClientSystemInfo, CollectDescribesThisMachineWithoutInventingItems) {
  const ClientSystemInfo info = ClientSystemInfo::collect();
  EXPECT_EQ(info.osKind(), "2");
  EXPECT_THAT(info.collectionTime(), MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}"));
  EXPECT_THAT(info.osVersion(), MatchesRegex("[0-9]+\\.[0-9]+"));
  EXPECT_FALSE(info.hostName().empty());
  EXPECT_LE(info.diskSerial().size(), 16u);
  EXPECT_LE(info.biosSerial().size(), 9u);
#if defined(__x86_64__)
  EXPECT_THAT(info.cpuSerial(), MatchesRegex("[0-9A-F]{16}"));
#endif
  EXPECT_LE(info.adapterCount(), 2u);
  for (const AdapterAddress& a : info.adapters()) {
    EXPECT_NE(a.ip, "127.0.0.1");
    EXPECT_THAT(a.mac, MatchesRegex("([0-9a-f]{12})?"));
  }
  // Every missing item is one that really is empty.
  EXPECT_EQ((info.missingItems() & kMissingDiskSerial) != 0, info.diskSerial().empty());
  EXPECT_EQ((info.missingItems() & kMissingBiosSerial) != 0, info.biosSerial().empty());
  EXPECT_EQ((info.missingItems() & kMissingAdapters) != 0, info.adapterCount() == 0);
  EXPECT_EQ(info.status(), info.missingItems() == 0 ? kClientInfoComplete : kClientInfoIncomplete);
}

TEST(ClientSystemInfo, RemoteMacComesFromTheArpTable) {
  {
    std::ofstream table("arp");
    table << "IP address       HW type     Flags       HW address            Mask     Device\n"
             "10.0.0.1         0x1         0x2         52:54:00:12:34:56     *        eth0\n"
             "short line\n"
             "10.0.0.9         0x1         0x2         fe:ff:ff:ff:ff:ff     *        eth0\n"
             "10.0.0.7         0x1         0x0         00:00:zz:00:00:00     *        eth0\n";
  }
  std::ofstream("empty").flush();
  std::array<uint8_t, 7> out{};
  out.fill(0xEE);
  EXPECT_EQ(getRemoteMacFromIp(stringToIp("10.0.0.9"), out.data(), "arp"), 0);
  EXPECT_EQ(out, (std::array<uint8_t, 7>{0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xEE}));
  EXPECT_EQ(getRemoteMacFromIp(stringToIp("10.0.0.1"), out.data(), "arp"), 0);
  EXPECT_EQ(out[0], 0x52);
  EXPECT_EQ(out[5], 0x56);

  setLogLevel("info");
  EXPECT_EQ(getRemoteMacFromIp(stringToIp("10.0.0.7"), out.data(), "arp"), -4);
  EXPECT_EQ(testing_support::logCount("hw_addr read failed: 00:00:zz:00:00:00"), 1u);
  EXPECT_EQ(getRemoteMacFromIp(stringToIp("10.0.0.2"), out.data(), "arp"), -1);
  EXPECT_EQ(getRemoteMacFromIp(stringToIp("10.0.0.1"), out.data(), "missing"), -2);
  EXPECT_EQ(getRemoteMacFromIp(stringToIp("10.0.0.1"), out.data(), "empty"), -3);
}

TEST(ClientSystemInfo, NicVendorRefusesNamesThatAreNoAdapterName) {
  uint32_t vendor = 7;
  for (const char* name : {"", ".", "..", "../../../etc", "eth0/../../x"}) {
    EXPECT_EQ(getNicVendor(name, vendor), -10001) << name;
  }
  EXPECT_EQ(vendor, 7u);
}

TEST(ClientSystemInfo, AddressTexts) {
  EXPECT_EQ(ipToString(stringToIp("192.168.1.7")), "192.168.1.7");
  EXPECT_EQ(stringToIp("no address"), 0xFFFFFFFFu);
  const uint8_t mac[6] = {0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f};
  EXPECT_EQ(macToString(mac), "0a:1b:2c:3d:4e:5f");
  char text[] = "a\rb\nc\n";
  EXPECT_EQ(stripLineEnds(text, 4), 0);
  EXPECT_EQ(std::string(text, 6), std::string("a\0b\0c\n", 6));
}

}  // namespace
}  // namespace kvt
