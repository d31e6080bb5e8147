// The action loop: records read one at a time within their block, jumps kept inside the block
// that holds them (a jump out of a with or try body ends that body and goes on outside), and the
// records that shape control: functions, with, try/catch/finally, the constant pool.

#include <algorithm>
#include <optional>

#include "components/swf/avm1/Machine.h"
#include "components/swf/avm1/MachineContext.h"

namespace lumavant::avm1 {

// Execute runs one context's bytecode on the machine's value stack and gives back what its return
// action left in ctx.returnValue. ExecuteBlock fetches records and Step carries them out; a with
// or try body runs as a nested ExecuteBlock, whose BlockExit tells the level above whether it fell
// through, returned or jumped away. Script exceptions travel separately, as C++ ScriptThrow. A
// context with its own stack starts at the current height and has its leftovers dropped at the
// end, while a shared one reaches down to 0. current_ is put back even when a throw unwinds the
// call.
Value Machine::Execute(Context& ctx) {
  ctx.stackBase = ctx.sharedStack ? 0 : stack_.size();
  struct Restore {
    Context*& current;
    Context* outer;
    ~Restore() { current = outer; }
  } restore{current_, current_};
  current_ = &ctx;
  ExecuteBlock(ctx, ctx.begin, ctx.end);
  if (!ctx.sharedStack && stack_.size() > ctx.stackBase)
    stack_.resize(ctx.stackBase);
  return ctx.returnValue;
}

ClipId Machine::CurrentTarget() {
  return current_ && current_->target != kNoClip ? current_->target : host_.Root();
}

// begin, end and pc are offsets into the whole code array, not into the block, so a nested block's
// exit position means the same to the block around it.
Machine::BlockExit Machine::ExecuteBlock(Context& ctx, std::size_t begin, std::size_t end) {
  const std::vector<std::uint8_t>& bytes = *ctx.code;
  std::size_t pc = begin;
  while (pc < end) {
    // Charged before the record is read, so a script that loops through jumps pays again on each
    // round.
    ChargeActions(1);
    ActionRecord record;
    if (!ReadAction(bytes, pc, end, &record))
      Fault();
    if (record.code == std::uint8_t(Op::End))
      return {BlockExit::FellThrough, end};
    std::size_t next = record.next;
    BlockExit exit;
    if (!Step(ctx, record, &next, &exit))
      return exit;
    // A jump to exactly end is still inside: the loop stops and the block falls through. Only a
    // position before begin or past end is handed to the enclosing block.
    if (next < begin || next > end)
      return {BlockExit::JumpedOut, next};
    pc = next;
  }
  return {BlockExit::FellThrough, end};
}

// True means go on at *next, which already holds the following record unless changed here; false
// means leave the block with *exit, which must then be set.
bool Machine::Step(Context& ctx, const ActionRecord& record, std::size_t* next, BlockExit* exit) {
  const std::uint8_t code = record.code;
  switch (Op(code)) {
    case Op::Jump:
    case Op::If: {
      PayloadReader reader(*ctx.code, record.payload, record.length);
      // The offset is signed and counts from the end of this record: with record.next at 120,
      // 0xFFF6 is -10 and leads to 110.
      const auto offset = std::int16_t(reader.U16());
      if (reader.Failed())
        Fault();
      if (Op(code) == Op::If && !ToBoolean(Pop(ctx), version_))
        return true;
      // Worked out in 64 signed bits, so that a jump before byte 0 shows as negative. It becomes a
      // position past the code's end, which no block holds, so each level gives it up and the
      // script ends.
      const auto target = std::int64_t(record.next) + offset;
      *next = target < 0 ? ctx.code->size() + 1 : std::size_t(target);
      return true;
    }
    case Op::Return:
      ctx.returnValue = Pop(ctx);
      *exit = {BlockExit::Returned, 0};
      return false;
    case Op::DefineFunction:
    case Op::DefineFunction2:
      DefineFunction(ctx, record, next, Op(code) == Op::DefineFunction2);
      return true;
    case Op::With:
    case Op::Try: {
      // Both set *next past their whole statement before running a body, so a fall-through needs
      // nothing more. A jump out replaces it, and the calling block then tests that position
      // against its own bounds.
      const BlockExit inner =
          Op(code) == Op::With ? RunWith(ctx, record, next) : RunTry(ctx, record, next);
      if (inner.kind == BlockExit::Returned) {
        *exit = inner;
        return false;
      }
      if (inner.kind == BlockExit::JumpedOut)
        *next = inner.pc;
      return true;
    }
    case Op::ConstantPool:
      ReadConstantPool(ctx, record);
      return true;
    case Op::StrictMode:
      return true;
    default:
      break;
  }
  // Each family answers whether the action was its own, and the first that says yes ends the
  // search.
  if (StepStack(ctx, record) || StepArithmetic(ctx, code) || StepStrings(ctx, code) ||
      StepVariables(ctx, code) || StepObjects(ctx, code) || StepCalls(ctx, code) ||
      StepTimeline(ctx, record))
    return true;
  Fault();  // an action this machine does not know
}

// The floor is ctx.stackBase, so a function with its own stack cannot take values its caller left
// there.
Value Machine::Pop(Context& ctx) {
  // As in the Flash Player, an empty stack gives undefined and the script goes on.
  if (stack_.size() <= ctx.stackBase)
    return Value();
  Value value = std::move(stack_.back());
  stack_.pop_back();
  return value;
}

void Machine::PushValue(Value value) {
  if (stack_.size() >= limits_.stackValues)
    Fault();
  stack_.push_back(std::move(value));
}

void Machine::PushBool(bool value) {
  PushValue(Value(value));
}

// The count lies on top, then the arguments with the first one uppermost, so popping yields them
// in call order. A count of 5 over two values gives two arguments; zero, negative or NaN gives
// none.
std::vector<Value> Machine::PopArgs(Context& ctx) {
  const double count = ToNumber(Pop(ctx));
  std::vector<Value> args;
  if (!(count > 0))
    return args;
  // More than the stack holds: only what it holds (the rest would be undefined anyway).
  const std::size_t taken = std::size_t(std::min(count, double(stack_.size() - ctx.stackBase)));
  args.reserve(taken);
  for (std::size_t i = 0; i < taken; ++i)
    args.push_back(Pop(ctx));
  return args;
}

void Machine::ReadConstantPool(Context& ctx, const ActionRecord& record) {
  PayloadReader reader(*ctx.code, record.payload, record.length);
  const std::uint16_t count = reader.U16();
  auto pool = std::make_shared<std::vector<std::string>>();
  pool->reserve(count);
  for (std::uint16_t i = 0; i < count && !reader.Failed(); ++i)
    pool->push_back(reader.String());
  if (reader.Failed())
    Fault();
  // A new pool replaces the pointer and leaves the old vector alone, so functions defined earlier
  // keep the constants they captured.
  ctx.constants = std::move(pool);
}

void Machine::DefineFunction(Context& ctx, const ActionRecord& record, std::size_t* next,
                             bool version2) {
  PayloadReader reader(*ctx.code, record.payload, record.length);
  auto data = std::make_unique<FunctionData>();
  data->name = reader.String();
  const std::uint16_t count = reader.U16();
  data->isFunction2 = version2;
  if (version2) {
    data->registerCount = reader.U8();
    data->flags = reader.U16();
  }
  for (std::uint16_t i = 0; i < count && !reader.Failed(); ++i) {
    FunctionParam param;
    if (version2)
      param.reg = reader.U8();
    param.name = reader.String();
    data->params.push_back(std::move(param));
  }
  const std::uint16_t size = reader.U16();
  // The body must fit in what is left of the context's code, because the function later runs
  // straight from this shared array.
  if (reader.Failed() || size > ctx.end - record.next)
    Fault();
  // The function shares the code, scope chain and constant pool of the place that defines it,
  // which keeps them alive after this context has ended.
  data->code = ctx.code;
  data->start = record.next;
  data->length = size;
  data->scope = ctx.scope;
  data->constants = ctx.constants;
  data->target = ctx.target;
  if (Object* base = ClipObject(ctx.target); base && base->Primitive().IsString())
    data->targetPath = base->Primitive().AsString();
  // Copied because data is moved into the function object before the name is used.
  const std::string name = data->name;
  Object* function = NewFunction(nullptr);
  function->SetFunction(std::move(data));
  Object* prototype = NewObject();
  DefineConstant(prototype, "constructor", Value(function));
  function->Set(Key("prototype"), "prototype", Value(prototype), kDontEnum | kDontDelete);
  *next = record.next + size;
  // An unnamed function is an expression and leaves its value on the stack. A named one pushes
  // nothing: it becomes a local of the running function, or a member of the target clip outside
  // one.
  if (name.empty())
    PushValue(Value(function));
  else if (ctx.activation)
    Put(ctx.activation, name, Value(function));
  else
    Put(ClipObject(ctx.target), name, Value(function));
}

Machine::BlockExit Machine::RunWith(Context& ctx, const ActionRecord& record, std::size_t* next) {
  PayloadReader reader(*ctx.code, record.payload, record.length);
  const std::uint16_t size = reader.U16();
  if (reader.Failed() || size > ctx.end - record.next)
    Fault();
  // A primitive is wrapped in its object; with undefined or null the block is skipped.
  const Value value = Pop(ctx);
  *next = record.next + size;
  BlockExit exit;
  if (value.IsUndefined() || value.IsNull())
    return exit;
  Object* object = ToObject(value);
  // The object goes in front of the saved chain for the body only. The chain must come back on a
  // throw as well, or code after an outer catch would still look names up in this object.
  const ScopeChain saved = ctx.scope;
  if (object)
    ctx.scope = std::make_shared<ScopeNode>(ScopeNode{object, saved});
  try {
    exit = ExecuteBlock(ctx, record.next, *next);
  } catch (const ScriptThrow&) {
    ctx.scope = saved;
    throw;
  }
  ctx.scope = saved;
  return exit;
}

Machine::BlockExit Machine::RunTry(Context& ctx, const ActionRecord& record, std::size_t* next) {
  PayloadReader reader(*ctx.code, record.payload, record.length);
  const std::uint8_t flags = reader.U8();
  const std::size_t trySize = reader.U16(), catchSize = reader.U16(), finallySize = reader.U16();
  const bool hasCatch = flags & 1, hasFinally = flags & 2, catchInRegister = flags & 4;
  std::string catchName;
  std::uint8_t catchRegister = 0;
  if (catchInRegister)
    catchRegister = reader.U8();
  else
    catchName = reader.String();
  if (reader.Failed() || trySize + catchSize + finallySize > ctx.end - record.next)
    Fault();
  // The three bodies follow one another: with record.next at 100 and sizes 20, 10 and 5, catch
  // starts at 120, finally at 130, and the script goes on at 135.
  const std::size_t tryBegin = record.next, catchBegin = tryBegin + trySize;
  const std::size_t finallyBegin = catchBegin + catchSize, after = finallyBegin + finallySize;
  *next = after;

  // The height to cut back to after a throw. From 4, a body that leaves 6 values is cut to 4,
  // while one that leaves 2 keeps 2, as the resize never grows the stack.
  const std::size_t height = stack_.size();
  const ScopeChain scope = ctx.scope;
  BlockExit exit;
  std::optional<ScriptThrow> pending;
  try {
    exit = ExecuteBlock(ctx, tryBegin, catchBegin);
  } catch (const ScriptThrow& thrown) {
    // What the try block pushed goes; what it popped stays popped.
    stack_.resize(std::min(stack_.size(), std::max(height, ctx.stackBase)));
    ctx.scope = scope;
    // With no catch body the exception is held, so that finally can run before it goes on.
    if (!hasCatch) {
      pending = thrown;
    } else {
      if (catchInRegister) {
        if (catchRegister < ctx.registers.size())
          ctx.registers[catchRegister] = thrown.value;
      } else if (ctx.activation) {
        Put(ctx.activation, catchName, thrown.value);
      } else {
        SetVariableIn(ctx, catchName, thrown.value);
      }
      // A throw from the catch body passes on at once when there is no finally; otherwise it is
      // held in the same way.
      try {
        exit = ExecuteBlock(ctx, catchBegin, finallyBegin);
      } catch (const ScriptThrow& again) {
        if (!hasFinally)
          throw;
        stack_.resize(std::min(stack_.size(), std::max(height, ctx.stackBase)));
        ctx.scope = scope;
        pending = again;
      }
    }
  }
  if (hasFinally) {
    // Returns and jumps out of the earlier bodies arrive as values in exit, not as exceptions, so
    // finally runs for them too. If it leaves by itself, a held exception is dropped.
    const BlockExit finish = ExecuteBlock(ctx, finallyBegin, after);
    if (finish.kind != BlockExit::FellThrough)
      return finish;  // a return or jump in finally wins over what the try block did
  }
  if (pending)
    throw *pending;
  // Falling off the try body skips the catch body: go on after the whole statement.
  if (exit.kind == BlockExit::FellThrough)
    exit.pc = after;
  return exit;
}

}  // namespace lumavant::avm1
