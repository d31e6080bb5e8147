// MovieClip's methods, each passed to the display host for the clip it is called on: frames,
// copies and removal, depths, bounds and hit tests, and the drawing API.

#include <algorithm>
#include <cmath>
#include <limits>

#include "components/swf/avm1/Builtins.h"
#include "package/AsciiText.h"

namespace lumavant::avm1 {

namespace {

// Yields kNoClip when a method is called on something that is not a clip. Most callers test the
// result as a plain condition, so they rely on kNoClip converting to false. The id may be kNoClip
// for a clip object too, so both cases take the same way out.
ClipId SelfClip(const Arguments& args) {
  if (!args.self || args.self->Class() != ObjectClass::Clip)
    return kNoClip;
  return args.self->Clip();
}

// For example a depth of 4294967301, which is 2^32 + 5, becomes 5. CreateTextField does not use
// this: it clamps its depth instead.
int DepthArg(Machine& machine, const Arguments& args, std::size_t i) {
  // A depth past 32 bits wraps around as an integer conversion does.
  return int(ToInt32(NumberArg(machine, args, i)));
}

// Nothing is copied unless the source is an object and the target clip has one, so Duplicate and
// Attach pass the script's argument and the host's new id without checking either first.
void CopyProperties(Machine& machine, const Value& from, ClipId to) {
  Object* source = from.AsObject();
  Object* target = machine.ClipObject(to);
  if (!source || !target)
    return;
  for (const std::string& name : machine.EnumerableNames(source))
    machine.Put(target, name, machine.Get(from, name));
}

// On the global object: export names (folded, as attachMovie finds them without case) to the
// constructors Object.registerClass gave them.
constexpr std::string_view kClasses = "$registeredClasses";

// "Button" and "BUTTON" both give "button". Registration and both lookups go through here; a
// lookup that skipped the folding would miss names registered with capitals.
std::string ClassKey(std::string_view exportName) {
  return AsciiLower(std::string(exportName));
}

// The table is made on first use, by a lookup as well as by a registration. It is marked kDontEnum
// so that a script listing the global object does not meet it. If the property no longer holds an
// object, a new empty table takes its place.
Object* Classes(Machine& machine) {
  const std::string key = machine.Key(kClasses);
  if (const Property* p = machine.Global()->Find(key); p && p->value.AsObject())
    return p->value.AsObject();
  Object* classes = machine.NewObject();
  machine.Global()->Set(key, kClasses, Value(classes), kDontEnum);
  return classes;
}

// Object.registerClass(exportName, constructor); null or undefined forgets the name's class, and
// any other value that is no function is refused (false).
Value RegisterClass(Machine& machine, Arguments& args) {
  // The count is tested before the value, so leaving the constructor out differs from passing
  // undefined: registerClass("x") returns false and keeps the class, while registerClass("x",
  // undefined) forgets it and returns true.
  if (args.size() < 2)
    return Value(false);
  const std::string key = ClassKey(machine.ToString(args[0]));
  Object* constructor = args[1].AsObject();
  if (constructor && constructor->Function())
    machine.Put(Classes(machine), key, args[1]);
  else if (args[1].IsNullish())
    Classes(machine)->Remove(key);
  else
    return Value(false);
  return Value(true);
}

// Makes the clip an instance of constructor: its prototype, then the constructor called on it.
void MakeInstance(Machine& machine, ClipId clip, const Value& constructor) {
  // SetClipClass returns null when the clip has no object or the constructor's "prototype" is not
  // an object, and then the constructor is not run. The prototype has to be in place before the
  // call so that the constructor can already use its class's methods on the clip.
  if (Object* prototype = SetClipClass(machine, clip, constructor))
    machine.Call(constructor, machine.ClipObject(clip), {}, prototype);
}

// A copy of a clip of a registered class is of that class too.
void CopyClass(Machine& machine, ClipId from, ClipId to) {
  // The class is taken from the "__constructor__" that SetClipClass left on the source clip, not
  // from the table of export names. A copy therefore keeps its source's class even if the export
  // name has since been registered to another one.
  Object* source = machine.ClipObject(from);
  const Property* constructor = source ? source->Find(machine.Key("__constructor__")) : nullptr;
  if (to != kNoClip && constructor && constructor->value.AsObject())
    MakeInstance(machine, to, constructor->value);
}

Value Play(Machine& machine, Arguments& args) {
  if (ClipId clip = SelfClip(args))
    machine.Host().Play(clip, true);
  return Value();
}

Value Stop(Machine& machine, Arguments& args) {
  if (ClipId clip = SelfClip(args))
    machine.Host().Play(clip, false);
  return Value();
}

// From frame 5, nextFrame asks the host for 6 and prevFrame for 4. The result is not limited here:
// from frame 1, prevFrame asks for frame 0, and the host decides what that means.
Value Step(Machine& machine, Arguments& args, int delta) {
  if (ClipId clip = SelfClip(args)) {
    const double current = machine.Host().GetProperty(clip, ClipProperty::CurrentFrame);
    machine.Host().GotoFrame(clip, int(current) + delta, false);
  }
  return Value();
}

Value NextFrame(Machine& machine, Arguments& args) {
  return Step(machine, args, 1);
}

Value PrevFrame(Machine& machine, Arguments& args) {
  return Step(machine, args, -1);
}

Value Goto(Machine& machine, Arguments& args, bool play) {
  const ClipId clip = SelfClip(args);
  if (!clip || args.size() == 0)
    return Value();
  // The argument is handed on unconverted, because a frame can be given by number or by label and
  // turning it into a number here would lose the label.
  machine.GotoFrameValue(clip, args[0], play);
  return Value();
}

Value GotoAndPlay(Machine& machine, Arguments& args) {
  return Goto(machine, args, true);
}

Value GotoAndStop(Machine& machine, Arguments& args) {
  return Goto(machine, args, false);
}

Value Duplicate(Machine& machine, Arguments& args) {
  const ClipId clip = SelfClip(args);
  if (!clip)
    return Value();
  // The name is converted before the depth (either may call a script).
  const std::string name = machine.ToString(args[0]);
  const ClipId copy = machine.Host().Duplicate(clip, name, DepthArg(machine, args, 1));
  // The properties are copied before the constructor runs, so a class constructor finds the values
  // of the script's init object already on the clip.
  CopyProperties(machine, args[2], copy);
  CopyClass(machine, clip, copy);
  return machine.ClipValue(copy);
}

Value Remove(Machine& machine, Arguments& args) {
  const ClipId clip = SelfClip(args);
  // The root is left alone. For any other clip the host takes it away first and the machine is
  // then told the same id; the two calls belong together, so that display and script agree that
  // the clip is gone.
  if (clip && clip != machine.Host().Root()) {
    machine.Host().Remove(clip);
    machine.ClipRemoved(clip);
  }
  return Value();
}

Value Attach(Machine& machine, Arguments& args) {
  const ClipId clip = SelfClip(args);
  if (!clip)
    return Value();
  // Each text is converted in a statement of its own, since a conversion may run a script and C++
  // does not fix the order in which a call's arguments are evaluated. The order is export name,
  // instance name, depth.
  const std::string exportName = machine.ToString(args[0]);
  const std::string name = machine.ToString(args[1]);
  const ClipId child = machine.Host().Attach(clip, exportName, name, DepthArg(machine, args, 2));
  CopyProperties(machine, args[3], child);
  // Here the class is looked up by export name, unlike in Duplicate, where it comes from the
  // source clip. As there, the init object's properties are already set when the constructor runs.
  if (child != kNoClip)
    ConstructRegisteredClip(machine, child, exportName);
  return machine.ClipValue(child);
}

// Unlike Attach, this takes no init object and runs no class constructor, as there is no export
// name to look a class up by.
Value CreateEmpty(Machine& machine, Arguments& args) {
  const ClipId clip = SelfClip(args);
  if (!clip)
    return Value();
  const std::string name = machine.ToString(args[0]);
  return machine.ClipValue(machine.Host().CreateEmpty(clip, name, DepthArg(machine, args, 1)));
}

// The host swaps by depth only, so a clip given as the argument is turned into its present depth:
// with the other clip at depth 7, the call becomes SwapDepth(clip, 7). A clip object that no
// longer stands for a clip does nothing; it must not fall through to the number branch and be read
// as a depth.
Value SwapDepths(Machine& machine, Arguments& args) {
  const ClipId clip = SelfClip(args);
  if (!clip)
    return Value();
  Object* other = args[0].AsObject();
  if (other && other->Class() == ObjectClass::Clip) {
    if (other->Clip() != kNoClip)
      machine.Host().SwapDepth(clip, machine.Host().Depth(other->Clip()));
  } else {
    machine.Host().SwapDepth(clip, DepthArg(machine, args, 0));
  }
  return Value();
}

Value GetDepth(Machine& machine, Arguments& args) {
  const ClipId clip = SelfClip(args);
  return clip ? Value(machine.Host().Depth(clip)) : Value();
}

Value InstanceAtDepth(Machine& machine, Arguments& args) {
  const ClipId clip = SelfClip(args);
  // Without an argument the answer is undefined, rather than whatever clip lies at the depth a
  // missing number would convert to.
  if (!clip || args.size() == 0)
    return Value();
  const ClipId found = machine.Host().AtDepth(clip, DepthArg(machine, args, 0));
  return found != kNoClip ? machine.ClipValue(found) : Value();
}

Value NextHighestDepth(Machine& machine, Arguments& args) {
  const ClipId clip = SelfClip(args);
  return clip ? Value(machine.Host().NextHighestDepth(clip)) : Value();
}

Value GetBounds(Machine& machine, Arguments& args) {
  const ClipId clip = SelfClip(args);
  if (!clip)
    return Value();
  // The clip's own space is the default, used when the argument is not a clip object.
  ClipId space = clip;
  if (Object* target = args[0].AsObject(); target && target->Class() == ObjectClass::Clip)
    space = target->Clip();
  const ClipBounds bounds = machine.Host().Bounds(clip, space);
  Object* result = machine.NewObject();
  machine.Put(result, "xMin", Value(bounds.xMin));
  machine.Put(result, "xMax", Value(bounds.xMax));
  machine.Put(result, "yMin", Value(bounds.yMin));
  machine.Put(result, "yMax", Value(bounds.yMax));
  return Value(result);
}

Value HitTest(Machine& machine, Arguments& args) {
  const ClipId clip = SelfClip(args);
  if (!clip)
    return Value(false);
  if (Object* other = args[0].AsObject(); other && other->Class() == ObjectClass::Clip) {
    if (other->Clip() == kNoClip)
      return Value(false);
    // Both boxes are measured in the root's space. The two clips may have different parents, and
    // boxes in different spaces could not be compared.
    const ClipId root = machine.Host().Root();
    const ClipBounds a = machine.Host().Bounds(clip, root);
    const ClipBounds b = machine.Host().Bounds(other->Clip(), root);
    // Boxes that only touch count as a hit, because the comparisons include equality: x ranges 0
    // to 10 and 10 to 20 pass, as 0 <= 20 and 10 <= 10. The boxes must meet on both axes.
    return Value(a.xMin <= b.xMax && b.xMin <= a.xMax && a.yMin <= b.yMax && b.yMin <= a.yMax);
  }
  const double x = NumberArg(machine, args, 0), y = NumberArg(machine, args, 1);
  // A NaN or infinite coordinate hits nothing and is not sent to the host.
  if (!std::isfinite(x) || !std::isfinite(y))
    return Value(false);
  // The third argument asks for a test against the clip's shape instead of its bounding box. Its
  // conversion needs the version, because SWF 7 changed which strings count as true.
  return Value(machine.Host().HitTestPoint(clip, x, y, ToBoolean(args[2], machine.Version())));
}

// localToGlobal(point) / globalToLocal(point): the point object's x and y, in pixels, are
// changed in place between the clip's space and the stage's. Both must be numbers: a point
// with anything else (text, a boolean, nothing) is left as it is.
Value MapPoint(Machine& machine, Arguments& args, bool toStage) {
  const ClipId clip = SelfClip(args);
  Object* point = args[0].AsObject();
  if (!clip || !point)
    return Value();
  // Find only establishes that the point has both members; the values themselves are read with Get
  // below.
  const Property* own[] = {point->Find(machine.Key("x")), point->Find(machine.Key("y"))};
  if (!own[0] || !own[1])
    return Value();
  const Value xValue = machine.Get(Value(point), "x"), yValue = machine.Get(Value(point), "y");
  if (!xValue.IsNumber() || !yValue.IsNumber())
    return Value();
  double x = xValue.AsNumber(), y = yValue.AsNumber();
  if (!std::isfinite(x) || !std::isfinite(y))
    return Value();
  // The host writes its results into x and y, and they are stored on the point only afterwards.
  // Both inputs must be read before either is stored, since each result can depend on both.
  machine.Host().MapPoint(clip, x, y, toStage);
  machine.Put(point, "x", Value(x));
  machine.Put(point, "y", Value(y));
  return Value();
}

Value LocalToGlobal(Machine& machine, Arguments& args) {
  return MapPoint(machine, args, true);
}

Value GlobalToLocal(Machine& machine, Arguments& args) {
  return MapPoint(machine, args, false);
}

// Every drawing method ends here, and the clip is checked only now. Arguments have been converted
// by then, so scripts run by those conversions run even when the method was called on something
// that is not a clip.
Value Draw(Machine& machine, Arguments& args, DrawCommand command) {
  if (ClipId clip = SelfClip(args))
    machine.Host().Draw(clip, command);
  return Value();
}

Value Clear(Machine& machine, Arguments& args) {
  // A default-made DrawCommand stands for clearing, so changing the default kind of that struct
  // would change this method.
  return Draw(machine, args, DrawCommand{});
}

Value LineStyle(Machine& machine, Arguments& args) {
  DrawCommand command;
  command.kind = DrawCommand::Kind::LineStyle;
  // NaN marks a thickness that was not given. It has to differ from 0, because lineStyle(0) asks
  // for a hairline while lineStyle() turns the line off.
  command.thickness = args.size() && !args[0].IsUndefined()
                          ? machine.ToNumber(args[0])
                          : std::numeric_limits<double>::quiet_NaN();
  // Only the low 24 bits are kept: 0x1FF8040 becomes 0xFF8040, and -1 becomes 0xFFFFFF. Alpha is a
  // percentage, 100 when left out, and is not limited here.
  command.rgb = ToUint32(NumberArg(machine, args, 1)) & 0xFFFFFF;
  command.alpha = NumberArg(machine, args, 2, 100);
  return Draw(machine, args, command);
}

Value BeginFill(Machine& machine, Arguments& args) {
  DrawCommand command;
  command.kind = DrawCommand::Kind::BeginFill;
  command.rgb = ToUint32(NumberArg(machine, args, 0)) & 0xFFFFFF;
  command.alpha = NumberArg(machine, args, 1, 100);
  return Draw(machine, args, command);
}

Value EndFill(Machine& machine, Arguments& args) {
  DrawCommand command;
  command.kind = DrawCommand::Kind::EndFill;
  return Draw(machine, args, command);
}

Value PathTo(Machine& machine, Arguments& args, DrawCommand::Kind kind) {
  DrawCommand command;
  command.kind = kind;
  // curveTo(1, 2, 3, 4) has its control point at (1, 2) and its end at (3, 4). For moveTo and
  // lineTo the index stays 0, so the control point equals the end point and the check below needs
  // no separate case for them.
  const std::size_t at = kind == DrawCommand::Kind::CurveTo ? 2 : 0;
  command.controlX = NumberArg(machine, args, 0);
  command.controlY = NumberArg(machine, args, 1);
  command.x = NumberArg(machine, args, at);
  command.y = NumberArg(machine, args, at + 1);
  // One coordinate that is NaN or infinite drops the whole command, so the path goes on from where
  // it was.
  if (!std::isfinite(command.x) || !std::isfinite(command.y) || !std::isfinite(command.controlX) ||
      !std::isfinite(command.controlY))
    return Value();
  return Draw(machine, args, command);
}

Value MoveTo(Machine& machine, Arguments& args) {
  return PathTo(machine, args, DrawCommand::Kind::MoveTo);
}

Value LineTo(Machine& machine, Arguments& args) {
  return PathTo(machine, args, DrawCommand::Kind::LineTo);
}

Value CurveTo(Machine& machine, Arguments& args) {
  return PathTo(machine, args, DrawCommand::Kind::CurveTo);
}

Value Nothing(Machine&, Arguments&) {
  return Value();
}

// Everything is in memory: a preloader sees the whole movie loaded.
Value BytesOfMovie(Machine& machine, Arguments& args) {
  // Serves both getBytesLoaded and getBytesTotal, so a script comparing the two finds them equal
  // at once.
  const ClipId clip = SelfClip(args);
  return clip == kNoClip ? Value() : Value(machine.Host().BytesTotal(clip));
}

Value SwfVersion(Machine& machine, Arguments& args) {
  return SelfClip(args) == kNoClip ? Value() : Value(machine.Version());
}

// The constructor of both MovieClip and TextField. Calling it makes nothing on the display; clips
// come from the host, through methods such as Attach and CreateEmpty.
Value NoClass(Machine&, Arguments&) {
  return Value();
}

}  // namespace

// Gives the clip its class without running the constructor, which is left to MakeInstance.
// "__constructor__" is recorded so that CopyClass can find the class again.
Object* SetClipClass(Machine& machine, ClipId clip, const Value& constructor) {
  Object* object = machine.ClipObject(clip);
  if (!object)
    return nullptr;
  Object* prototype = machine.Get(constructor, "prototype").AsObject();
  object->SetProto(prototype);
  machine.DefineConstant(object, "__constructor__", constructor);
  return prototype;
}

// Only looks the class up and returns undefined when the name has none; ConstructRegisteredClip is
// the one that also applies it to a clip.
Value RegisteredClass(Machine& machine, std::string_view exportName) {
  const Property* constructor = Classes(machine)->Find(ClassKey(exportName));
  return constructor && constructor->value.AsObject() ? constructor->value : Value();
}

bool ConstructRegisteredClip(Machine& machine, ClipId clip, std::string_view exportName) {
  const Property* constructor = Classes(machine)->Find(ClassKey(exportName));
  if (!constructor || !constructor->value.AsObject())
    return false;
  MakeInstance(machine, clip, constructor->value);
  // True means that the name has a class, even where MakeInstance did not run the constructor for
  // want of a prototype object.
  return true;
}

void InstallMovieClip(Machine& machine) {
  // The machine's own clip prototype is filled in, not a new one, and InstallClipEffects and
  // InstallClipGeometry add their methods to the same object.
  Object* proto = machine.Protos().clip;
  machine.NewClass("MovieClip", NoClass, nullptr, proto);
  machine.NewClass("TextField", NoClass, nullptr, machine.Protos().textField);
  const std::pair<const char*, NativeFunction> methods[] = {
      {"play", Play},
      {"stop", Stop},
      {"nextFrame", NextFrame},
      {"prevFrame", PrevFrame},
      {"gotoAndPlay", GotoAndPlay},
      {"gotoAndStop", GotoAndStop},
      {"duplicateMovieClip", Duplicate},
      {"removeMovieClip", Remove},
      {"attachMovie", Attach},
      {"createEmptyMovieClip", CreateEmpty},
      {"swapDepths", SwapDepths},
      {"getDepth", GetDepth},
      {"getNextHighestDepth", NextHighestDepth},
      {"getInstanceAtDepth", InstanceAtDepth},
      {"getBounds", GetBounds},
      {"hitTest", HitTest},
      {"localToGlobal", LocalToGlobal},
      {"globalToLocal", GlobalToLocal},
      {"clear", Clear},
      {"lineStyle", LineStyle},
      {"beginFill", BeginFill},
      {"endFill", EndFill},
      {"moveTo", MoveTo},
      {"lineTo", LineTo},
      {"curveTo", CurveTo},
      {"getBytesLoaded", BytesOfMovie},
      {"getBytesTotal", BytesOfMovie},
      {"getSWFVersion", SwfVersion},
      {"startDrag", Nothing},
      {"stopDrag", Nothing},
      {"getURL", Nothing},
      {"loadMovie", Nothing},
      {"loadVariables", Nothing},
      {"unloadMovie", Nothing},
  };
  for (const auto& [name, function] : methods)
    machine.DefineMethod(proto, name, function);
  // Clips and buttons show the hand over them unless a script says otherwise.
  machine.DefineConstant(proto, "useHandCursor", Value(true));
  // The global Object must already be installed when this runs; otherwise registerClass is
  // silently left out.
  if (Object* object = machine.Get(Value(machine.Global()), "Object").AsObject())
    machine.DefineMethod(object, "registerClass", RegisterClass);
}

}  // namespace lumavant::avm1
