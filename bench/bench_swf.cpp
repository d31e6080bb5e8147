// Renders every movie of the outside SWF corpus (../shared/testdata/swf or
// $LUMAVANT_TESTDATA/swf) at 1920 x 1080 for 60 frames, beside a memcpy of one full frame, and
// prints each movie's mean frame time as a multiple of that memcpy, with the median and the
// slowest: as the player plays it (a frame like the last one is copied, not drawn again), and
// with every frame drawn in full. A scripted movie of ours runs beside them: 100 clips duplicated
// by a frame script and moved by their onEnterFrame (scripts and drawing together, and the scripts'
// frame alone), and two movies of ours made of a photo: fading in, and under falling snow.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "../tests/unit/swf/avm1/ActionAssembler.h"
#include "SwfMovieWriter.h"
#include "components/swf/SwfPlayer.h"
#include "components/swf/SystemImageDecoder.h"

namespace {

namespace fs = std::filesystem;
using namespace lumavant;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFrames = 60;

fs::path CorpusFolder() {
  if (const char* env = std::getenv("LUMAVANT_TESTDATA")) {
    return fs::path(env) / "swf";
  }
  return fs::path(__FILE__).parent_path().parent_path().parent_path() / "shared" / "testdata" /
         "swf";
}

void FullFrameMemcpy(benchmark::State& state) {
  std::vector<Pixel> from(std::size_t(kWidth) * kHeight, 0x12345678u);
  std::vector<Pixel> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(Pixel));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

void RenderMovie(benchmark::State& state, const fs::path& file, bool redrawAlways) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  swf::SystemImageDecoder decoder;
  std::unique_ptr<swf::Player> player;
  try {
    player = swf::Player::Load(std::move(bytes), decoder);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  player->SetRedrawAlways(redrawAlways);
  Bitmap target(kWidth, kHeight);
  for (auto _ : state) {
    player->StepFrame();
    player->Render(target, swf::Quality::High);
    benchmark::DoNotOptimize(target.Pixels.data());
  }
}

constexpr const char* kRedrawn = "redrawn:";

// for (i = 0; i < 100; i++) { c = ball.duplicateMovieClip("b" + i, i); c._x = 5 * i;
//   c._y = 4 * i; c.onEnterFrame = function () { this._x = (this._x + 3) % 550;
//   this._rotation += 2; } } stop();
std::vector<std::uint8_t> HundredMovingClips() {
  using avm1::Op;
  using avm1::test::Asm;
  Asm a;
  a.S("i").I(0).A(Op::SetVariable);
  a.Label("loop").Get("i").I(100).A(Op::Less2).A(Op::Not).If("done");
  a.Get("i").S("b").Get("i").A(Op::Add2).I(2).Get("ball").S("duplicateMovieClip");
  a.A(Op::CallMethod).Store(1);
  a.R(1).S("_x").Get("i").I(5).A(Op::Multiply).A(Op::SetMember);
  a.R(1).S("_y").Get("i").I(4).A(Op::Multiply).A(Op::SetMember);
  a.R(1).S("onEnterFrame");
  Asm move;
  move.Get("this").S("_x").Get("this").Member("_x").I(3).A(Op::Add2).I(550).A(Op::Modulo);
  move.A(Op::SetMember);
  move.Get("this").S("_rotation").Get("this").Member("_rotation").I(2).A(Op::Add2);
  move.A(Op::SetMember);
  a.Function("", {}, move);
  a.A(Op::SetMember);
  a.S("i").Get("i").A(Op::Increment).A(Op::SetVariable).Jump("loop").Label("done");
  a.A(Op::Stop);
  const Asm::Bytes code = a.Body();

  swf::MovieWriter movie(6, 550, 400, 30);
  swf::ShapeBuilder ball;
  ball.Rectangle({-200, 200, -200, 200}, ball.SolidFill(swf::Rgba{230, 40, 40}));
  const std::uint16_t shape = movie.DefineShape(ball);
  swf::TagList sprite;
  sprite.Place(swf::Placement::New(1, shape)).ShowFrame();
  const std::uint16_t spriteId = movie.DefineSprite(sprite);
  swf::Placement place = swf::Placement::New(1, spriteId, swf::Matrix::Translate(-2000, -2000));
  place.Name = "ball";
  movie.Timeline().Place(place).DoAction(std::string(code.begin(), code.end())).ShowFrame();
  const std::string bytes = movie.Bytes();
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// An 800 x 600 "photo" (noise, so that nothing compresses or repeats) as a smoothed bitmap fill
// over the stage, shape id returned.
std::uint16_t DefinePhoto(swf::MovieWriter& movie) {
  constexpr int kPhotoWidth = 800, kPhotoHeight = 600;
  std::vector<std::uint32_t> argb(std::size_t(kPhotoWidth) * kPhotoHeight);
  std::uint32_t seed = 12345;
  for (std::uint32_t& pixel : argb) {
    seed = seed * 1664525u + 1013904223u;
    pixel = 0xFF000000u | (seed >> 8);
  }
  const std::uint16_t bitmap = movie.DefineBitmap(kPhotoWidth, kPhotoHeight, argb);
  swf::ShapeBuilder photo;
  photo.Rectangle({0, kPhotoWidth * 20, 0, kPhotoHeight * 20},
                  photo.BitmapFill(bitmap, swf::Matrix::Scale(20, 20), false, true));
  return movie.DefineShape(photo);
}

// The photo fading in from transparent over 60 frames (its alpha multiplier changed every frame),
// as slide-show movies do.
std::vector<std::uint8_t> PhotoFadingIn() {
  swf::MovieWriter movie(8, 800, 600, 30);
  const std::uint16_t photo = DefinePhoto(movie);
  swf::TagList& t = movie.Timeline();
  for (int frame = 0; frame < kFrames; ++frame) {
    swf::Placement place = frame == 0 ? swf::Placement::New(1, photo, swf::Matrix{})
                                      : swf::Placement::Moved(1, swf::Matrix{});
    swf::ColorTransform fade;
    fade.MulA = std::int16_t(256 * frame / (kFrames - 1));
    place.Colors = fade;
    t.Place(place).ShowFrame();
  }
  const std::string bytes = movie.Bytes();
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// 60 white flakes (circles 6 px across) falling over the still photo, every flake a step a frame.
std::vector<std::uint8_t> SnowOverPhoto() {
  swf::MovieWriter movie(8, 800, 600, 30);
  const std::uint16_t photo = DefinePhoto(movie);
  swf::ShapeBuilder flake;
  flake.Rectangle({-60, 60, -60, 60}, flake.SolidFill(swf::Rgba{255, 255, 255}));
  const std::uint16_t flakeId = movie.DefineShape(flake);
  constexpr int kFlakes = 60;
  swf::TagList& t = movie.Timeline();
  t.Place(swf::Placement::New(1, photo, swf::Matrix{}));
  for (int frame = 0; frame < kFrames; ++frame) {
    for (int i = 0; i < kFlakes; ++i) {
      const std::int32_t x = (i * 263) % 800 * 20, y = ((i * 97) + frame * 4) % 600 * 20;
      const auto at = swf::Matrix::Translate(x, y);
      const std::uint16_t depth = std::uint16_t(2 + i);
      t.Place(frame == 0 ? swf::Placement::New(depth, flakeId, at)
                         : swf::Placement::Moved(depth, at));
    }
    t.ShowFrame();
  }
  const std::string bytes = movie.Bytes();
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Plays the movie frame by frame, drawn when render is set, and reports the share of the target
// drawn again per frame (the rest copied from the frame before).
void PlayFrames(benchmark::State& state, swf::Player& player, bool render) {
  Bitmap target(kWidth, kHeight);
  double redrawn = 0;
  for (auto _ : state) {
    player.StepFrame();
    if (render) {
      player.Render(target, swf::Quality::High);
      redrawn += double(player.LastRedrawnPixels());
    }
    benchmark::DoNotOptimize(target.Pixels.data());
  }
  state.counters["redrawn_share"] =
      redrawn / double(state.iterations()) / (double(kWidth) * kHeight);
}

void SyntheticMovie(benchmark::State& state, std::vector<std::uint8_t> (*make)()) {
  swf::SystemImageDecoder decoder;
  auto player = swf::Player::Load(make(), decoder);
  PlayFrames(state, *player, true);
}

void ScriptedMovie(benchmark::State& state, bool render) {
  swf::SystemImageDecoder decoder;
  auto player = swf::Player::Load(HundredMovingClips(), decoder);
  PlayFrames(state, *player, render);
  if (player->Variable("b99._x").empty()) {
    state.SkipWithError("the clips were not made");
  }
}

// Collects each run's processor time per frame: on a shared machine the wall-clock time of a
// single-threaded drawing also counts the time other programs had the core.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> Micros;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (!run.error_occurred) {
        Micros[run.benchmark_name()] = run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("memcpy_full_frame", FullFrameMemcpy)->Unit(benchmark::kMicrosecond);
  std::vector<std::string> names;
  const fs::path corpus = CorpusFolder();
  if (fs::is_directory(corpus)) {
    for (const auto& entry : fs::directory_iterator(corpus)) {
      if (fs::exists(entry.path() / "test.swf")) {
        names.push_back(entry.path().filename().string());
      }
    }
  }
  std::sort(names.begin(), names.end());
  if (names.empty()) {
    std::fprintf(stderr, "the SWF corpus is not at %s\n", corpus.string().c_str());
  }
  benchmark::RegisterBenchmark("scripted_100_clips",
                               [](benchmark::State& state) { ScriptedMovie(state, true); })
      ->Iterations(kFrames)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("scripted_100_clips_scripts_only",
                               [](benchmark::State& state) { ScriptedMovie(state, false); })
      ->Iterations(kFrames * 10)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(
      "synthetic_photo_fading_in",
      [](benchmark::State& state) { SyntheticMovie(state, PhotoFadingIn); })
      ->Iterations(kFrames)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(
      "synthetic_snow_over_photo",
      [](benchmark::State& state) { SyntheticMovie(state, SnowOverPhoto); })
      ->Iterations(kFrames)
      ->Unit(benchmark::kMicrosecond);
  for (const std::string& name : names) {
    const fs::path file = corpus / name / "test.swf";
    for (const bool redrawAlways : {false, true}) {
      benchmark::RegisterBenchmark(
          ((redrawAlways ? kRedrawn : "") + name).c_str(),
          [file, redrawAlways](benchmark::State& state) { RenderMovie(state, file, redrawAlways); })
          ->Iterations(kFrames)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto memcpy = reporter.Micros.find("memcpy_full_frame");
  if (memcpy == reporter.Micros.end() || memcpy->second <= 0) {
    return 0;
  }
  // name -> {as played, every frame drawn}
  std::map<std::string, std::pair<double, double>> ratios;
  for (const auto& [name, micros] : reporter.Micros) {
    const std::string shortName = name.substr(0, name.find('/'));
    const double ratio = micros / memcpy->second;
    if (shortName.rfind("scripted", 0) == 0 || shortName.rfind("synthetic", 0) == 0) {
      std::printf("%s: %.2f x memcpy per frame\n", shortName.c_str(), ratio);
    } else if (shortName.rfind(kRedrawn, 0) == 0) {
      ratios[shortName.substr(std::strlen(kRedrawn))].second = ratio;
    } else if (shortName.rfind("memcpy", 0) != 0) {
      ratios[shortName].first = ratio;
    }
  }
  std::vector<std::pair<std::pair<double, double>, std::string>> rows;
  for (const auto& [name, pair] : ratios) {
    rows.push_back({pair, name});
  }
  std::sort(rows.begin(), rows.end());
  std::printf("\nframe time / full-frame memcpy (%.1f us), %dx%d, %d frames each:\n",
              memcpy->second, kWidth, kHeight, kFrames);
  std::printf("  %8s  %8s\n", "played", "redrawn");
  for (const auto& [pair, name] : rows) {
    std::printf("  %8.2f  %8.2f  %s\n", pair.first, pair.second, name.c_str());
  }
  if (!rows.empty()) {
    const auto summary = [&rows](const char* what, auto pick) {
      std::vector<std::pair<double, std::string>> column;
      for (const auto& [pair, name] : rows) {
        column.push_back({pick(pair), name});
      }
      std::sort(column.begin(), column.end());
      std::printf("%s: median %.2f, slowest %.2f (%s)\n", what, column[column.size() / 2].first,
                  column.back().first, column.back().second.c_str());
    };
    summary("as played", [](const std::pair<double, double>& p) { return p.first; });
    summary("every frame drawn", [](const std::pair<double, double>& p) { return p.second; });
  }
  return 0;
}
