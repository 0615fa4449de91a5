// The stadium's collision world that the ball and the characters query: the shell the
// stadium load read from the disc (null before a stadium is loaded, or in tests that
// play without one).
#pragma once

#include "vevuz/world/rpworldobj.h"

RpWorldObj* StadiumCollisionWorld();
// The world stays the caller's (the stadium keeps and frees it).
void StadiumCollisionWorldSet(RpWorldObj* world);
