/*
 * Loads the Media Foundation libraries, gathers their entry points in a local table and keeps it
 * only if every lookup and the startup succeed. started_ records that success, so a partly filled
 * table is never handed out.
 */
#include "win32/media/MediaFoundationApi.h"

#include <cstdlib>
#include <string>

namespace lumavant {

namespace {

// The signature is deduced from the pointer passed in and nothing checks it against the library,
// so the caller's declaration must match the real function.
template <typename Function>
bool Find(HMODULE library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  return function != nullptr;
}

}  // namespace

MediaFoundationRuntime::MediaFoundationRuntime() {
  const char* order = std::getenv("LUMAVANT_MEDIA_FOUNDATION");
  first_ = order && std::string(order) == "first";
  platform_ = LoadLibraryA("mfplat.dll");
  pipeline_ = LoadLibraryA("mf.dll");
  if (!platform_ || !pipeline_)
    return;
  HRESULT(WINAPI * startup)(ULONG, DWORD) = nullptr;
  MediaFoundationApi api;
  // The chain stops at the first missing name, so shutdown_ may be set although nothing was
  // started; the destructor therefore tests started_.
  const bool found =
      Find(platform_, "MFStartup", startup) && Find(platform_, "MFShutdown", shutdown_) &&
      Find(platform_, "MFCreateSourceResolver", api.CreateSourceResolver) &&
      Find(pipeline_, "MFCreateMediaSession", api.CreateMediaSession) &&
      Find(pipeline_, "MFCreateTopology", api.CreateTopology) &&
      Find(pipeline_, "MFCreateTopologyNode", api.CreateTopologyNode) &&
      Find(pipeline_, "MFCreateVideoRendererActivate", api.CreateVideoRendererActivate) &&
      Find(pipeline_, "MFCreateAudioRendererActivate", api.CreateAudioRendererActivate) &&
      Find(pipeline_, "MFGetService", api.GetService);
  if (found && SUCCEEDED(startup(MF_VERSION, MFSTARTUP_FULL))) {
    api_ = api;
    started_ = true;
  }
}

MediaFoundationRuntime::~MediaFoundationRuntime() {
  if (started_)
    shutdown_();
  // The libraries stay loaded: threads of theirs may still be winding down.
}

}  // namespace lumavant
