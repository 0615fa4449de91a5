// Spline plugin: uniform cubic B-splines that pass through given points, open (first to
// last point) or closed (a loop), evaluated for a position and a unit direction at a
// parameter from 0 to 1. The basis tables and the solve matrices are built once per
// engine when the plugin opens.
#pragma once

#include <cstdint>

#include "vevuz/src/plcore/batype.h"

constexpr int32_t rwID_SPLINEPLUGIN = 0x102;

constexpr int32_t rpSPLINETYPEOPENLOOPBSPLINE = 1;
constexpr int32_t rpSPLINETYPECLOSEDLOOPBSPLINE = 2;

constexpr int32_t rpSPLINEPATHSMOOTH = 10;  // the parameter as given
constexpr int32_t rpSPLINEPATHNICEENDS = 11;  // eased in and out

// Errors posted under the plugin's id.
constexpr int32_t rpSPLINEERRBADTYPE = 1;
constexpr int32_t rpSPLINEERROPEN = 3;

struct RpSplineObj {
  ObjectHeader object;  // type 12
  int32_t numCtrlPoints;  // n + 2 open, n + 3 closed
  int32_t kind;
  void* owned;           // freed with the spline when set
  Vector3* points;       // a copy of the n given points
  char text[32];
  Vector3 ctrlPoints[1];  // numCtrlPoints of them
};

bool RpSplineInstall();
RpSplineObj* RpSplineMake(int32_t numPoints, int32_t kind, const Vector3* points);
// The position (returned), and the unit direction when `direction` is given; null on error.
Vector3* RpSplineEvaluate(const RpSplineObj* spline, int32_t mode, Vector3* position, Vector3* direction, float u);
bool RpSplineFree(RpSplineObj* spline);
// Published spline query.
int32_t RpSplinePointCountGet(const RpSplineObj* spline);
