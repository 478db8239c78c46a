/*
 * Empties a list of containers one after another, passing over null entries.
 */
#include "model/data_container.h"

namespace kvt {

void resetContainers(std::initializer_list<KvtDataContainer*> containers) {
  for (KvtDataContainer* container : containers) {
    if (container != nullptr) container->clear();
  }
}

}  // namespace kvt
