// Actions on variables, objects and calls, and how a script function is entered: its
// activation object, arguments, registers (DefineFunction2's preloads) and `super`.

#include <algorithm>

#include "components/swf/avm1/Machine.h"
#include "components/swf/avm1/MachineContext.h"

namespace lumavant::avm1 {

namespace {

// Each Step function handles one family of action codes: it pops its operands from the stack, last
// pushed first, pushes whatever result the action has, and returns false for a code outside its
// family. StepCalls settles which object a function runs on and its home, the prototype from which
// `super` is measured. CallScript then builds a fresh Context for a script function, lets
// PreloadRegisters fill the low registers, stores the parameters and hands over to Execute. The
// flags here choose which implicit values go into registers and which are withheld.
enum PreloadFlag : std::uint16_t {
  kPreloadThis = 0x0001,
  kSuppressThis = 0x0002,
  kPreloadArguments = 0x0004,
  kSuppressArguments = 0x0008,
  kPreloadSuper = 0x0010,
  kSuppressSuper = 0x0020,
  kPreloadRoot = 0x0040,
  kPreloadParent = 0x0080,
  kPreloadGlobal = 0x0100,
};

}  // namespace

bool Machine::StepVariables(Context& ctx, std::uint8_t code) {
  switch (Op(code)) {
    case Op::GetVariable:
      PushValue(GetVariableIn(ctx, ToString(Pop(ctx))));
      return true;
    case Op::SetVariable: {
      const Value value = Pop(ctx);
      SetVariableIn(ctx, ToString(Pop(ctx)), value);
      return true;
    }
    case Op::DefineLocal: {
      const Value value = Pop(ctx);
      const std::string name = ToString(Pop(ctx));
      // Only a running function has an activation object. Without one, as in a frame script, a
      // local definition becomes an ordinary variable assignment.
      if (ctx.activation)
        Put(ctx.activation, name, value);
      else
        SetVariableIn(ctx, name, value);
      return true;
    }
    case Op::DefineLocal2: {
      const std::string name = ToString(Pop(ctx));
      // A declaration without a value must not reset a variable that exists: after x = 5,
      // declaring x again leaves 5. Only a name not found yet is created, as undefined.
      Object* locals = ctx.activation ? ctx.activation : ClipObject(ctx.target);
      if (locals && !locals->Find(Key(name)))
        Put(locals, name, Value());
      return true;
    }
    case Op::Delete: {
      const std::string name = ToString(Pop(ctx));
      Object* object = Pop(ctx).AsObject();
      PushBool(object && object->Remove(Key(name)));
      return true;
    }
    case Op::Delete2: {
      const std::string name = ToString(Pop(ctx));
      // "a.b:c" deletes c of the object the rest names, each name a member of the one before.
      if (const std::size_t last = name.find_last_of(".:");
          last != std::string::npos && last > 0 && last + 1 < name.size()) {
        // For "a.b:c", last is 3 and path is "a.b". The variable a is looked up through the scope,
        // the loop then reads its member b, and c is removed from that. A name that starts or ends
        // with its last separator skips this branch and is searched for whole in the scope chain.
        const std::string_view path(name.data(), last);
        std::size_t end = path.find_first_of(".:");
        Value owner = GetVariableIn(ctx, path.substr(0, end));
        while (end != std::string_view::npos && !owner.IsNullish()) {
          const std::size_t start = end + 1;
          end = path.find_first_of(".:", start);
          owner = Get(owner, path.substr(start, end == std::string_view::npos ? end : end - start));
        }
        Object* object = owner.AsObject();
        if (!object && !owner.IsNullish())  // what the Flash Player says of a primitive there
          host_.Trace(
              "Parameters of primitive types are no longer coerced into the required type - "
              "Object.");
        PushBool(object && object->Remove(Key(std::string_view(name).substr(last + 1))));
        return true;
      }
      bool removed = false;
      // The search runs from the innermost scope outwards, and the first object that has the name
      // decides the result. If that object refuses the removal, false is pushed and outer
      // variables of the same name stay untouched.
      for (const ScopeNode* node = ctx.scope.get(); node; node = node->parent.get()) {
        if (node->object && node->object->Find(Key(name))) {
          removed = node->object->Remove(Key(name));
          break;
        }
      }
      PushBool(removed);
      return true;
    }
    default:
      return false;
  }
}

bool Machine::StepObjects(Context& ctx, std::uint8_t code) {
  switch (Op(code)) {
    case Op::GetMember: {
      const std::string name = ToString(Pop(ctx));
      PushValue(GetOrResolve(Pop(ctx), name));
      return true;
    }
    case Op::SetMember: {
      const Value value = Pop(ctx);
      const std::string name = ToString(Pop(ctx));
      Put(Pop(ctx).AsObject(), name, value);
      return true;
    }
    case Op::InitArray: {
      // A count past what the stack holds makes no array: undefined, and nothing is taken.
      const double count = ToNumber(Pop(ctx));
      // Only values above stackBase belong to this context, so a larger count must not reach into
      // those below. With three values left, a count of 4 pushes undefined and leaves all three in
      // place.
      if (count > double(stack_.size() - ctx.stackBase)) {
        PushValue(Value());
        return true;
      }
      // PopArgs reads the count from the stack itself, so the count popped for the check has to go
      // back first.
      PushValue(Value(count));
      PushValue(Value(NewArray(PopArgs(ctx))));
      return true;
    }
    case Op::InitObject: {
      const double count = ToNumber(Pop(ctx));
      // Each member takes two stack slots, a name and a value. With five values available the
      // limit is 2.5, so a count of 2 passes and 3 faults, unlike InitArray, which answers
      // undefined.
      if (count > double(stack_.size() - ctx.stackBase) / 2)
        Fault();
      // Popped last member first; created in the order the source lists them.
      std::vector<std::pair<std::string, Value>> members;
      for (double i = 0; i < count; ++i) {
        Value value = Pop(ctx);
        members.emplace_back(ToString(Pop(ctx)), std::move(value));
      }
      Object* object = NewObject();
      for (auto it = members.begin(); it != members.end(); ++it)
        Put(object, it->first, it->second);
      PushValue(Value(object));
      return true;
    }
    case Op::Enumerate:
    case Op::Enumerate2: {
      const Value source = Pop(ctx);
      // The two actions differ only here: Enumerate is given a variable's name and Enumerate2 the
      // object itself.
      const Value object =
          Op(code) == Op::Enumerate ? GetVariableIn(ctx, ToString(source)) : source;
      PushValue(Value());  // the end mark: undefined, as the Flash Player pushes it
      if (Object* o = object.AsObject()) {
        // Names are pushed in reverse so that the script pops them in list order: for x and y the
        // stack holds undefined, y, x, with x on top. A value that is no object leaves just the
        // end mark.
        const std::vector<std::string> names = EnumerableNames(o);
        for (auto it = names.rbegin(); it != names.rend(); ++it)
          PushValue(Value(*it));
      }
      return true;
    }
    case Op::InstanceOf: {
      Object* constructor = Pop(ctx).AsObject();
      PushBool(InstanceOf(Pop(ctx).AsObject(), constructor));
      return true;
    }
    case Op::CastOp: {
      // The operands lie the other way round from InstanceOf: here the object is on top and the
      // constructor beneath it. A failed cast gives null, a successful one the same value
      // unchanged.
      const Value object = Pop(ctx);
      Object* constructor = Pop(ctx).AsObject();
      PushValue(InstanceOf(object.AsObject(), constructor) ? object : Value::Null());
      return true;
    }
    case Op::ImplementsOp: {
      const Value constructor = Pop(ctx);
      const std::vector<Value> interfaces = PopArgs(ctx);
      Object* prototype = Get(constructor, "prototype").AsObject();
      // This action has no result, so nothing is pushed on either way out. Interfaces whose
      // prototype is not an object are left out of the list below.
      if (!prototype)
        return true;
      std::vector<Object*> prototypes;
      for (const Value& face : interfaces)
        if (Object* p = Get(face, "prototype").AsObject())
          prototypes.push_back(p);
      // The size has to be read before the list is moved away in the next statement.
      ChargeBytes(prototypes.size() * sizeof(Object*));
      prototype->SetInterfaces(std::move(prototypes));
      return true;
    }
    case Op::Extends: {
      const Value superclass = Pop(ctx);
      Object* subclass = Pop(ctx).AsObject();
      if (!subclass || !superclass.AsObject())
        return true;
      // The subclass gets a new prototype object that inherits from the superclass's, so methods
      // must be added after this action to land on it. SuperOf later reads `__constructor__` from
      // this object to find the superclass.
      Object* prototype = NewObject();
      prototype->SetProto(Get(superclass, "prototype").AsObject());
      DefineConstant(prototype, "__constructor__", superclass);
      subclass->Set(Key("prototype"), "prototype", Value(prototype), kDontEnum | kDontDelete);
      return true;
    }
    case Op::TargetPath: {
      const ClipId clip = LiveClip(Pop(ctx).AsObject());
      if (clip != kNoClip)
        PushValue(Value(ClipTargetPath(clip, false)));
      else
        PushValue(Value());
      return true;
    }
    case Op::Throw:
      throw ScriptThrow{Pop(ctx)};
    default:
      return false;
  }
}

// Finds which object on the prototype chain itself has the name. CallMethod passes it on as the
// method's home, so that `super` inside the method starts above the place where it was found, not
// above the instance. The 256-hop limit ends the walk on a circular chain.
Object* Machine::Holder(Object* object, std::string_view name) {
  const std::string key = Key(name);
  int hops = 0;
  for (Object* o = object; o && hops < 256; o = o->Proto(), ++hops)
    if (o->Find(key))
      return o;
  return nullptr;
}

bool Machine::StepCalls(Context& ctx, std::uint8_t code) {
  switch (Op(code)) {
    case Op::CallFunction: {
      const std::string name = ToString(Pop(ctx));
      std::vector<Value> args = PopArgs(ctx);
      const Value function = GetVariableIn(ctx, name);
      // super(...) calls the superclass's constructor on `this`.
      if (Object* super = function.AsObject(); super && super->Class() == ObjectClass::Super) {
        const Value constructor = Get(function, "__constructor__");
        // The superclass's own prototype becomes the home of the call. If C extends B and B
        // extends A, B's constructor then runs with B.prototype as home, and a `super` inside it
        // reaches A instead of B again.
        Object* home = Get(constructor, "prototype").AsObject();
        PushValue(Call(constructor, super->Primitive().AsObject(), std::move(args), home));
        return true;
      }
      // A clip's method called by name alone (createEmptyMovieClip(...)) acts on the timeline.
      const FunctionData* data = function.AsObject() ? function.AsObject()->Function() : nullptr;
      // A script function gets no object here. PreloadRegisters then gives it the clip of its
      // context as `this`, which need not be the caller's timeline.
      Object* self =
          data && data->native && ctx.target != kNoClip ? ClipObject(ctx.target) : nullptr;
      PushValue(Call(function, self, std::move(args)));
      return true;
    }
    case Op::CallMethod: {
      const Value nameValue = Pop(ctx);
      const Value target = Pop(ctx);
      std::vector<Value> args = PopArgs(ctx);
      Object* object = target.AsObject() ? Revive(target.AsObject()) : nullptr;
      const bool isSuper = object && object->Class() == ObjectClass::Super;
      // A `super` object keeps the real `this` in its primitive slot, put there by SuperOf. The
      // method is looked up through `super` but runs on that instance.
      Object* self = isSuper ? object->Primitive().AsObject() : object;
      const std::string name = nameValue.IsUndefined() ? "" : ToString(nameValue);
      if (name.empty()) {
        // The value itself is the function; on `super` it is the superclass's constructor.
        Value function = isSuper ? Get(target, "__constructor__") : target;
        Object* home = isSuper ? Get(function, "prototype").AsObject() : nullptr;
        // The last argument asks for an undefined `this` when a plain value is called as a
        // function. A call through `super` has an object and clears it.
        PushValue(Call(function, isSuper ? self : nullptr, std::move(args), home, !isSuper));
        return true;
      }
      // A primitive target is wrapped to serve as `this`, while the method is still looked up on
      // the target itself. Null and undefined give no object.
      if (!object)
        self = target.IsNullish() ? nullptr : ToObject(target);
      const Value method = GetOrResolve(target, name);
      PushValue(Call(method, self, std::move(args), Holder(object ? object : self, name)));
      return true;
    }
    case Op::NewObject: {
      const std::string name = ToString(Pop(ctx));
      std::vector<Value> args = PopArgs(ctx);
      PushValue(Construct(GetVariableIn(ctx, name), std::move(args)));
      return true;
    }
    case Op::NewMethod: {
      const Value nameValue = Pop(ctx);
      const Value target = Pop(ctx);
      std::vector<Value> args = PopArgs(ctx);
      const std::string name = nameValue.IsUndefined() ? "" : ToString(nameValue);
      PushValue(Construct(name.empty() ? target : Get(target, name), std::move(args)));
      return true;
    }
    default:
      return false;
  }
}

// Builds the object that stands for `super` inside one method. Its prototype is the one above
// home, so member lookup skips home's own overrides, and its `__constructor__` is the one home
// names. Without a home the instance's direct prototype serves; without either the result is null.
Object* Machine::SuperOf(Object* self, Object* home) {
  if (!home && self)
    home = self->Proto();
  if (!home)
    return nullptr;
  Object* super = NewOf(ObjectClass::Super, home->Proto());
  super->Primitive() = Value(self);
  DefineConstant(super, "__constructor__", Get(Value(home), "__constructor__"));
  return super;
}

void Machine::PreloadRegisters(Context& ctx, const FunctionData& fn, Object* arguments) {
  // Numbering starts at 1, and a value that is not flagged takes no number, so the order of the
  // preload calls below fixes the layout. Flags 0x0041 put `this` in register 1 and the root in
  // register 2. Values beyond the register count are dropped.
  std::size_t reg = 1;
  auto preload = [&](std::uint16_t flag, const Value& value) {
    if ((fn.flags & flag) && reg < ctx.registers.size())
      ctx.registers[reg++] = value;
  };
  // Suppressing `this` or `super` as well as preloading it leaves its register undefined.
  const bool noThis = ctx.noSelf || (fn.flags & kSuppressThis);
  const Value self = noThis ? Value() : ctx.self ? Value(ctx.self) : ClipValue(ctx.target);
  preload(kPreloadThis, self);
  preload(kPreloadArguments, Value(arguments));
  // The flag is tested here as well because the argument is evaluated before preload runs: without
  // the test, SuperOf would create an object for functions that never asked for one.
  if (fn.flags & kPreloadSuper)
    preload(kPreloadSuper,
            fn.flags & kSuppressSuper ? Value() : Value(SuperOf(ctx.self, ctx.home)));
  preload(kPreloadRoot, ClipValue(host_.Root()));
  // A clip without a parent (a level) takes no register for it: _global moves down into it.
  if (const ClipId parent = ctx.target ? host_.Parent(ctx.target) : kNoClip; parent != kNoClip)
    preload(kPreloadParent, ClipValue(parent));
  preload(kPreloadGlobal, Value(global_));
  // The named variable exists only when the function neither preloads nor suppresses `arguments`.
  if (!(fn.flags & (kPreloadArguments | kSuppressArguments)))
    DefineConstant(ctx.activation, "arguments", Value(arguments));
}

Value Machine::CallScript(Object* function, Object* self, std::vector<Value>& args, Object* home,
                          bool noSelf) {
  const FunctionData& fn = *function->Function();
  Context ctx;
  ctx.code = fn.code;
  ctx.begin = fn.start;
  ctx.end = fn.start + fn.length;
  ctx.constants = fn.constants;
  ctx.activation = NewOf(ObjectClass::Plain, nullptr);
  // The activation object goes in front of the scope stored with the function, so locals hide
  // outer variables of the same name while the rest of that chain stays reachable.
  ctx.scope = std::make_shared<ScopeNode>(ScopeNode{ctx.activation, fn.scope});
  ctx.self = self;
  ctx.noSelf = noSelf && !self;
  ctx.home = home;
  if (fn.isFunction2) {
    ctx.thisHidden = fn.flags & (kPreloadThis | kSuppressThis);
    ctx.superHidden = fn.flags & (kPreloadSuper | kSuppressSuper);
  }
  ctx.target = ctx.originalTarget = fn.target;
  if (fn.target != kNoClip && !ClipAlive(fn.target)) {
    // The clip the function was defined on has gone: it runs on the clip now at that clip's
    // path, else on the clip it is called on, else on the root.
    ClipId base = fn.targetPath.empty() ? kNoClip : ResolveTarget(host_.Root(), fn.targetPath);
    // This fallback needs a living clip behind the object; an ordinary object leads on to the
    // root.
    if (base == kNoClip && self && ClipAlive(self->Clip()))
      base = self->Clip();
    ctx.target = ctx.originalTarget = base != kNoClip ? base : host_.Root();
  }
  if (version_ < 6) {
    // Before SWF 6 a function keeps no scope of its own: it runs on the timeline of the clip it
    // is called on (else the one it was defined on), below the globals.
    if (self && self->Class() == ObjectClass::Clip && self->Clip() != kNoClip)
      ctx.target = ctx.originalTarget = self->Clip();
    ScopeChain base = std::make_shared<ScopeNode>(ScopeNode{global_, nullptr});
    if (ctx.target != kNoClip)
      base = std::make_shared<ScopeNode>(ScopeNode{ClipObject(ctx.target), base});
    ctx.scope = std::make_shared<ScopeNode>(ScopeNode{ctx.activation, base});
  }
  Object* arguments = NewArray(args);
  DefineConstant(arguments, "callee", Value(function));
  if (fn.isFunction2) {
    ctx.registers.resize(std::max<std::size_t>(fn.registerCount, 1));
    PreloadRegisters(ctx, fn, arguments);
  } else {
    ctx.registers.resize(4);
    DefineConstant(ctx.activation, "arguments", Value(arguments));
  }
  // Parameters come after the preloads, so one assigned to the same register replaces the
  // preloaded value. Register 0 means the parameter is a named variable on the activation object.
  // With a in register 2, b in register 0 and the single argument 5, register 2 holds 5 and b is
  // undefined. Surplus arguments are reachable only through `arguments`.
  for (std::size_t i = 0; i < fn.params.size(); ++i) {
    const Value arg = i < args.size() ? args[i] : Value();
    if (fn.params[i].reg != 0 && fn.params[i].reg < ctx.registers.size())
      ctx.registers[fn.params[i].reg] = arg;
    else if (fn.params[i].reg == 0)
      Put(ctx.activation, fn.params[i].name, arg);
  }
  return Execute(ctx);
}

}  // namespace lumavant::avm1
