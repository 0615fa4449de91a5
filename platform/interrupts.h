// Interrupt handlers. The host raises interrupts only while virtual time advances
// (platform/clock.h), on the main thread, as the console would between two instructions.
#pragma once

namespace plat {

constexpr int kIntVBlankStart = 2;  // start of the vertical blank
constexpr int kIntTimer0 = 9;       // hardware timer 0
constexpr int kIntCauses = 16;

// A handler gets the cause; its result is ignored.
using InterruptHandler = int (*)(int cause);

// Adds a handler for a cause; returns its id (0 or more) or -1 when the cause is out of
// range or its table is full. Handlers of one cause run in the order they were added.
int InterruptHandlerAdd(int cause, InterruptHandler handler);
// Removes a handler by id; false when there is no such handler.
bool InterruptHandlerRemove(int cause, int id);

void InterruptEnable(int cause);
void InterruptDisable(int cause);
bool InterruptEnabled(int cause);

// Runs the cause's handlers when it is enabled; the clock and timers call it.
void InterruptRaise(int cause);

// Forgets every handler and disables every cause (tests start from here).
void InterruptsReset();

}  // namespace plat
