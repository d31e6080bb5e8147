#include "win32/media/DirectShowVideo.h"

#include <algorithm>
#include <vector>

#include "win32/media/DirectShowGraph.h"
#include "win32/media/MediaTrace.h"

namespace lumavant {

namespace {

constexpr long kMutedVolume = -10000;  // IBasicAudio's silence, in hundredths of a decibel
constexpr long kFullVolume = 0;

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

}  // namespace

DirectShowVideo::DirectShowVideo(HWND parent, HWND notifyWindow, UINT eventMessage,
                                 UINT sessionMessage, const MediaFoundationRuntime& mediaFoundation)
    : parent_(parent),
      notifyWindow_(notifyWindow),
      eventMessage_(eventMessage),
      sessionMessage_(sessionMessage),
      mediaFoundation_(mediaFoundation) {
  Create("TVideoWindow", 0, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, "", 0, 0, 0, 0, parent,
         static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

DirectShowVideo::~DirectShowVideo() {
  Release();
}

void DirectShowVideo::Activate() {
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
  events->SetNotifyWindow(reinterpret_cast<OAHWND>(notifyWindow_), long(eventMessage_), 0);
  graph_ = std::move(graph);
  renderer_ = std::move(renderer);
  control_ = std::move(control);
  events_ = std::move(events);
  rendererWindow_ = std::move(window);
  MediaTrace("video graph active");
}

void DirectShowVideo::RenderFile(const std::string& path) {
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
    ClearGraph();  // what DirectShow built of the file before it gave up
    OpenSession(path);
  }
}

void DirectShowVideo::RenderThroughDirectShow(const std::string& path) {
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
  const std::optional<Size> size = VideoSize();
  MediaTrace("video render " + path + " " +
             (size ? std::to_string(size->Width) + "x" + std::to_string(size->Height)
                   : std::string("without picture")) +
             " through " + FilterNames(graph_.Get()));
}

void DirectShowVideo::OpenSession(const std::string& path) {
  const MediaFoundationApi* api = mediaFoundation_.Api();
  if (!api)
    throw MediaError("Cannot play " + path + ": no Media Foundation.");
  try {
    session_ = std::make_unique<MediaFoundationSession>(*api, path, Handle(), notifyWindow_,
                                                        sessionMessage_, ++sessions_);
  } catch (const MediaError& error) {
    MediaTrace(std::string("video failed ") + error.what());
    throw;
  }
  const std::optional<Size> size = session_->VideoSize();
  MediaTrace("video render " + path + " " +
             (size ? std::to_string(size->Width) + "x" + std::to_string(size->Height)
                   : std::string("without picture")) +
             " through Media Foundation");
}

void DirectShowVideo::CloseSession() {
  if (!session_)
    return;
  session_.reset();
  MediaTrace("video session closed " + file_);
}

bool DirectShowVideo::TakeSessionEnd(WPARAM wParam, LPARAM lParam) {
  if (!session_)
    return false;
  const SessionEvent event = session_->TakeEvent(wParam, lParam);
  if (event == SessionEvent::Ended)
    MediaTrace("video end event session " + file_);
  return event == SessionEvent::Ended;
}

bool DirectShowVideo::RendererConnected() const {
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

void DirectShowVideo::AttachRendererWindow() {
  rendererWindow_->put_Owner(reinterpret_cast<OAHWND>(Handle()));
  rendererWindow_->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  // Clicks, moves and keys on the picture come to our window through our own queue, where the
  // show's exit rules see them; the renderer's window lies at our corner, so their positions
  // map to the screen through our window.
  rendererWindow_->put_MessageDrain(reinterpret_cast<OAHWND>(Handle()));
  rendererWindow_->put_BorderColor(RGB(0, 0, 0));
  FitRendererWindow();
}

void DirectShowVideo::FitRendererWindow() {
  if (!rendererWindow_ || !RendererConnected())
    return;
  RECT client{};
  GetClientRect(Handle(), &client);
  rendererWindow_->SetWindowPosition(0, 0, client.right, client.bottom);
}

std::optional<Size> DirectShowVideo::VideoSize() {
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

std::optional<std::uint32_t> DirectShowVideo::DurationMs() {
  const std::optional<std::int64_t> duration =
      session_ ? session_->Duration() : GraphDuration(graph_.Get());
  if (!duration)
    return std::nullopt;
  const std::int64_t ms = *duration / 10000;
  return std::uint32_t(std::min<std::int64_t>(ms, 0xFFFFFFFF));
}

void DirectShowVideo::SetMuted(bool muted) {
  if (session_) {
    muted_ = muted;  // the session leaves the sound out when it starts
    MediaTrace("video volume " + std::to_string(muted ? kMutedVolume : kFullVolume) + " ok");
    return;
  }
  ComPtr<IBasicAudio> audio;
  if (FAILED(graph_->QueryInterface(IID_IBasicAudio, audio.PutVoid())))
    return;
  // Fails harmlessly for a file without sound.
  const long volume = muted ? kMutedVolume : kFullVolume;
  const HRESULT result = audio->put_Volume(volume);
  MediaTrace("video volume " + std::to_string(volume) + " " +
             (SUCCEEDED(result) ? std::string("ok") : HResultText(result)));
}

void DirectShowVideo::Run() {
  if (session_) {
    try {
      session_->Start(muted_);
    } catch (const MediaError& error) {
      MediaTrace(std::string("video failed to run ") + error.what());
      throw;
    }
    MediaTrace("video run " + file_ + " through " + session_->Describe());
    return;
  }
  const HRESULT result = control_->Run();
  if (FAILED(result)) {
    MediaTrace("video failed to run " + file_ + " (" + HResultText(result) + ")");
    throw MediaError("Cannot play " + file_ + " (" + HResultText(result) + ").");
  }
  if (RendererConnected())
    rendererWindow_->put_Visible(OATRUE);
  MediaTrace("video run " + file_);
}

void DirectShowVideo::Stop() {
  if (session_)
    session_->Stop();
  if (control_)
    control_->Stop();
}

void DirectShowVideo::ClearGraph() {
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
  MediaTrace("video cleared " + file_);
}

bool DirectShowVideo::TakeEndEvent() {
  if (!events_)
    return false;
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
  return ended;
}

void DirectShowVideo::DiscardEvents() {
  long code = 0;
  LONG_PTR first = 0, second = 0;
  while (events_->GetEvent(&code, &first, &second, 0) == S_OK)
    events_->FreeEventParams(code, first, second);
}

void DirectShowVideo::Release() {
  CloseSession();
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

void DirectShowVideo::SetWindowBounds(const Rect& bounds) {
  bounds_ = bounds;
  SetWindowPos(Handle(), nullptr, bounds.Left, bounds.Top, bounds.Width, bounds.Height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  FitRendererWindow();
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
  if (message == WM_SIZE) {
    FitRendererWindow();
    if (session_)
      session_->FitVideo();
  }
  return Default(message, wParam, lParam);
}

}  // namespace lumavant
