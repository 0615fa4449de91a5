/*
 * Runs a video screen whose "megavue" material switches between a picture composed by the
 * grandstand camera and a live view of the main frame buffer. Load builds the model, the
 * background and the mug slot and subscribes to the events; CreateMegavue then adds the live
 * texture and needs that model. Show swaps the texture and has FaceMap refit the texture
 * coordinates. Render composes the picture, when mode is 0 and it is due, before it draws the
 * model that shows it.
 */
#include "scene/big_screen.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "core/event_man.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "osd/fe_library.h"
#include "osd/fe_pools.h"
#include "scene/camera.h"
#include "scene/model_layer.h"
#include "scene/texture_kit.h"
#include "scene/world.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/world/rpatomic.h"
#include "vevuz/world/rpgeometry.h"
#include "vevuz/world/rpmaterial.h"

TextureCamera* BigScreen::grandstand = nullptr;

namespace {
constexpr int32_t kStateDepthTest = 6, kStateDepthWrite = 8, kStateSourceBlend = 10, kStateDestBlend = 11,
                  kStateFog = 14;

// The subscription carries the object's address as its user value, so the screen must stay at that
// address while it is subscribed.
int ScreenEvent(int event, const void*, uint64_t user) {
  reinterpret_cast<BigScreen*>(user)->OnEvent(event);
  return 0;
}

}  // namespace

BigScreen::~BigScreen() = default;

int BigScreen::Load(const char* folder, int frontEndFlag) {
  frontEnd = frontEndFlag;
  char path[300], textures[300];
  std::snprintf(path, sizeof path, "%s/megavue.dff", folder);
  std::snprintf(textures, sizeof textures, "%s/shell.tex/", folder);
  RpClumpObj* clump = ClumpLoad(path, textures);
  // Leaving here keeps model null, which CreateMegavue, OnEvent, ShowPlayer and Render test before
  // doing anything.
  if (!clump) return 0;
  model = new ClumpInstance;
  model->Create(clump, 0);
  // This must run before the first Show, which puts another texture on the material that
  // FaceCollect finds by name and may rewrite the coordinates it saves.
  FaceCollect();
  const char* previous = RwImageSearchPathGet();
  char kept[300];
  // The old search path is copied because the set call below may reuse the storage behind the
  // returned pointer. The copy is put back once the background is loaded.
  std::snprintf(kept, sizeof kept, "%s", previous ? previous : "");
  RwImageSearchPathSet("data/stadiums/common/");
  mugBackground = ModelTextureFind(frontEnd ? "FrontEndMegavue" : "MegavueMug", nullptr);
  if (!mugBackground)
    PictureRefused("BigScreen", "data/stadiums/common/", frontEnd ? "FrontEndMegavue" : "MegavueMug",
                   "the big screen shows no background");
  RwImageSearchPathSet(kept);
  for (int event : {24, 25, 36}) EventMan::Subscribe(event, ScreenEvent, reinterpret_cast<uint64_t>(this), 2);
  // The batter's picture comes from the overlay's mug manager: a slot of its own, hidden
  // from the overlay so that only the screen shows it (none while choosing a stadium).
  mugSlot = -1;
  if (!World::selectingStadium && g_feMugMan) {
    const float at[2] = {0, 0};
    mugSlot = g_feMugMan->Add(0, at, 0);
    if (mugSlot >= 0) g_feMugMan->HideSet(mugSlot, 1);
  }
  return 1;
}

void BigScreen::CreateMegavue(MainCamera* camera) {
  if (!model || !camera || !camera->GetEngineCamera()) return;
  Raster* parent = camera->GetEngineCamera()->frameBuffer;
  Raster* r = RwRasterMake(0, 0, 0, 0x85);
  // The raster starts without a size and becomes a region of the frame buffer, so it shows the
  // frame's own pixels without a copy. On failure live stays null and event 36 changes only the
  // mode.
  if (!r || !parent || !RwRasterSubRegionSet(r, parent, 0, 0, 640, 448)) {
    std::printf("World::CreateMegavue() Could not subraster\n");
    if (r) RwRasterFree(r);
    return;
  }
  // The view lies at its aligned offsets with power-of-two sides: where the frame is in it.
  liveBox[0] = float(0 - r->offsetX) / float(r->width);
  liveBox[1] = float(0 - r->offsetY) / float(r->height);
  // With zero offsets in a 1,024 x 512 raster, the frame's far corner is at 640 / 1024 = 0.625 and
  // 448 / 512 = 0.875.
  liveBox[2] = float(640 - r->offsetX) / float(r->width);
  liveBox[3] = float(448 - r->offsetY) / float(r->height);
  live = ModelTextureFromRaster(r);
  if (live) {
    RwTextureNameAssign(live, "MVSubRaster");
    Show(live);
  }
}

void BigScreen::OnEvent(int event) {
  if (!model) return;
  if (event == 25) {
    mode = 0;
    if (grandstand && grandstand->GetTexture()) Show(grandstand->GetTexture());
  } else if (event == 36) {
    mode = 1;
    if (live) Show(live);
  }
}

void BigScreen::Show(Texture* texture) {
  model->SetTextureByName("megavue", texture, -1);
  // Any texture other than live, null included, gets the model's own mapping.
  FaceMap(texture && texture == live);
}

void BigScreen::FaceCollect() {
  faceCount = 0;
  for (int a = 0; a < model->GetAtomicCount(); ++a) {
    RpAtomicObj* atomic = model->GetAtomic(a);
    RpGeometryObj* g = atomic ? atomic->geometry : nullptr;
    if (!g || !g->texCoords[0]) continue;
    for (int32_t t = 0; t < g->numTriangles; ++t) {
      const RpTriangleObj& tri = g->triangles[t];
      const RpMaterialObj* m =
          tri.matIndex >= 0 && tri.matIndex < g->matList.numMaterials ? g->matList.materials[tri.matIndex] : nullptr;
      if (!m || !TextureNameIs(m->texture, "megavue")) continue;
      for (uint16_t index : tri.vertIndex) {
        // Neighbouring triangles share corners, so each vertex is stored once: a quad of two
        // triangles names six indices but fills four entries. The geometry is compared too, since
        // the same index in another geometry is another vertex.
        bool known = false;
        for (int i = 0; i < faceCount && !known; ++i) known = face[i].geometry == g && face[i].index == index;
        if (known) continue;
        // A face of more vertices keeps the model's mapping past the table's end.
        if (faceCount == kFaceVertices) return;
        face[faceCount++] = FaceVertex{g, index, g->texCoords[0][index].u, g->texCoords[0][index].v};
      }
    }
  }
}

void BigScreen::FaceMap(bool onFrame) {
  // Nothing is rewritten when the wanted mapping is already in place.
  if (faceCount == 0 || (onFrame ? 1 : 0) == faceLive) return;
  faceLive = onFrame ? 1 : 0;
  float box[4] = {face[0].u, face[0].v, face[0].u, face[0].v};
  for (int i = 1; i < faceCount; ++i) {
    box[0] = std::min(box[0], face[i].u), box[1] = std::min(box[1], face[i].v);
    box[2] = std::max(box[2], face[i].u), box[3] = std::max(box[3], face[i].v);
  }
  auto onto = [](float c, float lo, float hi, float to0, float to1) {
    // Scales linearly from the face's box to the target box: 0.5 in 0 to 1 becomes 0.3125 in 0 to
    // 0.625. A box without extent goes to the near edge, which avoids a division by zero.
    return hi > lo ? to0 + (c - lo) / (hi - lo) * (to1 - to0) : to0;
  };
  for (int i = 0; i < faceCount; ++i) {
    // The source is always the saved coordinate, never the current one, so switching back and
    // forth adds no error and the picture gets the model's exact values back.
    const FaceVertex& f = face[i];
    RwTexCoords& c = f.geometry->texCoords[0][f.index];
    c.u = onFrame ? onto(f.u, box[0], box[2], liveBox[0], liveBox[2]) : f.u;
    c.v = onFrame ? onto(f.v, box[1], box[3], liveBox[1], liveBox[3]) : f.v;
    RpGeometryEditBegin(f.geometry, RpGeometryEditTexCoords);
  }
}

const FeMug* BigScreen::Mug() const {
  return g_feMugMan && mugSlot >= 0 && mugSlot < FeMugMan::kMugs ? &g_feMugMan->mugs[mugSlot] : nullptr;
}

void BigScreen::ShowPlayer(int player) {
  if (!model) return;
  // The mugs file holds one picture per player number, the record's own.
  if (!World::selectingStadium && Mug())
    if (const PlayerRecord* p = LowMem_Player(player)) g_feMugMan->PlayerSet(mugSlot, p->Int16(PlayerRecord::kFace));
  // The picture mode starts at once, whether or not the mug has loaded; until then Render draws
  // the background alone.
  mode = 0;
  if (grandstand && grandstand->GetTexture()) Show(grandstand->GetTexture());
}

void BigScreen::Render(EngineCamera* camera) {
  if (!model) return;
  // The front end never stays on the live view: a switch to it is undone at the next draw.
  if (mode == 1 && frontEnd) {
    mode = 0;
    if (grandstand && grandstand->GetTexture()) Show(grandstand->GetTexture());
  }
  const FeMug* shown = World::selectingStadium ? nullptr : Mug();
  // A mug counts only in state 3. One still loading compares as null, so its arrival differs from
  // stillMug and causes a new composition.
  const Raster* shownMug = shown && shown->state == 3 ? shown->raster : nullptr;
  const bool still = frontEnd && stillDrawn && stillMug == shownMug && StillRaster() != nullptr;
  if (mode == 0 && grandstand && grandstand->GetEngineCamera() && !still) {
    stillDrawn = frontEnd;
    stillMug = shownMug;
    // Only one camera can be between draw begin and draw end, so the caller's camera is closed for
    // the composition and opened again afterwards.
    if (camera) RwCameraDrawEnd(camera);
    grandstand->Pin();
    if (RwCameraDrawBegin(grandstand->GetEngineCamera())) {
      const intptr_t fog = DrawStateGet(kStateFog), depthTest = DrawStateGet(kStateDepthTest),
                     depthWrite = DrawStateGet(kStateDepthWrite);
      // Without depth testing the two quads cover each other purely in drawing order, the mug
      // after the background.
      DrawStatePut(kStateFog, 0);
      DrawStatePut(kStateDepthTest, 0);
      DrawStatePut(kStateDepthWrite, 0);
      if (mugBackground && mugBackground->raster)
        DrawScreenQuad(grandstand->GetEngineCamera(), mugBackground->raster, 255, 0, 0, 0, 80, 120, -1);
      // The picture replaces what lies under it, colour only: the background's alpha stays.
      const FeMug* mug = World::selectingStadium ? nullptr : Mug();
      if (mug && mug->state == 3 && mug->raster) {
        DrawStatePut(kStateSourceBlend, 2);
        DrawStatePut(kStateDestBlend, 1);
        Gs::RenderStateSet(3, 0xFFFFFFu);
        DrawScreenQuad(grandstand->GetEngineCamera(), mug->raster, 255, 1, 0, 24, 40, 102, -1);
        // The blend factors and the mask return to fixed values, whereas fog and the depth states
        // return to what was read above.
        DrawStatePut(kStateSourceBlend, 5);
        DrawStatePut(kStateDestBlend, 6);
        Gs::RenderStateSet(3, 0xFFFFFFFFu);
      }
      RwCameraDrawEnd(grandstand->GetEngineCamera());
      if (camera) RwCameraDrawBegin(camera);
      DrawStatePut(kStateFog, fog);
      DrawStatePut(kStateDepthTest, depthTest);
      DrawStatePut(kStateDepthWrite, depthWrite);
    } else if (camera) {
      // The grandstand camera could not start, so nothing is composed, but the caller's camera
      // must be open again for the model below.
      RwCameraDrawBegin(camera);
    }
  }
  model->Render(camera);
  // The pin is let go only after the model has been drawn with the raster. The front end keeps its
  // pin, which is what StillRaster looks for.
  if (grandstand && !frontEnd) grandstand->Unpin();
}

Raster* BigScreen::StillRaster() const {
  if (!frontEnd || !grandstand || !grandstand->frameBuffer) return nullptr;
  const Kv2RasterExt* e = RwKv2RasterExtGet(grandstand->frameBuffer);
  return e != nullptr && e->pinned ? grandstand->frameBuffer : nullptr;
}
