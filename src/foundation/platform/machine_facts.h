#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvt::platform {

/// A network adapter with at least one IPv4 address; loopback adapters are never listed.
struct NetworkAdapter {
  std::string name;
  std::vector<std::string> ipv4Addresses;    // dotted texts, in the system's order
  std::array<uint8_t, 8> hardwareAddress{};  // zero beyond hardwareLength
  size_t hardwareLength = 0;
  bool ethernet = false;
};

/// The machine's IPv4 adapters in the order the system reports them: 0, or the errno of the
/// failed query (the list is then empty).
int listNetworkAdapters(std::vector<NetworkAdapter>& adapters);

/// The host name; empty when the system gives none.
std::string hostName();

/// The kernel release ("6.1.0-18-amd64"); empty when the system gives none.
std::string kernelRelease();

/// The serial number of the machine's first disk, as its device reports it up to the first
/// line end; empty when no disk reports one or it cannot be read.
std::string diskSerial();

/// The system serial number of the firmware tables; empty when unreadable (it is usually
/// readable by root only).
std::string biosSerial();

/// The processor's signature and feature flags (CPUID leaf 1, EAX and EDX); both 0 when the
/// processor has no such instruction.
struct ProcessorSignature {
  uint32_t signature = 0;
  uint32_t features = 0;
};
ProcessorSignature processorSignature();

}  // namespace kvt::platform
