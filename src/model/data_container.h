// The base of every container of the mirror: it reaches the storage through its context.
#pragma once

#include <initializer_list>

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

/// The storage reset: clears the containers in the order given (the owners of links before
/// the records they link to).
void resetContainers(std::initializer_list<KvtDataContainer*> containers);

}  // namespace kvt
