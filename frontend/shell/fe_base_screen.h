// The base of every front-end screen: the shared helpers' class and the screen's three
// operations. Screens are built once and keep their fields between visits.
#pragma once

class FunctionHelper {
 public:
  virtual ~FunctionHelper() = default;
};

class FeBaseScreen : public FunctionHelper {
 public:
  FeBaseScreen() = default;
  // Once a frame while current: 0 to stay, else an exit code.
  virtual int Update() { return 0; }
  // The number of the screen an exit code leads to.
  virtual int NextScreen(int code) { return code == -1 ? previousScreen : 0; }
  // Writes the screen's title.
  virtual void GetTitle(char* out) {
    if (out) out[0] = name[0];
  }

 protected:
  int state = 0;
  int exitCode = 0;
  int previousScreen = 0;
  char name[1] = {0};
};
