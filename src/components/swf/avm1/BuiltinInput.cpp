// The objects that pass the outside world to scripts by listeners: AsBroadcaster (its
// addListener, removeListener and broadcastMessage, over an array `_listeners`), and Mouse, Key
// and Stage made broadcasters by it. Key answers from the host's keyboard state; Stage gives the
// movie's own size, as the plugin's default "showAll" scale mode reports it.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>

#include "components/swf/avm1/Builtins.h"

namespace lumavant::avm1 {

namespace {

constexpr std::string_view kListeners = "_listeners";

Value Nothing(Machine&, Arguments&) {
  return Value();
}

Object* Listeners(Machine& machine, Object* source) {
  if (!source)
    return nullptr;
  Object* list = machine.Get(Value(source), kListeners).AsObject();
  return list && list->Class() == ObjectClass::Array ? list : nullptr;
}

// A listener is the same as another when it is the same value; undefined and null count as one.
void Forget(std::vector<Value>& list, const Value& listener) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const Value& v) {
                              return StrictEquals(v, listener) ||
                                     (v.IsNullish() && listener.IsNullish());
                            }),
             list.end());
}

// A listener added twice is called once, from its last place.
Value AddListener(Machine& machine, Arguments& args) {
  Object* list = Listeners(machine, args.self);
  if (!list)
    return Value(false);
  Forget(list->Elements(), args[0]);
  machine.SetArrayLength(list, list->Elements().size() + 1);
  list->Elements().back() = args[0];
  return Value(true);
}

Value RemoveListener(Machine& machine, Arguments& args) {
  Object* list = Listeners(machine, args.self);
  if (!list)
    return Value(false);
  const std::size_t before = list->Elements().size();
  Forget(list->Elements(), args[0]);
  return Value(list->Elements().size() != before);
}

Value BroadcastMessageMethod(Machine& machine, Arguments& args) {
  if (args.size() == 0)
    return Value();
  const std::string message = machine.ToString(args[0]);
  std::vector<Value> rest(args.values.begin() + 1, args.values.end());
  BroadcastMessage(machine, args.self, message, rest);
  // true when there was someone to tell
  Object* list = Listeners(machine, args.self);
  return list && !list->Elements().empty() ? Value(true) : Value();
}

void MakeBroadcaster(Machine& machine, Object* object) {
  Object* broadcaster = machine.Get(Value(machine.Global()), "AsBroadcaster").AsObject();
  for (const char* name : {"addListener", "removeListener", "broadcastMessage"})
    machine.DefineConstant(object, name, machine.Get(Value(broadcaster), name));
  machine.DefineConstant(object, kListeners, Value(machine.NewArray()));
}

Object* GlobalBroadcaster(Machine& machine, std::string_view name) {
  Object* object = machine.NewObject();
  machine.DefineConstant(machine.Global(), name, Value(object));
  MakeBroadcaster(machine, object);
  return object;
}

// AsBroadcaster.initialize(object)
Value Initialize(Machine& machine, Arguments& args) {
  if (Object* object = args[0].AsObject())
    MakeBroadcaster(machine, object);
  return Value();
}

// A key's bit of the keyboard's state; codes outside 0 to 255 have none.
bool KeyBit(Machine& machine, Arguments& args, const std::bitset<256>& bits) {
  const double code = machine.ToNumber(args[0]);
  return code >= 0 && code < 256 && bits[std::size_t(code)];
}

Value KeyIsDown(Machine& machine, Arguments& args) {
  return Value(KeyBit(machine, args, machine.Host().Keyboard().down));
}

Value KeyIsToggled(Machine& machine, Arguments& args) {
  return Value(KeyBit(machine, args, machine.Host().Keyboard().toggled));
}

Value KeyCode(Machine& machine, Arguments&) {
  return Value(machine.Host().Keyboard().lastCode);
}

Value KeyAscii(Machine& machine, Arguments&) {
  return Value(machine.Host().Keyboard().lastAscii);
}

void InstallKey(Machine& machine) {
  Object* key = GlobalBroadcaster(machine, "Key");
  machine.DefineMethod(key, "isDown", KeyIsDown);
  machine.DefineMethod(key, "isToggled", KeyIsToggled);
  machine.DefineMethod(key, "getCode", KeyCode);
  machine.DefineMethod(key, "getAscii", KeyAscii);
  const std::pair<const char*, int> codes[] = {
      {"BACKSPACE", 8}, {"TAB", 9},     {"ENTER", 13},    {"SHIFT", 16}, {"CONTROL", 17},
      {"CAPSLOCK", 20}, {"ESCAPE", 27}, {"SPACE", 32},    {"PGUP", 33},  {"PGDN", 34},
      {"END", 35},      {"HOME", 36},   {"LEFT", 37},     {"UP", 38},    {"RIGHT", 39},
      {"DOWN", 40},     {"INSERT", 45}, {"DELETEKEY", 46}};
  for (const auto& [name, code] : codes)
    machine.DefineConstant(key, name, Value(code));
}

void InstallMouse(Machine& machine) {
  Object* mouse = GlobalBroadcaster(machine, "Mouse");
  // The show decides whether a pointer is seen; hiding or showing it is not the movie's call.
  machine.DefineMethod(mouse, "hide", Nothing);
  machine.DefineMethod(mouse, "show", Nothing);
}

// What a script set the stage to. Only scripts read it back: the show always fits the whole
// stage into the screen.
struct StageData : NativeData {
  std::string scaleMode = "showAll";
  std::string align;
};

StageData* StageOf(Machine& machine, Object* self) {
  if (auto* data = self ? dynamic_cast<StageData*>(self->Native()) : nullptr)
    return data;
  Object* stage = machine.Get(Value(machine.Global()), "Stage").AsObject();
  return stage ? dynamic_cast<StageData*>(stage->Native()) : nullptr;
}

// The stage's size as scripts see it: the movie's own, or the screen's for a movie that asks
// not to be scaled.
std::pair<double, double> ReportedStageSize(Machine& machine, const StageData* data) {
  return data && data->scaleMode == "noScale" ? machine.Host().ScreenSize()
                                              : machine.Host().StageSize();
}

Value GetStageWidth(Machine& machine, Arguments& args) {
  return Value(ReportedStageSize(machine, StageOf(machine, args.self)).first);
}

Value GetStageHeight(Machine& machine, Arguments& args) {
  return Value(ReportedStageSize(machine, StageOf(machine, args.self)).second);
}

Value GetScaleMode(Machine& machine, Arguments& args) {
  const StageData* data = StageOf(machine, args.self);
  return Value(data ? data->scaleMode : std::string("showAll"));
}

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// A mode is named in any case; a name the player does not know means showAll. A change that
// changes the stage's size as scripts see it tells the stage's listeners (onResize).
Value SetScaleMode(Machine& machine, Arguments& args) {
  StageData* data = StageOf(machine, args.self);
  if (!data)
    return Value();
  const std::string asked = machine.ToString(args[0]);
  std::string mode = "showAll";
  for (const char* known : {"showAll", "exactFit", "noBorder", "noScale"})
    if (SameLetters(asked, known))
      mode = known;
  const auto before = ReportedStageSize(machine, data);
  data->scaleMode = mode;
  if (ReportedStageSize(machine, data) != before)
    if (Object* stage = machine.Get(Value(machine.Global()), "Stage").AsObject())
      BroadcastMessage(machine, stage, "onResize", {});
  return Value();
}

Value GetAlign(Machine& machine, Arguments& args) {
  const StageData* data = StageOf(machine, args.self);
  return Value(data ? data->align : std::string());
}

// The edges named anywhere in the text, in any case and among any other characters, kept in
// the order left, top, right, bottom.
Value SetAlign(Machine& machine, Arguments& args) {
  StageData* data = StageOf(machine, args.self);
  if (!data)
    return Value();
  const std::string asked = machine.ToString(args[0]);
  data->align.clear();
  for (const char edge : {'L', 'T', 'R', 'B'})
    if (asked.find(edge) != std::string::npos ||
        asked.find(char(std::tolower(static_cast<unsigned char>(edge)))) != std::string::npos)
      data->align += edge;
  return Value();
}

void InstallStage(Machine& machine) {
  Object* stage = GlobalBroadcaster(machine, "Stage");
  stage->SetNative(std::make_unique<StageData>());
  const struct {
    const char* name;
    NativeFunction get, set;
  } accessors[] = {{"width", GetStageWidth, nullptr},
                   {"height", GetStageHeight, nullptr},
                   {"scaleMode", GetScaleMode, SetScaleMode},
                   {"align", GetAlign, SetAlign}};
  for (const auto& accessor : accessors) {
    const std::string key = machine.Key(accessor.name);
    stage->DefineVirtual(key, accessor.name, machine.NewFunction(accessor.get),
                         accessor.set ? machine.NewFunction(accessor.set) : nullptr);
    stage->SetFlags(key, kDontEnum | kDontDelete, 0);
  }
  machine.DefineConstant(stage, "showMenu", Value(true));
}

// System.capabilities: the screen in stage pixels, square pixels at 72 dots an inch.
void InstallSystem(Machine& machine) {
  Object* system = machine.NewObject();
  machine.DefineConstant(machine.Global(), "System", Value(system));
  Object* capabilities = machine.NewObject();
  machine.DefineConstant(system, "capabilities", Value(capabilities));
  const auto [width, height] = machine.Host().ScreenSize();
  machine.DefineConstant(capabilities, "screenResolutionX", Value(width));
  machine.DefineConstant(capabilities, "screenResolutionY", Value(height));
  machine.DefineConstant(capabilities, "pixelAspectRatio", Value(1));
  machine.DefineConstant(capabilities, "screenDPI", Value(72));
}

}  // namespace

void BroadcastMessage(Machine& machine, Object* source, std::string_view message,
                      const std::vector<Value>& args) {
  Object* list = Listeners(machine, source);
  if (!list)
    return;
  // A listener may add or remove listeners while it is called: the list as it was is called.
  const std::vector<Value> listeners = list->Elements();
  for (const Value& listener : listeners) {
    Object* object = listener.AsObject();
    // An empty message names no member: the listener itself is called.
    const Value handler = !object           ? Value()
                          : message.empty() ? listener
                                            : machine.Get(listener, message);
    if (handler.AsObject() && handler.AsObject()->Function())
      machine.Call(handler, object, args);
  }
}

namespace {

// ---- Selection ----

Value FocusValue(Machine& machine, ClipId clip) {
  return clip != kNoClip ? machine.ClipValue(clip) : Value::Null();
}

void CallFocusHandler(Machine& machine, const Value& on, std::string_view name, const Value& arg) {
  Object* object = on.AsObject();
  if (!object)
    return;
  const Value handler = machine.Get(on, name);
  if (handler.AsObject() && handler.AsObject()->Function())
    machine.Call(handler, object, {arg});
}

// Objects that take the focus: text fields, buttons, and clips that ask for it (focusEnabled)
// or act as buttons.
bool Focusable(Machine& machine, ClipId clip) {
  DisplayHost& host = machine.Host();
  if (host.IsTextField(clip) || host.IsButton(clip))
    return true;
  const Value object = machine.ClipValue(clip);
  if (ToBoolean(machine.Get(object, "focusEnabled"), machine.Version()))
    return true;
  for (const char* handler : {"onPress", "onRelease", "onReleaseOutside", "onRollOver", "onRollOut",
                              "onDragOver", "onDragOut"}) {
    const Object* function = machine.Get(object, handler).AsObject();
    if (function && function->Function())
      return true;
  }
  return false;
}

Value GetFocus(Machine& machine, Arguments&) {
  const ClipId focus = machine.Host().Focus();
  return focus != kNoClip ? Value(machine.ClipTargetPath(focus, false)) : Value::Null();
}

Value SetFocus(Machine& machine, Arguments& args) {
  if (args[0].IsNullish()) {
    ChangeFocus(machine, kNoClip);
    return Value(true);
  }
  const ClipId clip = TargetArg(machine, args[0]);
  if (clip == kNoClip || !Focusable(machine, clip))
    return Value(false);
  ChangeFocus(machine, clip);
  return Value(true);
}

// The focused text field's selection; -1 without one.
Value SelectionIndex(Machine& machine, int which) {
  int begin = 0, end = 0;
  const ClipId focus = machine.Host().Focus();
  if (focus == kNoClip || !machine.Host().GetSelection(focus, begin, end))
    return Value(-1);
  return Value(which == 0 ? std::min(begin, end) : which == 1 ? std::max(begin, end) : end);
}

Value GetBeginIndex(Machine& machine, Arguments&) {
  return SelectionIndex(machine, 0);
}
Value GetEndIndex(Machine& machine, Arguments&) {
  return SelectionIndex(machine, 1);
}
Value GetCaretIndex(Machine& machine, Arguments&) {
  return SelectionIndex(machine, 2);
}

Value SetSelection(Machine& machine, Arguments& args) {
  const ClipId focus = machine.Host().Focus();
  int begin = 0, end = 0;
  if (focus == kNoClip || !machine.Host().GetSelection(focus, begin, end))
    return Value();
  const auto index = [&](std::size_t i) {
    const double n = NumberArg(machine, args, i);
    return std::isfinite(n) ? int(std::clamp(n, -1e9, 1e9)) : 0;
  };
  // Without an end the selection keeps its own.
  if (args.size() > 0)
    machine.Host().SetSelection(focus, index(0), args.size() >= 2 ? index(1) : end);
  return Value();
}

void InstallSelection(Machine& machine) {
  Object* selection = GlobalBroadcaster(machine, "Selection");
  const std::pair<const char*, NativeFunction> methods[] = {
      {"getFocus", GetFocus},           {"setFocus", SetFocus},
      {"getBeginIndex", GetBeginIndex}, {"getEndIndex", GetEndIndex},
      {"getCaretIndex", GetCaretIndex}, {"setSelection", SetSelection},
  };
  for (const auto& [name, native] : methods)
    machine.DefineMethod(selection, name, native);
}

}  // namespace

void ChangeFocus(Machine& machine, ClipId clip) {
  DisplayHost& host = machine.Host();
  const ClipId old = host.Focus();
  host.SetFocus(clip);  // a text field focused again has its text selected again
  if (old == clip)
    return;
  const Value from = FocusValue(machine, old), to = FocusValue(machine, clip);
  CallFocusHandler(machine, from, "onKillFocus", to);
  CallFocusHandler(machine, to, "onSetFocus", from);
  const Value selection = machine.Get(Value(machine.Global()), "Selection");
  BroadcastMessage(machine, selection.AsObject(), "onSetFocus", {from, to});
}

void InstallInput(Machine& machine) {
  Object* broadcaster =
      machine.NewClass("AsBroadcaster", Nothing, nullptr,
                       machine.NewOf(ObjectClass::Plain, machine.Protos().object));
  machine.DefineMethod(broadcaster, "initialize", Initialize);
  machine.DefineMethod(broadcaster, "addListener", AddListener);
  machine.DefineMethod(broadcaster, "removeListener", RemoveListener);
  machine.DefineMethod(broadcaster, "broadcastMessage", BroadcastMessageMethod);
  InstallKey(machine);
  InstallMouse(machine);
  InstallStage(machine);
  InstallSystem(machine);
  InstallSelection(machine);
}

}  // namespace lumavant::avm1
