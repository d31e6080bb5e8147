/*
 * Composes the old and new frames of a picture change and carries the output from one to the
 * other. Begin builds both at the area's current size and moves them into a Transition. Step then
 * draws over what the previous step left, so the output must keep its pixels between calls.
 */
#include "components/transitions/PictureArea.h"

#include <cstring>

namespace lumavant {

Transition::Transition(int effect, Bitmap oldFrame, Bitmap newFrame, std::uint32_t seed,
                       TransitionStepper::TimePoint now)
    : effect_(effect), old_(std::move(oldFrame)), new_(std::move(newFrame)), random_(seed) {
  stepper_.Start(now);
}

std::optional<int> Transition::Step(TransitionStepper::TimePoint now, FrameView out) {
  // Taken before Due is asked, since the effect needs the progress the output already holds.
  const int from = stepper_.Progress();
  const std::optional<int> to = stepper_.Due(now);
  if (to) {
    RenderEffect(effect_, {old_, new_, random_}, out, {from, *to});
  }
  return to;
}

void Transition::Finish(FrameView out) {
  for (int y = 0; y < out.Height && y < new_.Height; ++y) {
    std::memcpy(out.Row(y), new_.Row(y), sizeof(Pixel) * std::size_t(new_.Width));
  }
  stepper_.Stop();
}

void PictureArea::SetPicture(Bitmap picture) {
  picture_ = std::move(picture);
  if (!aligned_) {
    bounds_.Width = picture_.Width;
    bounds_.Height = picture_.Height;
  }
}

void PictureArea::AlignToClient(Size client) {
  aligned_ = true;
  bounds_ = {0, 0, client.Width, client.Height};
}

void PictureArea::SetBounds(const Rect& bounds) {
  if (!aligned_) {
    bounds_ = bounds;
  }
}

bool PictureArea::Clear(bool busy) {
  if (busy) {
    return false;
  }
  shown_ = Bitmap();
  return true;
}

Bitmap PictureArea::ShownFrame() const {
  return ComposeFrame(AreaSize(), shown_, fit_, center_, color_);
}

std::unique_ptr<Transition> PictureArea::Begin(TransitionStepper::TimePoint now,
                                               std::uint32_t seed) {
  Bitmap oldFrame = ShownFrame();
  Bitmap newFrame = ComposeFrame(AreaSize(), picture_, fit_, center_, color_);
  // The old frame must be composed before this assignment. picture_ is copied and stays set, so
  // another Begin without SetPicture runs from that picture to itself.
  shown_ = picture_;
  return std::make_unique<Transition>(style_, std::move(oldFrame), std::move(newFrame), seed, now);
}

}  // namespace lumavant
