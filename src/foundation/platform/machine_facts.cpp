#include "foundation/platform/machine_facts.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <sys/utsname.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace kvt::platform {

namespace {

constexpr const char* kBlockDevices = "/sys/block";
constexpr const char* kSystemSerial = "/sys/class/dmi/id/product_serial";

/// The bytes of a system file up to its first line end; empty when it cannot be read.
std::string firstLine(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string line;
  std::getline(in, line);
  return line.substr(0, line.find_first_of(std::string_view("\r\n\0", 3)));
}

/// The unit serial number page of a SCSI or SATA device: a 4-byte header whose last byte is
/// the length of the serial that follows.
std::string unitSerialPage(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr size_t kHeader = 4;
  if (page.size() < kHeader) return {};
  const size_t length = std::min<size_t>(static_cast<uint8_t>(page[3]), page.size() - kHeader);
  const std::string serial = page.substr(kHeader, length);
  return serial.substr(0, serial.find_first_of(std::string_view("\r\n\0", 3)));
}

std::string serialOfDisk(const std::filesystem::path& disk) {
  // NVMe and most others name it in the device; virtio beside it; SCSI and SATA in a VPD page.
  for (const char* file : {"device/serial", "serial"}) {
    std::string serial = firstLine(disk / file);
    if (!serial.empty()) return serial;
  }
  return unitSerialPage(disk / "device/vpd_pg80");
}

NetworkAdapter* findByName(std::vector<NetworkAdapter>& adapters, const char* name) {
  for (NetworkAdapter& adapter : adapters) {
    if (adapter.name == name) return &adapter;
  }
  return nullptr;
}

}  // namespace

int listNetworkAdapters(std::vector<NetworkAdapter>& adapters) {
  adapters.clear();
  ifaddrs* head = nullptr;
  if (getifaddrs(&head) != 0) return errno;
  const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owner(head, &freeifaddrs);

  // Adapters in the order of their first IPv4 address.
  for (const ifaddrs* entry = head; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    if ((entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
    NetworkAdapter* adapter = findByName(adapters, entry->ifa_name);
    if (adapter == nullptr) {
      adapters.push_back({});
      adapter = &adapters.back();
      adapter->name = entry->ifa_name;
    }
    char text[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text));
    adapter->ipv4Addresses.push_back(text);
  }
  // Their hardware addresses come from the link-layer entries.
  for (const ifaddrs* entry = head; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET) continue;
    NetworkAdapter* adapter = findByName(adapters, entry->ifa_name);
    if (adapter == nullptr) continue;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
    adapter->hardwareLength = std::min<size_t>(link->sll_halen, adapter->hardwareAddress.size());
    std::memcpy(adapter->hardwareAddress.data(), link->sll_addr, adapter->hardwareLength);
    adapter->ethernet = link->sll_hatype == ARPHRD_ETHER;
  }
  return 0;
}

std::string hostName() {
  char buffer[256] = {};
  if (gethostname(buffer, sizeof(buffer) - 1) != 0) return {};
  return buffer;
}

std::string kernelRelease() {
  utsname names{};
  if (uname(&names) != 0) return {};
  return names.release;
}

std::string diskSerial() {
  std::error_code error;
  std::vector<std::filesystem::path> disks;
  for (const auto& entry : std::filesystem::directory_iterator(kBlockDevices, error)) {
    // Loop, RAM and mapper devices have no device behind them.
    if (std::filesystem::exists(entry.path() / "device", error)) disks.push_back(entry.path());
  }
  std::sort(disks.begin(), disks.end());
  for (const auto& disk : disks) {
    std::string serial = serialOfDisk(disk);
    if (!serial.empty()) return serial;
  }
  return {};
}

std::string biosSerial() {
  return firstLine(kSystemSerial);
}

ProcessorSignature processorSignature() {
  ProcessorSignature result;
#if defined(__x86_64__) || defined(__i386__)
  unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0) result = {eax, edx};
#endif
  return result;
}

}  // namespace kvt::platform
