// The audio tests' debug log, and what the voices ask of their speech projects read back from
// it: "WHO request EVENT {WORDS}" from the announcer, the music, the umpire and the crowd,
// "PXP HALF INNING: request EVENT {WORDS} after LEADER -> HANDLE" from the commentary. The
// game writes request lines only to a log file (KORVO_LOG), so a test program that includes
// this names one of its own when it starts, before its first debug line, unless the run names
// one: all of the program's debug lines (plat::DebugPrint) go there, none to standard output,
// and a test reads them with DebugLines.
#pragma once
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/settings.h"

namespace audio_test {

inline const bool g_testLogChosen = [] {
  if (std::getenv("KORVO_LOG") != nullptr) return false;
  static std::string path;
  static pid_t owner = 0;
  path = (std::filesystem::temp_directory_path() / ("korvo_test_log_" + std::to_string(::getpid()) + ".log")).string();
  owner = ::getpid();
  ::setenv("KORVO_LOG", path.c_str(), 1);
  std::atexit([] {
    // Only the process that chose it; a forked child ending must not pull it away.
    if (::getpid() != owner) return;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  });
  return true;
}();

// The debug lines written from the moment it is made, each handed out once.
class DebugLines {
 public:
  DebugLines() : path_(plat::DebugLogPath()) {
    std::error_code e;
    const auto size = std::filesystem::file_size(path_, e);
    at_ = e ? 0 : static_cast<std::streamoff>(size);
  }
  // The whole lines written since the last call.
  std::vector<std::string> Take() {
    std::vector<std::string> lines;
    // Kept open: a test that steps the game reads after every step.
    if (!in_.is_open()) in_.open(path_, std::ios::binary);
    if (!in_.is_open()) return lines;  // no line written yet
    in_.clear();
    in_.seekg(at_);
    std::string line;
    while (std::getline(in_, line)) {
      if (in_.eof()) break;  // a line still being written: left for the next call
      at_ += static_cast<std::streamoff>(line.size() + 1);
      lines.push_back(line);
    }
    return lines;
  }
  // The same, as the text written ("line\n" each).
  std::string Text() {
    std::string text;
    for (const std::string& line : Take()) text += line + "\n";
    return text;
  }

 private:
  std::string path_;
  std::ifstream in_;
  std::streamoff at_ = 0;
};

struct LoggedRequest {
  std::string who;
  int event = 0;
  std::vector<int32_t> words;
};

// One request line read into `r`; false for any other line.
inline bool RequestLineRead(const std::string& line, LoggedRequest* r) {
  const size_t space = line.find(' ');
  if (space == std::string::npos) return false;
  size_t at = space + 1;
  // The commentary's lines name the half-inning first: "top 3: ".
  for (const char* half : {"top ", "bottom "}) {
    if (line.compare(at, std::char_traits<char>::length(half), half) == 0) {
      const size_t colon = line.find(": ", at);
      if (colon == std::string::npos) return false;
      at = colon + 2;
    }
  }
  int event = 0, length = 0;
  if (std::sscanf(line.c_str() + at, "request %d {%n", &event, &length) != 1 || length == 0) return false;
  const size_t close = line.find('}', at);
  if (close == std::string::npos) return false;
  r->who = line.substr(0, space);
  r->event = event;
  r->words.clear();
  const std::string list = line.substr(at + static_cast<size_t>(length), close - at - static_cast<size_t>(length));
  const char* p = list.c_str();
  while (*p != '\0') {
    char* end = nullptr;
    r->words.push_back(static_cast<int32_t>(std::strtol(p, &end, 10)));
    if (end == p) return false;
    p = end;
    while (*p == ',' || *p == ' ') ++p;
  }
  return true;
}

// The requests the named voices ("PA", "MUSIC", "UMPIRE", "PXP"...) made since it was made or
// last cleared, in order. Read like a vector; every look reads what the game has written since.
class SpeechLog {
 public:
  SpeechLog(std::initializer_list<std::string> voices) : voices_(voices) {}

  const std::vector<LoggedRequest>& all() {
    for (const std::string& line : lines_.Take()) {
      LoggedRequest r;
      if (RequestLineRead(line, &r) && std::find(voices_.begin(), voices_.end(), r.who) != voices_.end()) {
        seen_.push_back(std::move(r));
      }
    }
    return seen_;
  }
  size_t size() { return all().size(); }
  bool empty() { return all().empty(); }
  const LoggedRequest& operator[](size_t i) { return all().at(i); }
  const LoggedRequest& back() { return all().back(); }
  std::vector<LoggedRequest>::const_iterator begin() { return all().begin(); }
  std::vector<LoggedRequest>::const_iterator end() { return all().end(); }
  void clear() {
    all();
    seen_.clear();
  }
  // The requests so far, forgotten here.
  std::vector<LoggedRequest> Take() {
    std::vector<LoggedRequest> out = all();
    seen_.clear();
    return out;
  }
  // Their events only.
  std::vector<int> Events() {
    std::vector<int> out;
    for (const LoggedRequest& r : Take()) out.push_back(r.event);
    return out;
  }

 private:
  std::vector<std::string> voices_;
  DebugLines lines_;
  std::vector<LoggedRequest> seen_;
};

}  // namespace audio_test
