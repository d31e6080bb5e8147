#pragma once
// Where the test data made by others lies: $LUMAVANT_TESTDATA when it is set, else
// ../shared/testdata beside the checkout.

#include <cstdlib>
#include <filesystem>

namespace lumavant::test_support {

inline std::filesystem::path SharedTestData() {
  if (const char* env = std::getenv("LUMAVANT_TESTDATA")) {
    return env;
  }
  // This file is tests/support/SharedTestData.h.
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
         "shared" / "testdata";
}

}  // namespace lumavant::test_support
