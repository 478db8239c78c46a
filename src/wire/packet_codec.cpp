#include "wire/packet_codec.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace kvt {

namespace {

struct CodecText {
  int32_t code;
  const char* text;
};

constexpr CodecText kCodecTexts[] = {
    {kFtdParseProtocolInvalid, "parse protocol id invalid"},
    {kFtdParseExtensionLengthZero, "parse header extension length is zero"},
    {kFtdParseExtensionLengthNotZero, "parse header extension length is not zero"},
    {kFtdDecodeProtocolInvalid, "decode protocol id invalid"},
    {kFtdDecodeDataNotEnough, "decode data not enough"},
    {kFtdDecodeExtensionLengthNotZero, "decode header extension length is not zero"},
    {kFtdDecodeMessageLengthIncorrect, "decode header message length is incorrect"},
    {kFtdDecodeFieldLengthIncorrect, "decode compress field length is incorrect"},
    {kFtdDecodeFieldCountOverLimit, "decode compress field count over limit"},
    {kFtdDecodeVersionInvalid, "decode compress version invalid"},
    {kFtdDecodeMethodInvalid, "decode compress method invalid"},
    {kFtdDecodeTypeInvalid, "decode compress type invalid"},
    {kFtdDecodeRealFieldCountOverLimit, "decode compress real field count over limit"},
    {kFtdDecodeNoField, "decode compress no field"},
    {kFtdDecodeFieldDataNotEnough, "decode compress field data not enough"},
    {kFtdDecodeLastFieldInvalid, "decode compress last field invalid"},
};

/// An extension-only frame is decoded from its header and its first two extension bytes.
constexpr uint16_t kMinExtensionFrame = sizeof(FtdHeader) + sizeof(FtdExtHeader);

}  // namespace

const char* getFtdErrorMessage(int32_t code) {
  for (const CodecText& row : kCodecTexts) {
    if (row.code == code) return row.text;
  }
  return "unknown";
}

FtdPacket::FtdPacket()
    : ftdHeaderCopy_{kFtdProtocolFtdc, 0, 0},
      ftdcHeaderCopy_{
          kCompressType, kCompressMethod, kCompressVersion, kChainLast, 0, 0, 0, 0, 0, 0},
      extHeaderCopy_{0, 0} {}

uint16_t FtdPacket::ordered16(uint16_t value) const {
  return order_ == kFtdNetworkOrder ? __builtin_bswap16(value) : value;
}

uint32_t FtdPacket::ordered32(uint32_t value) const {
  return order_ == kFtdNetworkOrder ? __builtin_bswap32(value) : value;
}

void FtdPacket::orderFtdcHeader(FtdcHeader& header) const {
  header.seqSerials = ordered16(header.seqSerials);
  header.tid = ordered32(header.tid);
  header.seqNo = ordered32(header.seqNo);
  header.fieldCount = ordered16(header.fieldCount);
  header.fieldLength = ordered16(header.fieldLength);
  header.requestID = ordered32(header.requestID);
}

int32_t FtdPacket::init(const FtdPacketHooks* hooks, uint16_t capacity, FtdByteOrder order) {
  freeBuffer();
  order_ = order;
  const FtdPacketHooks given = hooks != nullptr ? *hooks : FtdPacketHooks{};
  hooks_ = FtdPacketHooks{given.print != nullptr ? given.print : &std::printf,
                          given.allocate != nullptr ? given.allocate : &std::malloc,
                          given.release != nullptr ? given.release : &std::free,
                          given.allocateZeroed != nullptr ? given.allocateZeroed : &std::calloc,
                          given.copy != nullptr ? given.copy : &std::memcpy};
  buffer_ = static_cast<uint8_t*>(hooks_.allocate(capacity));
  if (buffer_ == nullptr) {
    capacity_ = 0;
    return -1;
  }
  capacity_ = capacity;
  output_.data = buffer_;
  return 0;
}

void FtdPacket::freeBuffer() {
  if (buffer_ != nullptr) hooks_.release(buffer_);
  buffer_ = nullptr;
  capacity_ = 0;
}

int32_t FtdPacket::writeFtdHeader(const FtdHeader& header) {
  if (buffer_ == nullptr || capacity_ < sizeof(FtdHeader)) return 0;
  ftdHeaderCopy_ = header;
  FtdHeader ordered = header;
  ordered.messageLength = ordered16(ordered.messageLength);
  std::memcpy(buffer_, &ordered, sizeof(ordered));
  writeOffset_ = sizeof(FtdHeader);
  fieldCount_ = 0;
  ftdHeader_ = &ftdHeaderCopy_;
  ftdcHeader_ = nullptr;
  extHeader_ = nullptr;
  return 1;
}

int32_t FtdPacket::writeExtHeader(uint8_t tag, uint8_t length) {
  if (buffer_ == nullptr || writeOffset_ + sizeof(FtdExtHeader) > capacity_) return 0;
  extHeaderCopy_ = FtdExtHeader{tag, length};
  std::memcpy(buffer_ + writeOffset_, &extHeaderCopy_, sizeof(FtdExtHeader));
  writeOffset_ = static_cast<uint16_t>(writeOffset_ + sizeof(FtdExtHeader));
  extHeader_ = &extHeaderCopy_;
  return 1;
}

int32_t FtdPacket::beginPacket(uint16_t seqSerials, uint32_t tid, uint32_t seqNo,
                               uint32_t requestID, uint8_t chain) {
  if (buffer_ == nullptr || capacity_ < kFtdcFrameHeaderSize) return 0;
  ftdHeaderCopy_ = FtdHeader{kFtdProtocolFtdc, 0, 0};
  ftdcHeaderCopy_ = FtdcHeader{
      kCompressType, kCompressMethod, kCompressVersion, chain, seqSerials, tid, seqNo, 0, 0,
      requestID};
  std::memcpy(buffer_, &ftdHeaderCopy_, sizeof(FtdHeader));
  std::memcpy(buffer_ + sizeof(FtdHeader), &ftdcHeaderCopy_, sizeof(FtdcHeader));
  writeOffset_ = kFtdcFrameHeaderSize;
  fieldCount_ = 0;
  ftdHeader_ = &ftdHeaderCopy_;
  ftdcHeader_ = &ftdcHeaderCopy_;
  extHeader_ = nullptr;
  return 1;
}

int32_t FtdPacket::addField(const FtdField& field) {
  if (writeOffset_ < kFtdcFrameHeaderSize || fieldCount_ >= kMaxFtdFields) return 0;
  const uint32_t needed = sizeof(FtdFieldHeader) + uint32_t{field.fieldLen};
  if (needed > uint32_t{capacity_} - writeOffset_) return 0;
  const FtdFieldHeader header{ordered16(field.fieldID), ordered16(field.fieldLen)};
  uint8_t* at = buffer_ + writeOffset_;
  std::memcpy(at, &header, sizeof(header));
  if (field.fieldLen > 0) std::memcpy(at + sizeof(header), field.data, field.fieldLen);
  fields_[fieldCount_] = FtdField{field.fieldID, field.fieldLen, at + sizeof(header)};
  ++fieldCount_;
  ftdcHeaderCopy_.fieldCount = static_cast<uint16_t>(fieldCount_);
  writeOffset_ = static_cast<uint16_t>(writeOffset_ + needed);
  return 1;
}

const FtdOutput* FtdPacket::finishPacket() {
  if (buffer_ == nullptr || ftdHeader_ == nullptr) return nullptr;
  if (ftdHeaderCopy_.protocolID == kFtdProtocolExtension) {
    output_ = FtdOutput{buffer_, writeOffset_};
    return &output_;
  }
  if (ftdHeaderCopy_.protocolID != kFtdProtocolFtdc || writeOffset_ < kFtdcFrameHeaderSize) {
    return nullptr;
  }
  ftdHeaderCopy_.messageLength = static_cast<uint16_t>(writeOffset_ - sizeof(FtdHeader));
  ftdcHeaderCopy_.fieldLength = static_cast<uint16_t>(writeOffset_ - kFtdcFrameHeaderSize);
  ftdcHeaderCopy_.fieldCount = static_cast<uint16_t>(fieldCount_);
  FtdHeader header = ftdHeaderCopy_;
  FtdcHeader ftdc = ftdcHeaderCopy_;
  header.messageLength = ordered16(header.messageLength);
  orderFtdcHeader(ftdc);
  std::memcpy(buffer_, &header, sizeof(header));
  std::memcpy(buffer_ + sizeof(header), &ftdc, sizeof(ftdc));
  output_ = FtdOutput{buffer_, writeOffset_};
  return &output_;
}

int32_t FtdPacket::parseLength(const uint8_t* data, int32_t available) const {
  if (available < static_cast<int32_t>(sizeof(FtdHeader))) return 0;
  FtdHeader header;
  std::memcpy(&header, data, sizeof(header));
  int32_t length = 0;
  if (header.protocolID == kFtdProtocolExtension) {
    if (header.extensionLength == 0) return kFtdParseExtensionLengthZero;
    length = static_cast<int32_t>(sizeof(FtdHeader)) + header.extensionLength;
  } else if (header.protocolID == kFtdProtocolFtdc) {
    if (header.extensionLength != 0) return kFtdParseExtensionLengthNotZero;
    length = static_cast<int32_t>(sizeof(FtdHeader)) + ordered16(header.messageLength);
  } else {
    return kFtdParseProtocolInvalid;
  }
  // Lengths travel in 15 bits: a longer frame waits forever rather than wrapping.
  if (length > kMaxFrameLength || available < length) return 0;
  return length;
}

int32_t FtdPacket::split(const uint8_t* data, uint16_t size, FtdFrameLengths& frames) const {
  frames.count = 0;
  if (size > kMaxFrameLength) return 0;
  int32_t consumed = 0;
  int32_t remaining = size;
  while (remaining > 0 && frames.count < kMaxFtdFields) {
    const int32_t length = parseLength(data + consumed, remaining);
    if (length < 0) return length;
    if (length == 0) break;
    frames.lengths[frames.count++] = static_cast<uint16_t>(length);
    consumed += length;
    remaining -= length;
  }
  return consumed;
}

void FtdPacket::clearFrame() {
  writeOffset_ = 0;  // a decode ends any frame being built
  fieldCount_ = 0;
  extHeader_ = nullptr;
  ftdcHeader_ = nullptr;
}

int32_t FtdPacket::decode(const uint8_t* frame, uint16_t length) {
  clearFrame();
  if (length == 0) return kFtdDecodeProtocolInvalid;
  switch (frame[0]) {
    case kFtdProtocolExtension:
      return decodeExtension(frame, length);
    case kFtdProtocolFtdc:
      return decodeFtdc(frame, length);
    default:
      return kFtdDecodeProtocolInvalid;
  }
}

int32_t FtdPacket::decodeExtension(const uint8_t* frame, uint16_t length) {
  if (length < kMinExtensionFrame) return kFtdDecodeDataNotEnough;
  std::memcpy(&ftdHeaderCopy_, frame, sizeof(FtdHeader));
  std::memcpy(&extHeaderCopy_, frame + sizeof(FtdHeader), sizeof(FtdExtHeader));
  ftdHeaderCopy_.messageLength = ordered16(ftdHeaderCopy_.messageLength);
  ftdHeader_ = &ftdHeaderCopy_;
  extHeader_ = &extHeaderCopy_;
  return kFtdDecodedExtension;
}

int32_t FtdPacket::checkFtdcHeader(uint16_t length) const {
  const FtdcHeader& ftdc = ftdcHeaderCopy_;
  if (ftdc.compressType != kCompressType) return kFtdDecodeTypeInvalid;
  if (ftdc.compressMethod != kCompressMethod) return kFtdDecodeMethodInvalid;
  if (ftdc.compressVersion != kCompressVersion) return kFtdDecodeVersionInvalid;
  if (ftdc.fieldCount > kMaxFtdFields) return kFtdDecodeFieldCountOverLimit;
  if (ftdc.fieldLength + kFtdcFrameHeaderSize != length) return kFtdDecodeFieldLengthIncorrect;
  return 0;
}

int32_t FtdPacket::decodeFtdc(const uint8_t* frame, uint16_t length) {
  if (length < kFtdcFrameHeaderSize) return kFtdDecodeDataNotEnough;
  std::memcpy(&ftdHeaderCopy_, frame, sizeof(FtdHeader));
  std::memcpy(&ftdcHeaderCopy_, frame + sizeof(FtdHeader), sizeof(FtdcHeader));
  ftdHeaderCopy_.messageLength = ordered16(ftdHeaderCopy_.messageLength);
  FtdcHeader& ftdc = ftdcHeaderCopy_;
  orderFtdcHeader(ftdc);
  ftdHeader_ = &ftdHeaderCopy_;
  ftdcHeader_ = &ftdcHeaderCopy_;

  if (ftdHeaderCopy_.extensionLength != 0) return kFtdDecodeExtensionLengthNotZero;
  if (ftdHeaderCopy_.messageLength + sizeof(FtdHeader) != length) {
    return kFtdDecodeMessageLengthIncorrect;
  }
  if (const int32_t checked = checkFtdcHeader(length); checked != 0) return checked;

  int32_t found = 0;
  uint32_t offset = kFtdcFrameHeaderSize;
  while (offset < length) {
    if (found == kMaxFtdFields) return kFtdDecodeRealFieldCountOverLimit;
    const uint32_t left = length - offset;
    if (left < sizeof(FtdFieldHeader)) return kFtdDecodeLastFieldInvalid;
    FtdFieldHeader header;
    std::memcpy(&header, frame + offset, sizeof(header));
    header.fieldID = ordered16(header.fieldID);
    header.fieldLen = ordered16(header.fieldLen);
    if (sizeof(FtdFieldHeader) + header.fieldLen > left) return kFtdDecodeFieldDataNotEnough;
    fields_[found++] =
        FtdField{header.fieldID, header.fieldLen, frame + offset + sizeof(FtdFieldHeader)};
    offset += sizeof(FtdFieldHeader) + header.fieldLen;
  }
  if (found == 0) return kFtdDecodeNoField;
  // Only now do the fields become visible: a frame that failed half-way shows none.
  fieldCount_ = found;
  return kFtdDecodedFtdc;
}

const FtdField* FtdPacket::findField(uint16_t fieldID) const {
  for (int32_t i = 0; i < fieldCount_; ++i) {
    if (fields_[i].fieldID == fieldID) return &fields_[i];
  }
  return nullptr;
}

}  // namespace kvt
