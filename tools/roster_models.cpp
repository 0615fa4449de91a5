// The roster tools' models: the player card (66), the hit chart's field (76), the line-up's
// field diagram (63) and the front end's idle decoration (85). Sizes are in
// overlay pixels at the depth and scale the card puts them at (depth 100, scale 1). The card
// is a grey frame with league bands and a light panel on both faces, so that texts laid over
// it read whichever way it has turned, and the player's picture on a backing on its front
// (textured materials "MugPict" and "MugBkgd"); the league bands start blue and the card recolours
// them red for the other league, and its grey turns yellow while the card has focus, so
// those colours are exactly the ones the card looks for.
#include <cmath>
#include <vector>

#include "tools/model_set.h"
#include "tools/overlay_art.h"
#include "vevuz/world/rpclump.h"
#include "vevuz/world/rpgeometry.h"
#include "vevuz/world/rpmaterial.h"

namespace overlayart {

namespace {

using models::Mesh;

void Quad(Mesh& m, float k, float x0, float y0, float x1, float y1, uint16_t material, float z) {
  Fan(m, k, (x0 + x1) / 2, (y0 + y1) / 2, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, material, z);
}

RpClumpObj* PlayerCard() {
  const float k = 100.0f / 640.0f;
  Mesh m;
  // Layers stand off the frame on both faces, nearer the viewer than the frame.
  // The back's statistics list (256 wide from 117 left of the card's middle) and its
  // selection bar stay inside the light face.
  for (float side : {-1.0f, 1.0f}) {
    Quad(m, k, -147, -165, 147, 165, 0, 0);
    Quad(m, k, -139, -157, 139, -128, 1, side * 0.3f);
    Quad(m, k, -139, 128, 139, 157, 1, side * 0.3f);
    Quad(m, k, -139, -124, 139, 124, 2, side * 0.3f);
  }
  // The front's picture, 2 wide by 3 high on the upper left, on a backing a little larger;
  // the card clears both while it turns.
  Quad(m, k, -126, -54, -5, 124, 3, -0.45f);
  const uint16_t first = uint16_t(m.vertices.size());
  Quad(m, k, -122, -50, -9, 120, 4, -0.6f);
  // The fan's centre and four corners, in the order Quad gives them (lower left first):
  // the picture's top row at the top of the card.
  const RwTexCoords uv[5] = {{0.5f, 0.5f}, {0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (int i = 0; i < 5; ++i) m.uvs[first + size_t(i)] = uv[i];
  // The face a near-white cream: on a darker cream the thin strokes of the small black
  // lines ("Shut Outs") read under 4.5.
  RpClumpObj* card = models::Unlit(
      m, {{118, 119, 118, 255}, {34, 38, 137, 255}, {248, 246, 236, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}},
      nullptr, true);
  // Their textures are named only: the card's owner gives the picture, and the backing
  // shows the disc's plain texture of that name.
  models::TextureNames names;
  const char* const textures[2] = {kCardBackingTexture, kCardPictureTexture};
  struct Binding {
    models::TextureNames* names;
    const char* const* textures;
  } binding{&names, textures};
  RpClumpVisitAtomics(
      card,
      [](RpAtomicObj* a, void* data) {
        const Binding& b = *static_cast<const Binding*>(data);
        for (int i = 0; i < 2 && a->geometry != nullptr && a->geometry->matList.numMaterials == 5; ++i)
          RpMaterialTextureBind(a->geometry->matList.materials[3 + i], b.names->Get(b.textures[i]));
        return a;
      },
      &binding);
  return card;
}

// The hit chart's field: a fan of outfield grass with the infield diamond at its point,
// about 150 pixels across.
RpClumpObj* HitChartField() {
  const float k = 100.0f / 640.0f;
  Mesh m;
  // Home plate at the bottom, the outfield fanning upwards.
  std::vector<std::pair<float, float>> fan{{0, -60}};
  for (int i = 0; i <= 12; ++i) {
    const float a = 0.7853982f + 1.5707963f * float(i) / 12.0f;
    fan.push_back({110.0f * std::cos(a), -60.0f + 110.0f * std::sin(a)});
  }
  Fan(m, k, 0, -10, fan, 0, 0);
  Fan(m, k, 0, -35, {{0, -60}, {25, -35}, {0, -10}, {-25, -35}}, 1, -0.3f);
  // A light grass, on which the card's black percentages read (on the darker grass of the
  // line-up's diagram they read about 4 to 1).
  return models::Unlit(m, {{90, 170, 90, 255}, {170, 120, 70, 255}}, nullptr, true);
}

// The line-up's field diagram at depth 50 and scale 0.7, its anchor a little behind the
// pitcher: home plate about 80 pixels below it, the outfield wall about 100 above. The
// screen lays the fielders' numbers over it, the catcher's just below the plate. Grass and
// dirt are dark and of one brightness, so that the light numbers read wherever they stand
// and a number across the infield's edge stands on one even ground; the diamond is small
// enough that the corner infielders' numbers stand clear of the white bases.
RpClumpObj* FieldDiagram() {
  const float k = 50.0f / 640.0f / 0.7f;
  Mesh m;
  std::vector<std::pair<float, float>> fan{{0, -78}};
  for (int i = 0; i <= 16; ++i) {
    const float a = 0.7853982f + 1.5707963f * float(i) / 16.0f;
    fan.push_back({180.0f * std::cos(a), -78.0f + 180.0f * std::sin(a)});
  }
  Fan(m, k, 0, 0, fan, 0, 0);
  // The bases stand `base` from the diamond's middle, the dirt a little beyond them and the
  // infield grass inside them.
  const float middle = -34, base = 44;
  auto diamond = [&](float r) {
    return std::vector<std::pair<float, float>>{{0, middle - r}, {r, middle}, {0, middle + r}, {-r, middle}};
  };
  Fan(m, k, 0, middle, diamond(base + 4), 1, -0.3f);
  Fan(m, k, 0, middle, diamond(base - 6), 3, -0.6f);
  for (auto [x, y] : diamond(base)) Fan(m, k, x, y, {{x, y - 4}, {x + 4, y}, {x, y + 4}, {x - 4, y}}, 2, -0.9f);
  return models::Unlit(m, {{26, 84, 34, 255}, {100, 70, 42, 255}, {245, 245, 240, 255}, {20, 70, 28, 255}}, nullptr,
                       true);
}

// The idle decoration: a ball with its seams, sized for the scales of its sweep (45 down to
// 30 at depth 299, about 40 to 27 pixels across). One face: it and its trail of fading
// copies are on screen on every menu (see Fan).
RpClumpObj* IdleBall() {
  const float k = 299.0f / 640.0f / 45.0f;
  Mesh m;
  Fan(m, k, 0, 0, Circle(0, 0, 20, 24), 0, 0, 1);
  for (float side : {-1.0f, 1.0f}) {
    std::vector<std::pair<float, float>> seam;
    for (int i = 0; i <= 8; ++i) {
      const float a = -1.0f + 2.0f * float(i) / 8.0f;
      seam.push_back({side * (29.0f - 18.0f * std::cos(a)), 18.0f * std::sin(a)});
    }
    for (int i = 8; i >= 0; --i) {
      const float a = -1.0f + 2.0f * float(i) / 8.0f;
      seam.push_back({side * (27.0f - 18.0f * std::cos(a)), 17.0f * std::sin(a)});
    }
    Fan(m, k, side * 10.0f, 0, seam, 1, -0.05f, 1);
  }
  return models::Unlit(m, {{245, 245, 240, 255}, {200, 30, 30, 255}}, nullptr, true);
}

}  // namespace

RpClumpObj* RosterModel(int n) {
  switch (n) {
    case 85: return IdleBall();
    case 66: return PlayerCard();
    case 76: return HitChartField();
    case 63: return FieldDiagram();
    default: return nullptr;
  }
}

}  // namespace overlayart
