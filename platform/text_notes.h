// Notes of the text a frame shows, for measuring how well it reads.
//
// With KORVO_TEXTNOTES=1 the overlay's text drawing notes every string it draws (its box on
// the screen, colour, alpha and text) and the frame dump writes the last complete set
// beside each dumped picture ("frame_NNNNNN.txt" beside "frame_NNNNNN.png"). With
// KORVO_TEXTOFF=1 the strings are laid out, moved and noted as usual but not drawn, so the
// same run dumps each picture without its text; the two dumps side by side show which
// pixels each string owns and what stands behind them. Neither changes what the game does.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

bool TextNotesOn();   // KORVO_TEXTNOTES=1
bool TextDrawnOff();  // KORVO_TEXTOFF=1

// A pad script that waits for a page reads the notes too: once needed, strings are noted
// whether or not the frame dump writes them.
void TextNotesNeed();
bool TextNoting();  // TextNotesOn() or needed

// The text drawing of one frame: Begin, a line per string, End publishes the set. End names
// the frame-buffer page the frame draws into, when it is known: the engine builds the next
// frame while the last one still waits for its flip, so the set a dumped picture shows is the
// newest one drawn into the page on display, not always the newest one.
constexpr uint32_t kTextNotesNoPage = ~0u;
void TextNotesBegin();
void TextNoteAdd(const std::string& line);
void TextNotesEnd(uint32_t page = kTextNotesNoPage);

// Whether a string of the last published set contains `text`.
bool TextNotesHold(const std::string& text);

// Writes the last published set to `path` (one line per string); false when it cannot. With
// `page`, the newest set drawn into that page instead (the last one when none names it).
bool TextNotesWrite(const std::string& path, uint32_t page = kTextNotesNoPage);

}  // namespace plat
