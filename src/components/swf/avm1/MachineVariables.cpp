// Variables: names looked up along the scope chain, the special names (this, _root, _parent,
// _global, _levelN), and paths in slash form ("/clip/inner:score") or dot form ("clip.score").

#include "components/swf/avm1/Machine.h"
#include "components/swf/avm1/MachineContext.h"

namespace lumavant::avm1 {

// A path with a colon or a slash names a variable after its last colon or dot, else after its
// last slash; a path of dots alone is left to the scope chain.
bool Machine::SplitPath(std::string_view path, std::string_view* target, std::string_view* name) {
  const std::size_t slash = path.rfind('/');
  const std::size_t colon = path.rfind(':');
  if (slash == std::string_view::npos && colon == std::string_view::npos)
    return false;
  const std::size_t last = path.find_last_of(":.");
  if (last != std::string_view::npos && last > 0 && path[last - 1] != '.' &&
      (last + 1 == path.size() || path[last + 1] != '.')) {
    *target = path.substr(0, last);
    *name = path.substr(last + 1);
    return true;
  }
  *target = path.substr(0, slash == 0 ? 1 : slash);
  *name = path.substr(slash + 1);
  return true;
}

Value Machine::ScopeLookup(Context& ctx, std::string_view name, bool* found) {
  for (const ScopeNode* node = ctx.scope.get(); node; node = node->parent.get()) {
    if (HasProperty(node->object, name)) {
      *found = true;
      return Get(Value(node->object), name);
    }
  }
  *found = false;
  return Value();
}

Value Machine::ResolveDotted(Context& ctx, std::string_view path) {
  std::size_t dot = path.find('.');
  Value value = GetVariableIn(ctx, path.substr(0, dot));
  while (dot != std::string_view::npos) {
    path.remove_prefix(dot + 1);
    dot = path.find('.');
    if (value.IsNullish())
      return Value();
    value = Get(value, path.substr(0, dot));
  }
  return value;
}

Value Machine::GetVariableIn(Context& ctx, std::string_view name) {
  std::string_view targetPath, variable;
  if (SplitPath(name, &targetPath, &variable)) {
    const ClipId clip = ResolveTarget(ctx.target, targetPath);
    if (clip == kNoClip)
      return Value();
    if (variable.empty())
      return ClipValue(clip);
    // "/a/b" names clip b when there is one, else variable b of clip a.
    if (name.find_first_of(":.") == std::string_view::npos) {
      if (const ClipId whole = ResolveTarget(ctx.target, name))
        return ClipValue(whole);
    }
    return Get(ClipValue(clip), variable);
  }
  if (NamesEqual(name, "this", version_ >= 7)) {
    // A script may set a variable `this` of its own (a local in a function, else on its
    // timeline), which hides the real one.
    Object* own = ctx.activation ? ctx.activation : ctx.self;
    if (own && own->Find(Key(name)))
      return Get(Value(own), name);
    // Inside a function only the exact spelling is the function's `this`; another spelling
    // names nothing in SWF 5 and the timeline in SWF 6.
    if (ctx.activation && name != "this")
      return version_ <= 5 ? Value() : ClipValue(ctx.target);
    if (ctx.thisHidden)
      return ClipValue(ctx.target);
    if (ctx.noSelf)
      return Value();
    return ctx.self ? Value(ctx.self) : ClipValue(ctx.target);
  }
  if (ctx.activation && NamesEqual(name, "super", version_ >= 7))
    return ctx.superHidden ? Value() : Value(SuperOf(ctx.self, ctx.home));
  if (NamesEqual(name, "_global", version_ >= 7))
    return version_ <= 4 ? Value() : Value(global_);
  // From SWF 7 these names are spelt exactly, as every variable is.
  const bool exact = version_ >= 7;
  if (NamesEqual(name, "_root", exact) || NamesEqual(name, "_level0", exact))
    return ClipValue(host_.Root());
  if (NamesEqual(name, "_parent", exact))
    return ClipValue(host_.Parent(ctx.target));
  bool found = false;
  Value value = ScopeLookup(ctx, name, &found);
  if (!found && name.find('.') != std::string_view::npos)
    return ResolveDotted(ctx, name);
  return value;
}

void Machine::SetVariableIn(Context& ctx, std::string_view name, const Value& value) {
  std::string_view targetPath, variable;
  if (SplitPath(name, &targetPath, &variable)) {
    if (const ClipId clip = ResolveTarget(ctx.target, targetPath))
      Put(ClipObject(clip), variable, value);
    return;
  }
  if (NamesEqual(name, "this", version_ >= 7)) {
    Object* own = ctx.activation ? ctx.activation : ClipObject(ctx.target);
    if (own)
      Put(own, name, value);
    return;
  }
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    const Value owner = GetVariableIn(ctx, name.substr(0, dot));
    if (Object* object = owner.AsObject())
      Put(object, name.substr(dot + 1), value);
    return;
  }
  // An existing variable is set where it is; a new one goes to the timeline, never to _global.
  for (const ScopeNode* node = ctx.scope.get(); node && node->object != global_;
       node = node->parent.get()) {
    if (HasProperty(node->object, name)) {
      Put(node->object, name, value);
      return;
    }
  }
  Put(ClipObject(ctx.target), name, value);
}

ClipId Machine::TargetOf(Context& ctx, const Value& target) {
  if (Object* object = target.AsObject())
    return LiveClip(object);
  const std::string path = ToString(target);
  if (path.empty())
    return ctx.target;
  if (const ClipId clip = ResolveTarget(ctx.target, path))
    return clip;
  // A variable that holds a clip.
  const Value named = GetVariableIn(ctx, path);
  if (Object* object = named.AsObject())
    return LiveClip(object);
  return kNoClip;
}

}  // namespace lumavant::avm1
