// The count of running modal loops and the work that waits for them: the
// decision the frame makes before it rebuilds or tears anything down.
#include "ui/ModalLoopCount.h"

#include <gtest/gtest.h>

namespace {

TEST(ModalLoopCount, TellsTheEndOfTheLastLoopOnceAndOnlyThen) {
  int ended = 0;
  ModalLoopCount count([&] { ++ended; });
  EXPECT_FALSE(count.Running());
  count.Enter();  // a message box
  count.Enter();  // a box opened from its handler
  count.Leave();
  EXPECT_TRUE(count.Running());
  EXPECT_EQ(ended, 0);
  count.Leave();
  EXPECT_FALSE(count.Running());
  EXPECT_EQ(ended, 1);
  // A leave without its enter changes nothing.
  count.Leave();
  EXPECT_EQ(count.Depth(), 0);
  EXPECT_EQ(ended, 1);
}

TEST(DeferredWork, RunsAtOnceWithoutALoopAndIsHandedOutOnceAfterIt) {
  DeferredWork work;
  EXPECT_TRUE(work.RunNowOrDefer(false));
  EXPECT_FALSE(work.TakeDeferred());
  // Asked for three times under a loop: remembered once.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(work.RunNowOrDefer(true));
  EXPECT_TRUE(work.Deferred());
  EXPECT_TRUE(work.TakeDeferred());
  EXPECT_FALSE(work.TakeDeferred());
}

}  // namespace
