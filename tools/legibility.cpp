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

Reading MeasureOne(const Picture& with, const Picture& without, const Note& note) {
  Reading r;
  r.note = note;
  const double sx = with.width / 640.0, sy = with.height / 448.0;
  // The box, one pixel wider each way (glyph edges are blended), and two more for the surround.
  const int bx0 = std::max(0, int(std::floor(note.x0 * sx)) - 1), by0 = std::max(0, int(std::floor(note.y0 * sy)) - 1);
  const int bx1 = std::min(with.width, int(std::ceil(note.x1 * sx)) + 1);
  const int by1 = std::min(with.height, int(std::ceil(note.y1 * sy)) + 1);
  if (bx0 >= bx1 || by0 >= by1) return r;
  const int ox0 = std::max(0, bx0 - 2), oy0 = std::max(0, by0 - 2);
  const int ox1 = std::min(with.width, bx1 + 2), oy1 = std::min(with.height, by1 + 2);
  const int w = ox1 - ox0, h = oy1 - oy0;
  std::vector<double> lum(size_t(w) * size_t(h));
  std::vector<int> change(size_t(w) * size_t(h), 0);
  for (int y = oy0; y < oy1; ++y)
    for (int x = ox0; x < ox1; ++x) {
      const size_t i = size_t(y - oy0) * size_t(w) + size_t(x - ox0);
      const uint8_t* a = with.At(x, y);
      const uint8_t* b = without.At(x, y);
      lum[i] = Luminance(a);
      if (x >= bx0 && x < bx1 && y >= by0 && y < by1)
        change[i] = std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
    }
  std::vector<size_t> seen;
  for (size_t i = 0; i < change.size(); ++i)
    if (change[i] > 16) seen.push_back(i);
  r.pixels = int(seen.size());
  if (seen.size() < 3) {
    r.hidden = true;
    return r;
  }
  // The glyphs' colour as drawn: the most changed third of the string's pixels.
  std::sort(seen.begin(), seen.end(), [&](size_t a, size_t b) { return change[a] > change[b]; });
  std::vector<double> top;
  for (size_t k = 0; k < std::max<size_t>(1, seen.size() / 3); ++k) top.push_back(lum[seen[k]]);
  const double text = Quantile(top, 0.5);
  std::vector<uint8_t> core(lum.size(), 0);
  for (size_t i : seen)
    if (Contrast(lum[i], text) < 1.25) core[i] = 1;
  // What stands behind: the picture without the text, under the glyphs and two pixels round them.
  std::vector<double> around;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool near = false;
      for (int dy = -2; dy <= 2 && !near; ++dy)
        for (int dx = -2; dx <= 2 && !near; ++dx) {
          const int u = x + dx, v = y + dy;
          near = u >= 0 && v >= 0 && u < w && v < h && core[size_t(v) * size_t(w) + size_t(u)];
        }
      if (near) around.push_back(Luminance(without.At(ox0 + x, oy0 + y)));
    }
  if (around.empty()) {
    r.ratio = 1.0;
    return r;
  }
  // The fifth of the background nearest the glyphs' brightness.
  const double median = Quantile(around, 0.5);
  const double worst = Quantile(around, text >= median ? 0.8 : 0.2);
  r.ratio = Contrast(text, worst);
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
