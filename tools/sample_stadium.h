// The sample disc's stadium shell ("shell.bsp"), which tests also read, in the field frame (feet, y up, home
// plate at (0, 0, 63.6396), the outfield toward -z).
//
// - field: a level floor at y = 0 (material 0) in 50 ft squares and a low mound
//   (material 5);
// - outfield fence: 10 ft padded wall (material 4) at 330 ft from home plate down the
//   lines to 400 ft in centre field, from 50 degrees left to 50 degrees right of the
//   line to second base; behind it home-run stands (material 11) rising 35 ft over 60 ft;
// - foul walls (material 3) from the fence ends to the backstop corners, with stands
//   behind them (material 12);
// - backstop wall (material 2) 60 ft behind home plate with a net above it that the
//   ball passes through (material 1) and stands behind (material 12);
// - foul poles (material 6): 1 ft square, 50 ft high, on the foul lines at the fence.
#pragma once
#include <cstdint>
#include <vector>

#include "vevuz/world/rpworldobj.h"

constexpr float kSampleHomeZ = 63.6396f;
constexpr float kSampleFenceLine = 330.0f;     // ft from home plate down the lines
constexpr float kSampleFenceCentre = 400.0f;   // ft from home plate to centre field
constexpr float kSampleWallHeight = 10.0f;
constexpr float kSampleStandsDepth = 60.0f;
constexpr float kSampleStandsRise = 35.0f;
constexpr float kSampleBackstopDistance = 60.0f;  // behind home plate
constexpr float kSampleNetHeight = 30.0f;
constexpr float kSamplePoleHeight = 50.0f;

constexpr int kSampleMaterialField = 0;
constexpr int kSampleMaterialNet = 1;
constexpr int kSampleMaterialBackstop = 2;
constexpr int kSampleMaterialFoulWall = 3;
constexpr int kSampleMaterialFence = 4;
constexpr int kSampleMaterialMound = 5;
// The mound: a fan of this many facets from its top to a rim of radius 9 about (0, 0, 4.14).
constexpr int kSampleMoundFacets = 8;
constexpr int kSampleMaterialPole = 6;
constexpr int kSampleMaterialHomeRunStands = 11;
constexpr int kSampleMaterialStands = 12;

// Distance from home plate to the outfield fence at an angle (radians) from the line
// to second base, positive toward first base.
float SampleFenceDistance(float angle);

// The stadium's triangles: vertices, three indices and one surface id per triangle.
struct SampleStadiumSoup {
  std::vector<Vector3> v;
  std::vector<int32_t> ix;
  std::vector<int32_t> surface;
};
SampleStadiumSoup SampleStadiumTriangles();

// Builds the sample stadium as an engine world whose material index is the surface id
// (one material per id, coloured for drawing); each sector gets its collision tree and
// its surface ids (tools/coll_tree.h) when the collision and user-data plugins are
// installed. The caller frees it (RpWorldFree); null on failure.
RpWorldObj* SampleStadiumWorld();
// The same world written as a WORLD chunk and read back, as a game reads "shell.bsp".
RpWorldObj* SampleStadiumShellRead();
// Writes `made` as a WORLD chunk, frees it and reads the bytes back; null on failure.
RpWorldObj* WorldThroughBytes(RpWorldObj* made);
