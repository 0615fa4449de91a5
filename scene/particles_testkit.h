// For tests and benchmarks of the dust and dirt particles: a list emptied, every particle of
// its pool back on the free list in pool order, as the list is made.
#pragma once

namespace ptxkit {

template <class List>
void Empty(List& list) {
  list.live = nullptr;
  list.freeList = nullptr;
  for (int i = List::kCapacity - 1; i >= 0; --i) {
    list.pool[i].next = list.freeList;
    list.freeList = &list.pool[i];
  }
}

}  // namespace ptxkit
