// Stand-in shadow casters until the character models cast their own: our jointed figure
// ("data/objects/figure.dff") placed at each animated character's body matrix, drawn
// through the shadow camera and laid on the ground below the character.
#pragma once

class MainCamera;
class ShadowCamera;
class Kinematics;

namespace ShadowCasters {

// Loads the figure once (start-up, drawn or not, so that a drawn game reads the disc as an
// undrawn one does); false when the figure is missing (no character then casts a shadow).
bool Load();
// The level of detail of a character's shadow seen from the camera: 0 near, 1, 2 far
// (the player models' rule: distance times view window against half of 30 feet).
int LevelFor(const MainCamera* camera, const Kinematics* k);
// Casts and lays the shadow of every shown character; the camera's drawing is ended.
// The number of shadows drawn.
int Render(MainCamera* camera, ShadowCamera* shadow, void* world);

}  // namespace ShadowCasters
