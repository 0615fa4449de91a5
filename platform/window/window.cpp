// The window: SDL2 video, events and game controllers, opened at the first vertical
// blank or presented frame of a run with KORVO_WINDOW=1.
#include "platform/window/window.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

struct Screen {
  bool opened = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  uint32_t width = 0, height = 0;  // the texture's size: the last picture's
  std::vector<uint8_t> picture;
  LivePads pads{OpenController};
  DeviceSink sound;
};

Screen w;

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

void Draw() {
  if (!w.renderer) return;
  SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
  SDL_RenderClear(w.renderer);
  if (w.texture) SDL_RenderCopy(w.renderer, w.texture, nullptr, nullptr);
  SDL_RenderPresent(w.renderer);
}

// A display nobody sees: SDL falls back to one when the X server does not take the
// connection at once, as a busy machine's may not.
bool UnseenDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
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
  if (w.window) w.renderer = SDL_CreateRenderer(w.window, -1, 0);
  if (!w.renderer) Halt("KORVO_WINDOW=1, but no window can be opened: %s\n", SDL_GetError());
  SDL_SetWindowTitle(w.window, Title().c_str());
  // The picture keeps its aspect in a window of any shape, with black bars.
  SDL_RenderSetLogicalSize(w.renderer, width, height);
  Draw();
  w.sound.Open();
}

void ToggleFullScreen() {
  const bool full = SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(w.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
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
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Draw();
      return;
    default:
      break;
  }
  w.pads.Event(e);
}

void WindowVBlank() {
  if (!Window()) return;
  if (!w.opened) Open();
  SDL_Event e;
  while (SDL_PollEvent(&e)) WindowEvent(e);
}

void WindowPresent() {
  if (!Window()) return;
  if (!w.opened) Open();
  if (PacingHeld()) return;  // an unpaced stretch: the picture before it stays
  const GsDisplay& d = GsDisplayGet();
  if (d.width == 0 || d.height == 0) return;
  w.picture.resize(size_t(d.width) * d.height * 3);
  GsDisplayRgb(w.picture.data());
  if (!w.texture || d.width != w.width || d.height != w.height) {
    if (w.texture) SDL_DestroyTexture(w.texture);
    w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, int(d.width),
                                  int(d.height));
    w.width = d.width;
    w.height = d.height;
    SDL_RenderSetLogicalSize(w.renderer, int(d.width), int(d.height));
  }
  if (w.texture) SDL_UpdateTexture(w.texture, nullptr, w.picture.data(), int(d.width) * 3);
  Draw();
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
