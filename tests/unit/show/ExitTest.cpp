// Which input ends the show, and the password check before it ends.

#include "ShowFakes.h"
#include "show/ExitRules.h"

namespace lumavant::testing {
namespace {

struct ExitCase {
  // Ends the generated test's name, so it has to be unique in the table and hold nothing but
  // letters, digits and underscores.
  const char* name;
  std::uint32_t message;
  Point at;
  // The two Flash permissions count while the Flash panel is shown and are ignored when it is
  // hidden.
  bool active, flashShown, mouseMoveAllowed, flashMoveAllowed, flashClickAllowed;
  bool exits;
};

class ExitDecisionTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitDecisionTest, Decides) {
  const ExitCase& c = GetParam();
  // The values are matched by position and the first five are bool, so a reordered field in
  // ExitContext would still compile and test the wrong rule. The final pair is the point that
  // moves are measured from.
  ExitContext context{c.active,           c.flashShown,        c.mouseMoveAllowed,
                      c.flashMoveAllowed, c.flashClickAllowed, {100, 100}};
  EXPECT_EQ(IsExitInput({c.message, c.at}, context), c.exits);
}

constexpr Point kStart{100, 100};
constexpr Point kSame{100, 100};
using namespace message;
// A move ends the show once it is more than 10 away along one axis, not by straight distance: 110,
// 110 lies about 14 away and is ignored, while 100, 89 is 11 up and ends it. Keys end the show
// even where moves are allowed, but not while it is inactive.
INSTANTIATE_TEST_SUITE_P(
    Table, ExitDecisionTest,
    ::testing::Values(
        // name, message, at, active, flash shown, move allowed, flash move, flash click, exits
        ExitCase{"KeyDown", kKeyDown, kSame, true, false, true, false, false, true},
        ExitCase{"KeyUp", kKeyUp, kSame, true, false, true, false, false, true},
        ExitCase{"SysKeyDown", kSysKeyDown, kSame, true, false, true, false, false, true},
        ExitCase{"SysKeyUp", kSysKeyUp, kSame, true, false, true, false, false, true},
        ExitCase{"KeyWhileInactive", kKeyDown, kSame, false, false, true, false, false, false},
        ExitCase{"Wheel", kMouseWheel, kSame, true, false, false, false, false, false},
        ExitCase{"ButtonRelease", kLeftButtonUp, kSame, true, false, false, false, false, false},
        ExitCase{"DoubleClick", 0x0203, kSame, true, false, false, false, false, false},
        ExitCase{"LeftButton", kLeftButtonDown, kSame, true, false, true, false, false, true},
        ExitCase{"RightButton", kRightButtonDown, kSame, true, false, true, false, false, true},
        ExitCase{"MiddleButton", kMiddleButtonDown, kSame, true, false, true, false, false, true},
        ExitCase{"ClickOnFlashAllowed", kLeftButtonDown, kSame, true, true, true, false, true,
                 false},
        ExitCase{"ClickAllowedButFlashHidden", kLeftButtonDown, kSame, true, false, true, false,
                 true, true},
        ExitCase{"ClickOnFlashNotAllowed", kRightButtonDown, kSame, true, true, true, false, false,
                 true},
        ExitCase{
            "Move10Right10Down", kMouseMove, {110, 110}, true, false, false, false, false, false},
        ExitCase{"Move11Right", kMouseMove, {111, 100}, true, false, false, false, false, true},
        ExitCase{"Move11Up", kMouseMove, {100, 89}, true, false, false, false, false, true},
        ExitCase{"Move10Left", kMouseMove, {90, 100}, true, false, false, false, false, false},
        ExitCase{"MoveAllowed", kMouseMove, {500, 500}, true, false, true, false, false, false},
        ExitCase{
            "MoveOverFlashAllowed", kMouseMove, {500, 500}, true, true, false, true, false, false},
        ExitCase{"MoveFlashAllowedButHidden",
                 kMouseMove,
                 {500, 500},
                 true,
                 false,
                 false,
                 true,
                 false,
                 true},
        ExitCase{
            "MoveWhileInactive", kMouseMove, {500, 500}, false, false, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShowTest, MovementIsMeasuredFromWhereThePointerStoodWhenTheShowBegan) {
  WriteSettings("[General]\r\nAllowMouseMove=0\r\n");
  // Set before Create(), so that the show begins with the pointer here and not at the fake's own
  // starting place.
  platform_.cursor_ = {300, 200};
  ASSERT_EQ(Create(), "");
  Form().ApplicationEvents1Message({message::kMouseMove, {305, 205}});
  Form().ApplicationEvents1Message({message::kMouseMove, {310, 210}});
  EXPECT_EQ(surface_.closed_, 0) << "small moves add up, but 10 is not yet past the threshold";
  // 311 - 300 = 11 ends the show although the pointer moved by just 1 since the message before. A
  // start point that followed the pointer would let a slow move go on without end.
  Form().ApplicationEvents1Message({message::kMouseMove, {311, 210}});
  EXPECT_EQ(surface_.closed_, 1);
}

TEST_F(ShowTest, NtFamilyClosesAtOnceWithoutReadingTheRegistry) {
  WriteSettings("");
  ASSERT_EQ(Create(), "");
  Form().CheckPasswordAndClose();
  EXPECT_EQ(surface_.closed_, 1);
  // Counting the reads as well as the checks catches a registry lookup whose result is then
  // ignored.
  EXPECT_EQ(platform_.registryReads_, 0);
  EXPECT_EQ(platform_.verifications_, 0);
}

struct PasswordCase {
  const char* name;
  // No value stands for a missing key or entry and has the same effect as 0: no password is asked
  // for.
  std::optional<std::int32_t> usePassword;
  // The answer the fake gives if asked. The rows that expect no check hold Refused, so a check
  // made by mistake would also keep the show open and fail the row.
  PasswordCheck check;
  bool verifies;
  bool closes;
};

class PasswordTest : public ShowTest, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(PasswordTest, Win9xAsksThePasswordOnlyWhenOneIsSet) {
  const PasswordCase& c = GetParam();
  WriteSettings("");
  ASSERT_EQ(Create(), "");
  platform_.win9x_ = true;
  platform_.usePassword_ = c.usePassword;
  platform_.check_ = c.check;
  // The show has already changed the count by hiding the pointer, so the checks below compare with
  // this value and not with zero.
  const int cursorBefore = platform_.cursorCount_;
  Form().CheckPasswordAndClose();
  EXPECT_EQ(platform_.verifications_, c.verifies ? 1 : 0);
  EXPECT_EQ(surface_.closed_, c.closes ? 1 : 0);
  if (c.verifies) {
    EXPECT_EQ(platform_.cursorDuringCheck_, cursorBefore + 1) << "the cursor shows for the dialog";
  }
  // This holds for a refused password too: the show goes on, and a pointer left visible would stay
  // on top of it.
  EXPECT_EQ(platform_.cursorCount_, cursorBefore) << "and is hidden again";
}

// Refused is the one answer that keeps the show open. A missing library or function still counts
// as one attempt at checking, and the show then closes.
INSTANTIATE_TEST_SUITE_P(
    Steps, PasswordTest,
    ::testing::Values(
        PasswordCase{"NoKeyOrValue", std::nullopt, PasswordCheck::Refused, false, true},
        PasswordCase{"Zero", 0, PasswordCheck::Refused, false, true},
        PasswordCase{"Confirmed", 1, PasswordCheck::Confirmed, true, true},
        PasswordCase{"RefusedGoesOn", 1, PasswordCheck::Refused, true, false},
        PasswordCase{"NoLibrary", 1, PasswordCheck::LibraryMissing, true, true},
        PasswordCase{"NoVerifierInLibrary", 1, PasswordCheck::FunctionMissing, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumavant::testing
