// Framed boxes: dark, translucent panels with rounded or square corners, an optional
// textured edge and an optional coloured tab, slid in from a screen edge, moved, faded and
// freed by index. The record is also embedded outside the pool (the message box's two).
#pragma once

#include <cstdint>

#include "osd/fe_mover.h"
#include "osd/fe_palette.h"

struct Rt2dPathObj;
struct Texture;

struct FeBox {
  enum : uint32_t { kHidden = 0x1, kGrow = 0x2, kTab = 0x8, kTabBottom = 0x10, kResize = 0x20, kAnimating = 0x40,
                    kAnimUp = 0x80 };

  FeMover mover;
  Rt2dPathObj* bodyPath;
  Rt2dPathObj* edgePath;
  Rt2dPathObj* tabPath;
  float x, y, w, h;
  float fullX, fullY, fullW, fullH;
  FeFader sizeFader;
  int32_t side;
  int32_t state;  // 0 free, 1 shown, 2 sliding in, 3 closing
  int32_t bodyKind;
  int32_t edgeKind;
  float radius;
  float shade;
  int32_t tabColour;
  int32_t depth;
  int32_t tabHeight;
  uint32_t flags;
  float fromW = 0, fromH = 0;  // a resize's start size
  // A timed change as the front end starts one: its count and value are stored with the
  // animating flag; the box's own step draws nothing from them.
  int32_t animCount = 0, animValue = 0;

  FeBox();
  ~FeBox();
  FeBox(const FeBox&) = delete;
  FeBox& operator=(const FeBox&) = delete;

  void Reset();
  void Init(int32_t w, int32_t h, int32_t bodyKind, int32_t edgeKind, int32_t shadeKind, int32_t depth);
  void TabSet(int32_t colour, int32_t alongBottom, float height);
  void MoveTo(float toX, float toY, int32_t length, int32_t delay, int32_t* donePtr, int32_t doneValue,
              int32_t freeWhenDone);
  void FadeStart(int32_t from, int32_t to, int32_t mode, int32_t length, int32_t delay, int32_t* donePtr,
                 int32_t doneValue, int32_t freeWhenDone);
  void GrowStart(int32_t side, int32_t length, int32_t delay, int32_t* donePtr, int32_t doneValue,
                 int32_t freeWhenDone, float x, float y);
  void SlideOut(int32_t side, int32_t length, int32_t delay, int32_t* donePtr, int32_t doneValue,
                int32_t freeWhenDone);
  // One frame: animations, then the drawing (unless hidden or invisible). Returns 1 when
  // it drew.
  int Step(Texture* texture);
  // A timed change of the box: the value and count stored, animating in `direction`.
  void AnimStart(int32_t direction, int32_t count, int32_t value);
  // Placed at (x, y) with the given size, then opened (a larger target) or closed to the
  // target size over `length` frames; released at the end with the flag.
  void Set(int32_t kind, int32_t length, int32_t delay, int32_t* donePtr, int32_t doneValue, int32_t release, float x,
           float y, float w, float h, float targetW, float targetH);
  void Release();

 private:
  void PathsBuild();
  void PathsFree();
  void SizeStep();
  void Draw(float px, float py, Texture* texture);
};

// Shade kinds of a box's body (FeBox::Init): the usual dark body that lets a quarter of what
// stands behind through, and an opaque one, for a box over the moving park whose words must
// stand on even ground.
constexpr int kFeBoxSeeThrough = 0, kFeBoxOpaque = 2;

class FeBoxMan {
 public:
  static constexpr int kBoxes = 30;

  FeBoxMan();
  int Create(int32_t w, int32_t h, int32_t bodyKind, int32_t edgeKind, int32_t shadeKind, int32_t depth);
  void CornerSet(int box, float x, float y);
  void HideSet(int box, int hidden);
  // Sets or clears bit 0 of the box's style flags, the bit that keeps a box from being
  // drawn: a menu item of two boxes shows the one whose bit is clear, so the bit moves with
  // the highlight.
  void StyleBitSet(int box, int on);
  void SoundClear(int box);
  void GrowStart(int box, int32_t side, int32_t length, int32_t delay, int32_t* donePtr, int32_t doneValue,
                 int32_t freeWhenDone, float x, float y);
  void MoveStart(int box, int32_t side, int32_t length, int32_t delay, int32_t* donePtr, int32_t doneValue,
                 int32_t freeWhenDone);
  void ResizeStart(int box, int32_t length, int32_t delay, int32_t* donePtr, int32_t doneValue, int32_t freeWhenDone,
                   float fromX, float fromY, float toX, float toY);
  void FadeStart(int box, int32_t from, int32_t to, int32_t mode, int32_t length, int32_t delay, int32_t* donePtr,
                 int32_t doneValue, int32_t freeWhenDone);
  void Release(int box);
  void BoxAnimStart(int box, int32_t direction, int32_t count, int32_t value);
  // Moves the box from where it is to (x, y); released at the end with the flag.
  void MoveToStart(int box, int32_t length, int32_t delay, int32_t* donePtr, int32_t doneValue, int32_t release,
                   float x, float y);
  void BoxSet(int box, int32_t kind, int32_t length, int32_t delay, int32_t* donePtr, int32_t doneValue,
              int32_t release, float x, float y, float w, float h, float targetW, float targetH);
  void Render();
  FeBox* Get(int box) { return box >= 0 && box < kBoxes && boxes[box].state != 0 ? &boxes[box] : nullptr; }
  int LiveCount() const;

  FeBox boxes[kBoxes];
  Texture* boxRod;
  Texture* redBox;  // loaded with the rod texture, as the art folder pairs them; never drawn
};
