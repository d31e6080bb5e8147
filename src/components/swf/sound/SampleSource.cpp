/*
 * Forwards each pull to the current source while holding the lock, so Set waits for a running pull
 * before it swaps the pointer.
 */
#include "components/swf/sound/SampleSource.h"

#include <algorithm>

namespace lumavant::swf::sound {

void SourceSwitch::Set(SampleSource* source) {
  std::lock_guard lock(mutex_);
  source_ = source;
}

void SourceSwitch::Mix(std::int16_t* out, std::size_t frames) {
  std::lock_guard lock(mutex_);
  if (source_ != nullptr)
    source_->Mix(out, frames);
  else
    std::fill(out, out + 2 * frames, std::int16_t(0));
}

}  // namespace lumavant::swf::sound
