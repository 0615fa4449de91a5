// Test support: a private X server (Xvfb) for tests that open the window, so that they
// need no display of the machine's and no window manager stands between the window and
// a screenshot; and a screenshot of a window as the X server holds it.
#pragma once
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace xvfb {

// Starts Xvfb on a free display number and points DISPLAY at it; false when it cannot.
class Server {
 public:
  bool Start() {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // the server ends with the test, however it ends
      ::close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      const int devNull = ::open("/dev/null", O_WRONLY);
      ::dup2(devNull, 2);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "2560x1600x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    if (pid_ < 0) return false;
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) return false;
    display_ = ":" + number;
    ::setenv("DISPLAY", display_.c_str(), 1);
    return true;
  }
  ~Server() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

inline int IgnoreXError(::Display*, XErrorEvent*) { return 0; }

// The window's pixels as 8-bit RGB rows; empty when it cannot be read.
inline std::vector<uint8_t> Screenshot(unsigned long window, int* width, int* height) {
  std::vector<uint8_t> rgb;
  XSetErrorHandler(IgnoreXError);  // a window not (or no longer) on the screen reads as nothing
  ::Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return rgb;
  XWindowAttributes a;
  if (XGetWindowAttributes(dpy, window, &a)) {
    XImage* image = XGetImage(dpy, window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (image) {
      *width = a.width;
      *height = a.height;
      rgb.resize(size_t(a.width) * a.height * 3);
      for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
          const unsigned long p = XGetPixel(image, x, y);
          uint8_t* o = &rgb[(size_t(y) * a.width + x) * 3];
          o[0] = uint8_t(p >> 16), o[1] = uint8_t(p >> 8), o[2] = uint8_t(p);
        }
      XDestroyImage(image);
    }
  }
  XCloseDisplay(dpy);
  return rgb;
}

// The first top-level window whose name is `name`, 0 for none.
inline unsigned long FindWindow(const std::string& name) {
  XSetErrorHandler(IgnoreXError);  // a window that goes while the tree is read has no name
  ::Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return 0;
  unsigned long found = 0;
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i) {
      char* title = nullptr;
      if (XFetchName(dpy, children[i], &title) && title) {
        if (name == title) found = children[i];
        XFree(title);
      }
    }
    if (children) XFree(children);
  }
  XCloseDisplay(dpy);
  return found;
}

// Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW).
inline bool CloseWindow(unsigned long window) {
  XSetErrorHandler(IgnoreXError);  // a window gone meanwhile takes no message, and that is all
  ::Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(dpy, window, False, NoEventMask, &e) != 0;
  XCloseDisplay(dpy);
  return sent;
}

}  // namespace xvfb
