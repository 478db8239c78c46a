// The request records as the library reads them: bytes at fixed offsets, the same from C and
// from C++. Each expected image is written from the published member tables, not from the
// header.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "headers/api_request_samples.h"

namespace {

using Bytes = std::vector<uint8_t>;

/// A record image under construction: each put writes one member, little-endian, at its offset.
class Image {
 public:
  explicit Image(size_t size) : bytes_(size, 0) {}
  template <typename T>
  Image& put(size_t offset, T value) {
    std::memcpy(bytes_.data() + offset, &value, sizeof value);
    return *this;
  }
  Image& text(size_t offset, const char* value) {
    std::memcpy(bytes_.data() + offset, value, std::strlen(value) + 1);
    return *this;
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

template <typename Record>
Bytes bytesOf(const Record& record) {
  const uint8_t* first = reinterpret_cast<const uint8_t*>(&record);
  return Bytes(first, first + sizeof record);
}

struct Samples : ::testing::Test {
  Samples() { apiFillRequestSamples(&samples, instrument, combInstrument); }
  const KVTInstrument* instrument =
      reinterpret_cast<const KVTInstrument*>(uintptr_t{0x7f0011223344});
  const KVTCombInstrument* combInstrument =
      reinterpret_cast<const KVTCombInstrument*>(uintptr_t{0x7f0055667788});
  ApiRequestSamples samples;
};

TEST_F(Samples, OrderAndExecOrderRequestsSitAtThePublishedOffsets) {
  const Image order = Image(38)
                          .put<int32_t>(0, 0x01020304)
                          .put<uint8_t>(4, 2)
                          .put<uint8_t>(5, 3)
                          .put<uint8_t>(6, 1)
                          .put<double>(7, 3725.5)
                          .put<uint32_t>(15, 0x1234)
                          .put<uint32_t>(19, 2)
                          .put<uint8_t>(23, 1)
                          .put<uint8_t>(24, 7)
                          .put<uint8_t>(25, 254)
                          .put<int32_t>(26, 0x0A0B0C0D)
                          .put(30, instrument);
  EXPECT_EQ(bytesOf(samples.order), order.bytes());

  const Image execOrder = Image(33)
                              .put<int32_t>(0, 77)
                              .put<uint8_t>(4, 3)
                              .put<uint8_t>(5, 32)
                              .put<uint8_t>(6, 1)
                              .put<uint8_t>(7, 1)
                              .put<uint8_t>(8, 3)
                              .put<double>(9, -0.25)
                              .put<uint16_t>(17, 0x0102)
                              .put<uint8_t>(19, 2)
                              .put<uint8_t>(20, 3)
                              .put<int32_t>(21, -2)
                              .put(25, instrument);
  EXPECT_EQ(bytesOf(samples.execOrder), execOrder.bytes());
}

TEST_F(Samples, QuoteDemandAndCombinationRequestsSitAtThePublishedOffsets) {
  const Image quote = Image(58)
                          .put<int64_t>(0, 0x1112131415161718)
                          .put<int32_t>(8, 900)
                          .put<uint8_t>(12, 4)
                          .put<uint8_t>(13, 0)
                          .put<double>(14, 101.25)
                          .put<uint32_t>(22, 5)
                          .put<uint8_t>(26, 4)
                          .put<double>(27, 102.75)
                          .put<uint32_t>(35, 6)
                          .put<uint8_t>(39, 1)
                          .put<uint8_t>(40, 2)
                          .put<uint8_t>(41, 1)
                          .put<int32_t>(42, 0x21222324)
                          .put<uint32_t>(46, 0xFFFFFFF0u)
                          .put(50, instrument);
  EXPECT_EQ(bytesOf(samples.quote), quote.bytes());

  const Image demand = Image(18)
                           .put<int32_t>(0, 12)
                           .put<uint8_t>(4, 1)
                           .put<uint8_t>(5, 9)
                           .put<int32_t>(6, 0x31323334)
                           .put(10, instrument);
  EXPECT_EQ(bytesOf(samples.demand), demand.bytes());

  const Image combination = Image(24)
                                .put<int32_t>(0, 13)
                                .put<uint8_t>(4, 1)
                                .put<uint8_t>(5, 2)
                                .put<uint32_t>(6, 40)
                                .put<uint8_t>(10, 1)
                                .put<uint8_t>(11, 4)
                                .put<int32_t>(12, 0x41424344)
                                .put(16, combInstrument);
  EXPECT_EQ(bytesOf(samples.combination), combination.bytes());
}

TEST_F(Samples, CancelRequestAndOrderFilterSitAtThePublishedOffsets) {
  const Image cancel = Image(16)
                           .put<uint8_t>(0, 2)
                           .put<uint8_t>(1, 1)
                           .put<uint8_t>(2, 5)
                           .put<uint8_t>(3, 1)
                           .put<int32_t>(4, -3);
  EXPECT_EQ(bytesOf(samples.cancel), cancel.bytes());

  const Image filter = Image(50)
                           .text(0, "21:00:00")
                           .text(9, "09:00:00")
                           .put<uint8_t>(18, 1)
                           .put<uint8_t>(19, 255)
                           .put<uint8_t>(20, 2)
                           .put<uint8_t>(21, 255)
                           .put<uint8_t>(22, 2)
                           .put<uint8_t>(23, 4)
                           .put<uint8_t>(24, 255)
                           .put<uint8_t>(25, 255)
                           .put(26, instrument);
  EXPECT_EQ(bytesOf(samples.orderFilter), filter.bytes());
}

// A C program and a C++ program hand the library the same bytes for the same request.
TEST_F(Samples, CAndCxxLayTheRequestsOutAlike) {
  ApiRequestSamples fromC;
  apiFillRequestSamplesInC(&fromC, instrument, combInstrument);
  EXPECT_EQ(bytesOf(fromC), bytesOf(samples));
}

}  // namespace
