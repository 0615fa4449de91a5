/*
 * Gives each failed MY_ASSERT the same message, without its condition.
 */
#include "core/data.h"

#include "platform/halt.h"

void MyAssertFail() {
    plat::Halt("data.h - MY_ASSERT got a release mode assertion\n");
}
