// The sample disc's speech projects as text descriptions (tools/speech_project.h): the
// play-by-play "PXP" (every speech event the commentary asks for, with its parameter
// count; clubs, numbers, batting orders, positions, innings and the made-up league's
// players of the two exhibition clubs by name), "JPXP" (a second voice, never asked),
// the crowd's "YELLS" and "CHANTS", the stadium announcer's "PA", the plate umpire's
// "UMPIRE" and the "MUSIC". The made-up league must be built first (league::Build).
#pragma once
#include <string>

namespace tools {

// "PXP", "JPXP", "YELLS", "CHANTS", the announcer's "PA", the umpire's "UMPIRE" or
// "MUSIC"; empty for another name.
std::string SpeechSetDescription(const std::string& name);
// The parameter count of every speech event the commentary requests (-1 for an id it
// never requests); the PXP and JPXP descriptions follow it.
int SpeechEventParams(int event);
std::string NumberWords(int n);

}  // namespace tools
