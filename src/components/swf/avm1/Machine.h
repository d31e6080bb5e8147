#pragma once

// The ActionScript 1/2 machine: runs the action blocks of a movie (frame scripts, clip events,
// handlers, intervals) against the movie's timeline, reached through a DisplayHost. A script
// that faults (a bad record, a stack underflow, calls too deep) or runs past the frame's bounds
// ends quietly; the machine and the movie go on.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "components/swf/avm1/BitmapPixels.h"
#include "components/swf/avm1/DisplayHost.h"
#include "components/swf/avm1/Object.h"
#include "components/swf/avm1/Value.h"

namespace lumavant::avm1 {

struct Limits {
  std::uint64_t actionsPerFrame = 1000000;  // all scripts of one frame together
  int callDepth = 200;
  std::size_t stackValues = 65536;
  std::size_t arrayLength = 1 << 20;
  std::size_t stringLength = 1 << 22;
  std::size_t objects = 1 << 19;
  std::size_t bytesPerFrame = std::size_t(64) << 20;  // strings, elements, properties made
  std::size_t liveBytes = std::size_t(256) << 20;     // kept after a collection
  // Processor time all scripts of one frame may take together (0: no limit). Checked every few
  // thousand actions and inside built-ins whose cost grows with their input (sorting, joining,
  // searching), which are charged for the elements and characters they touch.
  double processorMsPerFrame = 1000;
  // Pixels all BitmapData objects may hold together (each side is bounded on its own).
  std::uint64_t bitmapPixels = std::uint64_t(64) << 20;
};

enum class RunResult : std::uint8_t {
  Completed,
  Faulted,     // bad record, stack underflow, calls too deep, a bound on sizes; or the
               // machine was stopped for keeping more memory than its bound
  OverBudget,  // too many actions this frame
  Uncaught,    // a script threw and nothing caught it
};

struct ActionRecord;

class Machine {
 public:
  Machine(DisplayHost& host, int swfVersion, Limits limits = {}, std::uint32_t seed = 1);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Starts the bounds of a new frame.
  void BeginFrame();
  // While the flag is set (from any thread), the running scripts end at their next check as if
  // over the frame's budget. The flag must outlive the machine.
  void SetInterruptFlag(const std::atomic<bool>* flag) { interrupt_ = flag; }
  // Runs an action block (DoAction, DoInitAction, a clip event) with clip as its timeline.
  RunResult Run(ClipId clip, Code code);
  RunResult Run(ClipId clip, const std::vector<std::uint8_t>& code);
  // Calls clip[name]() when it is a function (onEnterFrame, onLoad, ...).
  RunResult CallHandler(ClipId clip, std::string_view name);
  // Calls object[name]() when it is a function (a Sound object's onSoundComplete).
  RunResult CallMethod(Object* object, std::string_view name);
  // Gives a clip the timeline placed the class that Object.registerClass gave its symbol's
  // export name, calling the constructor on it; false when the name has no class.
  bool ConstructClip(ClipId clip, std::string_view exportName);
  // Constructs a clip the timeline placed: its construct handlers run once it has its class (of
  // the first of exportNames that has one registered), then the class's constructor, then its
  // initialize handlers.
  void ConstructClip(ClipId clip, const std::vector<std::string>& exportNames,
                     const std::vector<Code>& constructHandlers,
                     const std::vector<Code>& initializeHandlers);
  // Calls message() on the listeners of a global broadcaster ("Mouse", "onMouseMove").
  RunResult Broadcast(std::string_view source, std::string_view message);
  // gotoAndPlay and gotoAndStop of a frame given as a value, bias frames further on (a scene's
  // start).
  void GotoFrameValue(ClipId clip, const Value& frame, bool play, int bias = 0);
  // Moves the keyboard's focus as Selection.setFocus does, its handlers run as a script.
  RunResult SetFocus(ClipId clip);
  // Fires the intervals that are due at the host's clock.
  void RunIntervals();
  // The clip left the display list: its object forgets it.
  void ClipRemoved(ClipId clip);
  // Frees what no script can reach any more; call between frames. A movie whose scripts keep
  // more than the bound stops running scripts (the movie itself goes on).
  void CollectGarbage();
  bool Stopped() const { return stopped_; }
  std::size_t ObjectCount() const { return heap_.Count(); }

  // A variable by name or path ("score", "/clip:score", "_root.clip.score") as a clip sees it.
  Value GetVariable(ClipId clip, std::string_view path);
  void SetVariable(ClipId clip, std::string_view path, const Value& value);

  // --- for the built-in objects ---
  DisplayHost& Host() { return host_; }
  int Version() const { return version_; }
  Object* Global() { return global_; }
  std::string Key(std::string_view name) const;
  [[noreturn]] void Fault();
  double Random();  // in [0, 1)

  // Which of valueOf and toString a conversion asks: a number (valueOf), a string (toString),
  // or neither (valueOf, toString for a Date), as the Flash Player does.
  enum class Hint : std::uint8_t { None, Number, String };
  Value ToPrimitive(const Value& value, Hint hint = Hint::None);
  double ToNumber(const Value& value);
  std::string ToString(const Value& value);
  Object* ToObject(const Value& value);  // primitives are wrapped; null for undefined/null
  std::string TypeOf(const Value& value);
  bool Equals(const Value& a, const Value& b);  // ==
  Value Less(const Value& a, const Value& b);   // <, undefined when unordered

  Value Get(const Value& object, std::string_view name);
  // A member as a script reads it (obj.name, obj[name]): a missing one is asked of __resolve.
  Value GetOrResolve(const Value& object, std::string_view name);
  void Put(Object* object, std::string_view name, const Value& value);
  bool HasProperty(Object* object, std::string_view name);
  // noSelf: a call of the function value itself (obj[""]()), whose `this` is undefined.
  Value Call(const Value& function, Object* self, std::vector<Value> args, Object* home = nullptr,
             bool noSelf = false);
  Value Construct(const Value& constructor, std::vector<Value> args);
  bool InstanceOf(Object* object, Object* constructor);
  bool Implements(Object* prototype, Object* face);
  // Enumerable names of an object and its prototypes, in the order for..in gives them.
  // Both operands as numbers, in the order the operation converts them (valueOf may trace).
  void ConvertBoth(const Value& left, const Value& right, bool leftFirst, double* a, double* b);
  std::vector<std::string> EnumerableNames(Object* object);
  void ArrayNames(Object* array, std::vector<std::string>& names,
                  std::unordered_set<std::string>& seen);

  Object* NewObject();
  Object* NewOf(ObjectClass cls, Object* proto);
  Object* NewArray(std::vector<Value> elements = {});
  Object* NewFunction(NativeFunction native, NativeFunction construct = nullptr);
  Object* NewClass(std::string_view name, NativeFunction call, NativeFunction construct,
                   Object* prototype);
  void DefineMethod(Object* on, std::string_view name, NativeFunction native);
  void DefineConstant(Object* on, std::string_view name, const Value& value);
  Object* ClipObject(ClipId clip);  // the object a clip's scripts see, made on first use
  // The clip a clip object stands for: its own while it is on a timeline; once it has gone, the
  // clip now at the path it had when its object was made (kNoClip when there is none, and for
  // other objects).
  ClipId LiveClip(Object* object);
  bool ClipAlive(ClipId clip);  // on a timeline (the root always is)
  std::string ClipTargetPath(ClipId clip, bool slashes);
  ClipId ResolveTarget(ClipId base, std::string_view path);
  // The timeline the running script's timeline actions act on; the root outside scripts.
  ClipId CurrentTarget();
  Value ClipValue(ClipId clip);
  void CheckString(const std::string& text);
  // addProperty: name read through getter and written through setter (null: read-only).
  void DefineVirtual(Object* object, std::string_view name, Object* getter, Object* setter);
  // Writes from now on look for setters of virtual properties: built-in classes whose members
  // are virtual turn it on when their first object is made, so movies without them never pay.
  void UseVirtualProperties() { hasVirtual_ = true; }
  // Counts memory a script makes against the frame's allowance.
  void ChargeBytes(std::size_t bytes);
  // Work of a built-in in units of elements or characters touched (a sort's comparisons, the
  // elements joined, the characters searched).
  void ChargeWork(std::uint64_t units);
  // What the movie's BitmapData objects hold together.
  const std::shared_ptr<BitmapBudget>& Bitmaps() const { return bitmaps_; }
  void CheckArrayLength(double length);
  // How deep calls of one watchpoint nest (from SWF 7) before its writes are stored as given.
  static constexpr int kMaxWatchNesting = 65;
  void SetArrayLength(Object* array, std::size_t length);

  struct Prototypes {
    Object* object = nullptr;
    Object* function = nullptr;
    Object* array = nullptr;
    Object* string = nullptr;
    Object* number = nullptr;
    Object* boolean = nullptr;
    Object* date = nullptr;
    Object* clip = nullptr;
    Object* textField = nullptr;
    Object* textFormat = nullptr;
  };
  const Prototypes& Protos() const { return protos_; }

  // Intervals (setInterval/clearInterval) and timeouts (setTimeout/clearTimeout), which share
  // one series of ids; a timeout is an interval that forgets itself when it fires.
  double AddInterval(const Value& target, const Value& function, double ms, std::vector<Value> args,
                     bool once = false);
  void ClearInterval(double id);

 private:
  struct Context;
  struct BlockExit;
  struct Interval {
    Value target;  // an object with a method name, or the function itself
    Value function;
    double periodMs = 0;
    double dueMs = 0;
    std::vector<Value> args;
    bool once = false;
  };

  void InstallBuiltins();
  // Runs body as a script of its own: its faults, bounds and uncaught throws end it and become
  // the result. withinBudget: not even started when the frame's budget is spent.
  RunResult Guarded(const std::function<void()>& body, bool withinBudget, bool keepStack = false);
  void ReportUncaught(const Value& thrown);
  // A frame script's context: the clip's object, then the global object, as its scope.
  void InitFrameContext(Context& ctx, ClipId clip);

  // Interpreter.
  Value Execute(Context& ctx);
  BlockExit ExecuteBlock(Context& ctx, std::size_t begin, std::size_t end);
  // Runs one record; false when the block ends here (a return). *next is where to go on.
  bool Step(Context& ctx, const ActionRecord& record, std::size_t* next, BlockExit* exit);
  bool StepTimeline(Context& ctx, const ActionRecord& record);
  bool StepClips(Context& ctx, std::uint8_t code);
  bool StepArithmetic(Context& ctx, std::uint8_t code);
  bool StepStrings(Context& ctx, std::uint8_t code);
  bool StepVariables(Context& ctx, std::uint8_t code);
  bool StepObjects(Context& ctx, std::uint8_t code);
  bool StepCalls(Context& ctx, std::uint8_t code);
  bool StepStack(Context& ctx, const ActionRecord& record);
  void Push(Context& ctx, const ActionRecord& record);
  void DefineFunction(Context& ctx, const ActionRecord& record, std::size_t* next, bool version2);
  BlockExit RunTry(Context& ctx, const ActionRecord& record, std::size_t* next);
  BlockExit RunWith(Context& ctx, const ActionRecord& record, std::size_t* next);
  void GotoFrame2(Context& ctx, const ActionRecord& record);
  void GetUrl(std::string_view url, std::string_view target);
  void ReadConstantPool(Context& ctx, const ActionRecord& record);
  void SetTarget(Context& ctx, ClipId clip);
  void PushBool(bool value);  // a boolean in every version (SWF 4 prints it as 1 or 0)
  Value Pop(Context& ctx);
  void PushValue(Value value);
  std::vector<Value> PopArgs(Context& ctx);  // a count, then that many values
  Object* Holder(Object* object, std::string_view name);
  // A clip object that has gone, as the object of the clip now at its path (else itself).
  Object* Revive(Object* object);

  // Variables and scopes.
  Value GetVariableIn(Context& ctx, std::string_view name);
  void SetVariableIn(Context& ctx, std::string_view name, const Value& value);
  bool SplitPath(std::string_view path, std::string_view* target, std::string_view* name);
  Value ResolveDotted(Context& ctx, std::string_view path);
  ClipId TargetOf(Context& ctx, const Value& target);
  Value ScopeLookup(Context& ctx, std::string_view name, bool* found);
  Value CallScript(Object* function, Object* self, std::vector<Value>& args, Object* home,
                   bool noSelf);
  void PreloadRegisters(Context& ctx, const FunctionData& fn, Object* arguments);
  Object* SuperOf(Object* self, Object* home);

  // Clip objects' members.
  bool GetClipMember(Object* clip, const std::string& key, std::string_view name, Value* out);
  bool SetClipMember(Object* clip, const std::string& key, std::string_view name,
                     const Value& value);
  Value GetClipProperty(ClipId clip, int index);
  void SetClipProperty(ClipId clip, int index, const Value& value);
  Value GetOwnOrInherited(Object* object, const std::string& key, std::string_view name,
                          bool* found);
  // Writes through the setter of a virtual property on the object or its prototypes; false
  // when the name is no virtual property there.
  bool PutVirtual(Object* object, const std::string& key, const Value& value);
  // A write through a watchpoint (Object.watch); false when the name has none that may run.
  bool PutWatched(Object* object, const std::string& key, std::string_view name,
                  const Value& value);
  // Put past the watchpoints.
  void Store(Object* object, const std::string& key, std::string_view name, const Value& value);

  void ChargeActions(std::uint64_t n);
  // Ends the running scripts when interrupted or past the frame's processor time.
  void CheckTimeAndInterrupt();
  [[noreturn]] void EndOverBudget();

  DisplayHost& host_;
  int version_;
  Limits limits_;
  Heap heap_;
  Object* global_ = nullptr;
  Prototypes protos_;
  std::unordered_map<ClipId, Object*> clips_;
  std::map<int, Interval> intervals_;
  int nextInterval_ = 1;
  std::mt19937 random_;
  std::vector<Value> stack_;
  Context* current_ = nullptr;
  int depth_ = 0;
  std::uint64_t actionsLeft_ = 0;
  std::size_t bytesLeft_ = 0;
  std::uint64_t workSinceCheck_ = 0;
  double frameStartMs_ = 0;  // the thread's processor time when the frame began
  const std::atomic<bool>* interrupt_ = nullptr;
  bool stopped_ = false;  // kept too much memory: no more scripts
  bool overBudget_ = false;
  bool hasVirtual_ = false;
  bool focusRect_ = true;    // _focusrect: Enter and Space press the focused button
  bool resolvable_ = false;  // a script wrote some __resolve: missing members look for it
  std::shared_ptr<BitmapBudget>
      bitmaps_;  // a script defined a virtual property: writes look for setters
};

}  // namespace lumavant::avm1
