#include "support/standin_wire.h"

#include <zlib.h>

#include <algorithm>

#include "wire/packet_read.h"

namespace kvt::standin {

namespace {

// Room for every frame the stand-in builds; the client takes frames of at most 4096 bytes.
constexpr uint16_t kBuildCapacity = 8192;

// Deduces `Fields` as const or not, so one body serves both kinds of find(); with duplicate ids
// the first field wins.
template <class Fields>
auto findIn(Fields& fields, FieldId id) -> decltype(&fields[0]) {
  for (auto& field : fields) {
    if (field.id == static_cast<uint16_t>(id)) return &field;
  }
  return nullptr;
}

}  // namespace

WireField* OutFrame::find(FieldId id) {
  return findIn(fields, id);
}

const WireField* OutFrame::find(FieldId id) const {
  return findIn(fields, id);
}

void OutFrame::remove(FieldId id) {
  std::erase_if(fields, [id](const WireField& f) { return f.id == static_cast<uint16_t>(id); });
}

const WireField* ClientPacket::find(FieldId id) const {
  return findIn(fields, id);
}

Bytes encode(const OutFrame& frame) {
  FtdPacket packet;
  packet.init(kBuildCapacity);
  packet.beginPacket(frame.series, frame.tid, frame.seqNo, frame.requestID, frame.chain);
  for (const WireField& field : frame.fields) {
    packet.addField(
        FtdField{field.id, static_cast<uint16_t>(field.data.size()), field.data.data()});
  }
  const FtdOutput* out = packet.finishPacket();
  return Bytes(out->data, out->data + out->length);
}

bool ClientFrameReader::feed(const uint8_t* data, size_t count, std::vector<ClientPacket>& out) {
  // Bytes left over from earlier reads come first, so a frame split between two reads is whole
  // once its rest arrives.
  pending_.insert(pending_.end(), data, data + count);
  size_t at = 0;
  while (at < pending_.size()) {
    const auto available =
        static_cast<int32_t>(std::min<size_t>(pending_.size() - at, FtdPacket::kMaxFrameLength));
    const int32_t length = decoder_.parseLength(pending_.data() + at, available);
    // Leaving here skips the erase below: frames already handed out stay in `pending_`, so clear()
    // must come before any reuse.
    if (length < 0) return false;
    // Zero ends the loop without an error and keeps the bytes from `at` on for the next call.
    if (length == 0) break;
    const uint8_t* frame = pending_.data() + at;
    const int32_t decoded = decoder_.decode(frame, static_cast<uint16_t>(length));
    if (decoded < 0) return false;
    ClientPacket packet;
    packet.raw.assign(frame, frame + length);
    packet.keepAlive = decoded == kFtdDecodedExtension;
    if (!packet.keepAlive) {
      packet.header = *decoder_.getFtdcHeader();
      // Field data is copied because the decoder and `pending_` move on after this frame.
      for (int32_t i = 0; i < decoder_.fieldCount(); ++i) {
        const FtdField* field = decoder_.getField(i);
        packet.fields.push_back(
            {field->fieldID, Bytes(field->data, field->data + field->fieldLen)});
      }
    }
    out.push_back(std::move(packet));
    at += length;
  }
  pending_.erase(pending_.begin(), pending_.begin() + at);
  return true;
}

std::vector<OutFrame> compressedStream(const Bytes& plain, uint16_t series, uint32_t firstSeqNo,
                                       size_t pieceSize) {
  // compressBound() gives the worst-case size; compress() then overwrites `zipSize` with the real
  // one, to which the buffer is cut.
  uLongf zipSize = compressBound(plain.size());
  Bytes zipped(zipSize);
  compress(zipped.data(), &zipSize, plain.data(), plain.size());
  zipped.resize(zipSize);

  std::vector<OutFrame> frames;
  // `pieceSize` must be above zero, or `at` never advances. For example, 2,500 deflated bytes in
  // pieces of 1,000 give frames of 1,000, 1,000 and 500 bytes, numbered firstSeqNo to firstSeqNo +
  // 2.
  for (size_t at = 0; at < zipped.size(); at += pieceSize) {
    const size_t length = std::min(pieceSize, zipped.size() - at);
    const bool last = at + length == zipped.size();
    OutFrame frame{series,
                   kTidZipStream,
                   firstSeqNo + static_cast<uint32_t>(frames.size()),
                   0,
                   last ? kChainLast : uint8_t{'C'},
                   {}};
    if (at == 0) {
      // Both sizes describe the whole stream, not this piece.
      FtdZipStreamHeader header{};
      header.rawSize = plain.size();
      header.zipSize = zipped.size();
      frame.fields.push_back(WireField::of(header));
    }
    frame.fields.push_back({static_cast<uint16_t>(FieldId::ZipStreamBody),
                            Bytes(zipped.begin() + at, zipped.begin() + at + length)});
    frames.push_back(std::move(frame));
  }
  return frames;
}

}  // namespace kvt::standin
