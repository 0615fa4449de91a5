// The overlay's art, written by our own tool for the sample disc: the loading pictures
// (colour-mapped TGA), the font table and its atlas, the widget textures, the overlay
// models and the player pictures.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace overlayart {

// A colour-mapped TGA (8-bit indices, top row first, 256 RGB palette entries).
std::vector<uint8_t> TgaPaletted(int width, int height, const std::vector<uint8_t>& indices,
                                 const std::vector<uint32_t>& paletteRgb);

// Loading picture kinds 0-3 ("Legal1", "Legal2", "FELoad", "LowMem") are `fixed` 0-3;
// a stadium's picture is its number with the night flag.
std::vector<uint8_t> LoadingPicture(int fixed, int stadium, bool night);

// Writes every loading picture below ROOT/Frontend/Art/Loading; false with a reason.
bool LoadingPicturesWrite(const std::string& root, std::string* error);

bool MakeDirs(const std::string& path);

}  // namespace overlayart

namespace overlayart {

// The font table ("fefont.bin", 3 fonts x 114 records of 24 bytes) and its atlas
// ("FeFont.tga", 32-bit): characters 32-126 of DejaVu Sans rasterised with FreeType at
// the em sizes below (fonts 0 and 1 in its bold face), for line heights 16, 18 and 26,
// with their true metrics; 127-145 the 19 button pictures drawn here.
constexpr int kFontEm[3] = {12, 14, 22};
constexpr bool kFontBold[3] = {true, true, false};
constexpr int kAtlasWidth = 512, kAtlasHeight = 256;
struct FontArt {
  std::vector<uint8_t> table;  // 8208 bytes
  std::vector<uint8_t> atlasTga;
  std::vector<uint32_t> atlas;  // RGBA, red in the low byte
};
// `fontPath`: the TrueType file of the text glyphs. False with a reason.
bool FontArtMake(const std::string& fontPath, const std::string& boldPath, FontArt* out, std::string* error);
bool FontArtWrite(const std::string& root, std::string* error);

}  // namespace overlayart

namespace overlayart {

// The widget textures below ROOT/Frontend/Art: "Slider/Meterbar", "scrollbar/bartexture",
// "scrollbar/ScrollArrow", "rods/RodCap", "rods/LEDBar1", "rods/BoxRod", "rods/RedBox".
bool WidgetTexturesWrite(const std::string& root, std::string* error);
// The player pictures: DISC/FRONTEND/ART/MUGS/MUGS.BIN, one 18,432-byte record per player
// number (128 x 128 indices, then 256 RGBA colours).
constexpr int kMugRecordBytes = 18432;
// The player pictures: pictures 0-14 are the created players' heads (face x 5 + skin
// colour), then one picture for each player id from kCreatedHeads on.
constexpr int kCreatedHeads = 15;
std::vector<uint8_t> MugRecord(int player);
std::vector<uint8_t> CreatedHeadRecord(int head);
bool MugsWrite(const std::string& discRoot, int players, std::string* error);

// The front end's own art: the ground texture "backgnd/grd.tga" and the playoff league
// pictures "poselect/AL1.tga" .. "NL2.tga" under "Frontend/Art/", and the front end's
// texture cache "Frontend/Art/frontend.txd" holding them under the names the front end
// asks for ("backgnd\\grd", "poselect\\AL1", ...). Starts and stops the engine itself.
bool FrontendArtWrite(const std::string& root, std::string* error);
// The park photographs "FRONTEND/ART/MUGS/STADIUMS.BIN" on the disc: three 256 x 256
// pictures of 8-bit indices and their 256 RGBA colours per park (photos p, p + parks and
// p + 2 x parks of park p), each padded to whole sectors.
constexpr int kStadiumPhotoBytes = 256 * 256 + 256 * 4;
constexpr int kStadiumPhotoStride = (kStadiumPhotoBytes + 2047) / 2048 * 2048;
bool StadiumPhotosWrite(const std::string& discRoot, int parks, std::string* error);
// One park photo (kStadiumPhotoBytes at `photo`): the park seen from behind home plate
// (view 0), from high behind it (1) or from off the first-base line (2): sky, the stands in
// the park's colour with their fence, the outfield grass in mowing stripes, the infield's
// dirt, grass square, mound, bases and the chalked foul lines.
void StadiumPhoto(int park, int view, uint8_t* photo);

}  // namespace overlayart

struct RpClumpObj;
struct RwRGBA;

namespace overlayart {

// The overlay's models: ROOT/Frontend/Art/OSD/Clumps.bin (93 models by the numbers the
// panels use), the small club logos in ROOT/Frontend/Art/OSD/LogoSmal/ and the front end's
// ROOT/Frontend/Art/Clumps/Clumps.bin. The engine must be running.
RpClumpObj* OverlayModel(int number);
RpClumpObj* LogoModel(int club);
// What tells one club's logo from another's: the disc's colour, the star's colour and
// its number of points.
struct LogoLook {
  uint8_t disc[3];
  uint8_t star[3];
  int points;
};
LogoLook LogoLookOf(int club);
// What a logo says: the club's letters, large, over its nickname (clubs 0-29). Logos 30 and
// 31 stand for the two leagues (the league pages, the bracket, realignment) and for their
// all-star teams alike: the league's letters over its name.
struct LogoText {
  std::string letters, name;
};
LogoText LogoTextOf(int club);
// A logo's picture: kLogoPictureSize square, 8-bit indices from the club's colour (0) to its
// letters' colour (255), with that ramp as its 256 colours (red in the low byte). The logo models' disc
// wears it as the texture LogoTextureName(club) ("ClubLogo07"). False with a reason.
constexpr int kLogoPictureSize = 128;
std::string LogoTextureName(int club);
bool LogoPictureMake(int club, std::vector<uint8_t>* indices, std::vector<uint32_t>* palette, std::string* error);
// Writes every club's picture as LogoTextureName(club).tga beside each set of models that
// wears it: ROOT/Frontend/Art/Clumps, ROOT/Frontend/Art/OSD and its LogoSmal folder.
bool LogoPicturesWrite(const std::string& root, std::string* error);
// The front end's models of the game set-up screens (logos 0-31, park art 32-61, 82, 86-88);
// null for the other numbers.
RpClumpObj* TeamSelectModel(int n);
// The roster tools' models (the player card 66, the hit chart's field 76, the idle decoration 85); null for others.
RpClumpObj* RosterModel(int n);
// Model `n` of the front end's "Frontend/Art/Clumps/Clumps.bin".
RpClumpObj* FrontEndModel(int n);
// The player card's textured materials: the player's picture, which the card gives at run
// time, and the panel behind it. OverlayModelsWrite puts both pictures beside the front
// end's models ("Frontend/Art/Clumps/MugPict.tga", "MugBkgd.tga").
inline constexpr const char* kCardPictureTexture = "MugPict";
inline constexpr const char* kCardBackingTexture = "MugBkgd";
bool OverlayModelsWrite(const std::string& root, std::string* error);

}  // namespace overlayart

// Flat shapes in overlay pixels for the overlay's models: `k` world units to a pixel at the
// model's depth, x mirrored as the overlay camera sees it.
namespace models {
struct Mesh;
}
namespace overlayart {
// A polygon fanned from (cx, cy) through the points at height z, both faces (`faces` 2) or
// one. The overlay and the front end draw their models with no face culling, so one face
// shows from either side; a model the front end keeps on screen has one, as a second would
// draw each of its pixels twice and blend a fading copy of it twice over.
void Fan(models::Mesh& m, float k, float cx, float cy, const std::vector<std::pair<float, float>>& points,
         uint16_t material, float z = 0, int faces = 2);
// A disc of radius `r` whose texture coordinates spread a logo's picture over it, its top
// row at the top and its left column on the left once the model is turned half round about
// the vertical axis, as every screen shows a logo.
void LogoDisc(models::Mesh& m, float k, float r, uint16_t material, float z);
// Gives `logo` the back of its LogoDisc of radius `r`: a disc at height z, further from the
// screens' view than the face, whose picture (bound as material 1 by LogoWear, in `colour`)
// reads the right way round from behind, for the half of a spin that shows it. It is an
// atomic of its own, drawn before the face, so that where the two meet at one depth (a logo
// a screen grows from nothing across has no depth) the face shows. Returns `logo`, or null
// (with `logo` gone) when the back cannot be made.
RpClumpObj* LogoBackAdd(RpClumpObj* logo, float k, float r, float z, const RwRGBA& colour);
// Binds club `club`'s logo picture (LogoTextureName) to material `material` of every
// atomic of `logo`; returns `logo`.
RpClumpObj* LogoWear(RpClumpObj* logo, int material, int club);
// `segments` points round a circle.
std::vector<std::pair<float, float>> Circle(float cx, float cy, float r, int segments);
}  // namespace overlayart
