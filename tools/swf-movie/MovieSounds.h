#pragma once
// The sounds of swf-movie's movies: a soft two-note chime and a quiet humming soundtrack.

#include <cstdint>
#include <vector>

#include "SwfMovieWriter.h"

namespace lumavant::swf {

// The chime's rate (22 kHz) as the writer's rate code.
constexpr std::uint8_t kChimeRateCode = 2;

// Two soft bell notes (E5, then B5), 1.4 s, 22 kHz mono, about a fifth of full level.
std::vector<std::int16_t> Chime();

// A one-frame-per-block soundtrack in a sprite of its own: a quiet low hum that swells and
// fades over a second, as 22 kHz ADPCM stream blocks at frameRate; returns the sprite's id.
std::uint16_t HummingSprite(MovieWriter& movie, double frameRate);

}  // namespace lumavant::swf
