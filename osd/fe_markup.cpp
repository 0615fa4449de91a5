// The inline markup of every overlay text: "^c" n "^" palette colour, "^t" n "^" team
// colour, "^b" n "^" button picture, "^j" n "^" justification, "^m" x "^" a column on the
// same line, "^r" x "^" a column on the next line. The layout cuts a text into at most
// eight segments in the text store (keeping the colour and button codes); the segment
// drawing reads them back.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/league_data.h"
#include "core/team_record.h"
#include "osd/fe_font.h"

namespace {

constexpr int kSpaceWidth[3] = {3, 5, 8};

// The decimal argument after a code letter at `p`: blanks, a sign, digits, at most 15
// characters; `end` receives the position of the closing caret (or the text's end).
int Argument(const char* p, const char** end) {
  const char* close = p;
  while (*close != '\0' && *close != '^') ++close;
  char digits[16];
  const size_t n = size_t(close - p) < 15 ? size_t(close - p) : 15;
  std::memcpy(digits, p, n);
  digits[n] = '\0';
  *end = close;
  return int(std::strtol(digits, nullptr, 10));
}

// The palette colour of a team: entry 21 + its club colour number; colour 0 for a team or
// colour number out of range.
int TeamColour(int team) {
  const TeamRecord* t = TeamTable_Get(team);
  if (t == nullptr) return 0;
  int16_t number;
  std::memcpy(&number, t->header + TeamRecord::kClubCode, 2);
  const int colour = 21 + number;
  return colour >= 0 && colour < 55 ? colour : 0;
}

}  // namespace

void FeString::Layout(FeFontEngine& engine, const char* text) {
  const int s = int(this - engine.strings);
  FeString& str = *this;
  FeStringMetric& m = str.metric;
  char* const store = engine.store;
  int& storeUsed = engine.storeUsed;
  constexpr int kStoreBytes = FeFontEngine::kStoreBytes;
  const int start = storeUsed;
  m = FeStringMetric{};
  m.segmentText[0] = start;
  int justification = str.justification;
  m.segmentJustification[0] = justification;
  int n = 0;
  float line = 0.0f;
  bool full = false;
  // One byte always stays for the zero that closes the open segment.
  auto put = [&](char c) {
    if (storeUsed < kStoreBytes - 1) store[storeUsed++] = c;
    else full = true;
  };
  auto close = [&] {
    if (storeUsed < kStoreBytes) store[storeUsed++] = '\0';
    else full = true;
  };
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p != '^') {
      put(*p);
      continue;
    }
    const char code = p[1];
    if (code == 'c' || code == 't' || code == 'b') {
      const char* end;
      Argument(p + 2, &end);
      // The whole code goes into the store, both carets included, or none of it.
      const int length = int(end - p) + (*end == '^' ? 1 : 0);
      if (storeUsed + length < kStoreBytes) {
        std::memcpy(store + storeUsed, p, size_t(length));
        storeUsed += length;
      } else {
        full = true;
      }
      p = *end == '^' ? end : end - 1;
    } else if (code == 'j' || code == 'm' || code == 'r') {
      const char* end;
      const int value = Argument(p + 2, &end);
      p = *end == '^' ? end : end - 1;
      if (code == 'j') {
        justification = value;
        m.segmentJustification[n] = justification;
        continue;
      }
      // A text holds at most eight segments; further columns run on in the last one.
      if (n == 7) continue;
      close();
      ++n;
      if (code == 'r') line += float(FeFontEngine::FontHeightGet(str.font));
      m.segmentText[n] = storeUsed;
      m.segmentX[n] = float(value);
      m.segmentY[n] = line;
      m.segmentJustification[n] = justification;
    }
    // A caret before any other character is dropped; the character is read next.
  }
  if (text[0] == '\0') {
    m.segmentCount = 0;
  } else if (storeUsed > m.segmentText[n]) {
    close();
    m.segmentCount = n + 1;
  } else {
    m.segmentCount = n;
  }
  m.textLength = storeUsed - start;
  if (full || storeUsed >= kStoreBytes) std::printf("ERROR!!!  Ran out of buffer space in the font engine!!!\n");
  float right = 0.0f, left = 640.0f;
  for (int i = 0; i < m.segmentCount; ++i) {
    m.segmentWidth[i] = engine.SegmentDraw(i, s, 1);
    if (m.segmentX[i] + m.segmentWidth[i] > right) right = m.segmentX[i] + m.segmentWidth[i];
    if (m.segmentX[i] < left) left = m.segmentX[i];
  }
  str.width = right - left;
}

// A new text for a live string, whose old text has left the store: laid out at the store's
// end with the string's position, font, colours and animations unchanged.
void FeString::Relayout(FeFontEngine& engine, const char* text) { Layout(engine, text); }

float FeFontEngine::SegmentDraw(int segment, int s, int measure) {
  FeString& str = strings[s];
  const FeStringMetric& m = str.metric;
  float pen[3];
  pen[1] = str.mover.y - m.segmentY[segment];
  if (measure) {
    pen[0] = 0.0f;
  } else {
    pen[0] = str.mover.x + m.segmentX[segment];
    if (m.segmentJustification[segment] == 1) pen[0] -= m.segmentWidth[segment] / 2.0f;
    if (m.segmentJustification[segment] == 2) pen[0] -= m.segmentWidth[segment];
  }
  pen[2] = 100.0f * str.depth;
  const float startX = pen[0];
  if (segment == 0) PaletteColorUse(str.colourCode, s);
  const int shadow = (str.flags & FeString::kShadow) ? 1 : 0;
  const char* p = store + m.segmentText[segment];
  const char* limit = store + kStoreBytes;
  while (p < limit && *p != '\0') {
    if (*p == ' ') {
      pen[0] += float(kSpaceWidth[str.font]);
      ++p;
      continue;
    }
    if (*p == '^' && (p[1] == 'c' || p[1] == 't' || p[1] == 'b')) {
      const char code = p[1];
      const char* end;
      const int value = Argument(p + 2, &end);
      p = *end == '^' ? end + 1 : end;
      if (code == 'c') {
        PaletteColorUse(value >= 0 && value < 55 ? value : 0, s);
      } else if (code == 't') {
        PaletteColorUse(TeamColour(value), s);
      } else if (value >= 0 && value <= 18) {
        // Buttons 0-10 sit 4 pixels below the line, the others 1 pixel.
        const float shift = value <= 10 ? -4.0f : -1.0f;
        pen[1] += shift;
        pen[0] += GlyphDraw(127 + value, pen, str.font, measure, shadow);
        pen[1] -= shift;
      }
      continue;
    }
    if (*p == '^') {
      ++p;
      continue;
    }
    pen[0] += GlyphDraw(uint8_t(*p), pen, str.font, measure, shadow);
    ++p;
  }
  return pen[0] - startX;
}
