// The window: SDL2 video, events and game controllers, opened at the first vertical
// blank or presented frame of a run with KORVO_WINDOW=1.
#include "platform/window/window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/gpu/gs.h"
#include "platform/halt.h"
#include "platform/settings.h"
#include "platform/sound/sound_sink.h"
#include "platform/window/live_pads.h"

namespace plat {
namespace {

int OpenController(int deviceIndex, uint32_t* buttons, int16_t* axes) {
  if (!SDL_IsGameController(deviceIndex)) return -1;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) return -1;
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < 32; ++b)
    if (SDL_GameControllerGetButton(c, SDL_GameControllerButton(b))) *buttons |= 1u << b;
  for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) axes[a] = SDL_GameControllerGetAxis(c, SDL_GameControllerAxis(a));
  return int(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)));
}

// The sound device: each vertical blank's mix is queued as it comes. The clock holds
// every vertical blank to the wall clock, so the device drains the queue as fast as it
// fills; should the program fall behind and catch up, what is more than a few blanks
// ahead is dropped rather than heard late.
class DeviceSink : public SoundSink {
 public:
  void Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      std::fprintf(stderr, "No sound device (%s): the window plays no sound.\n", SDL_GetError());
      return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kSoundRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      std::fprintf(stderr, "No sound device (%s): the window plays no sound.\n", SDL_GetError());
      return;
    }
    // Two blanks of silence ahead, so that a late blank does not leave the device empty.
    const std::vector<int16_t> silence(kFramesPerVBlank * 2 * 2, 0);
    SDL_QueueAudio(device_, silence.data(), uint32_t(silence.size() * sizeof(int16_t)));
    SDL_PauseAudioDevice(device_, 0);
    SoundSinkAttach(this);
  }
  void VBlankMixed(const int16_t* frames) override {
    constexpr uint32_t kBlankBytes = kFramesPerVBlank * 2 * sizeof(int16_t);
    if (device_ == 0 || SDL_GetQueuedAudioSize(device_) > 6 * kBlankBytes) return;
    SDL_QueueAudio(device_, frames, kBlankBytes);
  }
  uint32_t Device() const { return device_; }

 private:
  SDL_AudioDeviceID device_ = 0;
};

// A picture on its way to the window, as the display read-out gives it: words 0x00RRGGBB,
// the window's frame buffer's own pixels, so neither side converts them.
struct Picture {
  std::vector<uint32_t> xrgb;
  uint32_t width = 0, height = 0;
};

// The window is drawn on a thread of its own, the presenter: the game hands it each
// presented picture and goes on with its next frame while the picture is scaled and put
// to the X server, which on a busy machine may keep the putter waiting for milliseconds.
// SDL's window and renderer are used by one thread at a time (`sdl`): the presenter while
// it draws, the game's thread while it takes the window's events. The renderer is made,
// used and kept by the presenter alone (an OpenGL context belongs to one thread).
struct Screen {
  bool opened = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;  // the presenter's
  SDL_Texture* texture = nullptr;    // the presenter's
  uint32_t width = 0, height = 0;    // the texture's size: the last picture's
  // The window's size as the display holds it, in pixels: the presenter's, taken again
  // whenever `measure` is set (the window was switched to or from full screen, resized or
  // exposed).
  int realWidth = 0, realHeight = 0;
  std::mutex sdl;
  // Handed from the game's thread to the presenter under `handOver`: the newest picture
  // not yet shown (an older one not yet taken gives way to it), and whether the window
  // must be drawn again (exposed, resized).
  std::mutex handOver;
  std::condition_variable wake, idle;
  Picture next;
  bool fresh = false, redraw = false, busy = false, measure = true;
  bool ready = false, failed = false;  // the presenter made its renderer, or could not
  std::string failure;                 // SDL's reason, kept per thread, passed to the game's
  Picture filling, shown;              // the game's thread's; the presenter's
  LivePads pads{OpenController};
  DeviceSink sound;
};

// Never destroyed: the presenter may still be drawing while the process ends.
Screen& w = *new Screen;

std::string Title() {
  std::string name = "Korvo 2";
  char exe[4096];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    std::string path(exe, size_t(n));
    name += " - " + path.substr(path.rfind('/') + 1);
  }
  return name;
}

// The window's size in pixels as the display holds it now. SDL's own idea of it, and so the
// renderer's output size, follows what SDL asked for and what a window manager answers:
// without a window manager a switch to full screen changes nothing on the display, yet SDL
// takes the screen's size, and keeps it after the switch back.
void Measure() {
  int width = 0, height = 0;
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  XWindowAttributes a;
  if (SDL_GetWindowWMInfo(w.window, &info) && info.subsystem == SDL_SYSWM_X11 &&
      XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) {
    width = a.width;
    height = a.height;
    // Back in a window, SDL is told the size the X server holds (an X window's size is in
    // pixels, as SDL's is there), so that the renderer draws a surface of the window's size
    // rather than the screen's.
    int sdlWidth = 0, sdlHeight = 0;
    SDL_GetWindowSize(w.window, &sdlWidth, &sdlHeight);
    if (!(SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN) && (sdlWidth != width || sdlHeight != height))
      SDL_SetWindowSize(w.window, width, height);
  }
#endif
  if (width <= 0 || height <= 0) SDL_GetWindowSizeInPixels(w.window, &width, &height);
  w.realWidth = width;
  w.realHeight = height;
}

// The presenter's: the last picture, scaled with its aspect kept, black around it, in the
// part of the renderer's output that the window shows.
void Draw() {
  if (!w.renderer) return;
  SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
  SDL_RenderClear(w.renderer);
  int outWidth = 0, outHeight = 0;
  SDL_GetRendererOutputSize(w.renderer, &outWidth, &outHeight);
  const int boxWidth = w.realWidth > 0 ? std::min(w.realWidth, outWidth) : outWidth;
  const int boxHeight = w.realHeight > 0 ? std::min(w.realHeight, outHeight) : outHeight;
  if (w.texture && w.width && w.height && boxWidth > 0 && boxHeight > 0) {
    const double scale = std::min(double(boxWidth) / w.width, double(boxHeight) / w.height);
    const int width = int(w.width * scale + 0.5), height = int(w.height * scale + 0.5);
    const SDL_Rect to{(boxWidth - width) / 2, (boxHeight - height) / 2, width, height};
    SDL_RenderCopy(w.renderer, w.texture, nullptr, &to);
  }
  SDL_RenderPresent(w.renderer);
}

void Show(const Picture& picture) {
  if (!w.texture || picture.width != w.width || picture.height != w.height) {
    if (w.texture) SDL_DestroyTexture(w.texture);
    w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, int(picture.width),
                                  int(picture.height));
    w.width = picture.width;
    w.height = picture.height;
  }
  if (w.texture) SDL_UpdateTexture(w.texture, nullptr, picture.xrgb.data(), int(picture.width) * 4);
}

// A display nobody sees: SDL falls back to one when the X server does not take the
// connection at once, as a busy machine's may not.
bool UnseenDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Whether the window's X server can draw with a graphics card. One with no direct
// rendering (a virtual frame buffer, a nested or remote server) offers OpenGL only through a
// software rasteriser, which takes most of a second to start and a few milliseconds and
// threads of its own every frame, on the cores the game draws on, to do what the plain
// frame buffer does in a fraction of a millisecond. Not an X server: the card is assumed.
bool DirectRendering(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  int opcode = 0, event = 0, error = 0;
  for (const char* extension : {"DRI3", "DRI2", "NV-GLX"})
    if (XQueryExtension(info.info.x11.display, extension, &opcode, &event, &error)) return true;
  return false;
#else
  (void)window;
  return true;
#endif
}

// The presenter: makes the renderer, then shows each picture handed to it.
void Presenter() {
  pthread_setname_np(pthread_self(), "window");
  {
    std::lock_guard<std::mutex> lock(w.sdl);
    // Without a graphics card the picture goes straight into the window's frame buffer
    // (unless the user names a renderer or asks for the frame buffer's acceleration).
    if (w.window && !std::getenv("SDL_RENDER_DRIVER") && !DirectRendering(w.window)) {
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (w.window && !w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, 0);
    if (w.renderer) {
      SDL_SetWindowTitle(w.window, Title().c_str());
      Draw();
    }
  }
  {
    std::lock_guard<std::mutex> lock(w.handOver);
    (w.renderer ? w.ready : w.failed) = true;
    if (!w.renderer) w.failure = SDL_GetError();
  }
  w.wake.notify_all();
  if (!w.renderer) return;
  for (;;) {
    bool fresh = false, measure = false;
    {
      std::unique_lock<std::mutex> lock(w.handOver);
      w.busy = false;
      w.idle.notify_all();
      w.wake.wait(lock, [] { return w.fresh || w.redraw; });
      if (w.fresh) std::swap(w.next, w.shown);
      fresh = w.fresh;
      measure = w.measure;
      w.fresh = w.redraw = w.measure = false;
      w.busy = true;
    }
    std::lock_guard<std::mutex> lock(w.sdl);
    if (measure) Measure();
    if (fresh) Show(w.shown);
    Draw();
  }
}

void Open() {
  w.opened = true;
  if (SDL_Init(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
    Halt("KORVO_WINDOW=1, but no window can be opened: %s\n", SDL_GetError());
  // A window asked for is a window seen: unless the user named the display driver, an
  // unseen one is given up and the display asked again for a few seconds, then the program
  // says it has none rather than play on where nobody can see it.
  const bool driverNamed = std::getenv("SDL_VIDEODRIVER") != nullptr;
  for (int tries = 0;; ++tries) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      Halt("KORVO_WINDOW=1, but no window can be opened: %s\n", SDL_GetError());
    if (driverNamed || !UnseenDisplay()) break;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (tries == 50) {
      const char* display = std::getenv("DISPLAY");
      Halt("KORVO_WINDOW=1, but no display answers (DISPLAY=%s)\n", display ? display : "");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // Scaled pictures are filtered; at 1:1 every pixel is shown as it is.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  const GsDisplay& d = GsDisplayGet();
  const int width = d.width ? int(d.width) : 640, height = d.height ? int(d.height) : 448;
  // The renderer may make the window anew for its own kind of surface: the window takes its
  // name once it is the one that stays, so that whoever looks for it by name (a test, a
  // window list) never finds one about to go.
  w.window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  std::thread(Presenter).detach();
  {
    std::unique_lock<std::mutex> lock(w.handOver);
    w.wake.wait(lock, [] { return w.ready || w.failed; });
  }
  // The window itself failing leaves its reason on this thread, the renderer on the presenter's.
  if (w.failed) Halt("KORVO_WINDOW=1, but no window can be opened: %s\n", w.window ? w.failure.c_str() : SDL_GetError());
  w.sound.Open();
}

// The window's size is taken again at its next drawing, and it is drawn again.
void Remeasure() {
  {
    std::lock_guard<std::mutex> lock(w.handOver);
    w.redraw = w.measure = true;
  }
  w.wake.notify_all();
}

void ToggleFullScreen() {
  const bool full = SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(w.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  Remeasure();
}

// The window closed: the program ends here, at a vertical blank. Files the program
// wrote are whole (memory cards are written to a temporary file and renamed, and what it
// hands over is written only at a program change, platform/hand_over.h); nothing else is
// flushed or torn down.
[[noreturn]] void Close() {
  FrameTimingReport();
  std::fprintf(stderr, "The window was closed: the program ends.\n");
  std::fflush(nullptr);
  SDL_Quit();
  std::_Exit(0);
}

}  // namespace

void WindowEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      Close();
    case SDL_KEYDOWN:
      if (e.key.keysym.scancode == SDL_SCANCODE_F11 ||
          (e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
        if (!e.key.repeat && w.window) ToggleFullScreen();
        return;
      }
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_RESIZED) {
        Remeasure();
      }
      return;
    default:
      break;
  }
  w.pads.Event(e);
}

void WindowVBlank() {
  if (!Window()) return;
  if (!w.opened) Open();
  std::lock_guard<std::mutex> lock(w.sdl);
  SDL_Event e;
  while (SDL_PollEvent(&e)) WindowEvent(e);
}

void WindowPresent() {
  if (!Window()) return;
  if (!w.opened) Open();
  if (PacingHeld()) return;  // an unpaced stretch: the picture before it stays
  const GsDisplay& d = GsDisplayGet();
  if (d.width == 0 || d.height == 0) return;
  // The picture is read out here, before the next frame draws over the buffers; the
  // presenter puts it in the window while the game goes on.
  w.filling.xrgb.resize(size_t(d.width) * d.height);
  w.filling.width = d.width;
  w.filling.height = d.height;
  GsDisplayXrgb(w.filling.xrgb.data(), size_t(d.width) * 4);
  {
    std::lock_guard<std::mutex> lock(w.handOver);
    std::swap(w.filling, w.next);
    w.fresh = true;
  }
  w.wake.notify_all();
}

void WindowShown() {
  if (!w.opened || !w.renderer) return;
  std::unique_lock<std::mutex> lock(w.handOver);
  w.idle.wait(lock, [] { return !w.fresh && !w.redraw && !w.busy; });
}

void WindowPadsGet(LivePad pads[kLivePads]) {
  for (int i = 0; i < kLivePads; ++i) pads[i] = w.pads.Pad(i);
  w.pads.PressesTaken();
}

void WindowRumble(int pad, uint8_t small, uint8_t large) {
  const int id = w.pads.ControllerOf(pad);
  if (id < 0) return;
  SDL_GameController* c = SDL_GameControllerFromInstanceID(SDL_JoystickID(id));
  // The console's motors run until told otherwise.
  if (c) SDL_GameControllerRumble(c, uint16_t(large * 257), small ? 0xFFFF : 0, SDL_HAPTIC_INFINITY);
}

SDL_Window* WindowHandle() { return w.window; }
uint32_t WindowSoundDevice() { return w.sound.Device(); }

}  // namespace plat
