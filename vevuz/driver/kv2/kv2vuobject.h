// Driver state that the console pipelines' bridges and object openers share, and the
// opening packet of an object drawn by the KV2All node: the code chain last sent to
// vector unit 1, the raster last sent and its alpha flags, the GIF-tag template the
// vector-unit programs fill, the clipping quadwords and the four per-camera quadwords.
#pragma once

#include <cstdint>

struct Matrix;
struct Raster;

struct Kv2VuDriverState {
  uint32_t lastCodeChain;  // console address of the code chain last called, 0 none
  Raster* lastRaster;      // raster last sent by a bridge
  int32_t rasterAlpha;
  int32_t materialAlpha;
  uint64_t gifTag[2];       // template: primitive enable, packed, ST, RGBAQ, XYZF2
  float clip[2][2][4];      // the normal and the alternate pair: (near, far, 0, 0), (0, 0, 0, 0)
  float camera[4][4];       // vector-unit 0x3F6-0x3F9: fog and far, size and depth scale, depth shift, centre
  const uint32_t* defaultCodeArray;  // 32 chain addresses (the console pipelines install it)
  float lightingMaterial[4];         // ambient, specular, diffuse x 255 of the object last lit
};

Kv2VuDriverState* RwKv2VuStateGet();
// Forgets the code chain and raster last sent (device start, tests).
void RwKv2VuStateReset();
// Refreshes the per-camera and clipping quadwords from the current camera.
void RwKv2VuCameraConstantsUpdate();
// Makes the current packet a VIF packet with room for `quadwords`, continuing over an
// empty end tag that closes it so far; false when no packet can be had.
bool RwKv2VifPacketOpen(int32_t quadwords);
// Opens an object: an unpack of the transform (four rows, z repeated as w), two zero
// quadwords and the four per-camera quadwords to 0x3F0 (or the camera quadwords alone to
// 0x3F6 when `matrix` is null), then the `count` quadwords of the lights block as they are.
bool RwKv2AllObjectPacketOpen(const Matrix* matrix, const void* lights, int32_t count);

// The empty lights block of the packet-driven openers: a CNT tag that unpacks one zero
// quadword to 0x3D4, and that quadword.
const uint64_t* RwKv2DefaultLightsTagged();
// Opens an object drawn by the manager and all-in-one nodes: FLUSH and path 3 unmasked,
// then one unpack of 13 quadwords to 0x3F0 (the transform rows with z repeated as w, two
// zero quadwords, the four per-camera quadwords, the GIF-tag template with `primitive`
// OR the driver's primitive bits, two zero quadwords), the `count` quadwords of the
// lights block (DMA tags of their own), and a call of `codeChain` when it is not the
// chain last sent.
bool RwKv2ObjectPacketOpen(uint32_t primitive, uint32_t codeChain, const Matrix* matrix, const void* lights,
                           int32_t count);
