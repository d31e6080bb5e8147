#pragma once

// The machine's inner state of one running script or function call, shared by its source files.

#include <memory>
#include <string>
#include <vector>

#include "components/swf/avm1/ActionReader.h"
#include "components/swf/avm1/Machine.h"

namespace lumavant::avm1 {

using ConstantPool = std::shared_ptr<const std::vector<std::string>>;

struct Machine::Context {
  Code code;
  std::size_t begin = 0;  // the body's bytes in code
  std::size_t end = 0;
  ConstantPool constants;
  ScopeChain scope;              // innermost first; ends with the global object
  Object* activation = nullptr;  // a function's locals; null in a frame script
  Object* self = nullptr;        // `this`
  bool noSelf = false;           // called with no `this` at all: it is undefined
  // A function that preloads or suppresses `this` (`super`) has no variable of that name:
  // `this` reads as its timeline, `super` as undefined.
  bool thisHidden = false;
  bool superHidden = false;
  Object* home = nullptr;   // the prototype a method was found on, for `super`
  ClipId target = kNoClip;  // the timeline that timeline actions act on
  ClipId originalTarget = kNoClip;
  std::vector<Value> registers;
  std::size_t stackBase = 0;
  bool sharedStack = false;  // a top-level action block: the stack below it is its to pop
  Value returnValue;
};

struct Machine::BlockExit {
  enum Kind { FellThrough, Returned, JumpedOut } kind = FellThrough;
  std::size_t pc = 0;  // where a jump out of the block lands
};

// A bound or a fault ends the whole script; scripts cannot catch it.
struct ScriptAbort {
  RunResult reason;
};

// A value thrown by a script's `throw`, caught by its try blocks.
struct ScriptThrow {
  Value value;
};

// A clip's built-in property by name (_x, _alpha, ...), which is no variable of the clip.
bool IsClipProperty(std::string_view name);

}  // namespace lumavant::avm1
