// legibility WITH.png WITHOUT.png NOTES.txt: the contrast ratio of every string noted on a
// dumped picture (see tools/legibility.h), its worst letter's, lowest first, one a line:
//   ratio  pixels-seen  text       ("hidden" in place of the pixels when none is seen)
// then a line for each string that keeps not to its panel or overlaps another:
//   cut: TEXT / outside: TEXT / overlap: TEXT / OTHER
// Status 0 when read, 1 when a file cannot be read, 2 on wrong arguments.
#include <algorithm>
#include <cstdio>

#include "tools/legibility.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: legibility WITH.png WITHOUT.png NOTES.txt\n");
    return 2;
  }
  legibility::Picture with, without;
  std::vector<legibility::Note> notes;
  if (!legibility::PictureRead(argv[1], &with) || !legibility::PictureRead(argv[2], &without)) {
    std::fprintf(stderr, "legibility: %s or %s is not a readable PNG\n", argv[1], argv[2]);
    return 1;
  }
  if (!legibility::NotesRead(argv[3], &notes)) {
    std::fprintf(stderr, "legibility: cannot read %s\n", argv[3]);
    return 1;
  }
  if (with.width != without.width || with.height != without.height) {
    std::fprintf(stderr, "legibility: the two pictures differ in size\n");
    return 1;
  }
  std::vector<legibility::Reading> readings = legibility::Measure(with, without, notes);
  std::stable_sort(readings.begin(), readings.end(),
                   [](const legibility::Reading& a, const legibility::Reading& b) { return a.ratio < b.ratio; });
  for (const legibility::Reading& r : readings) {
    if (r.hidden) std::printf("%5.2f hidden %s\n", r.ratio, r.note.text.c_str());
    else std::printf("%5.2f %d %s\n", r.ratio, r.pixels, r.note.text.c_str());
  }
  for (const legibility::Reading& r : readings) {
    if (r.cut) std::printf("cut: %s\n", r.note.text.c_str());
    if (r.outside) std::printf("outside: %s\n", r.note.text.c_str());
    if (!r.overlaps.empty()) std::printf("overlap: %s / %s\n", r.note.text.c_str(), r.overlaps.c_str());
  }
  return 0;
}
