#pragma once

#include <stdexcept>

namespace lumavant::swf {

// A movie that cannot be read or played: broken, truncated, too large, or of a kind we do not
// play (LZMA-compressed). The show skips such an item.
class SwfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace lumavant::swf
