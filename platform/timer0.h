// Hardware timer 0: a 16-bit counter clocked from the bus clock. Mode word bits:
// 0-1 clock select (bus, bus / 16, bus / 256, horizontal blank), 0x80 count enable,
// 0x100 compare interrupt, 0x200 overflow interrupt, 0x400 compare flag, 0x800 overflow
// flag. The flags are set by the timer and cleared by writing the mode with them set.
#pragma once
#include <cstdint>

namespace plat {

constexpr uint32_t kTimerClockSelect = 0x3;
constexpr uint32_t kTimerCountEnable = 0x80;
constexpr uint32_t kTimerCompareInterrupt = 0x100;
constexpr uint32_t kTimerOverflowInterrupt = 0x200;
constexpr uint32_t kTimerCompareFlag = 0x400;
constexpr uint32_t kTimerOverflowFlag = 0x800;

void Timer0SetMode(uint32_t mode);
uint32_t Timer0Mode();
void Timer0SetCount(uint32_t count);
uint32_t Timer0Count();
void Timer0SetCompare(uint32_t compare);
void Timer0SetHold(uint32_t hold);

// Bus cycles per count for a clock select (1, 16, 256, 9,216).
uint32_t Timer0Divider(uint32_t clockSelect);

// For the clock: the bus cycle of the timer's next overflow (UINT64_MAX when it does not
// count), and what happens at it (flag set, interrupt 9 raised when enabled).
uint64_t Timer0NextOverflow();
void Timer0Overflow();

void Timer0Reset();  // stopped, all registers 0

}  // namespace plat
