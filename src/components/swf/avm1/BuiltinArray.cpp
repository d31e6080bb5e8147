// Array: construction, the stack and queue methods, slices, join, reverse and sort (with a
// script's compare function or the flags of Array.sort), all within the machine's length bound.

#include <algorithm>
#include <cmath>

#include "components/swf/avm1/Builtins.h"

namespace lumavant::avm1 {

namespace {

// Bits that a script combines, so 18 asks for a descending numeric sort. InstallArray publishes
// these same values as constants of Array.
enum SortFlag {
  kCaseInsensitive = 1,
  kDescending = 2,
  kUniqueSort = 4,
  kReturnIndexedArray = 8,
  kNumeric = 16,
};

// Gives the object's own storage, not a copy, so edits through the pointer change the script's
// array. Null means that self is missing or is not an array, and each caller picks its own answer
// for that.
std::vector<Value>* ElementsOf(const Arguments& args) {
  if (!args.self || args.self->Class() != ObjectClass::Array)
    return nullptr;
  return &args.self->Elements();
}

// A relative index of slice/splice: negative counts from the end; clamped to [0, length].
std::size_t RelativeIndex(double index, std::size_t length) {
  if (std::isnan(index))
    return 0;
  index = std::trunc(index);
  // For length 5, an index of -2 gives 3, -9 gives 0 and 7 gives 5.
  if (index < 0)
    index = std::max(0.0, double(length) + index);
  return std::size_t(std::min(index, double(length)));
}

Value ArrayConstruct(Machine& machine, Arguments& args) {
  // A single number is a length and the slots are marked as holes: 3 makes three of them. Any
  // other arguments, a single string "3" included, become the elements themselves.
  if (args.size() == 1 && args[0].IsNumber()) {
    const double length = args[0].AsNumber();
    // Comes before the conversion to size_t and before anything is allocated.
    machine.CheckArrayLength(length);
    Object* array = machine.NewArray();
    machine.SetArrayLength(array, std::size_t(length));
    array->MarkHoles(0, array->Elements().size());
    return Value(array);
  }
  return Value(machine.NewArray(args.values));
}

Value Push(Machine& machine, Arguments& args) {
  std::vector<Value>* elements = ElementsOf(args);
  if (!elements)
    return Value();
  // Both the length check and the charge precede the insert, so the array has not yet grown if
  // either one stops the script.
  machine.CheckArrayLength(double(elements->size() + args.size()));
  machine.ChargeBytes(args.size() * sizeof(Value));
  elements->insert(elements->end(), args.values.begin(), args.values.end());
  return Value(double(elements->size()));
}

Value Unshift(Machine& machine, Arguments& args) {
  std::vector<Value>* elements = ElementsOf(args);
  if (!elements)
    return Value();
  machine.CheckArrayLength(double(elements->size() + args.size()));
  machine.ChargeBytes(args.size() * sizeof(Value));
  // The old elements move up from the top down, then the new ones go in from the bottom.
  const std::size_t n = elements->size();
  // The resize makes room at the top. With a, b and one new value, b goes to slot 2 and then a to
  // slot 1; from the bottom up, a would overwrite b before it had moved.
  elements->resize(n + args.size());
  for (std::size_t i = n; i-- > 0;)
    args.self->RewriteElement(i + args.size(), (*elements)[i]);
  for (std::size_t i = 0; i < args.size(); ++i)
    args.self->RewriteElement(i, args.values[i]);
  return Value(double(elements->size()));
}

Value PopLast(Machine&, Arguments& args) {
  std::vector<Value>* elements = ElementsOf(args);
  if (!elements || elements->empty())
    return Value();
  Value last = elements->back();
  elements->pop_back();
  // Runs after the pop, as in Shift, so that it works from the shortened array.
  args.self->TrimElementFlags();
  return last;
}

Value Shift(Machine&, Arguments& args) {
  std::vector<Value>* elements = ElementsOf(args);
  if (!elements || elements->empty())
    return Value();
  Value first = elements->front();
  // Each element moves down one, then the last slot goes.
  for (std::size_t i = 0; i + 1 < elements->size(); ++i)
    args.self->RewriteElement(i, (*elements)[i + 1]);
  elements->pop_back();
  args.self->TrimElementFlags();
  return first;
}

Value Slice(Machine& machine, Arguments& args) {
  std::vector<Value>* elements = ElementsOf(args);
  if (!elements)
    return Value();
  const std::size_t length = elements->size();
  const std::size_t begin = RelativeIndex(NumberArg(machine, args, 0), length);
  // A missing or undefined end means the whole rest. For length 5, a slice from 1 to -1 covers
  // indexes 1 to 3.
  const std::size_t end = args.size() > 1 && !args[1].IsUndefined()
                              ? RelativeIndex(NumberArg(machine, args, 1), length)
                              : length;
  if (end <= begin)
    return Value(machine.NewArray());
  machine.ChargeWork(end - begin);
  return Value(machine.NewArray(std::vector<Value>(elements->begin() + std::ptrdiff_t(begin),
                                                   elements->begin() + std::ptrdiff_t(end))));
}

Value Splice(Machine& machine, Arguments& args) {
  std::vector<Value>* elements = ElementsOf(args);
  // An undefined start or count, or a negative count, changes nothing and gives undefined.
  if (!elements || args.size() == 0 || args[0].IsUndefined() ||
      (args.size() > 1 && args[1].IsUndefined()))
    return Value();
  const std::size_t length = elements->size();
  const std::size_t start = RelativeIndex(NumberArg(machine, args, 0), length);
  const double wanted = args.size() > 1 ? NumberArg(machine, args, 1) : double(length - start);
  if (wanted < 0)
    return Value();
  // wanted is not negative here, so this only truncates it and caps it at what follows start: with
  // length 5, start 3 and 9 wanted, 2 are removed. NaN removes none.
  const std::size_t count = RelativeIndex(wanted, length - start);
  machine.ChargeWork(length);
  const auto first = elements->begin() + std::ptrdiff_t(start);
  // Copied out before the erase, since these elements are the method's result.
  std::vector<Value> removed(first, first + std::ptrdiff_t(count));
  // The first two arguments are start and count; those from the third on are inserted.
  const std::size_t added = args.size() > 2 ? args.size() - 2 : 0;
  machine.CheckArrayLength(double(length - count + added));
  elements->erase(first, first + std::ptrdiff_t(count));
  // The erase invalidates first, so the insert position is worked out again from begin().
  if (added)
    elements->insert(elements->begin() + std::ptrdiff_t(start), args.values.begin() + 2,
                     args.values.end());
  return Value(machine.NewArray(std::move(removed)));
}

// Array arguments are spread one level and anything else is appended whole: [1] with [2, [3]] and
// 4 gives [1, 2, [3], 4]. The receiver's elements are copied and it stays unchanged; a receiver
// that is not an array adds nothing.
Value Concat(Machine& machine, Arguments& args) {
  std::vector<Value>* elements = ElementsOf(args);
  std::vector<Value> result = elements ? *elements : std::vector<Value>{};
  machine.ChargeWork(result.size());
  for (const Value& v : args.values) {
    Object* other = v.AsObject();
    if (other && other->Class() == ObjectClass::Array) {
      machine.CheckArrayLength(double(result.size() + other->Elements().size()));
      machine.ChargeWork(other->Elements().size());
      result.insert(result.end(), other->Elements().begin(), other->Elements().end());
    } else {
      result.push_back(v);
    }
  }
  return Value(machine.NewArray(std::move(result)));
}

Value Join(Machine& machine, Arguments& args) {
  std::vector<Value>* elements = ElementsOf(args);
  if (!elements)
    return Value("");
  const std::string separator =
      args.size() > 0 && !args[0].IsUndefined() ? machine.ToString(args[0]) : std::string(",");
  std::string text;
  // Copied: a toString called here may change the array.
  const std::vector<Value> items = *elements;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i)
      text += separator;
    text += items[i].IsUndefined() ? std::string("undefined") : machine.ToString(items[i]);
    // Checked after every item, so an oversized text is met while it grows and not only once it is
    // complete.
    machine.CheckString(text);
    machine.ChargeWork(1);
  }
  return Value(std::move(text));
}

Value ToText(Machine& machine, Arguments& args) {
  // Passes no arguments on, so the text is joined with commas even when the script's call gave
  // some.
  Arguments plain{args.self, {}};
  return Join(machine, plain);
}

Value Reverse(Machine& machine, Arguments& args) {
  if (std::vector<Value>* elements = ElementsOf(args)) {
    machine.ChargeWork(elements->size());
    // Swapped in pairs from the ends inwards; the middle one stays as it was.
    const std::size_t n = elements->size();
    for (std::size_t i = 0; i < n / 2; ++i) {
      // Both values are taken before either slot is written. With 5 elements the pairs are 0 and
      // 4, then 1 and 3.
      Value low = (*elements)[i];
      Value high = (*elements)[n - 1 - i];
      args.self->RewriteElement(i, std::move(high));
      args.self->RewriteElement(n - 1 - i, std::move(low));
    }
  }
  // A receiver that is not an array is handed back untouched.
  return args.self ? Value(args.self) : Value();
}

// Merge sort: stable, and safe with a compare function that is not a consistent order.
template <typename Before>
void MergeSort(std::vector<std::size_t>& order, Before before) {
  std::vector<std::size_t> buffer(order.size());
  // Sorted runs double in width each pass. Five items merge as pairs, then as four and one, then
  // all together.
  for (std::size_t width = 1; width < order.size(); width *= 2) {
    for (std::size_t lo = 0; lo < order.size(); lo += 2 * width) {
      // Both bounds are cut to the size, so a last run without a partner is simply copied.
      const std::size_t mid = std::min(lo + width, order.size());
      const std::size_t hi = std::min(lo + 2 * width, order.size());
      std::size_t a = lo, b = mid, out = lo;
      // The right run goes first only when strictly before the left, so on a tie the earlier
      // element wins; this is what keeps the sort stable.
      while (a < mid && b < hi)
        buffer[out++] = before(order[b], order[a]) ? order[b++] : order[a++];
      while (a < mid)
        buffer[out++] = order[a++];
      while (b < hi)
        buffer[out++] = order[b++];
    }
    // Puts the merged pass back into order, which thus holds the result when the loop ends.
    order.swap(buffer);
  }
}

Value Sort(Machine& machine, Arguments& args) {
  std::vector<Value>* elements = ElementsOf(args);
  if (!elements)
    return Value();
  Value compare;
  int flags = 0;
  // With a compare function first, the flags are the second argument; otherwise they are the
  // first.
  if (args[0].AsObject() && args[0].AsObject()->Function()) {
    compare = args[0];
    flags = int(NumberArg(machine, args, 1));
  } else {
    flags = int(NumberArg(machine, args, 0));
  }
  // Comparisons can run script code that changes the array, so they work on this copy and the
  // indexes in order stay valid.
  const std::vector<Value> items = *elements;
  auto key = [&](const Value& v) {
    std::string text = machine.ToString(v);
    if (flags & kCaseInsensitive)
      for (char& c : text)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
  };
  auto less = [&](std::size_t x, std::size_t y) {
    machine.ChargeWork(1);
    // A compare function outranks the numeric flag, which outranks text. Case folding therefore
    // matters only for text comparison, and covers just A to Z.
    if (!compare.IsUndefined())
      return machine.ToNumber(machine.Call(compare, nullptr, {items[x], items[y]})) < 0;
    if (flags & kNumeric)
      return machine.ToNumber(items[x]) < machine.ToNumber(items[y]);
    return key(items[x]) < key(items[y]);
  };
  std::vector<std::size_t> order(items.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  MergeSort(order, [&](std::size_t x, std::size_t y) {
    // Descending swaps the operands and does not negate the answer, so equal elements still count
    // as not before each other and keep their original order.
    return (flags & kDescending) ? less(y, x) : less(x, y);
  });
  if (flags & kUniqueSort) {
    // Sorting brings equal elements together, so comparing neighbours is enough. On a tie the
    // result is 0 and the array is left as it was, because nothing has been written to it yet.
    for (std::size_t i = 1; i < order.size(); ++i)
      if (!less(order[i - 1], order[i]) && !less(order[i], order[i - 1]))
        return Value(0);
  }
  std::vector<Value> sorted;
  // order holds positions in items. For "b", "c", "a" the indexed result is 2, 0, 1, returned as a
  // new array while the script's own stays unsorted.
  for (std::size_t i : order)
    sorted.push_back(flags & kReturnIndexedArray ? Value(double(i)) : items[i]);
  if (flags & kReturnIndexedArray)
    return Value(machine.NewArray(std::move(sorted)));
  *elements = std::move(sorted);
  return Value(args.self);
}

}  // namespace

// Methods go on the machine's array prototype, the sort flags on the Array object itself, so a
// script reads them as Array.NUMERIC.
void InstallArray(Machine& machine) {
  Object* proto = machine.Protos().array;
  Object* array = machine.NewClass("Array", ArrayConstruct, ArrayConstruct, proto);
  const std::pair<const char*, NativeFunction> methods[] = {
      {"push", Push},       {"pop", PopLast},   {"shift", Shift},    {"unshift", Unshift},
      {"slice", Slice},     {"splice", Splice}, {"concat", Concat},  {"join", Join},
      {"reverse", Reverse}, {"sort", Sort},     {"toString", ToText}};
  for (const auto& [name, function] : methods)
    machine.DefineMethod(proto, name, function);
  const std::pair<const char*, int> flags[] = {{"CASEINSENSITIVE", kCaseInsensitive},
                                               {"DESCENDING", kDescending},
                                               {"UNIQUESORT", kUniqueSort},
                                               {"RETURNINDEXEDARRAY", kReturnIndexedArray},
                                               {"NUMERIC", kNumeric}};
  for (const auto& [name, value] : flags)
    machine.DefineConstant(array, name, Value(value));
}

}  // namespace lumavant::avm1
