// What one program hands to the next. The console keeps video memory and sound memory
// across a program change, and the programs pass what must survive in them (the parked
// league data block, the commentary history). The host keeps that hand-over apart from the
// memories the running program works in: at a program change the whole of video memory
// and of sound memory is written to the state folder's "handover.bin" (into a temporary
// file beside it, flushed to the disk, then renamed into place), and a program's video and
// sound memory start as the last whole hand-over (empty when there is none). A run that
// stops anywhere, killed, halted, at a frame limit or in the middle of writing a hand-over,
// so leaves the last whole hand-over for the next run; only a program change replaces it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

constexpr const char* kHandOverName = "handover.bin";

// Writes the running program's video and sound memory as the hand-over for the program
// `forProgram` (a console program path, or a tool's name). Halts with a message naming
// the file when it cannot be written whole; the previous hand-over then stays as it was.
void HandOverWrite(const char* forProgram);

// Removes the temporary file of a hand-over whose writer was killed before its rename (call
// it holding the state folder's lock): nothing reads it, and it is 6 MB of nothing.
void HandOverSweep();

// The parts of a hand-over.
enum class HandOverPart { kVideoMemory, kSoundMemory };

// Fills `dst` (`n` bytes, the part's whole size) from the last whole hand-over of the state
// folder. Without one, `dst` is zeroed and false is returned; a hand-over file that is not
// whole (changed from outside) is named on standard error and counts as none.
bool HandOverRestore(HandOverPart part, uint8_t* dst, size_t n);

// What is wrong with the hand-over file in the state folder, as HandOverRestore names it;
// empty when it is whole or when there is none (a fresh state folder). A program that
// finds it damaged knows the memories it was handed are lost, not that nothing was handed.
std::string HandOverDamage();

// Who wrote the last whole hand-over and for which program; false when there is none.
bool HandOverWho(std::string* from, std::string* to);

// The hand-over file's path in the state folder (without creating the folder), and
// whether it is there.
std::string HandOverPath();
bool HandOverPresent();

}  // namespace plat
