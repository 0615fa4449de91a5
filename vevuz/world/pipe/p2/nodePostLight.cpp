// PostLight: modulates the lit colours by the material colour when the object asks
// for it, clamps them to 0..255 and hands them to the screen vertices.
#include <cstring>

#include "vevuz/world/pipe/p2/wplight.h"

namespace {

// Slot order of the clusters table below.
enum : uint32_t { kMesh, kCam, kScr, kVSteps };

constexpr float kInv255 = 0.003921569f;

float Clamp(float c) { return c < 0.0f ? 0.0f : (c > 255.0f ? 255.0f : c); }

int32_t PostLightNodeBody(RxPipelineNodeObj* node, const RxPipelineParams*) {
  RxPacketObj* packet = RxPacketFetch(node);
  if (!packet) return 1;
  RxClusterObj* meshCl = RxClusterRead(packet, kMesh);
  RxClusterObj* cam = RxClusterLock(packet, kCam);
  RxClusterObj* scr = RxClusterLock(packet, kScr);
  if (meshCl && meshCl->data && cam && cam->data && scr && scr->data) {
    const auto& ms = *static_cast<const RxMeshStateObj*>(meshCl->data);
    if (ms.clipFlagsAnd == 0) {
      uint8_t rgba[4];
      // Copied as bytes, so red comes first whatever the processor's byte order.
      std::memcpy(rgba, &ms.matCol, 4);
      // White would multiply by 1, so it skips the modulation; all bits set reads the same in
      // either byte order.
      bool modulate = (ms.flags & RxMeshStateModulate) && ms.matCol != 0xFFFFFFFFu;
      float f[4] = {rgba[0] * kInv255, rgba[1] * kInv255, rgba[2] * kInv255, rgba[3] * kInv255};
      auto* c = static_cast<RxCamSpaceVertexObj*>(cam->data);
      auto* s = static_cast<RxScrSpaceVertexObj*>(scr->data);
      // The walk is built as in the Light node, so the same step bytes lead to the same vertices.
      RxVertexWalkEach(RxVertexWalkOf(RxClusterRead(packet, kVSteps), cam->numUsed), [&](uint32_t i) {
        RxCamSpaceVertexObj& v = c[i];
        // Modulation comes before the clamp: a lit red of 300 with material red 128 gives 150.6,
        // where clamping first would give 128.
        if (modulate) {
          v.red *= f[0];
          v.green *= f[1];
          v.blue *= f[2];
          v.alpha *= f[3];
        }
        // The clamped value goes back into the camera-space vertex too, so both vertex sets hold
        // the same colour.
        s[i].red = v.red = Clamp(v.red);
        s[i].green = v.green = Clamp(v.green);
        s[i].blue = v.blue = Clamp(v.blue);
        s[i].alpha = v.alpha = Clamp(v.alpha);
      });
    }
  }
  // Outside the conditions, so a mesh that was skipped still moves on.
  RxPacketDispatch(node, 0);
  return 1;
}

RxClusterRefObj clusters[] = {{&RxClMeshState, 0, 0},
                              {&RxClCamSpace3DVertices, 0, 0},
                              {&RxClScrSpace2DVertices, 0, 0},
                              {&RxClVSteps, 0, 0}};
uint32_t requirements[] = {RxClusterRequired, RxClusterRequired, RxClusterRequired, RxClusterOptional};
const uint32_t outValid[] = {0, 1, 1, 0};
RxOutputSpecObj outputs[] = {{"Output", outValid, 0}};
RxNodeDefObj definition{"PostLight.csl", PostLightNodeBody, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        4, clusters, requirements, 1, outputs, 0, 0, 0};

}  // namespace

RxNodeDefObj* RxPostLightNodeDefGet() { return &definition; }
