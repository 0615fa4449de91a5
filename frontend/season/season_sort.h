// A stable sort that needs no memory of its own: the season logic sorts short fixed arrays
// (at most a few hundred entries) every simulated day, and std::stable_sort would take a
// buffer from the heap each time.
#pragma once

template <typename T, typename Before>
void SeasonSort(T* a, int n, Before before) {
  for (int i = 1; i < n; ++i) {
    T x = a[i];
    int j = i;
    for (; j > 0 && before(x, a[j - 1]); --j) a[j] = a[j - 1];
    a[j] = x;
  }
}
