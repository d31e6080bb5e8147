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
  if (session_) {
    const std::optional<std::int64_t> position = session_->Position();
    session_.reset();
    MediaTrace("music stop " + track_ + " at " + (position ? Seconds(*position) : "?") + " s");
  }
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
  std::optional<std::int64_t> duration;
  try {
    if (mediaFoundation_.First()) {
      duration = OpenSession(path);
    } else {
      try {
        duration = OpenThroughDirectShow(path);
      } catch (const MediaError&) {
        if (!mediaFoundation_.Api())
          throw;
        duration = OpenSession(path);
      }
    }
  } catch (const MediaError& error) {
    MediaTrace(std::string("music failed ") + error.what());
    throw;
  }
  // Whole seconds, to the nearest: an encoder's padding makes a 3 s track 3.02 s long, and
  // its decoder's trimming 2.99 s.
  const double seconds = duration ? std::round(double(*duration) / kUnitsPerSecond) : 0.0;
  const auto length = std::uint32_t(std::min(seconds, 4294967295.0));
  MediaTrace("music open " + path + " length " + std::to_string(length) + " s" +
             (session_ ? " through Media Foundation" : ""));
  if (duration)
    PostMessageA(notifyWindow_, lengthMessage_, WPARAM(length), LPARAM(opened_));
}

std::optional<std::int64_t> DirectShowMusic::OpenThroughDirectShow(const std::string& path) {
  ComPtr<IGraphBuilder> graph = CreateFilterGraph();
  RenderFileInto(graph.Get(), path);
  graph_ = std::move(graph);
  return GraphDuration(graph_.Get());
}

std::optional<std::int64_t> DirectShowMusic::OpenSession(const std::string& path) {
  const MediaFoundationApi* api = mediaFoundation_.Api();
  if (!api)
    throw MediaError("Cannot play " + path + ": no Media Foundation.");
  // No picture window; the session's events (its end) are of no use to the music list, whose
  // timer ends a track, so they go nowhere.
  session_ = std::make_unique<MediaFoundationSession>(*api, path, nullptr, notifyWindow_, WM_NULL,
                                                      LPARAM(opened_));
  return session_->Duration();
}

void DirectShowMusic::Play() {
  if (session_) {
    try {
      session_->Start(false);
    } catch (const MediaError& error) {
      MediaTrace(std::string("music failed to play ") + error.what());
      throw;
    }
    MediaTrace("music play " + track_ + " through Media Foundation");
    return;
  }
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
