// The monitors that get a black window beside the show.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show/OtherMonitors.h"

namespace lumavant {
namespace {

struct MonitorCase {
  const char* Name;
  std::vector<Rect> Monitors;
  Rect Shown;
  std::vector<Rect> Expected;
};

class OtherMonitorsCases : public ::testing::TestWithParam<MonitorCase> {};

TEST_P(OtherMonitorsCases, CoverWhatTheShowLeaves) {
  const MonitorCase& c = GetParam();
  EXPECT_EQ(OtherMonitors(c.Monitors, c.Shown), c.Expected);
}

const Rect kPrimary{0, 0, 1920, 1080};

INSTANTIATE_TEST_SUITE_P(
    Layouts, OtherMonitorsCases,
    ::testing::Values(
        MonitorCase{"OneMonitor", {kPrimary}, kPrimary, {}},
        MonitorCase{"SecondOnTheRight",
                    {kPrimary, {1920, 0, 1280, 1024}},
                    kPrimary,
                    {{1920, 0, 1280, 1024}}},
        // Monitors left of and above the primary one have negative coordinates.
        MonitorCase{"LeftAndAbove",
                    {{-1280, 56, 1280, 1024}, kPrimary, {0, -1080, 1920, 1080}},
                    kPrimary,
                    {{-1280, 56, 1280, 1024}, {0, -1080, 1920, 1080}}},
        MonitorCase{"PrimaryListedSecond",
                    {{1920, 0, 1920, 1080}, kPrimary},
                    kPrimary,
                    {{1920, 0, 1920, 1080}}},
        MonitorCase{"MirroredTwice",
                    {kPrimary, {1920, 0, 800, 600}, {1920, 0, 800, 600}},
                    kPrimary,
                    {{1920, 0, 800, 600}}},
        MonitorCase{"MirrorOfThePrimary", {kPrimary, kPrimary}, kPrimary, {}},
        // A monitor only partly under the show window still shows desktop: it is covered.
        MonitorCase{
            "Overlapping", {kPrimary, {1000, 0, 1920, 1080}}, kPrimary, {{1000, 0, 1920, 1080}}},
        MonitorCase{"EmptyEntry", {kPrimary, {1920, 0, 0, 1080}}, kPrimary, {}},
        MonitorCase{"NoMonitorsListed", {}, kPrimary, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace lumavant
