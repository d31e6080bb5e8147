// Actions on timelines (SWF 3 and 4): frames, targets, clip properties by number, clones.
// Loading anything from outside (getURL, loadMovie, loadVariables) is never done; fscommand
// goes to the host, which decides.

#include <algorithm>
#include <cmath>

#include "package/AsciiText.h"

#include "components/swf/avm1/Machine.h"
#include "components/swf/avm1/MachineContext.h"

namespace lumavant::avm1 {

void Machine::SetTarget(Context& ctx, ClipId clip) {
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
  const bool play = flags & 1;
  const Value frame = Pop(ctx);
  ClipId clip = ctx.target;
  if (clip == kNoClip)
    return;
  if (!frame.IsString()) {
    const double number = ToNumber(frame);
    if (std::isfinite(number))
      host_.GotoFrame(clip, int(std::clamp(number, -1e9, 1e9)) + bias, play);
    return;
  }
  std::string_view text = frame.AsString();
  const std::size_t colon = text.rfind(':');
  if (colon != std::string_view::npos) {
    clip = ResolveTarget(ctx.target, text.substr(0, colon));
    text = text.substr(colon + 1);
    if (clip == kNoClip)
      return;
  }
  const double number = StringToNumber(text, 7);
  if (std::isfinite(number) && !text.empty())
    host_.GotoFrame(clip, int(std::clamp(number, -1e9, 1e9)) + bias, play);
  else
    host_.GotoLabel(clip, text, play);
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
