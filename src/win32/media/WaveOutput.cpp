/*
 * Streams mixed samples to the wave device: the constructor opens it and marks the buffers free,
 * then a thread in Run looks for free buffers, which Refill fills and queues. The WHDR_DONE flag
 * tells whether a buffer is free or with the device. The destructor joins the thread before it
 * closes anything the thread uses.
 */
#include "win32/media/WaveOutput.h"

namespace lumavant {

WaveOutput::WaveOutput(swf::sound::SampleSource& source) : source_(source) {
  bufferDone_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (bufferDone_ == nullptr)
    return;
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = swf::sound::kOutputRate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  if (waveOutOpen(&device_, WAVE_MAPPER, &format, DWORD_PTR(bufferDone_), 0, CALLBACK_EVENT) !=
      MMSYSERR_NOERROR) {
    device_ = nullptr;
    return;
  }
  for (std::size_t i = 0; i < kBuffers; ++i) {
    samples_[i].assign(kBufferFrames * 2, 0);
    WAVEHDR& header = headers_[i];
    header.lpData = reinterpret_cast<LPSTR>(samples_[i].data());
    header.dwBufferLength = DWORD(samples_[i].size() * sizeof(std::int16_t));
    waveOutPrepareHeader(device_, &header, sizeof header);
    header.dwFlags |= WHDR_DONE;  // free to fill
  }
  thread_ = std::thread([this] { Run(); });
}

WaveOutput::~WaveOutput() {
  stopping_ = true;
  if (bufferDone_ != nullptr)
    SetEvent(bufferDone_);
  if (thread_.joinable())
    thread_.join();
  if (device_ != nullptr) {
    // Hands back the buffers still queued: one the device holds cannot be unprepared.
    waveOutReset(device_);
    for (WAVEHDR& header : headers_)
      waveOutUnprepareHeader(device_, &header, sizeof header);
    waveOutClose(device_);
  }
  if (bufferDone_ != nullptr)
    CloseHandle(bufferDone_);
}

void WaveOutput::Refill(WAVEHDR& header, std::vector<std::int16_t>& samples) {
  source_.Mix(samples.data(), kBufferFrames);
  // Cleared before the write, since the device sets it again when the buffer has played; clearing
  // it afterwards could wipe that out.
  header.dwFlags &= ~DWORD(WHDR_DONE);
  if (waveOutWrite(device_, &header, sizeof header) == MMSYSERR_NOERROR) {
    written_ += kBufferFrames;
  } else {
    // The device did not take the buffer and will not flag it, so it is freed here for Run's next
    // pass.
    header.dwFlags |= WHDR_DONE;
  }
}

void WaveOutput::Run() {
  while (!stopping_) {
    for (std::size_t i = 0; i < kBuffers && !stopping_; ++i) {
      if (headers_[i].dwFlags & WHDR_DONE)
        Refill(headers_[i], samples_[i]);
    }
    // The event also wakes the thread when the device finishes a buffer; the timeout keeps a
    // device that never signals from stalling the stop.
    WaitForSingleObject(bufferDone_, 100);
  }
}

}  // namespace lumavant
