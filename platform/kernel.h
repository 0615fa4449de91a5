// Kernel threads as the movie player uses them: threads of one priority that give way to
// each other only where the program rotates the ready queue (or waits on a semaphore,
// which rotates until it may go on). Each kernel thread runs on a host thread of its own,
// but only the one holding the turn runs; the others wait for it. So a run switches
// threads at the same points in the same order every time, and nothing runs in parallel.
// The thread that first uses the kernel becomes the main thread.
#pragma once
#include <cstdint>

namespace plat {

using KernelThreadEntry = void (*)(void* arg);

// A thread, not yet ready; its id (1 or more).
int KernelThreadCreate(KernelThreadEntry entry, void* arg);
// Puts it at the end of the ready queue.
void KernelThreadStart(int id);
// Ends a thread that is not the calling one: it is taken off the ready queue and unwinds
// at once (its pending wait never returns). Returns false for an unknown id.
bool KernelThreadTerminate(int id);
// The caller goes to the end of the ready queue; the first ready thread runs. Returns when
// the caller's turn comes again (at once when it is alone).
void KernelRotateReadyQueue();
// Id of the running thread (0: the main thread).
int KernelThreadCurrent();
int KernelThreadsAlive();  // tests: created and not yet ended, main thread excluded

// A counting semaphore; waiting rotates the ready queue until a count is there.
int KernelSemaCreate(int initial, int maximum);
void KernelSemaWait(int id);
void KernelSemaSignal(int id);
void KernelSemaDelete(int id);

// The console's interrupt-off section: only the running thread runs on the host, and
// interrupts come only when virtual time moves, so these record the state only.
void KernelInterruptsDisable();
void KernelInterruptsEnable();

}  // namespace plat
