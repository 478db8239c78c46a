#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/platform/machine_facts.h"

namespace kvt {

/// Items the login could not describe; the low byte travels to the trading system.
enum MissingItem : uint32_t {
  kMissingCollectionTime = 1,
  kMissingHostName = 2,
  kMissingDiskSerial = 4,
  kMissingBiosSerial = 8,
  kMissingCpuId = 16,
  kMissingAdapters = 32,
  kMissingEncryption = 64,
};

enum ClientInfoStatus : int32_t {
  kClientInfoComplete = 0,
  kClientInfoNotCollected = 1,
  kClientInfoIncomplete = 3,
  kClientInfoEncryptionFailed = 4,
};

/// One network adapter as the login describes it: IPv4 text and 12 lower-case hex digits.
struct AdapterAddress {
  std::string ip;
  std::string mac;
};

/// The description of the client machine that the login sends, encrypted, to the trading
/// system. It starts in the state before collection: status 1, incomplete, no items.
class ClientSystemInfo {
 public:
  /// The facts of this machine; a fact that cannot be found is empty and marked missing.
  static ClientSystemInfo collect();

  int32_t status() const { return status_; }
  bool incomplete() const { return incomplete_; }
  uint32_t missingItems() const { return missingItems_; }
  const std::string& osKind() const { return osKind_; }
  const std::string& collectionTime() const { return collectionTime_; }
  const std::string& hostName() const { return hostName_; }
  const std::string& osVersion() const { return osVersion_; }
  const std::string& diskSerial() const { return diskSerial_; }
  const std::string& biosSerial() const { return biosSerial_; }
  const std::string& cpuSerial() const { return cpuSerial_; }
  const std::vector<AdapterAddress>& adapters() const { return adapters_; }
  size_t adapterCount() const { return adapters_.size(); }
  const std::string& adapterIp(size_t i) const { return adapters_.at(i).ip; }
  const std::string& adapterMac(size_t i) const { return adapters_.at(i).mac; }

  void setOsKind(std::string value) { osKind_ = std::move(value); }
  void setCollectionTime(std::string value) { collectionTime_ = std::move(value); }
  void setHostName(std::string value) { hostName_ = std::move(value); }
  void setOsVersion(std::string value) { osVersion_ = std::move(value); }
  void setDiskSerial(std::string value) { diskSerial_ = std::move(value); }
  void setBiosSerial(std::string value) { biosSerial_ = std::move(value); }
  void setCpuSerial(std::string value) { cpuSerial_ = std::move(value); }
  void setAdapters(std::vector<AdapterAddress> value) { adapters_ = std::move(value); }
  void setIncomplete(bool value) { incomplete_ = value; }

  /// Records that an item was not found: its bit, status 3, incomplete.
  void markMissing(MissingItem item);
  /// Records that the description could not be encrypted: bit 64, status 4, incomplete.
  void markEncryptionFailed();

  /// Builds the record from items already gathered; empty items are marked missing (an empty
  /// OS version is not), and so is the adapter list when its query failed.
  struct Items {
    std::string collectionTime, osVersion, hostName, diskSerial, biosSerial, cpuSerial;
    int adapterResult = 0;
    std::vector<AdapterAddress> adapters;
  };
  static ClientSystemInfo fromItems(Items items);

 private:
  int32_t status_ = kClientInfoNotCollected;
  bool incomplete_ = true;
  uint32_t missingItems_ = 0;
  std::string osKind_;
  std::string collectionTime_;
  std::string hostName_;
  std::string osVersion_;
  std::string diskSerial_;
  std::string biosSerial_;
  std::string cpuSerial_;
  std::vector<AdapterAddress> adapters_;
};

// Sources of the items.

/// Empties the list and fills it with the first two IPv4 adapters: 0, or -1 when the query
/// fails or the machine has no adapter (the list then stays empty).
int getAdapterList(std::vector<AdapterAddress>& adapters);
/// The first two of the given adapters, each with its first IPv4 address.
int selectAdapters(const std::vector<platform::NetworkAdapter>& from,
                   std::vector<AdapterAddress>& adapters);
std::string getHostName();
/// The operating system's version as "major.minor"; empty when unknown.
std::string getSystemVersion();
/// "major.minor" of a kernel release ("6.1.0-18-amd64" gives "6.1"); empty when it has none.
std::string versionOfRelease(std::string_view release);
/// At most 16 characters of the disk serial, and at most 9 of the BIOS serial.
std::string getDiskSerial();
std::string getBiosSerial();
/// At most `width` characters of the text, ended early by a carriage return or line feed.
std::string serialField(std::string_view text, size_t width);
/// The processor identifier: 16 upper-case hex digits, empty when the processor gives none.
std::string getCpuSerial();
/// Each register's four bytes lowest first, two upper-case hex digits each, EAX before EDX.
std::string formatCpuSerial(uint32_t eax, uint32_t edx);

// Adapter lookups.

/// Copies the hardware address of the Ethernet adapter holding that IPv4 text: at most
/// min(length, 8) bytes. 0, or -1 when length is below 6, the query fails or none holds it.
int getMacAddressFromIp(const std::string& ip, uint8_t* out, uint64_t length);
int macAddressFromIp(const std::vector<platform::NetworkAdapter>& adapters, const std::string& ip,
                     uint8_t* out, uint64_t length);
/// The address of getMacAddressFromIp as colon-separated text; empty when not found.
std::string getMacAddressStringFromIp(const std::string& ip);
/// The colon-separated hardware address of the Ethernet adapter of that name; empty when none.
std::string getMacAddressFromSocket(const std::string& name);
/// The name of the Ethernet adapter holding that IPv4 text; empty when none.
std::string getNicFromIp(const std::string& ip);
/// Copies the first min(address length, 6) hardware address bytes of every adapter of that
/// name, of any kind. Always 0.
int getMacAddressFromName(const std::string& name, uint8_t out[6]);
/// Converts the adapter's address texts in turn into the output, up to the first that is not
/// a dotted IPv4 address. Always 0.
int getIpFromNicName(const std::string& name, uint32_t& out);
/// The hardware address of an IPv4 neighbour (network byte order) from the ARP table: 0, -2
/// when the table does not open, -3 when it is empty, -1 when the neighbour is not listed, -4
/// when its address does not read as six hex bytes.
int getRemoteMacFromIp(uint32_t address, uint8_t out[6], const char* table = "/proc/net/arp");
/// The PCI vendor id of a network adapter: 0; -10001 for an empty name or one that is no plain
/// adapter name; otherwise the errno of the failed read.
int getNicVendor(const std::string& name, uint32_t& out);

// Address texts.

/// The dotted text of an IPv4 address in network byte order.
std::string ipToString(uint32_t address);
/// The address in network byte order of a dotted IPv4 text; 0xFFFFFFFF for any other text.
uint32_t stringToIp(const std::string& text);
/// "%02x:%02x:%02x:%02x:%02x:%02x".
std::string macToString(const uint8_t mac[6]);
/// Turns every carriage return and line feed among the first `length` bytes into NUL.
int stripLineEnds(char* buffer, int32_t length);

}  // namespace kvt
