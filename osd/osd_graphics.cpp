#include "osd/osd_graphics.h"

#include <cstring>

int OSDGraphics::pauseWord = 0;
int OSDGraphics::fullScreenWord = 0;
unsigned char OSDGraphics::screenFlags[16] = {};

void OSDGraphics::Enter() {}
void OSDGraphics::Update(int, float) {}
void OSDGraphics::Render() {}
void OSDGraphics::ScreenFlagsClear() { std::memset(screenFlags, 0, sizeof screenFlags); }

void LoadProgressSet(float) {}
