#pragma once

// The built-in objects of the machine, each family installed on the global object by its own
// file. Machine::InstallBuiltins calls them once the prototypes exist.

#include "components/swf/avm1/Machine.h"

namespace lumavant::avm1 {

void InstallObjectAndFunction(Machine& machine);
void InstallGlobals(Machine& machine);
void InstallArray(Machine& machine);
void InstallStringNumberBoolean(Machine& machine);
void InstallMath(Machine& machine);
void InstallDate(Machine& machine);
void InstallMovieClip(Machine& machine);
void InstallSound(Machine& machine);
void InstallColor(Machine& machine);
void InstallInput(Machine& machine);       // AsBroadcaster, Key, Mouse, Stage
Object* InstallXmlNode(Machine& machine);  // XMLNode; gives its prototype
void InstallXml(Machine& machine);         // XMLNode and XML
void InstallGeom(Machine& machine);        // flash.geom
// flash.geom.Transform, a clip's transform and scrollRect, setMask, createTextField; after
// InstallGeom and InstallMovieClip.
void InstallClipGeometry(Machine& machine);
void InstallError(Machine& machine);
void InstallPrintJob(Machine& machine);  // a job that never starts
// TextFormat and the members of TextField.prototype; after InstallMovieClip.
void InstallText(Machine& machine);
void InstallBitmapData(Machine& machine);   // flash.display.BitmapData; after InstallGeom
void InstallFilters(Machine& machine);      // flash.filters
void InstallClipEffects(Machine& machine);  // MovieClip.attachBitmap

// The pixels of a BitmapData object; null for any other value.
std::shared_ptr<BitmapPixels> BitmapOf(const Value& value);
// Makes object a BitmapData of those pixels (shared with whoever else holds them).
void SetBitmapOf(Object* object, std::shared_ptr<BitmapPixels> pixels);
// A flash.filters object's settings for the display; false for any other value.
bool FilterSettings(Machine& machine, const Value& value, ClipFilter* out);
// A copy of a filter object (undefined for anything else), as a clip's `filters` hands out.
Value CopyFilter(Machine& machine, const Value& value);
// A filter's settings kept apart from its object (null for anything else), and a new filter
// object made of them.
std::shared_ptr<const NativeData> FilterData(const Value& value);
Value FilterFromData(Machine& machine, const NativeData& data);
// A blend mode's code (1 normal ... 14 hardlight) from its name or number; 0 for neither.
int BlendModeCode(Machine& machine, const Value& value);
// A clip's filters, blendMode and cacheAsBitmap (SWF 8 and later); false for other names.
bool GetClipEffects(Machine& machine, ClipId clip, std::string_view name, Value* out);
bool SetClipEffects(Machine& machine, ClipId clip, std::string_view name, const Value& value);

// The package object _global.<path> ("flash.geom"), made where it is missing.
Object* PackageObject(Machine& machine, std::string_view path);
// new flash.geom.<name>(args...) through whatever the package holds now, as the geometry
// classes make each other's objects.
Value NewGeom(Machine& machine, std::string_view name, std::vector<Value> args);
// A member of an object as a number ("x" of a point).
double NumberMember(Machine& machine, const Value& object, std::string_view name);

// A clip's `transform` and `scrollRect` (SWF 8 and later); false for other names.
bool GetClipGeometry(Machine& machine, ClipId clip, std::string_view name, Value* out);
bool SetClipGeometry(Machine& machine, ClipId clip, std::string_view name, const Value& value);

// Makes a clip of an exported symbol an instance of the class Object.registerClass gave the
// export name, calling its constructor; false when the name has none.
bool ConstructRegisteredClip(Machine& machine, ClipId clip, std::string_view exportName);
// The class Object.registerClass gave an export name (undefined: none).
Value RegisteredClass(Machine& machine, std::string_view exportName);
// Makes the clip an instance of the constructor's class without calling it; the prototype.
Object* SetClipClass(Machine& machine, ClipId clip, const Value& constructor);

// Calls message(args...) on each of the source's listeners (AsBroadcaster's `_listeners`).
void BroadcastMessage(Machine& machine, Object* source, std::string_view message,
                      const std::vector<Value>& args);

// Moves the keyboard's focus to clip (kNoClip: nowhere) and tells of it: the object that had it
// hears onKillFocus(new), the one that takes it onSetFocus(old), then Selection's listeners
// onSetFocus(old, new). No one hears of it when the focus is there already.
void ChangeFocus(Machine& machine, ClipId clip);

// The i-th argument as a number, or fallback when it is missing.
double NumberArg(Machine& machine, const Arguments& args, std::size_t i, double fallback = 0);
// The clip a Sound or Color is made for: a clip object, or a path from the root; else none.
ClipId TargetArg(Machine& machine, const Value& target);
// `this` of a method of String, Number or Boolean: the wrapped primitive, or `this` itself.
Value ThisPrimitive(const Arguments& args);

}  // namespace lumavant::avm1
