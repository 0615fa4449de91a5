// Which program runs the shared start-up, frame loop and way out. The match program and
// the home-run contest are built from the same libraries; where the contest plays
// differently, the shared code reads this word, so the match's path stays exactly its own.
#pragma once

enum GameProgram : int { kProgramMatch = 0, kProgramContest = 1 };

// Set by the program's main before start-up; the match program leaves it at kProgramMatch.
extern int g_program;

// Sets the program word for a scope and puts the match's back at its end (the tests play
// the same code as either program).
struct ProgramScope {
    explicit ProgramScope(int program) { g_program = program; }
    ~ProgramScope() { g_program = kProgramMatch; }
    ProgramScope(const ProgramScope&) = delete;
    ProgramScope& operator=(const ProgramScope&) = delete;
};
