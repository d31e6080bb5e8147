#pragma once

namespace lumavant::swf {

// The plugin's rendering qualities. Low draws without anti-aliasing (a pixel is in when its
// centre is); the others anti-alias.
enum class Quality { Low, Medium, High, Best };

}  // namespace lumavant::swf
