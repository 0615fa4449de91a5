// Container helpers shared by game code. A broken container invariant is a programming
// error: MY_ASSERT prints its release-mode message and halts.
#pragma once

// Prints "data.h - MY_ASSERT got a release mode assertion\n" and ends the program.
[[noreturn]] void MyAssertFail();

#define MY_ASSERT(cond)          \
    do {                         \
        if (!(cond)) {           \
            MyAssertFail();      \
        }                        \
    } while (0)
