#include "win32/media/DirectShowMusic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "win32/media/DirectShowGraph.h"
#include "win32/media/MediaTrace.h"

namespace lumavant {

namespace {

constexpr double kUnitsPerSecond = 10000000.0;  // DirectShow's 100-nanosecond units

std::string Seconds(std::int64_t units) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", double(units) / kUnitsPerSecond);
  return text;
}

}  // namespace

DirectShowMusic::~DirectShowMusic() {
  Stop();
  MediaTrace("music player closed");
}

void DirectShowMusic::Stop() {
  if (!graph_)
    return;
  ComPtr<IMediaControl> control;
  if (SUCCEEDED(graph_->QueryInterface(IID_IMediaControl, control.PutVoid()))) {
    const std::optional<std::int64_t> position = GraphPosition(graph_.Get());
    control->Stop();
    MediaTrace("music stop " + track_ + " at " + (position ? Seconds(*position) : "?") + " s");
  }
  graph_ = {};
}

void DirectShowMusic::InputOpen(const std::string& path) {
  Stop();
  track_ = path;
  ++opened_;
  try {
    ComPtr<IGraphBuilder> graph = CreateFilterGraph();
    RenderFileInto(graph.Get(), path);
    graph_ = std::move(graph);
  } catch (const MediaError& error) {
    MediaTrace(std::string("music failed ") + error.what());
    throw;
  }
  // Whole seconds, to the nearest: an encoder's padding makes a 3 s track 3.02 s long, and
  // its decoder's trimming 2.99 s.
  const std::optional<std::int64_t> duration = GraphDuration(graph_.Get());
  const double seconds = duration ? std::round(double(*duration) / kUnitsPerSecond) : 0.0;
  const auto length = std::uint32_t(std::min(seconds, 4294967295.0));
  MediaTrace("music open " + path + " length " + std::to_string(length) + " s");
  if (duration)
    PostMessageA(notifyWindow_, lengthMessage_, WPARAM(length), LPARAM(opened_));
}

void DirectShowMusic::Play() {
  if (!graph_)
    throw MediaError("No track is open.");
  ComPtr<IMediaControl> control;
  HRESULT result = graph_->QueryInterface(IID_IMediaControl, control.PutVoid());
  if (SUCCEEDED(result))
    result = control->Run();
  if (FAILED(result)) {
    MediaTrace("music failed to play " + track_ + " (" + HResultText(result) + ")");
    throw MediaError("Cannot play " + track_ + " (" + HResultText(result) + ").");
  }
  MediaTrace("music play " + track_);
}

std::optional<std::uint32_t> DirectShowMusic::TakeLengthReport(WPARAM wParam, LPARAM lParam) const {
  if (std::uint32_t(lParam) != opened_)
    return std::nullopt;
  return std::uint32_t(wParam);
}

}  // namespace lumavant
