#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <functional>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/gpu/gs.h"
#include "platform/pad.h"
#include "platform/sound/sound_sink.h"
#include "platform/vram.h"
#include "platform/window/live_pads.h"
#include "platform/window/window.h"
// Last: the X headers' macros clash with names above.
#include "platform/window/xvfb.h"

namespace plat {
namespace {

// Every test here shares one window on one private X server: the window opens once per
// process, as in a program, and the server ends with the process.
class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static xvfb::Server* server = nullptr;
    if (server) return;
    server = new xvfb::Server;
    ASSERT_TRUE(server->Start()) << "Xvfb could not be started";
    // A death test's child runs this again: it keeps its parent's folder, which the
    // parent removes.
    const char* inherited = std::getenv("KORVO_WINDOW_TEST_DIR");
    const bool child = inherited != nullptr;
    dir_ = child ? inherited : "/tmp/korvo_window_" + std::to_string(::getpid());
    ::setenv("KORVO_WINDOW_TEST_DIR", dir_.c_str(), 1);
    if (!child) std::filesystem::remove_all(dir_);
    ::setenv("KORVO_STATE", dir_.c_str(), 1);
    ::setenv("KORVO_WINDOW", "1", 1);
    ::unsetenv("KORVO_PADS");
    ::unsetenv("KORVO_FRAMEDUMP");
    // The sound device is SDL's file-writing one: what would be heard lands in a file.
    std::filesystem::create_directories(dir_);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", (dir_ + "/heard.raw").c_str(), 1);
    VramRelease();
    GsReset();
    if (!child) std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(dir_, error);
      });
  }

  // A 640 x 448 picture in the frame buffer at page 0 whose even and odd lines differ.
  static void Picture() {
    for (uint32_t y = 0; y < 448; ++y)
      for (uint32_t x = 0; x < 640; ++x) {
        const uint32_t r = (x * 255) / 639, g = (y & 1) ? 200 : 40, b = (x ^ y) & 0xFF;
        GsPixelStore(kPsmCt32, 0, 10, x, y, r | g << 8 | b << 16 | 0x80u << 24);
      }
  }

  // Presents the frame with the dump on and gives the dumped picture.
  static std::vector<uint8_t> PresentAndDump() {
    const std::string dump = dir_ + "/frames";
    ::setenv("KORVO_FRAMEDUMP", dump.c_str(), 1);
    const uint32_t n = GsCountersGet().presented + 1;
    GsPresent();
    ::unsetenv("KORVO_FRAMEDUMP");
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%06u.png", n);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> rgb;
    if (!png_image_begin_read_from_file(&image, (dump + name).c_str())) return rgb;
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) rgb.clear();
    return rgb;
  }

  static unsigned long XWindow() { return xvfb::FindWindow("Korvo 2 - window_test"); }

  // A screenshot of the window once the X server shows `want` (or the last one taken
  // after a few tries: the server draws what it is sent in its own time).
  static std::vector<uint8_t> ScreenshotOnce(const std::vector<uint8_t>& want, int* width, int* height) {
    std::vector<uint8_t> shot;
    for (int tries = 0; tries < 50; ++tries) {
      WindowVBlank();
      shot = xvfb::Screenshot(XWindow(), width, height);
      if (shot == want) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    return shot;
  }

  static std::string dir_;
};
std::string WindowTest::dir_;

TEST_F(WindowTest, TheWindowShowsTheDumpedPicturePixelForPixel) {
  struct Case {
    uint32_t readLine, blend;
  } cases[] = {{0, 0}, {1, 0x80}};
  for (const Case& c : cases) {
    GsDisplaySet(GsDisplay{0, 10, kPsmCt32, 640, 448, c.readLine, c.blend});
    Picture();
    const std::vector<uint8_t> dumped = PresentAndDump();
    ASSERT_EQ(dumped.size(), 640u * 448 * 3);
    // The picture is not flat, and the blend shows in it.
    EXPECT_NE(dumped[0], dumped[639 * 3]);
    EXPECT_EQ(dumped[1], c.blend ? 120 : 40) << "line 0's green";
    EXPECT_EQ(dumped[640 * 3 + 1], c.blend ? 120 : 200) << "line 1's green";
    int width = 0, height = 0;
    const std::vector<uint8_t> shot = ScreenshotOnce(dumped, &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 448);
    EXPECT_TRUE(shot == dumped) << "blend " << c.blend;
  }
}

TEST_F(WindowTest, AResizedWindowKeepsThePicturesAspect) {
  GsDisplaySet(GsDisplay{0, 10, kPsmCt32, 640, 448});
  Picture();
  const std::vector<uint8_t> dumped = PresentAndDump();
  ASSERT_EQ(dumped.size(), 640u * 448 * 3);
  // Twice as wide: the picture at 1:1 in the middle, black bars on both sides.
  WindowShown();
  SDL_SetWindowPosition(WindowHandle(), 0, 0);
  SDL_SetWindowSize(WindowHandle(), 1280, 448);
  std::vector<uint8_t> want(size_t(1280) * 448 * 3, 0);
  for (int y = 0; y < 448; ++y)
    std::copy_n(&dumped[size_t(y) * 640 * 3], 640 * 3, &want[(size_t(y) * 1280 + 320) * 3]);
  int width = 0, height = 0;
  std::vector<uint8_t> shot;
  for (int tries = 0; tries < 50 && shot != want; ++tries) {
    GsPresent();
    shot = ScreenshotOnce(want, &width, &height);
  }
  EXPECT_EQ(width, 1280);
  EXPECT_TRUE(shot == want) << "picture centred at 1:1 between black bars";
  WindowShown();
  SDL_SetWindowSize(WindowHandle(), 640, 448);
  for (int tries = 0; tries < 50 && shot != dumped; ++tries) {
    GsPresent();
    shot = ScreenshotOnce(dumped, &width, &height);
  }
  EXPECT_TRUE(shot == dumped);
}

// F11 and Alt+Enter switch to full screen and back. No window manager stands between the
// window and the X server here, so the switch leaves the window at its size on the display
// while SDL takes it for the screen's: at every switch, each way and again, the picture
// still fills the window pixel for pixel, not a corner of a picture drawn for the screen.
TEST_F(WindowTest, SwitchedToFullScreenAndBackThePictureFillsTheWindow) {
  GsDisplaySet(GsDisplay{0, 10, kPsmCt32, 640, 448});
  Picture();
  const std::vector<uint8_t> dumped = PresentAndDump();
  ASSERT_EQ(dumped.size(), 640u * 448 * 3);
  WindowShown();
  SDL_SetWindowPosition(WindowHandle(), 0, 0);
  struct Press {
    const char* key;
    SDL_Scancode scancode;
    uint16_t mod;
  } presses[] = {{"F11", SDL_SCANCODE_F11, 0},         {"F11 back", SDL_SCANCODE_F11, 0},
                 {"Alt+Enter", SDL_SCANCODE_RETURN, KMOD_LALT}, {"Alt+Enter back", SDL_SCANCODE_RETURN, KMOD_LALT},
                 {"F11 again", SDL_SCANCODE_F11, 0},   {"F11 back again", SDL_SCANCODE_F11, 0}};
  for (const Press& p : presses) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = p.scancode;
    e.key.keysym.mod = p.mod;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    WindowVBlank();
    int width = 0, height = 0;
    std::vector<uint8_t> shot;
    for (int tries = 0; tries < 20 && shot != dumped; ++tries) {
      GsPresent();
      shot = ScreenshotOnce(dumped, &width, &height);
    }
    EXPECT_EQ(width, 640) << p.key;
    EXPECT_EQ(height, 448) << p.key;
    EXPECT_TRUE(shot == dumped) << p.key << ": the picture fills the window at 1:1";
  }
  // The switch back leaves SDL with the window's own size, so that a resize works as before.
  int width = 0, height = 0;
  SDL_GetWindowSize(WindowHandle(), &width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 448);
}

TEST_F(WindowTest, ClosingTheWindowEndsTheProgramCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // the child leaves no file behind
        WindowVBlank();
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
        WindowVBlank();
      },
      ::testing::ExitedWithCode(0), "The window was closed");
}

TEST_F(WindowTest, TheMixOfEachVerticalBlankIsHeardOnTheSoundDevice) {
  WindowVBlank();
  ASSERT_NE(WindowSoundDevice(), 0u) << "the window opens the sound device";
  // Three blanks of a sawtooth, left and right apart.
  std::vector<int16_t> mixed;
  for (int blank = 0; blank < 3; ++blank) {
    int16_t frames[kFramesPerVBlank * 2];
    for (int i = 0; i < kFramesPerVBlank; ++i) {
      const int n = blank * kFramesPerVBlank + i;
      frames[2 * i] = int16_t((n % 200) * 100 - 10000);
      frames[2 * i + 1] = int16_t(-frames[2 * i] / 2);
    }
    SoundSinksMixed(frames);
    mixed.insert(mixed.end(), frames, frames + kFramesPerVBlank * 2);
  }
  // The device writes what it plays at its own pace: wait until all of it is there.
  std::vector<int16_t> heard;
  bool found = false;
  for (int tries = 0; tries < 100 && !found; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::ifstream f(dir_ + "/heard.raw", std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(f), {});
    heard.assign(bytes.size() / 2, 0);
    if (!heard.empty()) std::memcpy(heard.data(), bytes.data(), heard.size() * 2);
    found = std::search(heard.begin(), heard.end(), mixed.begin(), mixed.end()) != heard.end();
  }
  EXPECT_TRUE(found) << "the three blanks, sample for sample, in " << heard.size() << " samples heard";
  const auto first = std::find_if(heard.begin(), heard.end(), [](int16_t s) { return s != 0; });
  EXPECT_EQ(first - heard.begin(), std::search(heard.begin(), heard.end(), mixed.begin(), mixed.end()) - heard.begin())
      << "only silence before them";
}

// ---- pads ----------------------------------------------------------------------------

struct Rumbled {
  int calls = 0;
  uint16_t low = 0, high = 0;
};

int RecordRumble(void* userdata, Uint16 low, Uint16 high) {
  auto* r = static_cast<Rumbled*>(userdata);
  ++r->calls;
  r->low = low;
  r->high = high;
  return 0;
}

// A game controller as SDL sees one plugged in, whose inputs the test sets.
struct VirtualController {
  explicit VirtualController(Rumbled* rumbled) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test controller";
    desc.userdata = rumbled;
    desc.Rumble = RecordRumble;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
  }
  void Unplug() {
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    SDL_JoystickClose(joystick);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    joystick = nullptr;
  }
  SDL_Joystick* joystick;
};

class Pads : public WindowTest {
 protected:
  void SetUp() override {
    PadHostReset();
    ASSERT_TRUE(PadInit());
    ASSERT_TRUE(PadOpen(0, 0, buffers_[0]));
    ASSERT_TRUE(PadOpen(1, 0, buffers_[1]));
    WindowVBlank();
  }
  void TearDown() override {
    PadEnd();
    PadHostReset();
  }
  // The next frame's pad bytes (empty when the pad does not answer).
  static std::vector<uint8_t> Read(int port) {
    WindowVBlank();
    PadFrameBegin();
    uint8_t data[kPadDataSize];
    if (!PadRead(port, 0, data)) return {};
    return std::vector<uint8_t>(data, data + 20);
  }
  // Puts a pad into analog and pressure mode, as the programs do.
  static void Pressure(int port) {
    PadFrameBegin();
    ASSERT_TRUE(PadSetMainMode(port, 0, 1, 0));
    ASSERT_TRUE(PadEnterPressureMode(port, 0));
  }
  static void Key(SDL_Scancode key, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = key;
    e.key.repeat = repeat;
    SDL_PushEvent(&e);
  }
  alignas(64) uint8_t buffers_[2][kPadDmaSize];
};

// Expected pad bytes: held buttons (1 = held), sticks (right x, right y, left x, left y)
// and the pressure bytes that must read non-zero.
struct Want {
  uint16_t buttons;
  uint8_t sticks[4];
  std::vector<int> pressed;
};

void ExpectPad(const std::vector<uint8_t>& d, const Want& want, const std::string& what) {
  ASSERT_EQ(d.size(), 20u) << what;
  EXPECT_EQ(d[1], 0x79) << what << ": a pressure pad in pressure mode";
  EXPECT_EQ(uint16_t(~(d[2] << 8 | d[3])), want.buttons) << what;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(d[4 + i], want.sticks[i]) << what << " stick byte " << i;
  for (int i = 0; i < 12; ++i) {
    const bool pressed = std::find(want.pressed.begin(), want.pressed.end(), i) != want.pressed.end();
    EXPECT_EQ(d[8 + i] != 0, pressed) << what << " pressure byte " << i;
  }
}

TEST_F(Pads, KeysReachPadOneAsTheirButtonsAndSticks) {
  EXPECT_EQ(PadState(0, 0), kPadStateDisconnected) << "before the first frame";
  Read(0);
  EXPECT_NE(PadState(0, 0), kPadStateDisconnected) << "the keyboard is pad 1";
  EXPECT_EQ(PadState(1, 0), kPadStateDisconnected) << "no controller: no pad 2";
  Pressure(0);
  const struct {
    std::vector<SDL_Scancode> keys;
    Want want;
  } cases[] = {
      {{}, {0x0000, {128, 128, 128, 128}, {}}},
      {{SDL_SCANCODE_UP, SDL_SCANCODE_LEFT}, {0x9000, {128, 128, 128, 128}, {1, 2}}},
      {{SDL_SCANCODE_DOWN, SDL_SCANCODE_RIGHT}, {0x6000, {128, 128, 128, 128}, {0, 3}}},
      {{SDL_SCANCODE_X, SDL_SCANCODE_C, SDL_SCANCODE_Z, SDL_SCANCODE_V}, {0x00F0, {128, 128, 128, 128}, {4, 5, 6, 7}}},
      {{SDL_SCANCODE_RETURN, SDL_SCANCODE_TAB}, {0x0900, {128, 128, 128, 128}, {}}},
      {{SDL_SCANCODE_Q, SDL_SCANCODE_E, SDL_SCANCODE_1, SDL_SCANCODE_3}, {0x000F, {128, 128, 128, 128}, {8, 9, 10, 11}}},
      {{SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT}, {0x0600, {128, 128, 128, 128}, {}}},
      {{SDL_SCANCODE_W, SDL_SCANCODE_D}, {0x0000, {128, 128, 255, 0}, {}}},
      {{SDL_SCANCODE_A, SDL_SCANCODE_S}, {0x0000, {128, 128, 0, 255}, {}}},
      {{SDL_SCANCODE_I, SDL_SCANCODE_J}, {0x0000, {0, 0, 128, 128}, {}}},
      {{SDL_SCANCODE_K, SDL_SCANCODE_L}, {0x0000, {255, 255, 128, 128}, {}}},
      {{SDL_SCANCODE_A, SDL_SCANCODE_D}, {0x0000, {128, 128, 128, 128}, {}}},  // both ways: centred
  };
  for (const auto& c : cases) {
    for (SDL_Scancode k : c.keys) Key(k, true);
    ExpectPad(Read(0), c.want, "keys " + std::to_string(c.keys.size()) + " from " +
                                   (c.keys.empty() ? "none" : SDL_GetScancodeName(c.keys[0])));
    for (SDL_Scancode k : c.keys) Key(k, false);
  }
  ExpectPad(Read(0), {0, {128, 128, 128, 128}, {}}, "all keys let go");
}

// A press shorter than a frame (down and up again between two vertical blanks) still
// reaches the game: the pad reads it held once, with full pressure, and then no more. A key
// held over the read stays held.
TEST_F(Pads, APressWithinAFrameIsReadOnce) {
  Rumbled rumbled;
  VirtualController a(&rumbled);
  ASSERT_NE(a.joystick, nullptr) << SDL_GetError();
  Read(0);
  Pressure(0);
  const SDL_JoystickID id = SDL_JoystickInstanceID(a.joystick);
  auto button = [id](int b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = id;
    e.cbutton.button = Uint8(b);
    SDL_PushEvent(&e);
  };
  auto trigger = [id](int value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = id;
    e.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    e.caxis.value = Sint16(value);
    SDL_PushEvent(&e);
  };
  const Want none{0x0000, {128, 128, 128, 128}, {}};
  const struct {
    const char* what;
    std::function<void()> tap;
    Want once;
  } cases[] = {
      {"cross key", [] { Key(SDL_SCANCODE_X, true), Key(SDL_SCANCODE_X, false); }, {0x0040, {128, 128, 128, 128}, {6}}},
      {"start key", [] { Key(SDL_SCANCODE_RETURN, true), Key(SDL_SCANCODE_RETURN, false); },
       {0x0800, {128, 128, 128, 128}, {}}},
      {"controller's B", [&] { button(SDL_CONTROLLER_BUTTON_B, true), button(SDL_CONTROLLER_BUTTON_B, false); },
       {0x0020, {128, 128, 128, 128}, {5}}},
      {"right trigger pulled and let go", [&] { trigger(32767), trigger(0); }, {0x0002, {128, 128, 128, 128}, {11}}},
  };
  for (const auto& c : cases) {
    c.tap();
    ExpectPad(Read(0), c.once, std::string(c.what) + ", the frame after");
    ExpectPad(Read(0), none, std::string(c.what) + ", a frame later");
  }
  // Pressed and held over two frames: held in both, then gone once let go.
  Key(SDL_SCANCODE_V, true);
  ExpectPad(Read(0), {0x0010, {128, 128, 128, 128}, {4}}, "triangle held");
  ExpectPad(Read(0), {0x0010, {128, 128, 128, 128}, {4}}, "triangle still held");
  Key(SDL_SCANCODE_V, false);
  ExpectPad(Read(0), none, "triangle let go");
  a.Unplug();
  Read(0);
}

// Every press reaches the game as a press of its own, however quickly they come: two taps
// within one frame read pressed, let go, pressed; a tap and a press held read the same and
// stay held. The keyboard's repeats of a held key are no presses: the key reads held
// throughout, with no let-go between (the pages repeat a held direction themselves).
TEST_F(Pads, EveryPressIsReadAsAPressOfItsOwn) {
  Read(0);
  Pressure(0);
  const Want down{0x4000, {128, 128, 128, 128}, {3}}, none{0x0000, {128, 128, 128, 128}, {}};
  const struct {
    const char* what;
    std::vector<std::pair<bool, bool>> events;  // (down, repeat) of the Down key, all in one frame
    std::vector<Want> reads;                    // the frames after
    bool letGoAfter;
  } cases[] = {
      {"two taps", {{true, false}, {false, false}, {true, false}, {false, false}}, {down, none, down, none}, false},
      {"three taps", {{true, false}, {false, false}, {true, false}, {false, false}, {true, false}, {false, false}},
       {down, none, down, none, down, none}, false},
      {"a tap, then held", {{true, false}, {false, false}, {true, false}}, {down, none, down, down}, true},
      {"held with repeats", {{true, false}, {true, true}, {true, true}}, {down, down, down}, true},
  };
  for (const auto& c : cases) {
    for (auto [isDown, repeat] : c.events) Key(SDL_SCANCODE_DOWN, isDown, repeat);
    for (size_t i = 0; i < c.reads.size(); ++i)
      ExpectPad(Read(0), c.reads[i], std::string(c.what) + ", read " + std::to_string(i));
    if (c.letGoAfter) Key(SDL_SCANCODE_DOWN, false);
    ExpectPad(Read(0), none, std::string(c.what) + ", at the end");
  }
}

TEST_F(Pads, ControllersArePadsOneAndTwoAndRumble) {
  Rumbled first, second;
  VirtualController a(&first);
  ASSERT_NE(a.joystick, nullptr) << SDL_GetError();
  Read(0);
  Pressure(0);
  const struct {
    std::vector<std::pair<int, int>> buttons;  // SDL button, held
    std::vector<std::pair<int, int>> axes;     // SDL axis, value
    Want want;
  } cases[] = {
      {{{SDL_CONTROLLER_BUTTON_A, 1}}, {}, {0x0040, {128, 128, 128, 128}, {6}}},
      {{{SDL_CONTROLLER_BUTTON_A, 0}, {SDL_CONTROLLER_BUTTON_B, 1}, {SDL_CONTROLLER_BUTTON_X, 1}, {SDL_CONTROLLER_BUTTON_Y, 1}},
       {},
       {0x00B0, {128, 128, 128, 128}, {4, 5, 7}}},
      {{{SDL_CONTROLLER_BUTTON_B, 0}, {SDL_CONTROLLER_BUTTON_X, 0}, {SDL_CONTROLLER_BUTTON_Y, 0},
        {SDL_CONTROLLER_BUTTON_BACK, 1}, {SDL_CONTROLLER_BUTTON_START, 1}, {SDL_CONTROLLER_BUTTON_LEFTSTICK, 1},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 1}},
       {},
       {0x0F00, {128, 128, 128, 128}, {}}},
      {{{SDL_CONTROLLER_BUTTON_BACK, 0}, {SDL_CONTROLLER_BUTTON_START, 0}, {SDL_CONTROLLER_BUTTON_LEFTSTICK, 0},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 0}, {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1}, {SDL_CONTROLLER_BUTTON_DPAD_UP, 1},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1}},
       {},
       {0x300C, {128, 128, 128, 128}, {0, 2, 8, 9}}},
      {{{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 0}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0}},
       {{SDL_CONTROLLER_AXIS_LEFTX, -32768}, {SDL_CONTROLLER_AXIS_LEFTY, 32767},
        {SDL_CONTROLLER_AXIS_RIGHTX, 32767}, {SDL_CONTROLLER_AXIS_RIGHTY, -32768}},
       {0x0000, {255, 0, 0, 255}, {}}},
      {{},
       {{SDL_CONTROLLER_AXIS_LEFTX, 0}, {SDL_CONTROLLER_AXIS_LEFTY, 0}, {SDL_CONTROLLER_AXIS_RIGHTX, 0},
        {SDL_CONTROLLER_AXIS_RIGHTY, 0}, {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767}},
       {0x0003, {128, 128, 128, 128}, {10, 11}}},
      {{}, {{SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768}, {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768}},
       {0x0000, {128, 128, 128, 128}, {}}},
  };
  int n = 0;
  for (const auto& c : cases) {
    for (auto [b, held] : c.buttons) SDL_JoystickSetVirtualButton(a.joystick, b, Uint8(held));
    for (auto [axis, value] : c.axes) SDL_JoystickSetVirtualAxis(a.joystick, axis, Sint16(value));
    ExpectPad(Read(0), c.want, "controller case " + std::to_string(n++));
  }

  // The keyboard and the first controller share pad 1.
  SDL_JoystickSetVirtualButton(a.joystick, SDL_CONTROLLER_BUTTON_A, 1);
  Key(SDL_SCANCODE_C, true);
  ExpectPad(Read(0), {0x0060, {128, 128, 128, 128}, {5, 6}}, "key and button together");
  Key(SDL_SCANCODE_C, false);
  SDL_JoystickSetVirtualButton(a.joystick, SDL_CONTROLLER_BUTTON_A, 0);

  // Vibration reaches the controller behind the pad once the program has set its motors up.
  const uint8_t align[6] = {0, 1, 0xFF, 0xFF, 0xFF, 0xFF};
  ASSERT_TRUE(PadSetActuatorAlign(0, 0, align));
  const uint8_t motors[6] = {1, 200, 0, 0, 0, 0};
  ASSERT_TRUE(PadSetActuators(0, 0, motors));
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(first.low, 200 * 257) << "the large motor";
  EXPECT_EQ(first.high, 0xFFFF) << "the small motor, on";

  // A second controller is pad 2; pulled out, pad 2 is gone.
  VirtualController b(&second);
  ASSERT_NE(b.joystick, nullptr) << SDL_GetError();
  SDL_JoystickSetVirtualButton(b.joystick, SDL_CONTROLLER_BUTTON_Y, 1);
  EXPECT_FALSE(Read(1).empty());
  EXPECT_EQ(PadState(1, 0), kPadStateFinding) << "plugged in this frame, as on the console";
  Read(1);
  EXPECT_EQ(PadState(1, 0), kPadStateStable);
  Pressure(1);
  ExpectPad(Read(1), {0x0010, {128, 128, 128, 128}, {4}}, "the second controller");
  EXPECT_EQ(second.calls, 0);
  b.Unplug();
  EXPECT_TRUE(Read(1).empty()) << "an unplugged controller reads as no pad";
  EXPECT_EQ(PadState(1, 0), kPadStateDisconnected);
  a.Unplug();
  EXPECT_FALSE(Read(0).empty()) << "the keyboard stays pad 1";
}

TEST_F(Pads, AScriptWinsOverTheKeyboardAndControllers) {
  PadHostReset();
  PadHostLoadScript("0 plug 0 digital\n0 buttons 0 circle\n", "test script");
  ASSERT_TRUE(PadInit());
  ASSERT_TRUE(PadOpen(0, 0, buffers_[0]));
  ASSERT_TRUE(PadOpen(1, 0, buffers_[1]));
  Rumbled rumbled;
  VirtualController a(&rumbled);
  VirtualController b(&rumbled);
  Key(SDL_SCANCODE_X, true);
  const std::vector<uint8_t> d = Read(0);
  ASSERT_EQ(d.size(), 20u);
  EXPECT_EQ(d[1], 0x41) << "the script's digital pad";
  EXPECT_EQ(uint16_t(~(d[2] << 8 | d[3])), 0x0020) << "circle from the script, not cross from the key";
  EXPECT_TRUE(Read(1).empty()) << "no pad 2: the script plugs none";
  Key(SDL_SCANCODE_X, false);
  a.Unplug();
  b.Unplug();
}

}  // namespace
}  // namespace plat
