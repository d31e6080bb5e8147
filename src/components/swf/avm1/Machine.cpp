/*
 * Bounds and isolates the scripts of a movie: entry points such as Run, CallHandler, Broadcast and
 * RunIntervals pass a body to Guarded, which turns a fault, a spent budget or an uncaught throw
 * into a RunResult. BeginFrame refills the action, byte and time allowances, which the Charge
 * functions draw down and which end a script by throwing ScriptAbort. Clips appear to scripts as
 * heap objects, one per ClipId in clips_, and these objects outlive their clips. The host is
 * expected to call BeginFrame, then run scripts, then call CollectGarbage once no script is
 * running, since depth_ above zero makes it return at once.
 */
#include "components/swf/avm1/Machine.h"

#include <cmath>
#include <functional>
#include <new>
#include <stdexcept>

#include "components/swf/avm1/Builtins.h"
#include "components/swf/avm1/MachineContext.h"
#include "components/swf/avm1/ProcessorTime.h"
#include "package/AsciiText.h"

namespace lumavant::avm1 {

namespace {

// Intervals and timeouts count together towards this cap, as both live in intervals_.
constexpr std::size_t kMaxIntervals = 1000;

// Runs body, turning every way a script can end early into a result. A null overBudget runs
// it even when the frame's budget is spent (the host reading a variable).
RunResult GuardedRun(const std::function<void()>& body, const bool* overBudget, bool stopped,
                     std::vector<Value>& stack, int* depth, Value* thrown, bool keepStack = false) {
  if (overBudget && *overBudget)
    return RunResult::OverBudget;
  if (stopped)
    return RunResult::Faulted;
  const std::size_t base = stack.size();
  // Restored after a throw too, so that depth_ == 0 goes on meaning that no script is running,
  // which BeginFrame, Run and CollectGarbage rely on.
  const int savedDepth = *depth;
  RunResult result = RunResult::Completed;
  try {
    body();
  } catch (const ScriptAbort& abort) {
    result = abort.reason;
  } catch (const ScriptThrow& uncaught) {
    result = RunResult::Uncaught;
    *thrown = uncaught.value;
  } catch (const std::bad_alloc&) {
    result = RunResult::Faulted;
  } catch (const std::length_error&) {
    result = RunResult::Faulted;
  }
  // Drops what the body left above its starting point. A body that popped below base is not padded
  // back, and a run that ended early loses its leftovers even with keepStack.
  if (stack.size() > base && !(keepStack && result == RunResult::Completed))
    stack.resize(base);
  *depth = savedDepth;
  return result;
}

}  // namespace

RunResult Machine::Guarded(const std::function<void()>& body, bool withinBudget, bool keepStack) {
  Value thrown;
  // Passing null instead of the flag is what lets GetVariable and SetVariable start after the
  // budget is spent; a stopped machine still refuses them.
  const RunResult result = GuardedRun(body, withinBudget ? &overBudget_ : nullptr, stopped_, stack_,
                                      &depth_, &thrown, keepStack);
  if (result == RunResult::Uncaught)
    ReportUncaught(thrown);
  return result;
}

// The Flash Player's log line for a throw nothing caught. The value's toString runs within the
// frame's bounds like any script; if it throws as well, the line names nothing.
void Machine::ReportUncaught(const Value& thrown) {
  std::string text;
  Value again;
  // Goes through GuardedRun and not Guarded: a toString that throws would otherwise be reported by
  // this same method, which would call toString again without end.
  GuardedRun([&] { text = ToString(thrown); }, &overBudget_, stopped_, stack_, &depth_, &again);
  host_.Trace("Warning: Uncaught exception, " + text);
}

// BeginFrame must come before InstallBuiltins: bytesLeft_ starts at 0, so a built-in made through
// NewOf would fault, and no Guarded call surrounds the constructor to catch it.
Machine::Machine(DisplayHost& host, int swfVersion, Limits limits, std::uint32_t seed)
    : host_(host), version_(swfVersion), limits_(limits), random_(seed) {
  bitmaps_ = std::make_shared<BitmapBudget>();
  bitmaps_->limit = limits_.bitmapPixels;
  BeginFrame();
  InstallBuiltins();
}

Machine::~Machine() = default;

// Prototypes and global_ come first because the installers build on them: NewFunction links to
// protos_.function and NewClass stores the class on global_.
void Machine::InstallBuiltins() {
  protos_.object = heap_.New(ObjectClass::Plain, nullptr);
  protos_.function = heap_.New(ObjectClass::Plain, protos_.object);
  global_ = heap_.New(ObjectClass::Plain, nullptr);  // _global inherits nothing
  for (Object** proto : {&protos_.array, &protos_.string, &protos_.number, &protos_.boolean,
                         &protos_.date, &protos_.clip, &protos_.textField, &protos_.textFormat})
    *proto = heap_.New(ObjectClass::Plain, protos_.object);
  InstallObjectAndFunction(*this);
  InstallGlobals(*this);
  InstallArray(*this);
  InstallStringNumberBoolean(*this);
  InstallMath(*this);
  InstallDate(*this);
  InstallMovieClip(*this);
  InstallSound(*this);
  InstallColor(*this);
  InstallXml(*this);
  InstallGeom(*this);
  InstallBitmapData(*this);
  InstallFilters(*this);
  InstallClipEffects(*this);
  InstallError(*this);
  InstallPrintJob(*this);
  InstallInput(*this);
  InstallClipGeometry(*this);
  InstallText(*this);
}

// A fault leaves overBudget_ alone, but once EndOverBudget has set it, later scripts are turned
// away until this clears it.
void Machine::BeginFrame() {
  actionsLeft_ = limits_.actionsPerFrame;
  bytesLeft_ = limits_.bytesPerFrame;
  overBudget_ = false;
  workSinceCheck_ = 0;
  frameStartMs_ = limits_.processorMsPerFrame > 0 ? ThreadProcessorMs() : 0;
  // With a script still running, the stack holds its operands, so it is cleared only at depth 0.
  if (depth_ == 0)
    stack_.clear();
}

// Property names compare without regard to ASCII case before SWF 7: "Score" becomes "score" in
// version 6 and stays "Score" in version 7. Set takes the original spelling next to the key.
std::string Machine::Key(std::string_view name) const {
  return version_ >= 7 ? std::string(name) : AsciiLower(std::string(name));
}

void Machine::Fault() {
  throw ScriptAbort{RunResult::Faulted};
}

// The generator is seeded once in the constructor, so runs with equal seeds and equal calls draw
// the same sequence.
double Machine::Random() {
  return std::uniform_real_distribution<double>(0.0, 1.0)(random_);
}

// Spending exactly what is left is allowed: with 5 left, a charge of 5 leaves 0 and goes on, and
// the next charge of 1 ends the scripts. The test before the subtraction keeps the unsigned
// counter from wrapping.
void Machine::ChargeActions(std::uint64_t n) {
  if (actionsLeft_ < n) {
    actionsLeft_ = 0;
    EndOverBudget();
  }
  actionsLeft_ -= n;
  ChargeWork(n);
}

// Counts towards the next clock check without using up actions. A single charge of 10000 units
// causes one check, and the excess over 4096 is dropped, not carried over.
void Machine::ChargeWork(std::uint64_t units) {
  // Reading the clock costs far more than an action: it is read once per this much work.
  constexpr std::uint64_t kWorkPerCheck = 4096;
  workSinceCheck_ += units;
  if (workSinceCheck_ >= kWorkPerCheck) {
    workSinceCheck_ = 0;
    CheckTimeAndInterrupt();
  }
}

void Machine::CheckTimeAndInterrupt() {
  // Relaxed order is enough because the flag carries no other data with it; the scripts just stop
  // at a later check.
  if (interrupt_ && interrupt_->load(std::memory_order_relaxed))
    EndOverBudget();
  if (limits_.processorMsPerFrame > 0 &&
      ThreadProcessorMs() - frameStartMs_ > limits_.processorMsPerFrame)
    EndOverBudget();
}

// The flag is set before the throw so that it outlasts the unwinding: scripts started later in the
// frame return OverBudget without running.
void Machine::EndOverBudget() {
  overBudget_ = true;
  throw ScriptAbort{RunResult::OverBudget};
}

// The allowance counts bytes made during the frame, not bytes held, so memory that is dropped is
// not credited back. Running out is a fault and leaves overBudget_ unset, so the frame's other
// scripts may still start.
void Machine::ChargeBytes(std::size_t bytes) {
  if (bytes > bytesLeft_)
    Fault();
  bytesLeft_ -= bytes;
}

void Machine::CheckString(const std::string& text) {
  if (text.size() > limits_.stringLength)
    Fault();
  ChargeBytes(text.size());
}

void Machine::CheckArrayLength(double length) {
  // Written as a negated comparison so that NaN fails along with negative lengths. A length equal
  // to the limit passes.
  if (!(length >= 0) || length > double(limits_.arrayLength))
    Fault();
}

// Growth is charged before the resize, so a refused length leaves the array as it was. Going from
// 10 to 15 elements charges 5 values; shrinking charges nothing.
void Machine::SetArrayLength(Object* array, std::size_t length) {
  CheckArrayLength(double(length));
  const std::size_t old = array->Elements().size();
  if (length > old)
    ChargeBytes((length - old) * sizeof(Value));
  array->Elements().resize(length);
}

// May fault, since ClipObject can have to make the clip's object, so callers run it inside
// Guarded.
void Machine::InitFrameContext(Context& ctx, ClipId clip) {
  ctx.target = ctx.originalTarget = clip;
  ctx.self = ClipObject(clip);
  // SWF 4 knows no global objects: its scripts see the timeline's variables alone.
  ctx.scope = std::make_shared<ScopeNode>(ScopeNode{
      ctx.self,
      version_ <= 4 ? nullptr : std::make_shared<ScopeNode>(ScopeNode{global_, nullptr})});
  ctx.registers.resize(4);
}

RunResult Machine::Run(ClipId clip, Code code) {
  if (!code)
    return RunResult::Completed;
  // The action blocks a frame runs one after another share one stack: what one leaves there,
  // the next may pop.
  const bool shared = depth_ == 0;
  return Guarded(
      [&] {
        Context ctx;
        InitFrameContext(ctx, clip);
        ctx.code = code;
        ctx.end = code->size();
        ctx.sharedStack = shared;
        Execute(ctx);
      },
      true, shared);
}

// Copies the bytes into a block of their own on each call; the Code overload shares the block
// instead.
RunResult Machine::Run(ClipId clip, const std::vector<std::uint8_t>& code) {
  return Run(clip, std::make_shared<const std::vector<std::uint8_t>>(code));
}

RunResult Machine::CallHandler(ClipId clip, std::string_view name) {
  return Guarded(
      [&] {
        // Looked up inside the guard because making the object can fault. A clip without an
        // object, or a name that holds no function, still gives Completed.
        Object* object = ClipObject(clip);
        if (!object)
          return;
        const Value handler = Get(Value(object), name);
        if (handler.AsObject() && handler.AsObject()->Function())
          Call(handler, object, {});
      },
      true);
}

RunResult Machine::CallMethod(Object* object, std::string_view name) {
  return Guarded(
      [&] {
        const Value handler = Get(Value(object), name);
        if (handler.AsObject() && handler.AsObject()->Function())
          Call(handler, object, {});
      },
      true);
}

bool Machine::ConstructClip(ClipId clip, std::string_view exportName) {
  bool constructed = false;
  // If the run ends early the assignment is not reached, so the result stays false.
  Guarded([&] { constructed = ConstructRegisteredClip(*this, clip, exportName); }, true);
  return constructed;
}

RunResult Machine::SetFocus(ClipId clip) {
  return Guarded([&] { ChangeFocus(*this, clip); }, true);
}

void Machine::ConstructClip(ClipId clip, const std::vector<std::string>& exportNames,
                            const std::vector<Code>& constructHandlers,
                            const std::vector<Code>& initializeHandlers) {
  Value constructor;
  Object* prototype = nullptr;
  // Each stage is a guarded run of its own, so a fault in one construct handler doesn't keep the
  // constructor or the other handlers from running. The class is set first so that the construct
  // handlers already see its members.
  Guarded(
      [&] {
        for (const std::string& name : exportNames) {
          constructor = RegisteredClass(*this, name);
          if (!constructor.IsUndefined()) {
            prototype = SetClipClass(*this, clip, constructor);
            break;
          }
        }
      },
      true);
  for (const Code& code : constructHandlers)
    Run(clip, code);
  if (!constructor.IsUndefined())
    Guarded([&] { Call(constructor, ClipObject(clip), {}, prototype); }, true);
  for (const Code& code : initializeHandlers)
    Run(clip, code);
}

RunResult Machine::Broadcast(std::string_view source, std::string_view message) {
  return Guarded(
      [&] {
        const Value broadcaster = Get(Value(global_), source);
        BroadcastMessage(*this, broadcaster.AsObject(), message, {});
      },
      true);
}

void Machine::RunIntervals() {
  const double now = host_.TimerMs();
  // Ids are gathered first because a fired script may add or clear intervals, which would upset a
  // loop over the map. Each id is looked up again before firing, so one cleared by an earlier
  // script is skipped.
  std::vector<int> due;
  for (const auto& [id, interval] : intervals_)
    if (interval.dueMs <= now)
      due.push_back(id);
  for (int id : due) {
    auto it = intervals_.find(id);
    if (it == intervals_.end())
      continue;
    // Keeps the rhythm when slightly late and drops missed firings when far behind. With a period
    // of 100 due at 500, firing at 520 sets 600, while firing at 750 sets 750 rather than queuing
    // the lost ones.
    it->second.dueMs = std::max(it->second.dueMs + it->second.periodMs, now);
    // A copy, since the script may clear its own interval while it runs, and a timeout's entry is
    // erased just below.
    const Interval interval = it->second;
    if (interval.once)
      intervals_.erase(it);
    Guarded(
        [&] {
          Object* target = interval.target.AsObject();
          // A method given by name is looked up at each firing, so a script that replaces the
          // method changes what the interval calls.
          Value function = interval.function;
          if (target && interval.function.IsString())
            function = Get(Value(target), interval.function.AsString());
          Call(function, target, interval.args);
        },
        true);
  }
}

double Machine::AddInterval(const Value& target, const Value& function, double ms,
                            std::vector<Value> args, bool once) {
  // Ids start at 1, so 0 tells the caller that nothing was added.
  if (intervals_.size() >= kMaxIntervals)
    return 0;
  // Catches NaN as well as periods under 1: both 0 and 0.5 become 1.
  if (!(ms >= 1))
    ms = 1;
  const int id = nextInterval_++;
  intervals_[id] = Interval{target, function, ms, host_.TimerMs() + ms, std::move(args), once};
  return id;
}

void Machine::ClearInterval(double id) {
  if (std::isfinite(id))
    intervals_.erase(int(id));
}

// The object may still be held by scripts, so it is detached, not freed. It keeps its path in
// Primitive, from which LiveClip can find a successor; dropping the map entry makes ClipObject
// build a new object if the id comes back.
void Machine::ClipRemoved(ClipId clip) {
  auto it = clips_.find(clip);
  if (it == clips_.end())
    return;
  it->second->SetClip(kNoClip);
  clips_.erase(it);
}

void Machine::CollectGarbage() {
  // The roots below leave out values held by running scripts, so collecting in the middle of one
  // could free objects still in use.
  if (depth_ > 0)
    return;
  stack_.clear();  // what the frame's scripts left on the stack goes with the frame
  std::vector<Object*> roots = {global_,        protos_.object,    protos_.function,  protos_.array,
                                protos_.string, protos_.number,    protos_.boolean,   protos_.date,
                                protos_.clip,   protos_.textField, protos_.textFormat};
  for (const auto& [id, object] : clips_)
    roots.push_back(object);
  for (const auto& [id, interval] : intervals_) {
    roots.push_back(interval.target.AsObject());
    roots.push_back(interval.function.AsObject());
    for (const Value& v : interval.args)
      roots.push_back(v.AsObject());
  }
  heap_.Collect(roots);
  // Measured after the collection, so garbage doesn't count against the bound. Guarded then
  // answers Faulted without starting the body.
  if (heap_.EstimateBytes() > limits_.liveBytes)
    stopped_ = true;
}

// Gives undefined when the lookup faults or throws, so the caller can't tell that apart from a
// variable that is undefined.
Value Machine::GetVariable(ClipId clip, std::string_view path) {
  Value result;
  Guarded(
      [&] {
        Context ctx;
        InitFrameContext(ctx, clip);
        result = GetVariableIn(ctx, path);
      },
      false);
  return result;
}

void Machine::SetVariable(ClipId clip, std::string_view path, const Value& value) {
  Guarded(
      [&] {
        Context ctx;
        InitFrameContext(ctx, clip);
        SetVariableIn(ctx, path, value);
      },
      false);
}

Object* Machine::NewObject() {
  return NewOf(ObjectClass::Plain, protos_.object);
}

// The count is tested before the object is made, so the heap stays within limits_.objects; the
// built-in objects take up part of that number.
Object* Machine::NewOf(ObjectClass cls, Object* proto) {
  if (heap_.Count() >= limits_.objects)
    Fault();
  ChargeBytes(sizeof(Object));
  return heap_.New(cls, proto);
}

Object* Machine::NewArray(std::vector<Value> elements) {
  if (heap_.Count() >= limits_.objects)
    Fault();
  CheckArrayLength(double(elements.size()));
  ChargeBytes(elements.size() * sizeof(Value));
  Object* array = heap_.New(ObjectClass::Array, protos_.array);
  array->Elements() = std::move(elements);
  return array;
}

Object* Machine::NewFunction(NativeFunction native, NativeFunction construct) {
  if (heap_.Count() >= limits_.objects)
    Fault();
  Object* function = heap_.New(ObjectClass::Function, protos_.function);
  auto data = std::make_unique<FunctionData>();
  data->native = native;
  data->nativeConstruct = construct;
  function->SetFunction(std::move(data));
  return function;
}

// Links both ways, prototype to class and class to prototype, then publishes the class on global_.
// The prototype must already exist.
Object* Machine::NewClass(std::string_view name, NativeFunction call, NativeFunction construct,
                          Object* prototype) {
  Object* function = NewFunction(call, construct);
  // A class keeps its prototype: delete leaves it.
  function->Set(Key("prototype"), "prototype", Value(prototype), kDontEnum | kDontDelete);
  DefineConstant(prototype, "constructor", Value(function));
  DefineConstant(global_, name, Value(function));
  return function;
}

void Machine::DefineMethod(Object* on, std::string_view name, NativeFunction native) {
  on->Set(Key(name), name, Value(NewFunction(native)), kDontEnum | kDontDelete);
}

// Hidden from for..in but, unlike what DefineMethod makes, open to delete. No flag makes the value
// read-only.
void Machine::DefineConstant(Object* on, std::string_view name, const Value& value) {
  on->Set(Key(name), name, value, kDontEnum);
}

Object* Machine::ClipObject(ClipId clip) {
  if (clip == kNoClip)
    return nullptr;
  // Returning the stored object keeps a clip's identity and the members scripts gave it from one
  // use to the next.
  auto it = clips_.find(clip);
  if (it != clips_.end())
    return it->second;
  if (heap_.Count() >= limits_.objects)
    Fault();
  const bool text = host_.IsTextField(clip);
  Object* object = heap_.New(ObjectClass::Clip, text ? protos_.textField : protos_.clip);
  object->SetClip(clip);
  // The path is recorded at creation and is what LiveClip falls back on after the clip is removed.
  object->Primitive() = Value(ClipTargetPath(clip, false));
  clips_.emplace(clip, object);
  return object;
}

bool Machine::ClipAlive(ClipId clip) {
  // The root has no parent to test for, so it is compared directly.
  return clip != kNoClip && (clip == host_.Root() || host_.Parent(clip) != kNoClip);
}

// Tries the object's own clip id first, then the recorded path, resolved from the root. If a clip
// was removed and another now sits at the same path, old references therefore reach the new one.
ClipId Machine::LiveClip(Object* object) {
  if (!object || object->Class() != ObjectClass::Clip)
    return kNoClip;
  if (object->Clip() != kNoClip)
    return object->Clip();
  if (!object->Primitive().IsString() || object->Primitive().AsString().empty())
    return kNoClip;
  return ResolveTarget(host_.Root(), object->Primitive().AsString());
}

// The object must not be null. When no clip is at the old path the detached object itself comes
// back, so callers always get something to work on.
Object* Machine::Revive(Object* object) {
  if (object->Class() != ObjectClass::Clip || object->Clip() != kNoClip)
    return object;
  const ClipId clip = LiveClip(object);
  return clip != kNoClip ? ClipObject(clip) : object;
}

Value Machine::ClipValue(ClipId clip) {
  Object* object = ClipObject(clip);
  return object ? Value(object) : Value();
}

}  // namespace lumavant::avm1
