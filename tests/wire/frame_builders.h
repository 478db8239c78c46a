#pragma once

// Frames as a peer sends them, for the frame and stream tests.

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "wire/packet_codec.h"
#include "wire/zip_stream.h"

#include "support/process_log.h"

namespace kvt::testing_frames {

using Bytes = std::vector<uint8_t>;

struct Field {
  uint16_t id;
  Bytes data;
};

/// One FTDC frame of the given message with the given fields.
inline Bytes frame(uint16_t series, uint32_t tid, uint32_t seqNo, const std::vector<Field>& fields,
                   uint8_t chain = kChainLast) {
  FtdPacket packet;
  packet.init(8192);  // room for frames longer than a peer may send
  packet.beginPacket(series, tid, seqNo, 0, chain);
  for (const Field& field : fields) {
    packet.addField(
        FtdField{field.id, static_cast<uint16_t>(field.data.size()), field.data.data()});
  }
  const FtdOutput* out = packet.finishPacket();
  return Bytes(out->data, out->data + out->length);
}

/// The bytes of a stream header field announcing the two sizes.
inline Bytes zipHeader(uint64_t rawSize, uint64_t zipSize) {
  FtdZipStreamHeader header{};
  header.rawSize = rawSize;
  header.zipSize = zipSize;
  Bytes bytes(sizeof(header));
  std::memcpy(bytes.data(), &header, sizeof(header));
  return bytes;
}

inline Bytes deflate(const Bytes& plain) {
  uLongf size = compressBound(plain.size());
  Bytes out(size);
  compress(out.data(), &size, plain.data(), plain.size());
  out.resize(size);
  return out;
}

/// The frames of `plain`, deflated and cut into stream packets of at most `piece` bytes,
/// numbered from `firstSeqNo`; the first also carries the header.
inline std::vector<Bytes> zipStreamFrames(const Bytes& plain, size_t piece, uint32_t firstSeqNo,
                                          uint16_t series = kSeriesPrivate) {
  const Bytes zipped = deflate(plain);
  std::vector<Bytes> frames;
  for (size_t at = 0; at < zipped.size(); at += piece) {
    const size_t length = std::min(piece, zipped.size() - at);
    std::vector<Field> fields;
    if (at == 0) fields.push_back({kFieldZipStreamHeader, zipHeader(plain.size(), zipped.size())});
    fields.push_back(
        {kFieldZipStreamBody, Bytes(zipped.begin() + at, zipped.begin() + at + length)});
    const bool last = at + length == zipped.size();
    frames.push_back(
        frame(series, kTidZipStream, firstSeqNo + frames.size(), fields, last ? kChainLast : 'C'));
  }
  return frames;
}

inline Bytes concat(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

using testing_support::processLogText;

inline int countOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace kvt::testing_frames
