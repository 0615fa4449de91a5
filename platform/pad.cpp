// The pad and multitap libraries' stand-in: controllers come from the KORVO_PADS script
// (format in pad.h) or, without one, from the window's keyboard and game controllers;
// vibration requests are recorded. Requests complete at once.
#include "platform/pad.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/halt.h"
#include "platform/memcard.h"
#include "platform/settings.h"
#include "platform/text_notes.h"
#include "platform/window/window.h"

namespace plat {
namespace {

enum PadType { kNone = 0, kDigital, kAnalog, kPressurePad };

// One controller as the stand-in holds it.
struct Unit {
  int type = kNone;
  int pluggedFrame = -1;
  bool analogMode = false;
  bool aligned = false;
  bool pressureMode = false;
  bool failNext = false;
  int request = kPadRequestComplete;
  uint16_t buttons = 0;
  uint16_t latched = 0;  // live presses not read yet: a tap shorter than a frame is read once
  uint8_t sticks[4] = {128, 128, 128, 128};  // right x, right y, left x, left y
  uint8_t pressure[12] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  bool opened = false;
};

enum Command { kTap, kPlug, kUnplug, kAnalogButton, kButtons, kSticks, kPressure, kFail, kStop, kCard };

struct Change {
  int frame;
  Command command;
  int target;  // port for tap, port x 4 + slot for card, pad number otherwise
  int value[4];  // card: in (1) or out (0), kind, formatted, free KB (-1 keeps the capacity)
};

// The lines after an "await": their frames count from the frame on which the awaited text
// was first seen, at `frame` or later after the stage before began.
struct Stage {
  int frame;
  std::string text;
  std::vector<Change> changes;
};

// A notice the script answers whenever it comes: from `frame` on, each time a drawn string
// holds `text`, `button` is pressed on `pad` for two frames; the same notice still drawn
// is answered again only after `kAnswerAgain` frames, as a box takes its time to close.
// A notice that went and came back is a new one, answered at once.
struct Answer {
  int frame;
  int pad;
  int button;
  std::string text;
  int again = -1;  // the first frame it may press again (-1: at once)
};
constexpr int kAnswerPress = 2;
constexpr int kAnswerAgain = 40;

struct Host {
  Unit units[kPadPorts * kPadSlots];
  bool tapPresent[kPadPorts] = {false, false};
  // The multitap library's ports: 0-1 the controller sides, 2-3 the memory-card sides of
  // controller ports 0 and 1 (one tap serves both sides of its controller port).
  bool tapOpened[kTapPorts] = {false, false, false, false};
  std::vector<Change> script;
  size_t next = 0;  // first change not applied yet
  std::vector<Stage> stages;
  std::vector<Answer> answers;
  size_t nextStage = 0;  // first stage whose text has not been seen
  int stageBegan = 0;    // the frame on which the last stage began (0: the script's start)
  bool scriptGiven = false;
  bool scripted = false;  // a script was read: it wins over the window's pads
  int frame = -1;
  std::vector<PadVibration> vibrations;
  PadHostPlayer player = nullptr;  // a test program's own player
};

Host host;

// Pressure bytes in the order the pad sends them, and the button each belongs to.
constexpr uint16_t kPressureButton[12] = {0x2000, 0x8000, 0x1000, 0x4000, 0x0010, 0x0020,
                                          0x0040, 0x0080, 0x0004, 0x0008, 0x0001, 0x0002};
constexpr const char* kPressureName[12] = {"right",  "left",  "up",    "down", "triangle", "circle",
                                           "cross",  "square", "l1",   "r1",   "l2",       "r2"};

struct ButtonName {
  const char* name;
  uint16_t mask;
};
constexpr ButtonName kButtonNames[] = {
    {"l2", 0x0001},     {"r2", 0x0002},    {"l1", 0x0004},     {"r1", 0x0008},
    {"triangle", 0x0010}, {"circle", 0x0020}, {"cross", 0x0040}, {"square", 0x0080},
    {"select", 0x0100}, {"l3", 0x0200},    {"r3", 0x0400},     {"start", 0x0800},
    {"up", 0x1000},     {"right", 0x2000}, {"down", 0x4000},   {"left", 0x8000},
};

Unit* UnitAt(int port, int slot) {
  if (port < 0 || port >= kPadPorts || slot < 0 || slot >= kPadSlots) return nullptr;
  return &host.units[port * kPadSlots + slot];
}

bool Connected(int port, int slot) {
  Unit* u = UnitAt(port, slot);
  if (u == nullptr || !u->opened || u->type == kNone) return false;
  if (slot > 0 && !(host.tapPresent[port] && host.tapOpened[port])) return false;
  return true;
}

int KindOf(const Unit& u) {
  if (u.type == kDigital || !u.analogMode) return 0x41;
  return u.pressureMode ? 0x79 : 0x73;
}

void Unplug(Unit* u) {
  u->type = kNone;
  u->analogMode = false;
  u->aligned = false;
  u->pressureMode = false;
  u->failNext = false;
  u->request = kPadRequestComplete;
}

// A request the library accepts: completes at once, as failed when the script asked.
void Complete(Unit* u) {
  u->request = u->failNext ? kPadRequestFailed : kPadRequestComplete;
  u->failNext = false;
}

void Apply(const Change& c) {
  if (c.command == kStop) {
    // The run ends here as a frame limit would end it: cleanly, with what it wrote whole.
    std::printf("Pad script: stop at frame %d\n", c.frame);
    Exit(0);
  }
  if (c.command == kTap) {
    host.tapPresent[c.target] = c.value[0] != 0;
    return;
  }
  if (c.command == kCard) {
    if (c.value[0] == 0) {
      McHostRemove(c.target / kPadSlots, c.target % kPadSlots);
    } else {
      McCardDesc desc;
      desc.kind = c.value[1];
      desc.formatted = c.value[2] != 0;
      desc.freeKb = c.value[3];
      McHostInsert(c.target / kPadSlots, c.target % kPadSlots, desc);
    }
    return;
  }
  Unit* u = &host.units[c.target];
  switch (c.command) {
    case kPlug:
      Unplug(u);
      u->type = c.value[0];
      u->pluggedFrame = host.frame;
      break;
    case kUnplug:
      Unplug(u);
      break;
    case kAnalogButton:
      if (u->type == kAnalog || u->type == kPressurePad) {
        u->analogMode = c.value[0] != 0;
        if (!u->analogMode) {
          u->aligned = false;
          u->pressureMode = false;
        }
      }
      break;
    case kButtons:
      u->buttons = static_cast<uint16_t>(c.value[0]);
      break;
    case kSticks:
      for (int i = 0; i < 4; ++i) u->sticks[i] = static_cast<uint8_t>(c.value[i]);
      break;
    case kPressure:
      u->pressure[c.value[0]] = static_cast<uint8_t>(c.value[1]);
      break;
    case kFail:
      u->failNext = true;
      break;
    case kTap:
    case kStop:
    case kCard:
      break;
  }
}

// ---- the script ----

// The first bad line of a script; thrown inside ParseScript only, so the parser can be
// checked (and fuzzed) without stopping the program.
struct ScriptFault {
  int line;
  std::string what;
};

[[noreturn]] void ScriptError(int line, const std::string& what) { throw ScriptFault{line, what}; }

// A word of the script as a message shows it: in quotes, with every byte that does not
// print (a byte-order mark, binary junk) as \xNN.
std::string Quoted(const std::string& word) {
  std::string q = "\"";
  for (unsigned char ch : word) {
    if (ch >= 0x20 && ch < 0x7F && ch != '\\') {
      q += static_cast<char>(ch);
    } else {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02x", ch);
      q += esc;
    }
  }
  return q + "\"";
}

// A number of the script is written in decimal digits only, as a person reads it: "0300" is
// 300, and a sign, a "0x" or any other byte makes it no number.
bool Number(const std::string& word, long lo, long hi, int* out) {
  if (word.empty()) return false;
  long long v = 0;
  for (char ch : word) {
    if (ch < '0' || ch > '9') return false;
    if (v <= hi) v = v * 10 + (ch - '0');  // past hi it stays past hi without overflowing
  }
  if (v < lo || v > hi) return false;
  *out = static_cast<int>(v);
  return true;
}

// A button mask is the pad's 16 bits as they are written in hexadecimal: "0x" and one to
// four hex digits.
bool Mask(const std::string& word, int* out) {
  if (word.size() < 3 || word.size() > 6 || word[0] != '0' || word[1] != 'x') return false;
  int v = 0;
  for (size_t i = 2; i < word.size(); ++i) {
    const char ch = word[i];
    int d = -1;
    if (ch >= '0' && ch <= '9') d = ch - '0';
    else if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
    if (d < 0) return false;
    v = v * 16 + d;
  }
  *out = v;
  return true;
}

// The script's changes in the order they apply, those after an "await" in its stage;
// false with "line N: WHAT" in *error at the first line that does not parse. Lines written
// after a later frame's are taken in frame order (a script may write one kind of press
// after another), and *backwards says so: how many, and the first.
bool ParseScript(const std::string& text, std::vector<Change>* out, std::vector<Stage>* stagesOut,
                 std::vector<Answer>* answersOut, std::string* error, uint32_t run,
                 std::string* backwards = nullptr) try {
  std::vector<Change> changes;
  std::vector<Stage> stages;
  std::vector<Answer> answers;
  // Where the next line goes: the script's own changes, or the last stage's.
  bool staged = false;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  // 0 before the first "run" line: those lines hold in every run.
  long section = 0;
  auto frameOf = [&lineNo](const std::string& word) {
    int frame = 0;
    if (!Number(word, 0, 0x7FFFFFFF, &frame)) ScriptError(lineNo, "bad frame " + Quoted(word) + " (decimal digits)");
    return frame;
  };
  // The last change's frame in the lines that count from one start (a run section's, or
  // an await's), and the changes written after a later one.
  int latest = -1, latestLine = 0, back = 0;
  std::string firstBack;
  while (std::getline(in, raw)) {
    ++lineNo;
    // A line's words as they read; a word that does not read is the line's fault first.
    [&] {
      std::istringstream line(raw.substr(0, raw.find('#')));
      std::vector<std::string> w;
      for (std::string s; line >> s;) w.push_back(s);
      if (w.empty()) return;
      if (w[0] == "run") {
        int n = 0;
        if (w.size() != 2 || !Number(w[1], 1, 0x7FFFFFFF, &n)) ScriptError(lineNo, "expected run N (N from 1)");
        section = n;
        staged = false;
        latest = -1;
        return;
      }
      const bool kept = section == 0 || section == long(run);
      std::vector<Change>& into = staged ? stages.back().changes : changes;
      auto take = [&](const Change& c) {
        if (kept) into.push_back(c);
        if (c.frame < latest && back++ == 0)
          firstBack = "line " + std::to_string(lineNo) + "'s frame " + std::to_string(c.frame) + " after line " +
                      std::to_string(latestLine) + "'s " + std::to_string(latest);
        if (c.frame >= latest) {
          latest = c.frame;
          latestLine = lineNo;
        }
      };
      if (w.size() >= 2 && w[1] == "await") {
        Stage stage{};
        stage.frame = frameOf(w[0]);
        latest = -1;
        if (w.size() < 3) ScriptError(lineNo, "expected FRAME await TEXT");
        stage.text = w[2];
        for (size_t i = 3; i < w.size(); ++i) stage.text += " " + w[i];
        // A stage of another run is left out with its lines.
        if (kept) {
          stages.push_back(stage);
          staged = true;
        }
        return;
      }
      if (w.size() >= 2 && w[1] == "answer") {
        Answer a{};
        a.frame = frameOf(w[0]);
        if (w.size() < 5) ScriptError(lineNo, "expected FRAME answer PAD BUTTON TEXT");
        if (!Number(w[2], 0, kPadPorts * kPadSlots - 1, &a.pad)) ScriptError(lineNo, "bad pad " + Quoted(w[2]) + " (0-7)");
        a.button = -1;
        for (const ButtonName& b : kButtonNames)
          if (w[3] == b.name) a.button = b.mask;
        if (a.button < 0) ScriptError(lineNo, "unknown button " + Quoted(w[3]));
        a.text = w[4];
        for (size_t i = 5; i < w.size(); ++i) a.text += " " + w[i];
        if (kept) answers.push_back(a);
        return;
      }
      if (w.size() > 2 && w[1] == "stop") ScriptError(lineNo, "expected FRAME stop, not " + Quoted(w[2]) + " after it");
      if (w.size() == 2 && w[1] == "stop") {
        Change c{};
        c.frame = frameOf(w[0]);
        c.command = kStop;
        take(c);
        return;
      }
      if (w.size() < 3) ScriptError(lineNo, "expected FRAME COMMAND TARGET ...");

      Change c{};
      c.frame = frameOf(w[0]);
      const std::string& cmd = w[1];
      auto want = [&](size_t n) {
        if (w.size() != n) ScriptError(lineNo, "wrong number of values for " + Quoted(cmd));
      };
      auto onOff = [&](const std::string& s) {
        if (s == "on") return 1;
        if (s == "off") return 0;
        ScriptError(lineNo, "expected on or off, not " + Quoted(s));
      };
      if (cmd == "card") {
        c.command = kCard;
        if (w.size() < 4) ScriptError(lineNo, "expected card PORT-SLOT in|out ...");
        int port = -1, slot = -1;
        const size_t dash = w[2].find('-');
        if (dash == std::string::npos || !Number(w[2].substr(0, dash), 0, kPadPorts - 1, &port) ||
            !Number(w[2].substr(dash + 1), 0, kPadSlots - 1, &slot))
          ScriptError(lineNo, "bad card slot " + Quoted(w[2]) + " (PORT-SLOT, 0-1 and 0-3)");
        c.target = port * kPadSlots + slot;
        c.value[1] = kMcKindConsole;
        c.value[2] = 1;
        c.value[3] = -1;
        if (w[3] == "out") {
          want(4);
        } else if (w[3] == "in") {
          c.value[0] = 1;
          for (size_t i = 4; i < w.size(); ++i) {
            if (w[i] == "console") c.value[1] = kMcKindConsole;
            else if (w[i] == "pocket") c.value[1] = kMcKindPocket;
            else if (w[i] == "foreign") c.value[1] = kMcKindForeign;
            else if (w[i] == "formatted") c.value[2] = 1;
            else if (w[i] == "unformatted") c.value[2] = 0;
            else if (w[i] == "free") {
              if (i + 1 >= w.size()) ScriptError(lineNo, "free needs the card's free kilobytes");
              if (!Number(w[i + 1], 0, 0x7FFFFFFF, &c.value[3]))
                ScriptError(lineNo, "bad free space " + Quoted(w[i + 1]) + " (kilobytes, 0 or more)");
              ++i;
            }
            else ScriptError(lineNo, "unknown card word " + Quoted(w[i]));
          }
        } else {
          ScriptError(lineNo, "expected in or out, not " + Quoted(w[3]));
        }
      } else if (cmd == "tap") {
        c.command = kTap;
        want(4);
        if (!Number(w[2], 0, kPadPorts - 1, &c.target)) ScriptError(lineNo, "bad port " + Quoted(w[2]));
        c.value[0] = onOff(w[3]);
      } else {
        if (!Number(w[2], 0, kPadPorts * kPadSlots - 1, &c.target))
          ScriptError(lineNo, "bad pad " + Quoted(w[2]) + " (0-7)");
        if (cmd == "plug") {
          c.command = kPlug;
          want(4);
          if (w[3] == "digital") c.value[0] = kDigital;
          else if (w[3] == "analog") c.value[0] = kAnalog;
          else if (w[3] == "pressure") c.value[0] = kPressurePad;
          else ScriptError(lineNo, "unknown controller " + Quoted(w[3]));
        } else if (cmd == "unplug") {
          c.command = kUnplug;
          want(3);
        } else if (cmd == "analog") {
          c.command = kAnalogButton;
          want(4);
          c.value[0] = onOff(w[3]);
        } else if (cmd == "buttons") {
          c.command = kButtons;
          if (w.size() < 4) ScriptError(lineNo, "no buttons given (use none)");
          int mask = 0;
          for (size_t i = 3; i < w.size(); ++i) {
            int m = -1;
            if (w[i] == "none") m = 0;
            for (const ButtonName& b : kButtonNames)
              if (w[i] == b.name) m = b.mask;
            if (m < 0 && !Mask(w[i], &m))
              ScriptError(lineNo, "unknown button " + Quoted(w[i]) + " (a name, or a mask such as 0x0040)");
            mask |= m;
          }
          c.value[0] = mask;
        } else if (cmd == "sticks") {
          c.command = kSticks;
          want(7);
          for (int i = 0; i < 4; ++i)
            if (!Number(w[3 + i], 0, 255, &c.value[i])) ScriptError(lineNo, "bad stick byte " + Quoted(w[3 + i]));
        } else if (cmd == "pressure") {
          c.command = kPressure;
          want(5);
          c.value[0] = -1;
          for (int i = 0; i < 12; ++i)
            if (w[3] == kPressureName[i]) c.value[0] = i;
          if (c.value[0] < 0) ScriptError(lineNo, "no pressure for " + Quoted(w[3]));
          if (!Number(w[4], 0, 255, &c.value[1])) ScriptError(lineNo, "bad pressure " + Quoted(w[4]));
        } else if (cmd == "fail") {
          c.command = kFail;
          want(3);
        } else {
          ScriptError(lineNo, "unknown command " + Quoted(cmd));
        }
      }
      take(c);
    }();
    // A NUL is no text: what follows it would be lost to the words the line was read as.
    const size_t nul = raw.find('\0');
    if (nul != std::string::npos)
      ScriptError(lineNo, "a NUL byte at column " + std::to_string(nul + 1) + " (a pad script is text)");
  }
  if (backwards != nullptr && back > 0)
    *backwards = std::to_string(back) + (back == 1 ? " line comes" : " lines come") +
                 " after a later frame's, taken in frame order (the first: " + firstBack + ")";
  auto byFrame = [](std::vector<Change>* list) {
    std::stable_sort(list->begin(), list->end(), [](const Change& a, const Change& b) { return a.frame < b.frame; });
  };
  byFrame(&changes);
  for (Stage& stage : stages) byFrame(&stage.changes);
  *out = std::move(changes);
  *stagesOut = std::move(stages);
  *answersOut = std::move(answers);
  return true;
} catch (const ScriptFault& f) {
  *error = "line " + std::to_string(f.line) + ": " + f.what;
  return false;
}

// A script that does not parse stops the program: a scripted run must not go on with
// controllers other than the ones it asked for.
void Parse(const std::string& text, const std::string& name) {
  std::vector<Change> changes;
  std::vector<Stage> stages;
  std::vector<Answer> answers;
  std::string error, backwards;
  if (!ParseScript(text, &changes, &stages, &answers, &error, RunNumber(), &backwards))
    Halt("pad script %s %s\n", name.c_str(), error.c_str());
  if (!backwards.empty()) std::printf("Pad script: %s\n", backwards.c_str());
  // A card put in or taken out at frame 0 is there (or not) when the program starts: the
  // start-up card check comes before the first pad poll.
  std::vector<Change> rest;
  for (const Change& c : changes) {
    if (c.command == kCard && c.frame == 0) Apply(c);
    else rest.push_back(c);
  }
  host.script = std::move(rest);
  host.next = 0;
  host.stages = std::move(stages);
  host.answers = std::move(answers);
  host.nextStage = 0;
  host.stageBegan = 0;
  if (!host.stages.empty() || !host.answers.empty()) TextNotesNeed();
}

// The notices drawn on the frame before: each answer whose text is there presses its
// button now, on top of what the script holds, unless it pressed a moment ago.
void AnswersPress() {
  for (Answer& a : host.answers) {
    if (host.frame < a.frame) continue;
    if (!TextNotesHold(a.text)) {
      a.again = -1;  // gone: the next one is a new notice
      continue;
    }
    if (host.frame < a.again) continue;
    std::printf("Pad script: %s answered at frame %d\n", a.text.c_str(), host.frame);
    a.again = host.frame + kAnswerAgain;
    Unit* u = &host.units[a.pad];
    // Pressed for two frames and let go, as a person taps a button.
    host.script.push_back(Change{host.frame, kButtons, a.pad, {u->buttons | a.button, 0, 0, 0}});
    host.script.push_back(Change{host.frame + kAnswerPress, kButtons, a.pad, {0, 0, 0, 0}});
    std::stable_sort(host.script.begin() + static_cast<std::ptrdiff_t>(host.next), host.script.end(),
                     [](const Change& x, const Change& y) { return x.frame < y.frame; });
  }
}

// A stage begins on the first frame, from its own on, whose last drawn text holds its
// text: its lines join those still to come, timed from this frame.
void StagesBegin() {
  while (host.nextStage < host.stages.size()) {
    Stage& stage = host.stages[host.nextStage];
    if (host.frame - host.stageBegan < stage.frame || !TextNotesHold(stage.text)) return;
    std::printf("Pad script: %s seen at frame %d\n", stage.text.c_str(), host.frame);
    host.stageBegan = host.frame;
    for (Change c : stage.changes) {
      c.frame += host.frame;
      host.script.push_back(c);
    }
    std::stable_sort(host.script.begin() + static_cast<std::ptrdiff_t>(host.next), host.script.end(),
                     [](const Change& a, const Change& b) { return a.frame < b.frame; });
    ++host.nextStage;
  }
}

void LoadScriptFile() {
  std::string path = PadScript();
  if (path.empty()) return;
  host.scripted = true;
  std::ifstream f(path, std::ios::binary);
  if (!f) Halt("pad script %s: cannot be read\n", path.c_str());
  // A script is a few lines a press: hours of play are well under this. A file far over it
  // is not a pad script, and read whole it would take the program's memory.
  constexpr std::streamoff kScriptMax = 4 << 20;
  f.seekg(0, std::ios::end);
  const std::streamoff size = f.tellg();
  if (size > kScriptMax)
    Halt("pad script %s: %lld bytes, more than a pad script may hold (%lld)\n", path.c_str(),
         static_cast<long long>(size), static_cast<long long>(kScriptMax));
  f.seekg(0, std::ios::beg);
  std::ostringstream text;
  text << f.rdbuf();
  Parse(text.str(), path);
}

// The window's keyboard and controllers feed pads 1 and 2 (port 0 and port 1, slot 0)
// when no script does. They are pressure pads, as the console's own controller is.
bool Live() { return !host.scripted && Window(); }

void LatchLive() {
  LivePad live[kLivePads];
  WindowPadsGet(live);
  for (int i = 0; i < kLivePads; ++i) {
    Unit* u = &host.units[i * kPadSlots];
    if (live[i].connected && u->type == kNone) {
      u->type = kPressurePad;
      u->pluggedFrame = host.frame;
    } else if (!live[i].connected && u->type != kNone) {
      Unplug(u);
    }
    u->buttons = live[i].buttons;
    u->latched = u->type == kNone ? 0 : uint16_t(u->latched | live[i].pressed);
    std::memcpy(u->sticks, live[i].sticks, 4);
    std::memcpy(u->pressure, live[i].pressure, 12);
  }
}

}  // namespace

bool PadTapInit() { return true; }

bool PadTapOpen(int port) {
  if (port < 0 || port >= kTapPorts) return false;
  host.tapOpened[port] = true;
  return true;
}

bool PadTapClose(int port) {
  if (port < 0 || port >= kTapPorts) return false;
  host.tapOpened[port] = false;
  return true;
}

bool PadTapConnected(int port) {
  return port >= 0 && port < kTapPorts && host.tapOpened[port] && host.tapPresent[port % kPadPorts];
}

bool PadInit() {
  if (!host.scriptGiven) LoadScriptFile();
  host.scriptGiven = true;  // one load per run: a later PadInit keeps the script's progress
  return true;
}

void PadEnd() {
  for (Unit& u : host.units) u.opened = false;
}

bool PadOpen(int port, int slot, void* dmaBuffer) {
  Unit* u = UnitAt(port, slot);
  if (u == nullptr || dmaBuffer == nullptr) return false;
  if (reinterpret_cast<uintptr_t>(dmaBuffer) % kPadDmaAlign != 0) return false;
  u->opened = true;
  return true;
}

bool PadClose(int port, int slot) {
  Unit* u = UnitAt(port, slot);
  if (u == nullptr) return false;
  u->opened = false;
  return true;
}

void PadFrameBegin() {
  ++host.frame;
  StagesBegin();
  AnswersPress();
  while (host.next < host.script.size() && host.script[host.next].frame <= host.frame) {
    Apply(host.script[host.next]);
    ++host.next;
  }
  if (Live()) LatchLive();
  if (host.player) host.player(host.frame);
}

int PadState(int port, int slot) {
  if (!Connected(port, slot)) return kPadStateDisconnected;
  return UnitAt(port, slot)->pluggedFrame == host.frame ? kPadStateFinding : kPadStateStable;
}

int PadRequestState(int port, int slot) {
  if (!Connected(port, slot)) return kPadRequestFailed;
  return UnitAt(port, slot)->request;
}

int PadCurrentId(int port, int slot) {
  if (!Connected(port, slot)) return 0;
  return KindOf(*UnitAt(port, slot)) >> 4;
}

int PadExtendedId(int port, int slot) {
  if (!Connected(port, slot)) return 0;
  const Unit& u = *UnitAt(port, slot);
  if (u.type == kDigital) return 0;
  return u.analogMode ? 7 : 4;
}

bool PadSetMainMode(int port, int slot, int analog, int /*locked*/) {
  if (!Connected(port, slot)) return false;
  Unit* u = UnitAt(port, slot);
  if (u->type == kDigital) return false;
  Complete(u);
  if (u->request == kPadRequestComplete) {
    u->analogMode = analog != 0;
    if (!u->analogMode) {
      u->aligned = false;
      u->pressureMode = false;
    }
  }
  return true;
}

int PadActuatorCount(int port, int slot) {
  if (!Connected(port, slot)) return 0;
  const Unit& u = *UnitAt(port, slot);
  return (u.type != kDigital && u.analogMode) ? 2 : 0;
}

bool PadSetActuatorAlign(int port, int slot, const uint8_t* /*align*/) {
  if (PadActuatorCount(port, slot) == 0) return false;
  Unit* u = UnitAt(port, slot);
  Complete(u);
  if (u->request == kPadRequestComplete) u->aligned = true;
  return true;
}

bool PadPressureCapable(int port, int slot) {
  if (!Connected(port, slot)) return false;
  const Unit& u = *UnitAt(port, slot);
  return u.type == kPressurePad && u.analogMode;
}

bool PadEnterPressureMode(int port, int slot) {
  if (!PadPressureCapable(port, slot)) return false;
  Unit* u = UnitAt(port, slot);
  Complete(u);
  if (u->request == kPadRequestComplete) u->pressureMode = true;
  return true;
}

bool PadRead(int port, int slot, uint8_t* data) {
  if (data == nullptr || !Connected(port, slot)) return false;
  Unit& u = *UnitAt(port, slot);
  std::memset(data, 0, kPadDataSize);
  int kind = KindOf(u);
  // A live press is read as held once, even when its button has come up again.
  const uint16_t buttons = u.buttons | u.latched;
  u.latched = 0;
  data[0] = 0;  // status: good
  data[1] = static_cast<uint8_t>(kind);
  data[2] = static_cast<uint8_t>(~(buttons >> 8));
  data[3] = static_cast<uint8_t>(~buttons);
  if (kind == 0x41) return true;
  std::memcpy(data + 4, u.sticks, 4);
  if (kind == 0x79)
    for (int i = 0; i < 12; ++i) {
      const uint16_t b = kPressureButton[i];
      data[8 + i] = (u.buttons & b) ? u.pressure[i] : (buttons & b) ? 255 : 0;
    }
  return true;
}

bool PadSetActuators(int port, int slot, const uint8_t motors[6]) {
  PadVibration v{};
  v.frame = host.frame;
  v.port = port;
  v.slot = slot;
  std::memcpy(v.motors, motors, 6);
  Unit* u = UnitAt(port, slot);
  v.accepted = Connected(port, slot) && u->analogMode && u->aligned;
  host.vibrations.push_back(v);
  if (v.accepted && slot == 0 && Live()) WindowRumble(port, motors[0], motors[1]);
  return v.accepted;
}

void PadHostLoadScript(const std::string& text, const std::string& name) {
  Parse(text, name);
  host.scriptGiven = true;
  host.scripted = true;
}

bool PadHostCheckScript(const std::string& text, std::string* error) {
  std::vector<Change> changes;
  std::vector<Stage> stages;
  std::vector<Answer> answers;
  return ParseScript(text, &changes, &stages, &answers, error, 1);
}

void PadHostReset() { host = Host(); }

int PadHostFrame() { return host.frame; }

bool PadHostInputEnded() {
  if (host.player) {
    for (const Unit& u : host.units)
      if (u.type != kNone) return false;
  }
  return !Live() && host.frame >= 0 && host.next >= host.script.size() && host.nextStage >= host.stages.size();
}

void PadHostPlayerSet(PadHostPlayer player) {
  host.player = player;
  host.scripted = host.scripted || player != nullptr;  // the player wins over the window's pads
}

void PadHostHold(int pad, uint16_t buttons, const uint8_t sticks[4]) {
  if (pad < 0 || pad >= kPadPorts * kPadSlots) return;
  Unit* u = &host.units[pad];
  if (u->type == kNone) {
    u->type = kAnalog;
    u->pluggedFrame = host.frame;
  }
  u->buttons = buttons;
  std::memcpy(u->sticks, sticks, 4);
}

void PadHostRelease(int pad) {
  if (pad < 0 || pad >= kPadPorts * kPadSlots) return;
  Unplug(&host.units[pad]);
}

const std::vector<PadVibration>& PadHostVibrations() { return host.vibrations; }

}  // namespace plat
