// Members handed out from large chunks. A chunk's members are built when they are first
// handed out, its last member first, so that a new chunk costs one allocation and not a pause
// to build thousands of members at once. What comes back is handed out again first, last in
// first out.
#pragma once

#include <cstddef>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <vector>

namespace kvt {

/// When a chunk's memory is first written. The system maps a page on its first write, which
/// costs more than building the members on it: a chunk made before the day's events arrive is
/// written through, so that no event pays for the mapping; one made when the pool runs out, in
/// the middle of the day, is written as its members are built, which spreads that cost rather
/// than pausing the event that ran out.
enum class ChunkTouch : bool { AsBuilt, Now };

template <class Member>
class ChunkPool {
 public:
  ChunkPool() = default;
  ~ChunkPool() { clear(); }
  ChunkPool(const ChunkPool&) = delete;
  ChunkPool& operator=(const ChunkPool&) = delete;

  /// Adds a chunk of room for `count` members; false when the memory could not be had.
  bool addChunk(size_t count, ChunkTouch touch = ChunkTouch::AsBuilt) {
    void* room = ::operator new(count * sizeof(Member), kAlignment, std::nothrow);
    if (room == nullptr) return false;
    if (touch == ChunkTouch::Now) std::memset(room, 0, count * sizeof(Member));
    chunks_.push_back({static_cast<Member*>(room), count, count});
    return true;
  }

  /// The member given back last; else the last unbuilt member of the newest chunk that has
  /// one, built now; null when there is neither.
  Member* take() {
    if (!givenBack_.empty()) {
      Member* member = givenBack_.back();
      givenBack_.pop_back();
      if (!givenBack_.empty()) warm(givenBack_.back());
      return member;
    }
    for (auto chunk = chunks_.rbegin(); chunk != chunks_.rend(); ++chunk) {
      if (chunk->unbuilt == 0) continue;
      Member* member = chunk->members + --chunk->unbuilt;
      if (chunk->unbuilt > 0) warm(member - 1);
      return std::construct_at(member);
    }
    return nullptr;
  }

  /// Takes `member` back as it is.
  void giveBack(Member* member) { givenBack_.push_back(member); }

  /// Members that take() can still hand out without a new chunk.
  size_t freeCount() const {
    size_t unbuilt = 0;
    for (const Chunk& chunk : chunks_) unbuilt += chunk.unbuilt;
    return givenBack_.size() + unbuilt;
  }
  size_t chunkCount() const { return chunks_.size(); }

  /// Destroys every member built and frees every chunk; what was handed out is gone with them.
  void clear() {
    givenBack_.clear();
    for (const Chunk& chunk : chunks_) {
      std::destroy(chunk.members + chunk.unbuilt, chunk.members + chunk.count);
      ::operator delete(chunk.members, kAlignment);
    }
    chunks_.clear();
  }

 private:
  static constexpr std::align_val_t kAlignment{alignof(Member)};
  static constexpr size_t kCacheLine = 64;

  /// Asks for the member handed out next to be brought into the cache for writing: a member is
  /// taken for a new event, after the memory of the last one has long gone cold, and its first
  /// write would otherwise wait for it.
  static void warm(const Member* next) {
    const auto* bytes = reinterpret_cast<const char*>(next);
    for (size_t at = 0; at < sizeof(Member); at += kCacheLine) __builtin_prefetch(bytes + at, 1);
  }

  /// Room for `count` members, of which those from `unbuilt` on are built.
  struct Chunk {
    Member* members;
    size_t count;
    size_t unbuilt;
  };

  std::vector<Chunk> chunks_;
  std::deque<Member*> givenBack_;
};

}  // namespace kvt
