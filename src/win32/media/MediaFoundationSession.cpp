#include "win32/media/MediaFoundationSession.h"

#include <mferror.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "show/MediaPlayers.h"
#include "win32/base/MessageWait.h"
#include "win32/media/DirectShowGraph.h"
#include "win32/media/MediaTrace.h"

namespace lumavant {

// The session's event listener. It lives on Media Foundation's work-queue threads as well as
// ours, so it is reference counted; Detach cuts it from the session and the window for good.
class SessionEvents final : public IMFAsyncCallback {
 public:
  SessionEvents(IMFMediaSession* session, const MediaFoundationApi& api, HWND window, UINT message,
                LPARAM tag)
      : session_(session),
        api_(api),
        window_(window),
        message_(message),
        tag_(tag),
        closed_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    session_->AddRef();
  }

  void Listen() {
    std::lock_guard lock(mutex_);
    if (session_)
      session_->BeginGetEvent(this, nullptr);
  }
  void Detach() {
    std::lock_guard lock(mutex_);
    if (session_)
      std::exchange(session_, nullptr)->Release();
  }
  void MuteWhenReady() { muteWhenReady_ = true; }
  // Signalled once the session has closed.
  HANDLE Closed() const { return closed_; }
  // Played to the end: the session's clock stops and reads 0 from then on.
  bool Ended() const { return ended_; }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IMFAsyncCallback) {
      *object = static_cast<IMFAsyncCallback*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --references_;
    if (left == 0)
      delete this;
    return left;
  }
  STDMETHODIMP GetParameters(DWORD*, DWORD*) override { return E_NOTIMPL; }

  STDMETHODIMP Invoke(IMFAsyncResult* result) noexcept override {
    std::lock_guard lock(mutex_);
    ComPtr<IMFMediaEvent> event;
    if (!session_ || FAILED(session_->EndGetEvent(result, event.Put())))
      return S_OK;
    MediaEventType type = MEUnknown;
    HRESULT status = S_OK;
    event->GetType(&type);
    event->GetStatus(&status);
    if (type == MESessionClosed) {
      SetEvent(closed_);
      return S_OK;
    }
    if (type == MESessionTopologyStatus && SUCCEEDED(status)) {
      UINT32 topologyStatus = 0;
      if (SUCCEEDED(event->GetUINT32(MF_EVENT_TOPOLOGY_STATUS, &topologyStatus)) &&
          topologyStatus == MF_TOPOSTATUS_READY) {
        // Here rather than on the window thread, so that a muted file is silent from the start.
        if (muteWhenReady_)
          Mute();
        Post(SessionEvent::Ready);
      }
    }
    if (type == MESessionEnded)
      ended_ = true;
    if (type == MESessionEnded || type == MEError || FAILED(status))
      Post(SessionEvent::Ended);
    session_->BeginGetEvent(this, nullptr);
    return S_OK;
  }

 private:
  ~SessionEvents() {
    Detach();
    CloseHandle(closed_);
  }

  void Post(SessionEvent event) { PostMessageA(window_, message_, WPARAM(event), tag_); }

  void Mute() {
    ComPtr<IMFSimpleAudioVolume> volume;
    if (SUCCEEDED(api_.GetService(session_, MR_POLICY_VOLUME_SERVICE, IID_IMFSimpleAudioVolume,
                                  volume.PutVoid())))
      volume->SetMute(TRUE);
  }

  std::atomic<ULONG> references_{1};
  std::mutex mutex_;
  IMFMediaSession* session_;
  const MediaFoundationApi& api_;
  HWND window_;
  UINT message_;
  LPARAM tag_;
  HANDLE closed_;
  std::atomic<bool> muteWhenReady_{false};
  std::atomic<bool> ended_{false};
};

namespace {

void Check(HRESULT result, const std::string& what) {
  if (FAILED(result))
    throw MediaError(what + " (" + HResultText(result) + ").");
}

// How long opening a file may take before it counts as unplayable. Wine's source can take
// seconds over a file that is no movie, or never come back; Windows answers at once.
constexpr DWORD kOpenTimeoutMs = 10000;
// How long closing a session may take before it is shut down all the same.
constexpr DWORD kCloseTimeoutMs = 3000;

// Waits for the source resolver's answer. Reference counted: an answer after the wait gave up
// still finds it.
class ResolveWait final : public IMFAsyncCallback {
 public:
  explicit ResolveWait(IMFSourceResolver* resolver)
      : resolver_(resolver), done_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    resolver_->AddRef();
  }

  // The media source, or nothing when the file cannot be opened in time; result says why.
  ComPtr<IUnknown> Wait(HRESULT& result) {
    if (WaitForSingleObject(done_, kOpenTimeoutMs) != WAIT_OBJECT_0) {
      result = HRESULT_FROM_WIN32(ERROR_TIMEOUT);
      return {};
    }
    std::lock_guard lock(mutex_);
    result = result_;
    return std::move(object_);
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IMFAsyncCallback) {
      *object = static_cast<IMFAsyncCallback*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --references_;
    if (left == 0)
      delete this;
    return left;
  }
  STDMETHODIMP GetParameters(DWORD*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(IMFAsyncResult* answer) noexcept override {
    std::lock_guard lock(mutex_);
    MF_OBJECT_TYPE type = MF_OBJECT_INVALID;
    result_ = resolver_->EndCreateObjectFromURL(answer, &type, object_.Put());
    SetEvent(done_);
    return S_OK;
  }

 private:
  ~ResolveWait() {
    resolver_->Release();
    CloseHandle(done_);
  }

  std::atomic<ULONG> references_{1};
  std::mutex mutex_;
  IMFSourceResolver* resolver_;
  HANDLE done_;
  HRESULT result_ = E_FAIL;
  ComPtr<IUnknown> object_;
};

ComPtr<IMFMediaSource> OpenSource(const MediaFoundationApi& api, const std::string& path) {
  ComPtr<IMFSourceResolver> resolver;
  Check(api.CreateSourceResolver(resolver.Put()), "No media source resolver");
  auto* wait = new ResolveWait(resolver.Get());
  ComPtr<IUnknown> cancel;
  HRESULT result = resolver->BeginCreateObjectFromURL(
      WidePath(path).c_str(), MF_RESOLUTION_MEDIASOURCE, nullptr, cancel.Put(), wait, nullptr);
  ComPtr<IUnknown> object;
  if (SUCCEEDED(result)) {
    object = wait->Wait(result);
    if (!object && cancel)
      resolver->CancelObjectCreation(cancel.Get());
  }
  wait->Release();
  Check(result, "Cannot open " + path);
  ComPtr<IMFMediaSource> source;
  Check(object->QueryInterface(IID_IMFMediaSource, source.PutVoid()), "No media in " + path);
  return source;
}

struct ShutdownWork {
  ComPtr<IMFMediaSession> Session;
  ComPtr<IMFMediaSource> Source;
};

DWORD WINAPI ShutDown(void* parameter) {
  std::unique_ptr<ShutdownWork> work(static_cast<ShutdownWork*>(parameter));
  work->Session->Shutdown();
  if (work->Source)
    work->Source->Shutdown();
  return 0;
}

// Shuts the session and the source down on a thread of their own; waits for it a bounded time,
// answering this thread's windows meanwhile.
void ShutDownAside(IMFMediaSession* session, IMFMediaSource* source) {
  session->AddRef();
  if (source)
    source->AddRef();
  auto* work = new ShutdownWork{ComPtr<IMFMediaSession>(session), ComPtr<IMFMediaSource>(source)};
  HANDLE thread = CreateThread(nullptr, 0, ShutDown, work, 0, nullptr);
  if (!thread) {
    delete work;
    return;
  }
  if (!WaitAnswering(thread, kCloseTimeoutMs, Answering::All))
    MediaTrace("media session shutdown overdue");
  CloseHandle(thread);
}

// A source that decodes itself (Wine's, through GStreamer) offers planar pictures, I420 first,
// for which the topology finds no converter to the video renderer; NV12 the renderer takes as it
// is. Windows' sources offer the compressed stream only, and the topology adds its decoder.
void PreferNv12(IMFMediaTypeHandler* handler) {
  DWORD count = 0;
  handler->GetMediaTypeCount(&count);
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IMFMediaType> type;
    GUID subtype = GUID_NULL;
    if (SUCCEEDED(handler->GetMediaTypeByIndex(i, type.Put())) &&
        SUCCEEDED(type->GetGUID(MF_MT_SUBTYPE, &subtype)) && subtype == MFVideoFormat_NV12) {
      handler->SetCurrentMediaType(type.Get());
      return;
    }
  }
}

}  // namespace

MediaFoundationSession::MediaFoundationSession(const MediaFoundationApi& api,
                                               const std::string& path, HWND videoWindow,
                                               HWND notifyWindow, UINT eventMessage, LPARAM tag)
    : api_(api), path_(path), videoWindow_(videoWindow), tag_(tag) {
  source_ = OpenSource(api, path);
  Check(source_->CreatePresentationDescriptor(presentation_.Put()), "Cannot read " + path);
  ReadStreams();
  if (videoStream_ < 0 && audioStream_ < 0) {
    source_->Shutdown();
    throw MediaError("Nothing to play in " + path + ".");
  }
  Check(api.CreateMediaSession(nullptr, session_.Put()), "No media session");
  events_ = new SessionEvents(session_.Get(), api, notifyWindow, eventMessage, tag);
  events_->Listen();
}

MediaFoundationSession::~MediaFoundationSession() {
  display_ = {};
  if (session_) {
    // Closed first, as the session asks, while this thread answers its windows' messages. A
    // session whose pipeline has stalled (Wine's, now and then) neither closes nor shuts down:
    // the shutdown runs on a thread of its own, which is left to it after a while.
    if (SUCCEEDED(session_->Close()))
      WaitAnswering(events_->Closed(), kCloseTimeoutMs, Answering::All);
    ShutDownAside(session_.Get(), source_.Get());
  } else if (source_) {
    source_->Shutdown();
  }
  if (events_) {
    events_->Detach();
    events_->Release();
  }
}

void MediaFoundationSession::ReadStreams() {
  UINT64 duration = 0;
  if (SUCCEEDED(presentation_->GetUINT64(MF_PD_DURATION, &duration)) && duration > 0)
    duration_ = std::int64_t(duration);
  DWORD count = 0;
  presentation_->GetStreamDescriptorCount(&count);
  for (DWORD i = 0; i < count; ++i) {
    BOOL selected = FALSE;
    ComPtr<IMFStreamDescriptor> stream;
    ComPtr<IMFMediaTypeHandler> handler;
    GUID major = GUID_NULL;
    if (FAILED(presentation_->GetStreamDescriptorByIndex(i, &selected, stream.Put())) ||
        FAILED(stream->GetMediaTypeHandler(handler.Put())) || FAILED(handler->GetMajorType(&major)))
      continue;
    presentation_->DeselectStream(i);
    if (major == MFMediaType_Video && videoStream_ < 0 && videoWindow_) {
      videoStream_ = int(i);
      PreferNv12(handler.Get());
      ComPtr<IMFMediaType> mediaType;
      UINT64 frameSize = 0;
      if (SUCCEEDED(handler->GetCurrentMediaType(mediaType.Put())) &&
          SUCCEEDED(mediaType->GetUINT64(MF_MT_FRAME_SIZE, &frameSize)))
        videoSize_ = Size{int(frameSize >> 32), int(frameSize & 0xFFFFFFFF)};
    } else if (major == MFMediaType_Audio && audioStream_ < 0) {
      audioStream_ = int(i);
    }
  }
}

void MediaFoundationSession::AddBranch(IMFTopology* topology, IMFStreamDescriptor* stream,
                                       IMFActivate* renderer) {
  ComPtr<IMFTopologyNode> from;
  ComPtr<IMFTopologyNode> to;
  Check(api_.CreateTopologyNode(MF_TOPOLOGY_SOURCESTREAM_NODE, from.Put()), "No topology node");
  from->SetUnknown(MF_TOPONODE_SOURCE, source_.Get());
  from->SetUnknown(MF_TOPONODE_PRESENTATION_DESCRIPTOR, presentation_.Get());
  from->SetUnknown(MF_TOPONODE_STREAM_DESCRIPTOR, stream);
  Check(api_.CreateTopologyNode(MF_TOPOLOGY_OUTPUT_NODE, to.Put()), "No topology node");
  to->SetObject(renderer);
  topology->AddNode(from.Get());
  topology->AddNode(to.Get());
  Check(from->ConnectOutput(0, to.Get(), 0), "Cannot connect a stream of " + path_);
}

void MediaFoundationSession::Start(bool muted) {
  ComPtr<IMFTopology> topology;
  Check(api_.CreateTopology(topology.Put()), "No topology");
  const bool withSound = audioStream_ >= 0 && !(muted && videoStream_ >= 0);
  for (int index : {videoStream_, withSound ? audioStream_ : -1}) {
    if (index < 0)
      continue;
    BOOL selected = FALSE;
    ComPtr<IMFStreamDescriptor> stream;
    Check(presentation_->GetStreamDescriptorByIndex(DWORD(index), &selected, stream.Put()),
          "Cannot read " + path_);
    presentation_->SelectStream(DWORD(index));
    ComPtr<IMFActivate> renderer;
    Check(index == videoStream_ ? api_.CreateVideoRendererActivate(videoWindow_, renderer.Put())
                                : api_.CreateAudioRendererActivate(renderer.Put()),
          "No renderer for " + path_);
    AddBranch(topology.Get(), stream.Get(), renderer.Get());
  }
  if (muted && withSound)
    events_->MuteWhenReady();
  description_ = std::string("Media Foundation") + (videoStream_ >= 0 ? ", EVR" : "") +
                 (withSound ? ", audio renderer" : "") + (muted && withSound ? " (muted)" : "");
  Check(session_->SetTopology(0, topology.Get()), "Cannot play " + path_);
  PROPVARIANT start;
  PropVariantInit(&start);  // VT_EMPTY: from the beginning
  Check(session_->Start(&GUID_NULL, &start), "Cannot play " + path_);
}

void MediaFoundationSession::Stop() {
  if (session_)
    session_->Stop();
}

std::optional<std::int64_t> MediaFoundationSession::Position() const {
  if (events_->Ended() && duration_)
    return duration_;
  ComPtr<IMFClock> clock;
  ComPtr<IMFPresentationClock> presentation;
  MFTIME time = 0;
  if (FAILED(session_->GetClock(clock.Put())) ||
      FAILED(clock->QueryInterface(IID_IMFPresentationClock, presentation.PutVoid())) ||
      FAILED(presentation->GetTime(&time)))
    return std::nullopt;
  return std::int64_t(time);
}

SessionEvent MediaFoundationSession::TakeEvent(WPARAM wParam, LPARAM lParam) {
  if (lParam != tag_)
    return SessionEvent::Stale;
  const auto event = SessionEvent(wParam);
  if (event == SessionEvent::Ready && videoStream_ >= 0 && !display_) {
    if (SUCCEEDED(api_.GetService(session_.Get(), MR_VIDEO_RENDER_SERVICE,
                                  __uuidof(IMFVideoDisplayControl), display_.PutVoid()))) {
      // The window has the size the size rules chose: the picture fills it, as DirectShow's does.
      display_->SetAspectRatioMode(MFVideoARMode_None);
      FitVideo();
    }
  }
  return event;
}

void MediaFoundationSession::FitVideo() {
  if (!display_)
    return;
  RECT client{};
  GetClientRect(videoWindow_, &client);
  display_->SetVideoPosition(nullptr, &client);
}

std::string MediaFoundationSession::Describe() const {
  return description_;
}

}  // namespace lumavant
