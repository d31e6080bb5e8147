// The vectorisable span blends must give AGG's own bytes for every kind of colour and cover.

#include <gtest/gtest.h>

#include <agg_pixfmt_rgba.h>
#include <agg_rendering_buffer.h>

#include <cstdint>
#include <random>
#include <vector>

#include "components/swf/render/BlendSpans.h"

namespace lumavant::swf::core {
namespace {

constexpr int kWidth = 64;

// One row of random pixels held twice, one copy for each blender. The buffers keep raw pointers
// into the vectors, so a Pair must not be copied and its vectors must not be resized after the
// constructor.
struct Pair {
  std::vector<std::uint8_t> ours, agg;
  agg::rendering_buffer oursBuffer, aggBuffer;
  explicit Pair(std::mt19937& random) : ours(kWidth * 4), agg(kWidth * 4) {
    for (std::size_t i = 0; i < ours.size(); i += 4) {
      // Premultiplied destinations: channels at most alpha.
      const auto alpha = std::uint8_t(random() % 3 == 0 ? 255 : random() % 256);
      for (int c = 0; c < 3; ++c) {
        ours[i + std::size_t(c)] = std::uint8_t(alpha ? random() % (alpha + 1u) : 0);
      }
      ours[i + 3] = alpha;
    }
    // Both rows start out equal, so a later difference comes from the blending alone. The buffers
    // are attached only after this assignment, when the storage is settled.
    agg = ours;
    oursBuffer.attach(ours.data(), kWidth, 1, kWidth * 4);
    aggBuffer.attach(agg.data(), kWidth, 1, kWidth * 4);
  }
};

// Spans like a photo's inside: nearly all opaque colours at full coverage, with now and then a
// translucent one or a partial cover among them.
bool MostlyOpaque(int round) {
  // Changes every four rounds, not every round, because round % 4 picks the blend call: rounds 1
  // to 3 run mixed, rounds 5 to 7 make the same calls mostly opaque.
  return (round / 4) % 2 == 1;
}

agg::rgba8 RandomColor(std::mt19937& random, bool mostlyOpaque = false) {
  // Opaque, transparent (also with stray channels, which a blend must not add) and between.
  const int kind = mostlyOpaque && random() % 16 != 0 ? 0 : int(random() % 4);
  const auto alpha = std::uint8_t(kind == 0 ? 255 : kind == 1 ? 0 : random() % 256);
  const auto channel = [&] {
    return std::uint8_t(kind == 1 ? random() % 256 : alpha ? random() % (alpha + 1u) : 0);
  };
  // The order in which the three arguments are evaluated is up to the compiler, so colours may
  // differ between builds. Both blenders get the same colour, so the comparison still holds.
  return agg::rgba8(channel(), channel(), channel(), alpha);
}

std::vector<std::uint8_t> RandomCovers(std::mt19937& random, bool mostlyFull = false) {
  std::vector<std::uint8_t> covers(kWidth);
  for (std::uint8_t& c : covers) {
    // With mostlyFull, 15 of 16 covers are full at once and the rest are drawn from all three
    // kinds: full, none and partial.
    const int kind = mostlyFull && random() % 16 != 0 ? 0 : int(random() % 3);
    c = std::uint8_t(kind == 0 ? 255 : kind == 1 ? 0 : random() % 256);
  }
  return covers;
}

TEST(BlendSpans, GiveAggsBytesForEveryColourAndCover) {
  // The seed is fixed, so a round that fails will fail again on the next run.
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    Pair pair(random);
    BlendSpansBgra32 ours(pair.oursBuffer);
    agg::pixfmt_bgra32_pre theirs(pair.aggBuffer);
    const agg::rgba8 color = RandomColor(random);
    const std::vector<std::uint8_t> covers = RandomCovers(random, MostlyOpaque(round));
    const auto x = int(random() % 8);
    // At most 7 + 56 = 63 pixels are reached, inside the row of 64. Varying starts and lengths
    // also exercise the ends of a span that do not fill a whole vector.
    const auto len = unsigned(1 + random() % (kWidth - 8));
    switch (round % 4) {
      case 0: {
        const auto cover = std::uint8_t(round % 8 == 0 ? 255 : random() % 256);
        ours.blend_hline(x, 0, len, color, cover);
        theirs.blend_hline(x, 0, len, color, cover);
        break;
      }
      case 1:
        ours.blend_solid_hspan(x, 0, len, color, covers.data());
        theirs.blend_solid_hspan(x, 0, len, color, covers.data());
        break;
      default: {
        std::vector<agg::rgba8> colors(kWidth);
        for (agg::rgba8& c : colors) {
          c = RandomColor(random, MostlyOpaque(round));
        }
        // Case 2 passes a cover for each pixel; case 3 passes null, so the single cover counts for
        // the whole span, full in every other such round.
        const bool withCovers = round % 4 == 2;
        const auto cover = std::uint8_t(round % 8 == 3 ? 255 : random() % 256);
        ours.blend_color_hspan(x, 0, len, colors.data(), withCovers ? covers.data() : nullptr,
                               cover);
        theirs.blend_color_hspan(x, 0, len, colors.data(), withCovers ? covers.data() : nullptr,
                                 cover);
        break;
      }
    }
    // Compares the entire row, so a write outside the span shows up too.
    ASSERT_EQ(pair.ours, pair.agg) << "round " << round;
  }
}

}  // namespace
}  // namespace lumavant::swf::core
