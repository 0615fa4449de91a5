#include "platform/kernel.h"

#include <gtest/gtest.h>

#include "platform/halt.h"

namespace {

void WaitForever(void* arg) { plat::KernelSemaWait(*static_cast<int*>(arg)); }

// A run may end (a frame limit, a pad script's stop) while the movie's threads still wait
// for their turn: the program ends with its own status, not an abort.
TEST(KernelDeathTest, ExitWithThreadsStillWaitingEndsWithItsStatus) {
  EXPECT_EXIT(
      {
        static int sema = plat::KernelSemaCreate(0, 1);
        const int a = plat::KernelThreadCreate(WaitForever, &sema);
        const int b = plat::KernelThreadCreate(WaitForever, &sema);
        plat::KernelThreadStart(a);
        plat::KernelThreadStart(b);
        plat::KernelRotateReadyQueue();  // both now wait on the semaphore
        plat::Exit(3);
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace
