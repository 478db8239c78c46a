/*
 * Cuts received bytes into frames, decodes each one and passes it to the sink. A read is cut in
 * place while nothing is pending; otherwise it is appended to the pending bytes and cut from
 * there. Both ways go through runWindows, which calls handleTcpDataSegment per window, and that
 * calls handleDataPacket per data packet. Packets of a compressed stream go to the zip stream
 * instead, and what it inflates re-enters runWindows one level deep, sharing the same decoder.
 */
#include "wire/frame_stream.h"

#include <algorithm>
#include <new>

#include "foundation/log.h"

namespace kvt {

namespace {

/// A failure dump shows the failing frame's headers only: the rest of a window may hold
/// another frame's password digest.
void dumpFrameHeader(const uint8_t* frame, uint64_t available) {
  logHexLine(frame, static_cast<uint32_t>(std::min<uint64_t>(available, kFtdcFrameHeaderSize)));
}

}  // namespace

void FrameStream::clear() {
  pending_.clear();
  zip_.reset();
}

int32_t FrameStream::keepPending(const uint8_t* data, uint64_t count) {
  // Starting from an error code lets a thrown bad_alloc take the same path as a refused append.
  int64_t appended = kErrBufferTooLarge;
  try {
    appended = pending_.append(data, count);
  } catch (const std::bad_alloc&) {
  }
  if (appended >= 0) return 0;
  KVT_LOG_ERROR("handle tcp data error: no memory.");
  pending_.clear();
  return kErrFramePendingNoMemory;
}

int64_t FrameStream::receive(const uint8_t* data, uint64_t count) {
  if (pending_.empty()) {
    const int64_t consumed = runWindows(data, count);
    if (consumed < 0) return consumed;
    if (static_cast<uint64_t>(consumed) < count) {
      const int32_t kept = keepPending(data + consumed, count - consumed);
      if (kept < 0) return kept;
    }
    // The whole read counts as taken, because an uncut tail now waits in the pending buffer.
    return static_cast<int64_t>(count);
  }
  return handleTcpDataWithBuffer(data, count);
}

int64_t FrameStream::handleTcpDataWithBuffer(const uint8_t* data, uint64_t count) {
  const int32_t kept = keepPending(data, count);
  if (kept < 0) return kept;
  if (pending_.length() > kMaxPending) {
    KVT_LOG_ERROR("handle tcp data error: buffer overflow.");
    pending_.clear();
    return kErrFramePendingOverflow;
  }
  // The windows read straight out of the pending buffer, so its bytes may be dropped only after
  // the run has returned.
  const int64_t consumed = runWindows(pending_.data(), pending_.length());
  if (consumed < 0) {
    pending_.clear();
    return consumed;
  }
  pending_.consume(static_cast<uint64_t>(consumed));
  return static_cast<int64_t>(count);
}

// Each window starts where the last whole frame ended, so a frame cut by one window's end lies at
// the start of the next. With 5000 bytes and 4000 taken from the first window, the second covers
// the remaining 1000. Returns the bytes taken, which may be fewer than `count`.
int64_t FrameStream::runWindows(const uint8_t* data, uint64_t count) {
  uint64_t consumed = 0;
  for (;;) {
    const uint64_t remaining = count - consumed;
    const auto window = static_cast<uint16_t>(std::min<uint64_t>(remaining, kWindow));
    const int32_t taken = handleTcpDataSegment(data + consumed, window);
    if (taken < 0) return taken;
    if (taken == 0 && window == kWindow) {
      // The frame at the window's start is longer than a window: it would never be taken.
      KVT_LOG_ERROR("handle tcp data failed, no frame within %u bytes.", unsigned{kWindow});
      dumpFrameHeader(data + consumed, remaining);
      return kErrFrameIncomplete;
    }
    consumed += static_cast<uint64_t>(taken);
    // This window reached the end of the data, so what it left is a partial frame for the caller
    // to keep or drop.
    if (remaining <= kWindow) return static_cast<int64_t>(consumed);
  }
}

int32_t FrameStream::handleTcpDataSegment(const uint8_t* window, uint16_t count) {
  int32_t consumed = 0;
  for (;;) {
    FtdFrameLengths frames;
    const int32_t split =
        decoder_.split(window + consumed, static_cast<uint16_t>(count - consumed), frames);
    if (split < 0) {
      // The lengths split before the error lead to the failing frame: 100 bytes consumed plus
      // lengths 40 and 60 put it at 200.
      int32_t failing = consumed;
      for (uint16_t i = 0; i < frames.count; ++i) failing += frames.lengths[i];
      KVT_LOG_ERROR("handle tcp data failed, error code: %d, %s.", split,
                    getFtdErrorMessage(split));
      dumpFrameHeader(window + failing, static_cast<uint64_t>(count - failing));
      return kErrFrameIncomplete;
    }
    for (uint16_t i = 0; i < frames.count; ++i) {
      const uint8_t* frame = window + consumed;
      const int32_t decoded = decoder_.decode(frame, frames.lengths[i]);
      if (decoded == kFtdDecodedExtension) {
        sink_.onKeepAlive();
      } else if (decoded == kFtdDecodedFtdc) {
        const int32_t handled = handleDataPacket();
        if (handled < 0) return handled;
      } else {
        KVT_LOG_ERROR("decode ftd packet failed, error code: %d, %s.", decoded,
                      getFtdErrorMessage(decoded));
        dumpFrameHeader(frame, frames.lengths[i]);
        return kErrFrameDecodeFailed;
      }
      consumed += frames.lengths[i];
    }
    // A split stops after 16 frames: split again when bytes remain.
    if (frames.count < kMaxFtdFields || consumed == count) return consumed;
  }
}

int32_t FrameStream::handleDataPacket() {
  if (!sink_.isStreamPacket(decoder_)) {
    sink_.onPacket(decoder_);
    return 0;
  }
  if (feeding_) {
    // Ends the feeding of the outer stream, which reports it.
    KVT_LOG_ERROR("zip stream packet inside a zip stream.");
    return kErrZipStreamBusy;
  }
  const int32_t result = zip_.handleFtdPacket(decoder_);
  if (result != 0) {
    // Stream failures go to the sink and not to the return value, so the frames behind this packet
    // are still handled.
    sink_.onStreamError(result);
    return 0;
  }
  if (!zip_.takeInflated(inflated_)) return 0;
  // The inflated frames pass the windows like received bytes; a partial frame at their end
  // is dropped.
  feeding_ = true;
  // This nested run decodes into the same decoder, so the outer packet must not be read after it.
  const int64_t fed = runWindows(inflated_.data(), inflated_.length());
  feeding_ = false;
  inflated_.clear();
  if (fed < 0) sink_.onStreamError(static_cast<int32_t>(fed));
  return 0;
}

}  // namespace kvt
