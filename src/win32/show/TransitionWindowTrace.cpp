/*
 * Collects a line of text for each traced event, stamped with the wall clock, and appends the
 * lines to a file when a transition ends. The path read in the constructor switches everything on
 * or off. Begin, Step and Paint format their lines and pass them to Add, which shares mutex_ with
 * End. End clears what it wrote, so the destructor's call adds only lines still waiting.
 */
#include "win32/show/TransitionWindowTrace.h"

namespace lumavant {

namespace {

// Microseconds since 1970 from the system's most precise wall clock, so that a reader of the
// screen on the same machine can set its own times beside these.
std::int64_t WallMicroseconds() {
  using PreciseTime = VOID(WINAPI*)(LPFILETIME);
  // Looked up once, at run time, because the function exists only from Windows 8 on; older systems
  // use the coarser clock below.
  static const auto precise = reinterpret_cast<PreciseTime>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetSystemTimePreciseAsFileTime")));
  FILETIME time{};
  if (precise)
    precise(&time);
  else
    GetSystemTimeAsFileTime(&time);
  // A FILETIME counts steps of 100 nanoseconds from 1601, so ten make a microsecond: 20 ticks past
  // the 1970 mark give 2.
  const std::int64_t ticks = (std::int64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  constexpr std::int64_t kTicksFrom1601To1970 = 116444736000000000LL;
  return (ticks - kTicksFrom1601To1970) / 10;
}

// FNV-1a over the blue, green and red bytes of `count` pixels `step` apart: the screen has no
// alpha, so the fourth byte is left out.
std::uint64_t Fingerprint(const Pixel* first, int count, std::ptrdiff_t step) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (int i = 0; i < count; ++i) {
    const Pixel p = first[i * step];
    for (int shift = 0; shift < 24; shift += 8) {
      hash ^= (p >> shift) & 0xFF;
      hash *= 1099511628211ULL;
    }
  }
  return hash;
}

// Filled from the last digit back, with leading zeros kept: 255 gives fourteen zeros and then ff.
std::string Hex(std::uint64_t value) {
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, value >>= 4)
    text[std::size_t(i)] = "0123456789abcdef"[value & 0xF];
  return text;
}

}  // namespace

TransitionWindowTrace::TransitionWindowTrace() {
  char buffer[MAX_PATH];
  const DWORD length = GetEnvironmentVariableA("LUMAVANT_TRANSITION_TRACE", buffer, sizeof buffer);
  // The length is 0 when the variable is unset and at least the buffer size when the value does
  // not fit; both leave tracing off.
  if (length > 0 && length < sizeof buffer)
    path_.assign(buffer, length);
}

TransitionWindowTrace::~TransitionWindowTrace() {
  End();
}

void TransitionWindowTrace::Add(const std::string& line) {
  std::lock_guard lock(mutex_);
  // The time is read under the lock, so lines from the two threads are stored in the order they
  // were stamped.
  lines_ += std::to_string(WallMicroseconds()) + " " + line + "\n";
}

void TransitionWindowTrace::Begin(int effect, POINT origin, int width, int height) {
  if (On())
    Add("begin effect " + std::to_string(effect) + " at " + std::to_string(origin.x) + " " +
        std::to_string(origin.y) + " size " + std::to_string(width) + " " + std::to_string(height));
}

void TransitionWindowTrace::Step(int progress, ConstFrameView frame,
                                 const std::vector<Rect>& sent) {
  if (!On() || frame.Width <= 0 || frame.Height <= 0)
    return;
  long long pixels = 0;
  // Widened before multiplying, so a large area cannot overflow int. Overlapping parts count
  // twice.
  for (const Rect& r : sent)
    pixels += static_cast<long long>(r.Width) * r.Height;
  const std::uint64_t row = Fingerprint(frame.Row(frame.Height / 2), frame.Width, 1);
  // Starts at the middle pixel of the top row and moves one Stride per pixel, down the column.
  const std::uint64_t column =
      Fingerprint(frame.Row(0) + frame.Width / 2, frame.Height, frame.Stride);
  Add("step " + std::to_string(progress) + " rects " + std::to_string(sent.size()) + " pixels " +
      std::to_string(pixels) + " row " + Hex(row) + " column " + Hex(column));
}

void TransitionWindowTrace::Paint(const RECT& area) {
  if (On())
    Add("paint " + std::to_string(area.left) + " " + std::to_string(area.top) + " " +
        std::to_string(area.right) + " " + std::to_string(area.bottom));
}

void TransitionWindowTrace::End() {
  if (!On())
    return;
  std::lock_guard lock(mutex_);
  if (lines_.empty())
    return;
  HANDLE file = CreateFileA(path_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // The lines stay in memory, so the next End tries them again.
  if (file == INVALID_HANDLE_VALUE)
    return;
  DWORD written = 0;
  WriteFile(file, lines_.data(), DWORD(lines_.size()), &written, nullptr);
  CloseHandle(file);
  lines_.clear();
}

}  // namespace lumavant
