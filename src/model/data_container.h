// The base of every container of the mirror: it reaches the storage through its context.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <new>

namespace kvt {

class KvtModelContext;

class KvtDataContainer {
 public:
  explicit KvtDataContainer(KvtModelContext* context = nullptr) : context_(context) {}
  virtual ~KvtDataContainer() = default;
  KvtDataContainer(const KvtDataContainer&) = delete;
  KvtDataContainer& operator=(const KvtDataContainer&) = delete;

  /// The storage reset: deletes the records the container owns and empties it. Records
  /// handed out stay valid until then.
  virtual void clear() {}

  KvtModelContext* context() const { return context_; }
  void setContext(KvtModelContext* context) { context_ = context; }

 protected:
  KvtModelContext* context_;
};

/// An empty list with room for `entries`, or without it when the memory is not there: the room
/// only spares the list its growth.
template <class List>
List listWithRoom(size_t entries) {
  List list;
  try {
    list.reserve(entries);
  } catch (const std::bad_alloc&) {
    // The list grows as it fills.
  }
  return list;
}

/// Gives `list` the room of `room` (an empty list), when that holds what `list` holds. Called
/// under the owner's lock: it moves the entries within the room, allocating nothing.
template <class List>
void takeRoom(List& list, List& room) {
  if (room.capacity() <= list.capacity() || room.capacity() < list.size()) return;
  room.insert(room.end(), std::make_move_iterator(list.begin()),
              std::make_move_iterator(list.end()));
  list.swap(room);
}

/// The storage reset: clears the containers in the order given (the owners of links before
/// the records they link to).
void resetContainers(std::initializer_list<KvtDataContainer*> containers);

}  // namespace kvt
