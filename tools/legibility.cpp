#include "tools/legibility.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace legibility {

bool PictureRead(const std::string& path, Picture* picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  picture->rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture->rgb.data(), 0, nullptr)) return false;
  picture->width = int(image.width);
  picture->height = int(image.height);
  return true;
}

std::vector<Note> NotesParse(const std::string& text) {
  std::vector<Note> notes;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    Note n;
    int shadow = 0, used = 0;
    if (std::sscanf(line.c_str(), "%d %d %d %d %d %d %d %d %d %d %n", &n.slot, &n.x0, &n.y0, &n.x1, &n.y1, &n.rgb[0],
                    &n.rgb[1], &n.rgb[2], &n.alpha, &shadow, &used) < 10)
      continue;
    n.shadow = shadow != 0;
    n.text = line.substr(size_t(used));
    notes.push_back(n);
  }
  return notes;
}

bool NotesRead(const std::string& path, std::vector<Note>* notes) {
  std::ifstream in(path);
  if (!in) return false;
  std::stringstream all;
  all << in.rdbuf();
  *notes = NotesParse(all.str());
  return true;
}

double Luminance(const uint8_t rgb[3]) {
  double l[3];
  for (int c = 0; c < 3; ++c) {
    const double v = rgb[c] / 255.0;
    l[c] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  }
  return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
}

double Contrast(double a, double b) {
  if (a < b) std::swap(a, b);
  return (a + 0.05) / (b + 0.05);
}

namespace {

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  const size_t at = std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5));
  std::nth_element(v.begin(), v.begin() + long(at), v.end());
  return v[at];
}

// The picture-pixel box of a note: its box scaled to the picture, one pixel wider each way
// (glyph edges are blended), cut to the picture.
struct Span {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

Span BoxOf(const Picture& p, const Note& note) {
  const double sx = p.width / 640.0, sy = p.height / 448.0;
  Span b;
  b.x0 = std::max(0, int(std::floor(note.x0 * sx)) - 1), b.y0 = std::max(0, int(std::floor(note.y0 * sy)) - 1);
  b.x1 = std::min(p.width, int(std::ceil(note.x1 * sx)) + 1);
  b.y1 = std::min(p.height, int(std::ceil(note.y1 * sy)) + 1);
  return b;
}

int Change(const Picture& with, const Picture& without, int x, int y) {
  const uint8_t* a = with.At(x, y);
  const uint8_t* b = without.At(x, y);
  return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

constexpr int kSeen = 16;  // a pixel changed by more than this is the string's

// A backdrop's brightness on the 0-255 scale of its pixels (for evenness, which the eye
// judges on that scale rather than on luminance).
double Luma(const uint8_t* rgb) { return 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2]; }

// A backdrop is even (a panel, a plate or the sky) when its middle four fifths lie within
// this many steps of brightness; the crowd, the stands and the grass's stripes are not.
constexpr double kEven = 40.0;
// Two even backdrops are the same panel when their middles lie this close.
constexpr double kSamePanel = 24.0;

struct Letter {
  double ratio = 1.0;
  bool even = false;
  double backdrop = 0.0;  // the middle brightness behind it
  double text = 0.0;      // its colour's luminance as drawn
};

// Two colour runs of a string are told apart when their colours differ this much (black
// figures beside white words, not one colour's letters drawn a little lighter or darker).
constexpr double kOtherRun = 3.0;

// The string taken whole: its glyphs' colour (the most changed third of all its pixels)
// against the worst fifth of what stands round all its strokes.
double WholeRatio(const std::vector<double>& lum, const std::vector<double>& back, const std::vector<int>& change, int w,
                  int h) {
  std::vector<size_t> seen;
  for (size_t i = 0; i < change.size(); ++i)
    if (change[i] > kSeen) seen.push_back(i);
  if (seen.size() < 3) return 1.0;
  std::sort(seen.begin(), seen.end(), [&](size_t a, size_t b) { return change[a] > change[b]; });
  std::vector<double> top;
  for (size_t k = 0; k < std::max<size_t>(1, seen.size() / 3); ++k) top.push_back(lum[seen[k]]);
  const double text = Quantile(top, 0.5);
  std::vector<uint8_t> core(lum.size(), 0);
  for (size_t i : seen)
    if (Contrast(lum[i], text) < 1.25) core[i] = 1;
  std::vector<double> around;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool near = false;
      for (int dy = -2; dy <= 2 && !near; ++dy)
        for (int dx = -2; dx <= 2 && !near; ++dx) {
          const int u = x + dx, v = y + dy;
          near = u >= 0 && v >= 0 && u < w && v < h && core[size_t(v) * size_t(w) + size_t(u)];
        }
      if (near) around.push_back(back[size_t(y) * size_t(w) + size_t(x)]);
    }
  if (around.empty()) return 1.0;
  const double median = Quantile(around, 0.5);
  return Contrast(text, Quantile(around, text >= median ? 0.8 : 0.2));
}

Reading MeasureOne(const Picture& with, const Picture& without, const Note& note) {
  Reading r;
  r.note = note;
  const Span b = BoxOf(with, note);
  if (b.Empty()) return r;
  const int ox0 = std::max(0, b.x0 - 2), oy0 = std::max(0, b.y0 - 2);
  const int ox1 = std::min(with.width, b.x1 + 2), oy1 = std::min(with.height, b.y1 + 2);
  const int w = ox1 - ox0, h = oy1 - oy0;
  std::vector<double> lum(size_t(w) * size_t(h)), back(size_t(w) * size_t(h));
  std::vector<int> change(size_t(w) * size_t(h), 0);
  for (int y = oy0; y < oy1; ++y)
    for (int x = ox0; x < ox1; ++x) {
      const size_t i = size_t(y - oy0) * size_t(w) + size_t(x - ox0);
      lum[i] = Luminance(with.At(x, y));
      back[i] = Luminance(without.At(x, y));
      if (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1) change[i] = Change(with, without, x, y);
    }
  std::vector<int> columns(size_t(w), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (change[size_t(y) * size_t(w) + size_t(x)] > kSeen) ++columns[size_t(x)], ++r.pixels;
  if (r.pixels < 3) {
    r.hidden = true;
    return r;
  }
  r.stringRatio = WholeRatio(lum, back, change, w, h);
  // The letters: runs of columns holding the string's pixels, cut again into equal pieces
  // where a run is wider than the box is tall.
  const int widest = std::max(4, b.y1 - b.y0);
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < w;) {
    if (columns[size_t(x)] == 0) {
      ++x;
      continue;
    }
    int end = x;
    while (end < w && columns[size_t(end)] > 0) ++end;
    // Equal pieces, none wider than the box is tall: a last piece of a column or two would
    // hold only the blended edge of a letter and be judged as one.
    const int pieces = (end - x + widest - 1) / widest;
    for (int k = 0; k < pieces; ++k) runs.emplace_back(x + (end - x) * k / pieces, x + (end - x) * (k + 1) / pieces);
    x = end;
  }
  std::vector<Letter> letters;
  for (const auto& [cx0, cx1] : runs) {
    std::vector<size_t> seen;
    for (int y = 0; y < h; ++y)
      for (int x = cx0; x < cx1; ++x) {
        const size_t i = size_t(y) * size_t(w) + size_t(x);
        if (change[i] > kSeen) seen.push_back(i);
      }
    // A dot or a blended edge alone is too small to judge.
    if (seen.size() < 4) continue;
    // A button picture among the words (a dark badge about as tall as the whole line,
    // capitals and descenders together, and filled for the most part) is a picture with its
    // own contrast, not a letter.
    int high = h, bottom = -1;
    std::vector<double> drawn;
    for (size_t i : seen) {
      high = std::min(high, int(i / size_t(w))), bottom = std::max(bottom, int(i / size_t(w)));
      drawn.push_back(lum[i]);
    }
    const int tall = bottom - high + 1, wide = cx1 - cx0;
    if (tall * 4 >= (b.y1 - b.y0) * 3 && wide >= tall * 7 / 10 && tall >= 8 &&
        double(seen.size()) > 0.4 * double(wide * tall) && Quantile(drawn, 0.5) < 0.05)
      continue;
    // The letter's colour as drawn: the most changed third of its pixels.
    std::sort(seen.begin(), seen.end(), [&](size_t a, size_t c) { return change[a] > change[c]; });
    std::vector<double> top;
    for (size_t k = 0; k < std::max<size_t>(1, seen.size() / 3); ++k) top.push_back(lum[seen[k]]);
    const double text = Quantile(top, 0.5);
    std::vector<uint8_t> core(lum.size(), 0);
    for (size_t i : seen)
      if (Contrast(lum[i], text) < 1.25) core[i] = 1;
    // What stands behind: the picture without the text, under the strokes and two pixels
    // round them.
    std::vector<double> around, bright;
    const int lx0 = std::max(0, cx0 - 2), lx1 = std::min(w, cx1 + 2);
    for (int y = 0; y < h; ++y)
      for (int x = lx0; x < lx1; ++x) {
        bool near = false;
        for (int dy = -2; dy <= 2 && !near; ++dy)
          for (int dx = -2; dx <= 2 && !near; ++dx) {
            const int u = x + dx, v = y + dy;
            near = u >= cx0 && u < cx1 && v >= 0 && v < h && core[size_t(v) * size_t(w) + size_t(u)];
          }
        if (!near) continue;
        around.push_back(back[size_t(y) * size_t(w) + size_t(x)]);
        bright.push_back(Luma(without.At(ox0 + x, oy0 + y)));
      }
    if (around.empty()) continue;
    Letter l;
    // The fifth of the backdrop nearest the letter's brightness.
    const double median = Quantile(around, 0.5);
    l.ratio = Contrast(text, Quantile(around, text >= median ? 0.8 : 0.2));
    l.backdrop = Quantile(bright, 0.5);
    l.even = Quantile(bright, 0.9) - Quantile(bright, 0.1) <= kEven;
    l.text = text;
    letters.push_back(l);
  }
  r.letters = int(letters.size());
  if (letters.empty()) {
    // Pixels seen but none makes a letter: what shows is a sliver of a string.
    r.ratio = 1.0;
    return r;
  }
  r.ratio = 21.0;
  for (const Letter& l : letters) r.ratio = std::min(r.ratio, l.ratio);
  // The string's panel: the even backdrop that the most letters share. The string is cut by
  // its edge when its letters leave it at one end (a panel seen through in the middle of a
  // string is no edge), and stands outside any panel when no letter stands on an even one.
  int best = 0;
  double panel = 0.0;
  for (const Letter& a : letters) {
    if (!a.even) continue;
    int n = 0;
    for (const Letter& c : letters) n += c.even && std::abs(c.backdrop - a.backdrop) <= kSamePanel;
    if (n > best) best = n, panel = a.backdrop;
  }
  r.outside = best == 0;
  if (best > 0 && best < int(letters.size())) {
    std::vector<bool> on;
    for (const Letter& l : letters) on.push_back(l.even && std::abs(l.backdrop - panel) <= kSamePanel);
    const size_t n = on.size();
    size_t first = 0, last = n;
    while (first < n && !on[first]) ++first;
    while (last > 0 && !on[last - 1]) --last;
    bool inside = true;  // every letter between the first and the last on the panel is on it
    for (size_t i = first; i < last; ++i) inside = inside && on[i];
    r.cut = inside && (first > 0 || last < n);
    // A string laid across two plates, as a club's name on its band and its runs in a cell
    // beside it: the letters off the panel are a colour run of their own, all on one even
    // plate. Each part keeps to its plate; none is cut.
    if (r.cut) {
      const Letter* other = nullptr;
      bool plate = true;
      for (size_t i = 0; i < n && plate; ++i) {
        if (on[i]) continue;
        const Letter& l = letters[i];
        if (!other) other = &l;
        plate = l.even && std::abs(l.backdrop - other->backdrop) <= kSamePanel;
        for (size_t k = first; k < last && plate; ++k) plate = Contrast(l.text, letters[k].text) >= kOtherRun;
      }
      if (plate) r.cut = false;
    }
  }
  return r;
}

}  // namespace

bool GlyphsOnly(const std::string& text) { return text.find_first_not_of(" |") == std::string::npos; }

std::vector<Reading> Measure(const Picture& with, const Picture& without, const std::vector<Note>& notes) {
  std::vector<Reading> out;
  if (with.width != without.width || with.height != without.height || with.rgb.empty()) return out;
  for (const Note& n : notes) {
    if (n.alpha < 64) continue;
    // Wholly off the screen: nothing a reader could see.
    if (n.x1 <= 0 || n.y1 <= 0 || n.x0 >= 640 || n.y0 >= 448) continue;
    // Cut by a side edge: a string on its way in or out (the button bar's ticker enters at the
    // right edge, button picture first); what shows of it is not yet a text to read.
    if (n.x0 < 0 || n.x1 > 640) continue;
    // Button pictures alone (a page's arrows at a rod's ends): pictures, not text to read.
    if (GlyphsOnly(n.text)) continue;
    out.push_back(MeasureOne(with, without, n));
  }
  // Two strings overlap where their boxes, each one pixel narrower than drawn, share pixels
  // of text.
  for (size_t i = 0; i < out.size(); ++i)
    for (size_t j = i + 1; j < out.size(); ++j) {
      if (out[i].hidden || out[j].hidden) continue;
      const Span a = BoxOf(with, out[i].note), c = BoxOf(with, out[j].note);
      Span both;
      both.x0 = std::max(a.x0, c.x0) + 2, both.y0 = std::max(a.y0, c.y0) + 2;
      both.x1 = std::min(a.x1, c.x1) - 2, both.y1 = std::min(a.y1, c.y1) - 2;
      if (both.Empty()) continue;
      int shared = 0;
      for (int y = both.y0; y < both.y1; ++y)
        for (int x = both.x0; x < both.x1; ++x) shared += Change(with, without, x, y) > kSeen;
      if (shared < 3) continue;
      if (out[i].overlaps.empty()) out[i].overlaps = out[j].note.text;
      if (out[j].overlaps.empty()) out[j].overlaps = out[i].note.text;
    }
  return out;
}

Picture Reduced(const Picture& picture, int factor) {
  Picture out;
  if (factor < 1) factor = 1;
  out.width = picture.width / factor;
  out.height = picture.height / factor;
  out.rgb.resize(size_t(out.width) * size_t(out.height) * 3);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int v = 0; v < factor; ++v)
          for (int u = 0; u < factor; ++u) sum += picture.At(x * factor + u, y * factor + v)[c];
        out.rgb[(size_t(y) * size_t(out.width) + size_t(x)) * 3 + size_t(c)] = uint8_t(sum / (factor * factor));
      }
  return out;
}

}  // namespace legibility
