#include "win32/media/DirectShowVideo.h"

#include <dshow.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "win32/base/ComPtr.h"
#include "win32/media/DirectShowGraph.h"
#include "win32/media/MediaTrace.h"

namespace lumavant {

namespace {

// The graph's and the session's events, posted to the video window.
constexpr UINT kGraphEvent = WM_APP + 1;
constexpr UINT kSessionEvent = WM_APP + 2;

constexpr long kMutedVolume = -10000;  // IBasicAudio's silence, in hundredths of a decibel
constexpr long kFullVolume = 0;

// How long letting the graph go may hold the window thread: the renderer's window must leave
// ours before ours is destroyed, but a graph stuck in a codec must not keep the program alive.
constexpr unsigned long kReleaseWaitMs = 3000;

// The plain windowed video renderer, or the mixing renderer (windowed by default) where the
// system lacks it. The plain one comes first: Wine's mixing renderer draws nothing into a
// window owned by a child window.
ComPtr<IBaseFilter> CreateRenderer() {
  ComPtr<IBaseFilter> renderer;
  if (SUCCEEDED(CoCreateInstance(CLSID_VideoRenderer, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_IBaseFilter, renderer.PutVoid())))
    return renderer;
  const HRESULT result = CoCreateInstance(CLSID_VideoMixingRenderer, nullptr, CLSCTX_INPROC_SERVER,
                                          IID_IBaseFilter, renderer.PutVoid());
  if (FAILED(result))
    throw MediaError("No video renderer (" + HResultText(result) + ").");
  return renderer;
}

// The window a Media Foundation session draws into: a child of the video window covering it, made
// by the worker. The enhanced video renderer works its window from the thread that made the
// window and from its own threads; on a window of the show's thread, letting the session go
// waits for that thread for good (seen under Wine). Input on it goes on to the video window,
// whose queue the show's exit rules watch, as the DirectShow renderer's message drain does.
class VideoSurface final : public Window {
 public:
  explicit VideoSurface(HWND videoWindow) {
    RECT client{};
    GetClientRect(videoWindow, &client);
    Create("TVideoSurface", 0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, "", 0, 0, client.right,
           client.bottom, videoWindow, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }

  void FitTo(HWND videoWindow) {
    RECT client{};
    GetClientRect(videoWindow, &client);
    SetWindowPos(Handle(), nullptr, 0, 0, client.right, client.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    const bool input = (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
                       (message >= WM_KEYFIRST && message <= WM_KEYLAST);
    if (input) {  // at the video window's corner: the same client coordinates
      PostMessageA(GetParent(Handle()), message, wParam, lParam);
      return 0;
    }
    return Default(message, wParam, lParam);
  }
};

std::string SizeText(const std::optional<Size>& size) {
  return size ? std::to_string(size->Width) + "x" + std::to_string(size->Height)
              : std::string("without picture");
}

}  // namespace

// The graph, its renderer and the session of the file now playing. Only the worker touches
// them; what it finds goes to the show window as reports numbered by the file asked for.
class DirectShowVideo::Graph {
 public:
  Graph(HWND videoWindow, HWND notifyWindow, UINT reportMessage,
        const MediaFoundationRuntime& mediaFoundation)
      : videoWindow_(videoWindow),
        notifyWindow_(notifyWindow),
        reportMessage_(reportMessage),
        mediaFoundation_(mediaFoundation) {}

  void Open(const std::string& path, bool muted, std::uint32_t number);
  void Run();
  void Stop();
  void Clear();
  void Release();
  // Reads the graph's waiting events; reports the end when one of them ends the video (all
  // streams complete, or playback aborted).
  void TakeGraphEvents();
  // Reads a session's event; reports the end when it ends the video.
  void TakeSessionEvent(WPARAM wParam, LPARAM lParam);
  // Fits the picture to the video window's client area.
  void Fit();

  // What the file numbered so was found to hold, once its report is posted.
  OpenedFile Opened(std::uint32_t number) const;

 private:
  void Activate();
  void Render(const std::string& path);
  void RenderThroughDirectShow(const std::string& path);
  void OpenSession(const std::string& path);
  void CloseSession();
  bool RendererConnected() const;
  void AttachRendererWindow();
  std::optional<Size> VideoSize();
  std::optional<std::uint32_t> DurationMs();
  void ApplyMute();
  void DiscardEvents();
  void Post(Report::Kind kind) const;

  HWND videoWindow_;
  HWND notifyWindow_;
  UINT reportMessage_;
  const MediaFoundationRuntime& mediaFoundation_;
  ComPtr<IGraphBuilder> graph_;
  ComPtr<IBaseFilter> renderer_;
  ComPtr<IMediaControl> control_;
  ComPtr<IMediaEventEx> events_;
  ComPtr<IVideoWindow> rendererWindow_;
  std::unique_ptr<MediaFoundationSession> session_;  // the file DirectShow could not render
  std::unique_ptr<VideoSurface> surface_;            // where a session draws
  LPARAM sessions_ = 0;                              // tells a closed session's late events
  std::string file_;
  std::uint32_t number_ = 0;  // of the file rendered now
  bool muted_ = false;
  bool playing_ = false;  // an end is reported only once, and only of a file that runs

  mutable std::mutex mutex_;
  std::uint32_t openedNumber_ = 0;  // guarded: the report the window thread reads
  OpenedFile opened_;
};

void DirectShowVideo::Graph::Activate() {
  if (graph_)
    return;
  ComPtr<IGraphBuilder> graph = CreateFilterGraph();
  ComPtr<IBaseFilter> renderer = CreateRenderer();
  HRESULT result = graph->AddFilter(renderer.Get(), L"Video Renderer");
  if (FAILED(result))
    throw MediaError("Cannot add the video renderer (" + HResultText(result) + ").");
  ComPtr<IMediaControl> control;
  ComPtr<IMediaEventEx> events;
  ComPtr<IVideoWindow> window;
  if (FAILED(graph->QueryInterface(IID_IMediaControl, control.PutVoid())) ||
      FAILED(graph->QueryInterface(IID_IMediaEventEx, events.PutVoid())) ||
      FAILED(graph->QueryInterface(IID_IVideoWindow, window.PutVoid())))
    throw MediaError("The filter graph lacks a control interface.");
  events->SetNotifyWindow(reinterpret_cast<OAHWND>(videoWindow_), long(kGraphEvent), 0);
  graph_ = std::move(graph);
  renderer_ = std::move(renderer);
  control_ = std::move(control);
  events_ = std::move(events);
  rendererWindow_ = std::move(window);
  MediaTrace("video graph active");
}

void DirectShowVideo::Graph::Open(const std::string& path, bool muted, std::uint32_t number) {
  number_ = number;
  muted_ = muted;
  playing_ = false;
  OpenedFile found;
  try {
    Activate();
    Render(path);
    found.VideoSize = VideoSize();
    found.DurationMs = DurationMs();
    ApplyMute();
  } catch (const MediaError&) {
    Clear();  // what was built of the file before it gave up
    Post(Report::Kind::Failed);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    openedNumber_ = number;
    opened_ = found;
  }
  Post(Report::Kind::Opened);
}

void DirectShowVideo::Graph::Render(const std::string& path) {
  CloseSession();  // of the file before, which the show normally cleared already
  file_ = path;
  if (mediaFoundation_.First()) {
    OpenSession(path);
    return;
  }
  try {
    RenderThroughDirectShow(path);
  } catch (const MediaError&) {
    if (!mediaFoundation_.Api())
      throw;
    Clear();
    file_ = path;
    OpenSession(path);
  }
}

void DirectShowVideo::Graph::RenderThroughDirectShow(const std::string& path) {
  try {
    RenderFileInto(graph_.Get(), path);
  } catch (const MediaError& error) {
    MediaTrace(std::string("video failed ") + error.what());
    throw;
  }
  // Rendering that found nothing to play (neither picture nor sound) is no video either.
  if (!RendererConnected() && !GraphDuration(graph_.Get())) {
    MediaTrace("video failed nothing to play in " + path);
    throw MediaError("Nothing to play in " + path + ".");
  }
  if (RendererConnected())
    AttachRendererWindow();
  MediaTrace("video render " + path + " " + SizeText(VideoSize()) + " through " +
             FilterNames(graph_.Get()));
}

void DirectShowVideo::Graph::OpenSession(const std::string& path) {
  const MediaFoundationApi* api = mediaFoundation_.Api();
  if (!api)
    throw MediaError("Cannot play " + path + ": no Media Foundation.");
  try {
    if (!surface_)
      surface_ = std::make_unique<VideoSurface>(videoWindow_);
    surface_->FitTo(videoWindow_);
    ShowWindow(surface_->Handle(), SW_SHOWNA);
    session_ = std::make_unique<MediaFoundationSession>(*api, path, surface_->Handle(),
                                                        videoWindow_, kSessionEvent, ++sessions_);
  } catch (const MediaError& error) {
    MediaTrace(std::string("video failed ") + error.what());
    throw;
  }
  MediaTrace("video render " + path + " " + SizeText(session_->VideoSize()) +
             " through Media Foundation");
}

void DirectShowVideo::Graph::CloseSession() {
  if (!session_)
    return;
  session_.reset();
  ShowWindow(surface_->Handle(), SW_HIDE);  // a DirectShow renderer's window may come next
  MediaTrace("video session closed " + file_);
}

bool DirectShowVideo::Graph::RendererConnected() const {
  ComPtr<IEnumPins> pins;
  if (!renderer_ || FAILED(renderer_->EnumPins(pins.Put())))
    return false;
  ComPtr<IPin> pin;
  while (pins->Next(1, pin.Put(), nullptr) == S_OK) {
    ComPtr<IPin> peer;
    if (SUCCEEDED(pin->ConnectedTo(peer.Put())))
      return true;
  }
  return false;
}

void DirectShowVideo::Graph::AttachRendererWindow() {
  rendererWindow_->put_Owner(reinterpret_cast<OAHWND>(videoWindow_));
  rendererWindow_->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  // Clicks, moves and keys on the picture come to our window through our own queue, where the
  // show's exit rules see them; the renderer's window lies at our corner, so their positions
  // map to the screen through our window.
  rendererWindow_->put_MessageDrain(reinterpret_cast<OAHWND>(videoWindow_));
  rendererWindow_->put_BorderColor(RGB(0, 0, 0));
  Fit();
}

void DirectShowVideo::Graph::Fit() {
  if (surface_)
    surface_->FitTo(videoWindow_);
  if (session_)
    session_->FitVideo();
  if (!rendererWindow_ || !RendererConnected())
    return;
  RECT client{};
  GetClientRect(videoWindow_, &client);
  rendererWindow_->SetWindowPosition(0, 0, client.right, client.bottom);
}

std::optional<Size> DirectShowVideo::Graph::VideoSize() {
  if (session_)
    return session_->VideoSize();
  ComPtr<IBasicVideo> basicVideo;
  long width = 0, height = 0;
  if (!RendererConnected() ||
      FAILED(graph_->QueryInterface(IID_IBasicVideo, basicVideo.PutVoid())) ||
      FAILED(basicVideo->GetVideoSize(&width, &height)))
    return std::nullopt;
  return Size{int(width), int(height)};
}

std::optional<std::uint32_t> DirectShowVideo::Graph::DurationMs() {
  const std::optional<std::int64_t> duration =
      session_ ? session_->Duration() : GraphDuration(graph_.Get());
  if (!duration)
    return std::nullopt;
  const std::int64_t ms = *duration / 10000;
  return std::uint32_t(std::clamp<std::int64_t>(ms, 0, 0xFFFFFFFF));
}

void DirectShowVideo::Graph::ApplyMute() {
  const long volume = muted_ ? kMutedVolume : kFullVolume;
  if (session_) {  // the session leaves the sound out when it starts
    MediaTrace("video volume " + std::to_string(volume) + " ok");
    return;
  }
  ComPtr<IBasicAudio> audio;
  if (FAILED(graph_->QueryInterface(IID_IBasicAudio, audio.PutVoid())))
    return;
  // Fails harmlessly for a file without sound.
  const HRESULT result = audio->put_Volume(volume);
  MediaTrace("video volume " + std::to_string(volume) + " " +
             (SUCCEEDED(result) ? std::string("ok") : HResultText(result)));
}

void DirectShowVideo::Graph::Run() {
  if (file_.empty())
    return;  // cleared before it could start
  if (session_) {
    try {
      session_->Start(muted_);
    } catch (const MediaError& error) {
      MediaTrace(std::string("video failed to run ") + error.what());
      Post(Report::Kind::Failed);
      return;
    }
    playing_ = true;
    MediaTrace("video run " + file_ + " through " + session_->Describe());
    return;
  }
  const HRESULT result = control_->Run();
  if (FAILED(result)) {
    MediaTrace("video failed to run " + file_ + " (" + HResultText(result) + ")");
    Post(Report::Kind::Failed);
    return;
  }
  playing_ = true;
  if (RendererConnected())
    rendererWindow_->put_Visible(OATRUE);
  MediaTrace("video run " + file_);
}

void DirectShowVideo::Graph::Stop() {
  if (session_)
    session_->Stop();
  if (control_)
    control_->Stop();
}

void DirectShowVideo::Graph::Clear() {
  playing_ = false;
  CloseSession();
  if (!graph_)
    return;
  control_->Stop();
  // The renderer's own window goes; the black window behind it stays.
  if (RendererConnected())
    rendererWindow_->put_Visible(OAFALSE);
  ComPtr<IEnumFilters> filters;
  std::vector<ComPtr<IBaseFilter>> added;
  if (SUCCEEDED(graph_->EnumFilters(filters.Put()))) {
    ComPtr<IBaseFilter> filter;
    while (filters->Next(1, filter.Put(), nullptr) == S_OK) {
      if (filter.Get() != renderer_.Get())
        added.push_back(std::move(filter));
    }
  }
  for (const ComPtr<IBaseFilter>& filter : added)
    graph_->RemoveFilter(filter.Get());
  ComPtr<IEnumPins> pins;
  if (SUCCEEDED(renderer_->EnumPins(pins.Put()))) {
    ComPtr<IPin> pin;
    while (pins->Next(1, pin.Put(), nullptr) == S_OK)
      graph_->Disconnect(pin.Get());
  }
  // An end reported before the clear belongs to the file that is gone.
  DiscardEvents();
  if (!file_.empty())
    MediaTrace("video cleared " + file_);
  file_.clear();
}

void DirectShowVideo::Graph::TakeGraphEvents() {
  if (!events_)
    return;
  bool ended = false;
  long code = 0;
  LONG_PTR first = 0, second = 0;
  while (events_->GetEvent(&code, &first, &second, 0) == S_OK) {
    events_->FreeEventParams(code, first, second);
    if (code == EC_COMPLETE || code == EC_ERRORABORT || code == EC_USERABORT ||
        code == EC_ERRORABORTEX) {
      ended = true;
      MediaTrace("video end event " + std::to_string(code) + " " + file_);
    }
  }
  if (ended && playing_) {
    playing_ = false;
    Post(Report::Kind::Ended);
  }
}

void DirectShowVideo::Graph::TakeSessionEvent(WPARAM wParam, LPARAM lParam) {
  if (!session_ || session_->TakeEvent(wParam, lParam) != SessionEvent::Ended)
    return;
  MediaTrace("video end event session " + file_);
  if (playing_) {
    playing_ = false;
    Post(Report::Kind::Ended);
  }
}

void DirectShowVideo::Graph::DiscardEvents() {
  long code = 0;
  LONG_PTR first = 0, second = 0;
  while (events_->GetEvent(&code, &first, &second, 0) == S_OK)
    events_->FreeEventParams(code, first, second);
}

void DirectShowVideo::Graph::Release() {
  CloseSession();
  surface_.reset();  // on the thread that made it
  playing_ = false;
  file_.clear();
  if (!graph_)
    return;
  control_->Stop();
  events_->SetNotifyWindow(0, 0, 0);
  rendererWindow_->put_Visible(OAFALSE);
  rendererWindow_->put_MessageDrain(0);
  rendererWindow_->put_Owner(0);
  rendererWindow_ = {};
  events_ = {};
  control_ = {};
  renderer_ = {};
  graph_ = {};
  MediaTrace("video graph released");
}

DirectShowVideo::OpenedFile DirectShowVideo::Graph::Opened(std::uint32_t number) const {
  std::lock_guard lock(mutex_);
  return number == openedNumber_ ? opened_ : OpenedFile{};
}

void DirectShowVideo::Graph::Post(Report::Kind kind) const {
  PostMessageA(notifyWindow_, reportMessage_, WPARAM(kind), LPARAM(number_));
}

DirectShowVideo::DirectShowVideo(HWND parent, HWND notifyWindow, UINT reportMessage,
                                 const MediaFoundationRuntime& mediaFoundation)
    : parent_(parent) {
  Create("TVideoWindow", 0, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, "", 0, 0, 0, 0, parent,
         static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  graph_ = std::make_shared<Graph>(Handle(), notifyWindow, reportMessage, mediaFoundation);
}

DirectShowVideo::~DirectShowVideo() {
  Release();
}

void DirectShowVideo::Open(const std::string& path, bool muted) {
  active_ = true;
  worker_.Queue(
      [graph = graph_, path, muted, number = ++asked_] { graph->Open(path, muted, number); });
}

void DirectShowVideo::Run() {
  worker_.Queue([graph = graph_] { graph->Run(); });
}

void DirectShowVideo::Stop() {
  worker_.Queue([graph = graph_] { graph->Stop(); });
}

void DirectShowVideo::ClearGraph() {
  ++asked_;  // whatever the cleared file reports from now on is stale
  worker_.Queue([graph = graph_] { graph->Clear(); });
}

std::optional<DirectShowVideo::Report> DirectShowVideo::TakeReport(WPARAM wParam,
                                                                   LPARAM lParam) const {
  if (std::uint32_t(lParam) != asked_)
    return std::nullopt;
  Report report{Report::Kind(wParam), {}};
  if (report.What == Report::Kind::Opened)
    report.File = graph_->Opened(asked_);
  return report;
}

void DirectShowVideo::Release() {
  if (released_ || !active_)
    return;
  released_ = true;
  if (!worker_.QueueAndWait([graph = graph_] { graph->Release(); }, kReleaseWaitMs))
    MediaTrace("video graph release overdue");
}

void DirectShowVideo::SetWindowBounds(const Rect& bounds) {
  bounds_ = bounds;
  // Our window moves now; the renderer's follows through WM_SIZE, on the worker.
  SetWindowPos(Handle(), nullptr, bounds.Left, bounds.Top, bounds.Width, bounds.Height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void DirectShowVideo::AlignWindowToClient() {
  RECT client{};
  GetClientRect(parent_, &client);
  SetWindowBounds({0, 0, int(client.right), int(client.bottom)});
}

void DirectShowVideo::SetVisible(bool visible) {
  visible_ = visible;
  if (visible)
    SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  else
    ShowWindow(Handle(), SW_HIDE);
}

LRESULT DirectShowVideo::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      if (active_)
        worker_.Queue([graph = graph_] { graph->Fit(); });
      break;
    case kGraphEvent:
      worker_.Queue([graph = graph_] { graph->TakeGraphEvents(); });
      return 0;
    case kSessionEvent:
      worker_.Queue([graph = graph_, wParam, lParam] { graph->TakeSessionEvent(wParam, lParam); });
      return 0;
    default:
      break;
  }
  return Default(message, wParam, lParam);
}

}  // namespace lumavant
