// A host that must stop or leave a movie at once interrupts it: no frame is stepped while the
// interrupt holds (the machine's own tests show the running scripts ending), and the movie
// plays on once it is lifted.

#include <gtest/gtest.h>

#include "swf/script/SwfScriptSupport.h"

namespace lumavant::swf::testing {
namespace {

TEST(SwfInterrupt, NoFrameIsSteppedWhileItHolds) {
  TagList tags;
  for (int i = 0; i < 5; ++i) {
    tags.DoAction(Noting("f")).ShowFrame();
  }
  auto player = Load(tags);  // 10 frames a second
  player->Interrupt(true);
  player->AdvanceTo(350);
  EXPECT_EQ(player->CurrentFrame(), 0);
  // Lifted, the movie plays on from where it stood; the frames due while it held are dropped,
  // as after any stall.
  player->Interrupt(false);
  player->AdvanceTo(400);
  EXPECT_EQ(player->CurrentFrame(), 1);
  player->AdvanceTo(500);
  EXPECT_EQ(player->CurrentFrame(), 2);
}

}  // namespace
}  // namespace lumavant::swf::testing
