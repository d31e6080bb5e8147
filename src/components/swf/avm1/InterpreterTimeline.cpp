// Actions on timelines (SWF 3 and 4): frames, targets, clip properties by number, clones.
// Loading anything from outside (getURL, loadMovie, loadVariables) is never done; fscommand
// goes to the host, which decides.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "package/AsciiText.h"

#include "components/swf/avm1/Machine.h"
#include "components/swf/avm1/MachineContext.h"

namespace lumavant::avm1 {

void Machine::SetTarget(Context& ctx, ClipId clip) {
  // A timeline that has gone since (the script's own, removed by a goto) leaves the root.
  if (clip != kNoClip && !ClipAlive(clip))
    clip = host_.Root();
  ctx.target = clip;
  // In a frame script the timeline is the base of the scope chain, so it follows the target.
  if (!ctx.activation && clip != kNoClip)
    ctx.scope = std::make_shared<ScopeNode>(
        ScopeNode{ClipObject(clip), std::make_shared<ScopeNode>(ScopeNode{global_, nullptr})});
}

void Machine::GotoFrame2(Context& ctx, const ActionRecord& record) {
  PayloadReader reader(*ctx.code, record.payload, record.length);
  const std::uint8_t flags = reader.U8();
  const int bias = (flags & 2) ? reader.U16() : 0;
  if (reader.Failed())
    Fault();
  const Value frame = Pop(ctx);
  GotoFrameValue(ctx.target, frame, flags & 1, bias);
}

namespace {

// A frame number as gotos read it: an optional minus and digits, wrapping as a 32-bit integer.
bool WholeNumber(std::string_view text, std::int32_t* out) {
  const bool negative = !text.empty() && text[0] == '-';
  if (negative)
    text.remove_prefix(1);
  if (text.empty())
    return false;
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9')
      return false;
    value = value * 10 + std::uint32_t(c - '0');
  }
  *out = std::int32_t(negative ? 0u - value : value);
  return true;
}

}  // namespace

// The frame is read as text: an optional "path:" names another clip, then a whole number (frames
// count from 1; 0 and below, after the 32-bit wrap, are no frame) or else a frame label, to which
// the bias is added as well.
void Machine::GotoFrameValue(ClipId clip, const Value& frame, bool play, int bias) {
  if (clip == kNoClip)
    return;
  const std::string text = ToString(frame);
  std::string_view name = text;
  if (const std::size_t colon = name.rfind(':'); colon != std::string_view::npos) {
    clip = ResolveTarget(clip, name.substr(0, colon));
    name = name.substr(colon + 1);
    if (clip == kNoClip)
      return;
  }
  std::int32_t number = 0;
  if (!WholeNumber(name, &number)) {
    if (bias == 0) {
      host_.GotoLabel(clip, name, play);
      return;
    }
    const int labelled = host_.FrameOfLabel(clip, name);
    if (labelled == 0)
      return;
    number = labelled;
  }
  const std::uint32_t index = std::uint32_t(number) + std::uint32_t(bias) - 1u;
  if (std::int32_t(index) < 0)
    return;
  host_.GotoFrame(clip, int(std::min<std::uint32_t>(index, INT32_MAX - 1) + 1), play);
}

namespace {

constexpr std::string_view kFsCommandScheme = "fscommand:";

}  // namespace

void Machine::GetUrl(std::string_view url, std::string_view target) {
  if (url.size() >= kFsCommandScheme.size() &&
      AsciiLower(std::string(url.substr(0, kFsCommandScheme.size()))) == kFsCommandScheme)
    host_.FsCommand(url.substr(kFsCommandScheme.size()), target);
}

bool Machine::StepTimeline(Context& ctx, const ActionRecord& record) {
  PayloadReader reader(*ctx.code, record.payload, record.length);
  const ClipId clip = ctx.target;
  switch (Op(record.code)) {
    case Op::NextFrame:
    case Op::PrevFrame:
      if (clip != kNoClip) {
        const double current = host_.GetProperty(clip, ClipProperty::CurrentFrame);
        host_.GotoFrame(clip, int(current) + (Op(record.code) == Op::NextFrame ? 1 : -1), false);
      }
      return true;
    case Op::Play:
    case Op::Stop:
      if (clip != kNoClip)
        host_.Play(clip, Op(record.code) == Op::Play);
      return true;
    case Op::ToggleQuality:
    case Op::StopSounds:
    case Op::EndDrag:
    case Op::WaitForFrame:  // every frame of the movie is in memory: never waits
      return true;
    case Op::GetUrl: {
      const std::string url = reader.String();
      const std::string target = reader.String();
      if (!reader.Failed())
        GetUrl(url, target);
      return true;
    }
    case Op::GotoFrame: {
      const int frame = reader.U16();
      if (!reader.Failed() && clip != kNoClip)
        host_.GotoFrame(clip, frame + 1, false);
      return true;
    }
    case Op::GotoLabel: {
      const std::string label = reader.String();
      if (clip != kNoClip)
        host_.GotoLabel(clip, label, false);
      return true;
    }
    case Op::GotoFrame2:
      GotoFrame2(ctx, record);
      return true;
    case Op::SetTarget: {
      // A target that names no clip leaves the block acting on the movie's root.
      const std::string path = reader.String();
      ClipId clip = path.empty() ? ctx.originalTarget : ResolveTarget(ctx.originalTarget, path);
      SetTarget(ctx, clip == kNoClip && !path.empty() ? host_.Root() : clip);
      return true;
    }
    case Op::SetTarget2: {
      // A clip is found again by its path, so of two clips with one name the first answers.
      // Anything else is converted to path text (an object's toString runs; undefined is empty
      // before SWF 7): empty goes back to the script's own timeline, a path that names no clip
      // to the root.
      const Value target = Pop(ctx);
      if (Object* object = target.AsObject(); object && object->Class() == ObjectClass::Clip) {
        const ClipId clip = object->Clip();
        const ClipId byPath =
            clip == kNoClip ? kNoClip : ResolveTarget(host_.Root(), ClipTargetPath(clip, true));
        SetTarget(ctx, byPath != kNoClip ? byPath : clip);
        return true;
      }
      const std::string path = ToString(target);
      if (path.empty()) {
        SetTarget(ctx, ctx.originalTarget);
        return true;
      }
      const ClipId clip = TargetOf(ctx, Value(path));
      SetTarget(ctx, clip == kNoClip ? host_.Root() : clip);
      return true;
    }
    case Op::WaitForFrame2:
    case Op::Call:  // frame scripts of other frames are not run on request
      Pop(ctx);
      return true;
    case Op::Trace: {
      const Value value = Pop(ctx);
      if (value.IsUndefined()) {
        host_.Trace("undefined");
        return true;
      }
      // An object whose conversion throws is printed as one that has none; the throw goes on.
      try {
        host_.Trace(ToString(value));
      } catch (const ScriptThrow&) {
        host_.Trace("[type Object]");
        throw;
      }
      return true;
    }
    case Op::GetUrl2: {
      const Value target = Pop(ctx);
      const Value url = Pop(ctx);
      GetUrl(ToString(url), ToString(target));
      return true;
    }
    case Op::FsCommand2:
      PopArgs(ctx);
      PushValue(Value());
      return true;
    default:
      return StepClips(ctx, record.code);
  }
}

bool Machine::StepClips(Context& ctx, std::uint8_t code) {
  switch (Op(code)) {
    case Op::GetProperty: {
      const double index = std::trunc(ToNumber(Pop(ctx)));  // -0.8 is property 0
      const ClipId clip = TargetOf(ctx, Pop(ctx));
      PushValue(clip != kNoClip && index >= 0 && index < kClipPropertyCount
                    ? GetClipProperty(clip, int(index))
                    : Value());
      return true;
    }
    case Op::SetProperty: {
      const Value value = Pop(ctx);
      const double index = std::trunc(ToNumber(Pop(ctx)));
      const ClipId clip = TargetOf(ctx, Pop(ctx));
      if (clip != kNoClip && index >= 0 && index < kClipPropertyCount)
        SetClipProperty(clip, int(index), value);
      return true;
    }
    case Op::CloneSprite: {
      const double depth = ToNumber(Pop(ctx));
      const std::string name = ToString(Pop(ctx));
      const ClipId source = TargetOf(ctx, Pop(ctx));
      // The authoring tool adds 16384 to the depth a script gives duplicateMovieClip.
      if (source != kNoClip && std::isfinite(depth))
        host_.Duplicate(source, name, int(std::clamp(depth, -2147467264.0, 2147483647.0) - 16384));
      return true;
    }
    case Op::RemoveSprite: {
      const ClipId clip = TargetOf(ctx, Pop(ctx));
      if (clip != kNoClip && clip != host_.Root()) {
        host_.Remove(clip);
        ClipRemoved(clip);
      }
      return true;
    }
    case Op::StartDrag: {
      Pop(ctx);
      Pop(ctx);
      if (ToBoolean(Pop(ctx), version_))
        for (int i = 0; i < 4; ++i)
          Pop(ctx);
      return true;
    }
    case Op::RandomNumber: {
      const double limit = std::floor(ToNumber(Pop(ctx)));
      PushValue(Value(limit > 0 ? std::floor(Random() * limit) : 0.0));
      return true;
    }
    case Op::GetTime:
      PushValue(Value(std::floor(host_.TimerMs())));
      return true;
    default:
      return false;
  }
}

}  // namespace lumavant::avm1
