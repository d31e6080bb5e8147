/*
 * Plays one music track at a time, through a DirectShow graph or a Media Foundation session. The
 * public calls only note the path or queue a job, so slow opening does not hold up the caller.
 * Play's job opens the track, starts it and posts its length to the notify window, whose owner
 * passes the message to TakeLengthReport. InputOpen must come before Play, because Play copies the
 * path and number it left. That number ties a report to its track.
 */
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

// Whole seconds, to the nearest: an encoder's padding makes a 3 s track 3.02 s long, and its
// decoder's trimming 2.99 s.
std::uint32_t WholeSeconds(std::int64_t units) {
  // Clamped before the cast, since converting a double outside the target's range is undefined.
  // 3.02 s and 2.99 s both give 3.
  return std::uint32_t(std::clamp(std::round(double(units) / kUnitsPerSecond), 0.0, 4294967295.0));
}

}  // namespace

// The playing track, which only the worker touches.
struct DirectShowMusic::Track {
  ComPtr<IGraphBuilder> Graph;
  std::unique_ptr<MediaFoundationSession> Session;
  std::string Path;

  void Stop();
  // The track's length; throws MediaError when neither player can open it.
  std::optional<std::int64_t> Open(const std::string& path, const MediaFoundationRuntime& runtime,
                                   HWND notifyWindow, std::uint32_t number);
  void Start();

 private:
  std::optional<std::int64_t> OpenThroughDirectShow(const std::string& path);
  std::optional<std::int64_t> OpenSession(const std::string& path,
                                          const MediaFoundationRuntime& runtime, HWND notifyWindow,
                                          std::uint32_t number);
};

// Releases whichever player is open and does nothing when none is, so it can be called at any
// time. The position is read first, while there is still a player to ask.
void DirectShowMusic::Track::Stop() {
  if (Session) {
    const std::optional<std::int64_t> position = Session->Position();
    Session.reset();
    MediaTrace("music stop " + Path + " at " + (position ? Seconds(*position) : "?") + " s");
  }
  if (!Graph)
    return;
  ComPtr<IMediaControl> control;
  if (SUCCEEDED(Graph->QueryInterface(IID_IMediaControl, control.PutVoid()))) {
    const std::optional<std::int64_t> position = GraphPosition(Graph.Get());
    control->Stop();
    MediaTrace("music stop " + Path + " at " + (position ? Seconds(*position) : "?") + " s");
  }
  Graph = {};
}

// The previous track is stopped first, so at most one player is held. Media Foundation is used at
// once when the runtime puts it first; otherwise it is the fallback for a file DirectShow cannot
// render. When there is no fallback, DirectShow's own error goes on to the caller.
std::optional<std::int64_t> DirectShowMusic::Track::Open(const std::string& path,
                                                         const MediaFoundationRuntime& runtime,
                                                         HWND notifyWindow, std::uint32_t number) {
  Stop();
  Path = path;
  try {
    if (runtime.First())
      return OpenSession(path, runtime, notifyWindow, number);
    try {
      return OpenThroughDirectShow(path);
    } catch (const MediaError&) {
      if (!runtime.Api())
        throw;
      return OpenSession(path, runtime, notifyWindow, number);
    }
  } catch (const MediaError& error) {
    MediaTrace(std::string("music failed ") + error.what());
    throw;
  }
}

std::optional<std::int64_t> DirectShowMusic::Track::OpenThroughDirectShow(const std::string& path) {
  ComPtr<IGraphBuilder> graph = CreateFilterGraph();
  RenderFileInto(graph.Get(), path);
  // Stored only after rendering succeeded, so a failed attempt leaves Graph empty and Start and
  // Stop do not mistake it for a track.
  Graph = std::move(graph);
  return GraphDuration(Graph.Get());
}

std::optional<std::int64_t> DirectShowMusic::Track::OpenSession(
    const std::string& path, const MediaFoundationRuntime& runtime, HWND notifyWindow,
    std::uint32_t number) {
  const MediaFoundationApi* api = runtime.Api();
  if (!api)
    throw MediaError("Cannot play " + path + ": no Media Foundation.");
  // No picture window; the session's events (its end) are of no use to the music list, whose
  // timer ends a track, so they go nowhere.
  Session = std::make_unique<MediaFoundationSession>(*api, path, nullptr, notifyWindow, WM_NULL,
                                                     LPARAM(number));
  return Session->Duration();
}

// Needs a successful Open before it: without a session it uses Graph unchecked.
void DirectShowMusic::Track::Start() {
  if (Session) {
    try {
      Session->Start(false);
    } catch (const MediaError& error) {
      MediaTrace(std::string("music failed to play ") + error.what());
      throw;
    }
    MediaTrace("music play " + Path + " through Media Foundation");
    return;
  }
  ComPtr<IMediaControl> control;
  HRESULT result = Graph->QueryInterface(IID_IMediaControl, control.PutVoid());
  if (SUCCEEDED(result))
    result = control->Run();
  if (FAILED(result)) {
    MediaTrace("music failed to play " + Path + " (" + HResultText(result) + ")");
    throw MediaError("Cannot play " + Path + " (" + HResultText(result) + ").");
  }
  MediaTrace("music play " + Path);
}

DirectShowMusic::DirectShowMusic(HWND notifyWindow, UINT lengthMessage,
                                 const MediaFoundationRuntime& mediaFoundation)
    : notifyWindow_(notifyWindow),
      lengthMessage_(lengthMessage),
      mediaFoundation_(mediaFoundation),
      track_(std::make_shared<Track>()) {}

DirectShowMusic::~DirectShowMusic() {
  // The job holds its own reference to the track, so the track outlives this object until the job
  // has run.
  worker_.Queue([track = track_] {
    track->Stop();
    MediaTrace("music player closed");
  });
}

void DirectShowMusic::Stop() {
  worker_.Queue([track = track_] { track->Stop(); });
}

void DirectShowMusic::InputOpen(const std::string& path) {
  path_ = path;
  // A new number makes reports still on their way for earlier tracks stale.
  ++opened_;
}

void DirectShowMusic::Play() {
  // Path and number are copied, so a later InputOpen does not change a job already queued. The
  // runtime is only referenced and must outlive the queued jobs.
  worker_.Queue([track = track_, path = path_, number = opened_, &runtime = mediaFoundation_,
                 window = notifyWindow_, message = lengthMessage_] {
    // The report's word is the length plus one, 0 for a length not known.
    WPARAM report = 0;
    try {
      const std::optional<std::int64_t> duration = track->Open(path, runtime, window, number);
      const std::uint32_t length = duration ? WholeSeconds(*duration) : 0;
      MediaTrace("music open " + path + " length " +
                 (duration ? std::to_string(length) : std::string("?")) + " s" +
                 (track->Session ? " through Media Foundation" : ""));
      track->Start();
      // A 3 s track is reported as 4. The cap keeps the largest length from wrapping to 0 when one
      // is added, which would read as unknown.
      report = duration ? WPARAM(std::min<std::uint32_t>(length, 0xFFFFFFFEu)) + 1 : 0;
    } catch (const MediaError&) {
      // Opening may have succeeded and starting failed, so the player is released here.
      track->Stop();
      report = 1;  // length 0: the list moves on as soon as the show allows
    }
    PostMessageA(window, message, report, LPARAM(number));
  });
}

// Undoes Play's encoding: 4 becomes 3 s, 1 becomes 0 s, and 0 gives a default report. Nothing is
// returned for a track that is no longer the last one opened, so an old length cannot be applied
// to a new track.
std::optional<DirectShowMusic::LengthReport> DirectShowMusic::TakeLengthReport(
    WPARAM wParam, LPARAM lParam) const {
  if (std::uint32_t(lParam) != opened_)
    return std::nullopt;
  if (wParam == 0)
    return LengthReport{};
  return LengthReport{std::uint32_t(wParam - 1)};
}

}  // namespace lumavant
