// The line-up page's field diagram as a layer of the front end's picture: built at start-up
// and drawn first among the widget layers, under the rods, boxes and lists. The diagram the
// player sees (the field model and the fielders' numbers on it) is the line-up page's own
// 3D widget and texts, which their pools draw; this layer adds nothing to the picture.
#pragma once

class LineupFieldDiagram {
 public:
  void Draw() {}
};

extern LineupFieldDiagram* g_lineupFieldDiagram;
