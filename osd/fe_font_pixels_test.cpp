// Overlay text and boxes drawn through an overlay camera into the host graphics processor:
// a string shows its palette colour inside its laid-out box and nothing outside it; the
// loading pictures are read as one level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "osd/fe_box.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_palette.h"
#include "osd/fe_pools.h"
#include "osd/fe_render.h"
#include "osd/fe_system.h"
#include "osd/fe_test_overlay.h"
#include "osd/osd_graphics.h"
#include "tools/overlay_art.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/rwtest_objects.h"
#include "vevuz/tool/2d/rt2dtest.h"

namespace {

class OverlayPixels : public fetest::OverlayToolkit {
 protected:
  void SetUp() override {
    fetest::OverlayToolkit::SetUp();
    if (HasFatalFailure()) return;
    palette_ = new FePalette();
    fonts_ = new FeFontEngine();
    g_fePalette = palette_;
    g_feFontEngine = fonts_;
    fonts_->TextureSet(atlas_);
  }
  void TearDown() override {
    g_fePalette = nullptr;
    g_feFontEngine = nullptr;
    delete fonts_;
    delete palette_;
    fetest::OverlayToolkit::TearDown();
  }
  // Pixels near `colour` (0xBBGGRR) inside and outside the screen rectangle (rows down).
  void Count(uint32_t colour, int x0, int y0, int x1, int y1, int* inside, int* outside) {
    *inside = *outside = 0;
    for (int y = 0; y < 448; ++y)
      for (int x = 0; x < 640; ++x) {
        if (!rt2dtest::Near(Pixel(x, y), colour, 40)) continue;
        if (x >= x0 && x < x1 && y >= y0 && y < y1) ++*inside;
        else ++*outside;
      }
  }
  // Draws the live strings over a black frame and writes the picture to `png`.
  void StringsDraw(const char* png) {
    Draw([&] {
      FeRender::LoadStates(nullptr);
      ScreenMapping();
      fonts_->Update();
    });
    Png(png);
  }
  FePalette* palette_ = nullptr;
  FeFontEngine* fonts_ = nullptr;
};

TEST_F(OverlayPixels, AStringLightsItsBoxInItsColour) {
  const float at[2] = {200, 200};
  const int s = fonts_->StringAdd("^c20^HELLO overlay", at, 0, 2, 0, 25);
  ASSERT_GE(s, 0);
  const float w = fonts_->StringWidthGet(s);
  StringsDraw("/tmp/korvo_overlay_text.png");
  // Colour 20 is (240, 200, 0); the line's box: 26 pixels high from the baseline's
  // quarter-line offset, the string's width across; rows count downwards.
  int inside = 0, outside = 0;
  Count(0x00C8F0, 200 - 2, 448 - (200 + 26 + 8), int(200 + w + 3), 448 - (200 - 2), &inside, &outside);
  EXPECT_GT(inside, 150);
  EXPECT_EQ(outside, 0);
}

// A light word over a dark backing shows its own colour in its strokes, not a dimmer shade
// of it: the brightest third of its lit pixels comes near the colour wherever the word
// stands, on whole pixels or between them (centred words and moving ones do).
TEST_F(OverlayPixels, ALightWordsStrokesReachItsColour) {
  struct Case {
    const char* text;
    int font;
    float x, y;
  } cases[] = {
      {"SELECT", 0, 40, 400},       {"SCROLL", 0, 140.5f, 400},   {"BACK", 0, 240, 380.5f},
      {"Season", 0, 340.5f, 380.5f}, {"All-Star Game", 1, 40, 330}, {"Position Player", 1, 240.5f, 330.5f},
      {"AWAY HOME", 2, 40, 250},     {"Spring Training", 2, 300.5f, 250.5f},
  };
  int strings[8];
  for (int i = 0; i < 8; ++i) {
    const float at[2] = {cases[i].x, cases[i].y};
    strings[i] = fonts_->StringAdd(cases[i].text, at, 0, cases[i].font, 19, 25);
    ASSERT_GE(strings[i], 0);
  }
  StringsDraw("/tmp/korvo_overlay_strokes.png");
  for (int i = 0; i < 8; ++i) {
    const Case& c = cases[i];
    const int lineHeight = FeFontEngine::FontHeightGet(c.font);
    std::vector<int> lit;
    for (int y = 448 - int(c.y) - lineHeight - 8; y < 448 - int(c.y) + 4; ++y)
      for (int x = int(c.x) - 2; x < int(c.x + fonts_->StringWidthGet(strings[i])) + 3; ++x) {
        const int g = int(Pixel(x, y) & 0xFF);
        if (g > 8) lit.push_back(g);
      }
    ASSERT_GT(lit.size(), 30u) << c.text;
    std::sort(lit.rbegin(), lit.rend());
    double core = 0;
    for (size_t k = 0; k < lit.size() / 3; ++k) core += lit[k];
    core /= double(lit.size() / 3);
    // Colour 19 is grey 240.
    EXPECT_GE(core, 0.82 * 240) << c.text << " at (" << c.x << ", " << c.y << ")";
  }
}

// A dash (an empty row's "---", a blank name's "---------") and an underscore are bars a row
// or two high: wherever the line stands between pixels, the bar's brightest row shows the
// full colour, not a faint grey line.
TEST_F(OverlayPixels, ADashsBarReachesItsColourWhereverItStands) {
  const char* const texts[2] = {"---", "___"};
  const float fractions[4] = {0, 0.25f, 0.5f, 0.75f};
  struct Drawn {
    const char* text;
    int string, font;
    float x, y;
  };
  std::vector<Drawn> drawn;
  for (int font = 0; font < 3; ++font)
    for (int t = 0; t < 2; ++t)
      for (int f = 0; f < 4; ++f) {
        const float at[2] = {40.0f + 150 * font + 70 * t + fractions[f], 60.0f + 90 * f + fractions[f]};
        const int s = fonts_->StringAdd(texts[t], at, 0, font, 19, 25);
        ASSERT_GE(s, 0);
        drawn.push_back({texts[t], s, font, at[0], at[1]});
      }
  StringsDraw("/tmp/korvo_overlay_dashes.png");
  for (const Drawn& d : drawn) {
    int brightest = 0;
    for (int y = 448 - int(d.y) - FeFontEngine::FontHeightGet(d.font) - 8; y < 448 - int(d.y) + 4; ++y)
      for (int x = int(d.x) - 2; x < int(d.x + fonts_->StringWidthGet(d.string)) + 3; ++x)
        brightest = std::max(brightest, int(Pixel(x, y) & 0xFF));
    // Colour 19 is grey 240.
    EXPECT_GE(brightest, 0.9 * 240) << d.text << " font " << d.font << " at (" << d.x << ", " << d.y << ")";
  }
}

TEST_F(OverlayPixels, AnOpaqueBoxFillsItsRectangle) {
  FeBoxMan boxes;
  const int b = boxes.Create(200, 100, 1, 0, 2, 30);
  boxes.CornerSet(b, 100, 100);
  palette_->Entry(13)->colour[0] = 0;  // the body is black: count the grey clear instead
  Draw(
      [&] {
        FeRender::LoadStates(nullptr);
        ScreenMapping();
        boxes.Render();
      },
      0xFF808080);
  int inside = 0, outside = 0;
  Count(0x000000, 100, 448 - 200, 300, 448 - 100, &inside, &outside);
  EXPECT_GT(inside, 190 * 90);
  EXPECT_EQ(outside, 0);
  boxes.Release(b);
}

// The two-sided slider points at its value with a triangle: its tip touches the bar at the
// fill's end and it widens to 16 pixels eight rows above it.
TEST_F(OverlayPixels, TheTwoSidedSlidersPointerNarrowsToItsTipAtTheValue) {
  FeSliderMan sliders;
  const float at[2] = {200, 200};
  const int s = sliders.Create(at, 0, 100, 25, 1, 200, 25);
  ASSERT_GE(s, 0);
  palette_->Entry(0)->colour[0] = palette_->Entry(0)->colour[1] = palette_->Entry(0)->colour[2] = 255;
  Draw([&] {
    FeRender::LoadStates(nullptr);
    ScreenMapping();
    sliders.Draw();
  });
  // Rows of the screen run down: overlay y 204 (on the bar) is row 244, y 209 (a row above
  // the tip) row 239, y 215 (near the base) row 233. The fill is 50 of its 200.
  auto span = [&](int row, bool whiteOnly, int* left, int* right) {
    int n = 0;
    *left = 640, *right = -1;
    for (int x = 0; x < 640; ++x) {
      const uint32_t p = Pixel(x, row);
      if (whiteOnly ? !rt2dtest::Near(p, 0xFFFFFF, 40) : p == 0) continue;
      ++n, *left = std::min(*left, x), *right = std::max(*right, x);
    }
    return n;
  };
  int barLeft = 0, barRight = 0, left = 0, right = 0;
  ASSERT_GT(span(448 - 204, false, &barLeft, &barRight), 190) << "the bar";
  const double value = barLeft + 50.0;  // the bar is the slider 4 wider, from its left
  EXPECT_LE(span(448 - 209, true, &left, &right), 4) << "a pointer one row from its tip is narrow";
  if (right >= 0) {
    EXPECT_NEAR((left + right) / 2.0, value, 2);
  }
  EXPECT_GE(span(448 - 215, true, &left, &right), 12) << "its base is wide";
  EXPECT_NEAR((left + right) / 2.0, value, 2);
  EXPECT_EQ(span(448 - 205, true, &left, &right), 0) << "nothing white on the bar below the tip";
}

}  // namespace

// The overlay's frame starts from whatever the 3D picture left: its states turn the depth
// buffer on, drop the texture and filter bilinearly, and the alpha blend stands (the
// source-colour blend it asks for is one the device refuses).
TEST_F(OverlayPixels, TheOverlayFrameStatesTurnTheDepthBufferOnAndKeepTheAlphaBlend) {
  const struct {
    int32_t state;
    int32_t want;
  } cases[] = {{8, 1}, {6, 1}, {7, 2}, {9, 2}, {2, 1}, {12, 1}, {10, 5}, {11, 6}};
  int32_t got[std::size(cases)] = {};
  Draw([&] {
    FeRender::LoadStates(nullptr);  // depth off, as full-screen drawing leaves it
    RwDrawStatePut(7, reinterpret_cast<void*>(intptr_t(1)));
    OSDGraphics::WidgetStatesLoad();
    for (size_t i = 0; i < std::size(cases); ++i) RwDrawStateFetch(cases[i].state, &got[i]);
  });
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(got[i], cases[i].want) << "state " << cases[i].state;
}

// The question box is drawn before the menu's boxes, nearer than they are: under the
// overlay's widget states the nearer box stays whole, with no rim of the farther one drawn
// after it running across its body.
TEST_F(OverlayPixels, ANearerBoxDrawnFirstStaysOverAFartherOneDrawnAfterIt) {
  FeBoxMan boxes;
  const int nearer = boxes.Create(200, 100, 1, 1, 2, 18);
  const int farther = boxes.Create(300, 40, 1, 1, 2, 30);
  boxes.CornerSet(nearer, 100, 100);
  boxes.CornerSet(farther, 50, 130);
  Draw([&] {
    OSDGraphics::WidgetStatesLoad();
    ScreenMapping();
    boxes.Render();
  });
  Png("/tmp/korvo_overlay_boxes.png");
  // The farther box's rims cross the nearer box's body at y 130 and 170 (overlay rows up).
  int lit = 0, rim = 0;
  for (int y = 448 - 190; y < 448 - 110; ++y)
    for (int x = 110; x < 290; ++x) lit += (Pixel(x, y) & 0xF0F0F0) != 0;
  for (int y = 448 - 175; y < 448 - 125; ++y) rim += (Pixel(60, y) & 0xF0F0F0) != 0;
  EXPECT_GT(rim, 0);  // the rims are drawn where nothing is nearer
  EXPECT_EQ(lit, 0);
  boxes.Release(nearer);
  boxes.Release(farther);
}

// Every button picture of a legend shows its sign on the dark badge: without it a legend
// reads as a row of dots and nobody can tell which key answers.
TEST_F(OverlayPixels, EveryButtonPictureShowsItsSignOnItsBadge) {
  int strings[19];
  for (int n = 0; n < 19; ++n) {
    char text[16];
    std::snprintf(text, sizeof text, "^c0^^b%d^", n);
    const float at[2] = {float(40 + 30 * (n % 10)), float(n < 10 ? 300 : 200)};
    strings[n] = fonts_->StringAdd(text, at, 0, 0, 0, 25);
    ASSERT_GE(strings[n], 0);
  }
  StringsDraw("/tmp/korvo_overlay_buttons.png");
  for (int n = 0; n < 19; ++n) {
    const int x0 = 40 + 30 * (n % 10), base = n < 10 ? 300 : 200;
    const int w = int(fonts_->StringWidthGet(strings[n]));
    int badge = 0, sign = 0;
    for (int y = 448 - (base + 30); y < 448 - (base - 8); ++y)
      for (int x = x0 - 2; x < x0 + w + 2; ++x) {
        const uint32_t c = Pixel(x, y);
        const int r = int(c & 0xFF), g = int(c >> 8 & 0xFF), b = int(c >> 16 & 0xFF);
        if (std::max({r, g, b}) > 70) ++sign;
        else if (std::max({r, g, b}) > 10 && std::max({r, g, b}) <= 40) ++badge;
      }
    EXPECT_GT(badge, 20) << "button " << n;
    EXPECT_GT(sign, 3) << "button " << n;
  }
}

namespace {
// Any asked-for picture reads as 64 x 64 opaque white (big enough for levels).
Image* WhitePicture(const char*) {
  Image* image = RwImageMake(64, 64, 32);
  if (image == nullptr || RwImagePixelsAlloc(image) == nullptr) return nullptr;
  for (int y = 0; y < 64; ++y) std::memset(image->pixels + y * image->stride, 0xFF, 64 * 4);
  return image;
}
}  // namespace

// A model load that ends with stored mip levels switched on (the stadium's, read before the
// match leaves) must not send the loading picture's reader after levels the picture does not
// have: it shows whole, and the switches are left as they were.
TEST_F(OverlayPixels, TheLoadingPictureShowsWhateverMipSwitchesAModelLoadLeftOn) {
  ASSERT_TRUE(RwImageFormatRegister("tga", WhitePicture, nullptr));
  rwtest::FakeFiles files;
  files.present = {"Frontend\\Art\\Loading\\FELoad.tga"};
  files.Install();
  struct Case {
    bool mipmapping, autoMip;
  } cases[] = {{true, false}, {true, true}, {false, false}};
  for (const Case& c : cases) {
    RwTextureMipmapSet(c.mipmapping);
    RwTextureAutoMipSet(c.autoMip);
    testing::internal::CaptureStdout();
    FeSystem::LoadScreenShow(2, camera_, 0, 0, 0);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(said, "Reading frontend load screen.\n") << c.mipmapping << c.autoMip;
    EXPECT_EQ(RwTextureMipmapGet(), c.mipmapping);
    EXPECT_EQ(RwTextureAutoMipGet(), c.autoMip);
  }
  RwTextureMipmapSet(false);
  RwTextureAutoMipSet(false);
  files.Remove();
}
