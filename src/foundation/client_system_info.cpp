#include "foundation/client_system_info.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/log.h"
#include "foundation/platform/ipv4.h"
#include "foundation/result_codes.h"

namespace kvt {

namespace {

constexpr const char* kOsKind = "2";
constexpr size_t kMaxAdapters = 2;
constexpr size_t kMacBytes = 6;
// The hardware-address field of an adapter.
constexpr size_t kAddressFieldBytes = 8;
constexpr size_t kDiskSerialWidth = 16;
constexpr size_t kBiosSerialWidth = 9;
constexpr uint32_t kNoAddress = 0xFFFFFFFF;

/// Results of the ARP-table lookup.
enum ArpResult : int {
  kArpFound = 0,
  kArpNotListed = -1,
  kArpNoTable = -2,
  kArpEmptyTable = -3,
  kArpBadAddress = -4,
};

/// The processor identifier: two registers of four bytes each, shown lowest byte first.
constexpr int kRegisterBytes = 4;
constexpr int kBitsPerByte = 8;

std::string hexBytes(const uint8_t* bytes, size_t count, bool colons) {
  char text[sizeof ":ff" * kAddressFieldBytes] = {};
  size_t length = 0;
  for (size_t i = 0; i < count && i < kAddressFieldBytes; ++i) {
    length += static_cast<size_t>(std::snprintf(text + length, sizeof(text) - length,
                                                colons && i > 0 ? ":%02x" : "%02x", bytes[i]));
  }
  return std::string(text, length);
}

const platform::NetworkAdapter* ethernetHolding(
    const std::vector<platform::NetworkAdapter>& adapters, const std::string& ip) {
  for (const auto& adapter : adapters) {
    if (!adapter.ethernet) continue;
    for (const auto& address : adapter.ipv4Addresses) {
      if (address == ip) return &adapter;
    }
  }
  return nullptr;
}

}  // namespace

void ClientSystemInfo::markMissing(MissingItem item) {
  missingItems_ |= item;
  incomplete_ = true;
  status_ = kClientInfoIncomplete;
}

void ClientSystemInfo::markEncryptionFailed() {
  missingItems_ |= kMissingEncryption;
  incomplete_ = true;
  status_ = kClientInfoEncryptionFailed;
}

ClientSystemInfo ClientSystemInfo::collect() {
  Items items;
  items.collectionTime = getDateTimeString();
  items.osVersion = getSystemVersion();
  items.hostName = getHostName();
  items.diskSerial = getDiskSerial();
  items.biosSerial = getBiosSerial();
  items.cpuSerial = getCpuSerial();
  items.adapterResult = getAdapterList(items.adapters);
  return fromItems(std::move(items));
}

ClientSystemInfo ClientSystemInfo::fromItems(Items items) {
  ClientSystemInfo info;
  info.status_ = kClientInfoComplete;
  info.incomplete_ = false;
  const struct {
    const std::string& text;
    MissingItem bit;
  } checked[] = {
      {items.collectionTime, kMissingCollectionTime},
      {items.hostName, kMissingHostName},
      {items.diskSerial, kMissingDiskSerial},
      {items.biosSerial, kMissingBiosSerial},
      {items.cpuSerial, kMissingCpuId},
  };
  for (const auto& item : checked) {
    if (item.text.empty()) info.markMissing(item.bit);
  }
  if (items.adapterResult != 0) info.markMissing(kMissingAdapters);
  info.osKind_ = std::string(kOsKind);  // g++ 12 warns falsely on a plain assign
  info.collectionTime_ = std::move(items.collectionTime);
  info.osVersion_ = std::move(items.osVersion);
  info.hostName_ = std::move(items.hostName);
  info.diskSerial_ = std::move(items.diskSerial);
  info.biosSerial_ = std::move(items.biosSerial);
  info.cpuSerial_ = std::move(items.cpuSerial);
  info.adapters_ = std::move(items.adapters);
  return info;
}

int getAdapterList(std::vector<AdapterAddress>& adapters) {
  adapters.clear();
  std::vector<platform::NetworkAdapter> found;
  if (platform::listNetworkAdapters(found) != 0) return -1;
  return selectAdapters(found, adapters);
}

int selectAdapters(const std::vector<platform::NetworkAdapter>& from,
                   std::vector<AdapterAddress>& adapters) {
  adapters.clear();
  for (const auto& adapter : from) {
    if (adapters.size() == kMaxAdapters) break;
    if (adapter.ipv4Addresses.empty()) continue;
    // An adapter without a hardware address (a tunnel) has no MAC text rather than zeros.
    const size_t macBytes = adapter.hardwareLength >= kMacBytes ? kMacBytes : 0;
    adapters.push_back(
        {adapter.ipv4Addresses.front(), hexBytes(adapter.hardwareAddress.data(), macBytes, false)});
  }
  // A machine without adapters is a failed query.
  return adapters.empty() ? -1 : 0;
}

std::string getHostName() {
  return platform::hostName();
}

std::string getSystemVersion() {
  std::string version = versionOfRelease(platform::kernelRelease());
  if (version.empty()) KVT_LOG_ERROR("system version error: uname");
  return version;
}

std::string versionOfRelease(std::string_view release) {
  const auto digitsAt = [&](size_t from) {
    size_t end = from;
    while (end < release.size() && release[end] >= '0' && release[end] <= '9') ++end;
    return end - from;
  };
  const size_t major = digitsAt(0);
  if (major == 0 || major >= release.size() || release[major] != '.') return {};
  const size_t minor = digitsAt(major + 1);
  if (minor == 0) return {};
  return std::string(release.substr(0, major + 1 + minor));
}

std::string getDiskSerial() {
  return serialField(platform::diskSerial(), kDiskSerialWidth);
}

std::string getBiosSerial() {
  return serialField(platform::biosSerial(), kBiosSerialWidth);
}

std::string serialField(std::string_view text, size_t width) {
  text = text.substr(0, width);
  return std::string(text.substr(0, text.find_first_of("\r\n")));
}

std::string getCpuSerial() {
  const platform::ProcessorSignature cpu = platform::processorSignature();
  if (cpu.signature == 0 && cpu.features == 0) {
    KVT_LOG_ERROR("get cpu serial failed.");
    return {};
  }
  return formatCpuSerial(cpu.signature, cpu.features);
}

std::string formatCpuSerial(uint32_t eax, uint32_t edx) {
  uint8_t bytes[2 * kRegisterBytes];
  for (int byte = 0; byte < kRegisterBytes; ++byte) {
    bytes[byte] = static_cast<uint8_t>(eax >> (kBitsPerByte * byte));
    bytes[kRegisterBytes + byte] = static_cast<uint8_t>(edx >> (kBitsPerByte * byte));
  }
  char text[sizeof "FF" * sizeof bytes] = {};
  size_t length = 0;
  for (const uint8_t byte : bytes) {
    length += static_cast<size_t>(
        std::snprintf(text + length, sizeof(text) - length, "%02X", static_cast<unsigned>(byte)));
  }
  return text;
}

int getMacAddressFromIp(const std::string& ip, uint8_t* out, uint64_t length) {
  if (length < kMacBytes) return -1;
  std::vector<platform::NetworkAdapter> adapters;
  if (const int error = platform::listNetworkAdapters(adapters); error != 0) {
    KVT_LOG_ERROR("getifaddrs return %u", static_cast<unsigned>(error));
    return -1;
  }
  return macAddressFromIp(adapters, ip, out, length);
}

int macAddressFromIp(const std::vector<platform::NetworkAdapter>& adapters, const std::string& ip,
                     uint8_t* out, uint64_t length) {
  if (length < kMacBytes) return -1;
  const platform::NetworkAdapter* adapter = ethernetHolding(adapters, ip);
  if (adapter == nullptr) return -1;
  // The address field has 8 bytes; a longer output gets no more than those.
  const size_t count = length < adapter->hardwareAddress.size() ? static_cast<size_t>(length)
                                                                : adapter->hardwareAddress.size();
  std::memcpy(out, adapter->hardwareAddress.data(), count);
  return 0;
}

std::string getMacAddressStringFromIp(const std::string& ip) {
  uint8_t mac[kMacBytes] = {};
  if (getMacAddressFromIp(ip, mac, sizeof(mac)) != 0) return {};
  return macToString(mac);
}

std::string getMacAddressFromSocket(const std::string& name) {
  std::vector<platform::NetworkAdapter> adapters;
  if (const int error = platform::listNetworkAdapters(adapters); error != 0) {
    KVT_LOG_ERROR("getifaddrs return %u", static_cast<unsigned>(error));
    return {};
  }
  for (const auto& adapter : adapters) {
    if (adapter.ethernet && adapter.name == name) {
      return hexBytes(adapter.hardwareAddress.data(), adapter.hardwareLength, true);
    }
  }
  return {};
}

std::string getNicFromIp(const std::string& ip) {
  std::vector<platform::NetworkAdapter> adapters;
  if (const int error = platform::listNetworkAdapters(adapters); error != 0) {
    KVT_LOG_ERROR("getifaddrs return %u", static_cast<unsigned>(error));
    return {};
  }
  const platform::NetworkAdapter* adapter = ethernetHolding(adapters, ip);
  return adapter == nullptr ? std::string() : adapter->name;
}

int getMacAddressFromName(const std::string& name, uint8_t out[6]) {
  std::vector<platform::NetworkAdapter> adapters;
  platform::listNetworkAdapters(adapters);
  for (const auto& adapter : adapters) {
    if (adapter.name != name) continue;
    const size_t count = adapter.hardwareLength < kMacBytes ? adapter.hardwareLength : kMacBytes;
    std::memcpy(out, adapter.hardwareAddress.data(), count);
  }
  return 0;
}

int getIpFromNicName(const std::string& name, uint32_t& out) {
  std::vector<platform::NetworkAdapter> adapters;
  platform::listNetworkAdapters(adapters);
  for (const auto& adapter : adapters) {
    if (adapter.name != name) continue;
    for (const auto& text : adapter.ipv4Addresses) {
      const std::optional<uint32_t> address = platform::parseIpv4(text);
      if (!address) break;
      out = *address;
    }
  }
  return 0;
}

int getRemoteMacFromIp(uint32_t address, uint8_t out[6], const char* table) {
  FILE* file = std::fopen(table, "r");
  if (file == nullptr) return kArpNoTable;
  char line[512];
  if (std::fgets(line, sizeof(line), file) == nullptr) {
    std::fclose(file);
    return kArpEmptyTable;
  }
  char ipText[16] = {};
  char hardwareText[19] = {};
  bool found = false;
  while (std::fgets(line, sizeof(line), file) != nullptr) {
    if (std::sscanf(line, "%15s %*s %*s %18s %*s %*s", ipText, hardwareText) != 2) continue;
    if (stringToIp(ipText) == address) {
      found = true;
      break;
    }
  }
  std::fclose(file);
  if (!found) return kArpNotListed;
  // Scanned as integers first: a byte output cannot take what %02x writes.
  unsigned int bytes[kMacBytes] = {};
  if (std::sscanf(hardwareText, "%02x:%02x:%02x:%02x:%02x:%02x", &bytes[0], &bytes[1], &bytes[2],
                  &bytes[3], &bytes[4], &bytes[5]) < static_cast<int>(kMacBytes)) {
    KVT_LOG_ERROR("hw_addr read failed: %s", hardwareText);
    return kArpBadAddress;
  }
  for (size_t i = 0; i < kMacBytes; ++i) out[i] = static_cast<uint8_t>(bytes[i]);
  return kArpFound;
}

int getNicVendor(const std::string& name, uint32_t& out) {
  // The name becomes part of a path: it must name an adapter, not walk the tree.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    return kErrInvalidArgument;
  }
  const std::string path = "/sys/class/net/" + name + "/device/vendor";
  FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) {
    const int error = errno;
    KVT_LOG_ERROR("%s open failed, errno=%d, errmsg=%s", path.c_str(), error, std::strerror(error));
    return error;
  }
  char line[32] = {};
  errno = 0;
  const bool read = std::fgets(line, sizeof(line), file) != nullptr;
  const int error = errno;
  std::fclose(file);
  if (!read) {
    KVT_LOG_ERROR("%s get line failed, errno=%d, errmsg=%s", path.c_str(), error,
                  std::strerror(error));
    // An empty file leaves errno 0, which must not read as success.
    return error != 0 ? error : -1;
  }
  // Read without exceptions: a file that holds no hex number is refused, not thrown.
  std::string_view text(line);
  text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
  if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
  uint32_t vendor = 0;
  const auto [end, parsed] = std::from_chars(text.data(), text.data() + text.size(), vendor, 16);
  if (parsed != std::errc() || end == text.data()) {
    KVT_LOG_ERROR("%s holds no vendor number", path.c_str());
    return EINVAL;
  }
  out = vendor;
  return 0;
}

std::string ipToString(uint32_t address) {
  return platform::ipv4ToText(address);
}

uint32_t stringToIp(const std::string& text) {
  return platform::parseIpv4(text).value_or(kNoAddress);
}

std::string macToString(const uint8_t mac[6]) {
  return hexBytes(mac, kMacBytes, true);
}

int stripLineEnds(char* buffer, int32_t length) {
  for (int32_t i = 0; i < length; ++i) {
    if (buffer[i] == '\r' || buffer[i] == '\n') buffer[i] = '\0';
  }
  return 0;
}

}  // namespace kvt
