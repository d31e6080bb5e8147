/*
 * Numbers a script object's properties and elements in one shared order, and frees the objects
 * nothing reaches. Properties sit in a vector as they were added; from twelve on, a hash index
 * from key to position serves lookups and must be rebuilt when positions shift. Callers change
 * elements through a plain vector reference, so the methods that mark or rewrite elements call
 * SyncElementOrder first to bring the order numbers and flags in line. The heap owns its objects,
 * which hold raw pointers to one another.
 */
#include "components/swf/avm1/Object.h"

#include <algorithm>

namespace lumavant::avm1 {

namespace {
// Few properties are found faster by a scan than by hashing.
constexpr std::size_t kIndexFrom = 12;
}  // namespace

// At most nine digits are taken, so the value cannot overflow. "0" passes, "01" does not, and
// *index is left alone on false.
bool ArrayIndex(std::string_view name, std::size_t* index) {
  if (name.empty() || name.size() > 9 || (name.size() > 1 && name[0] == '0'))
    return false;
  std::size_t value = 0;
  for (char c : name) {
    if (c < '0' || c > '9')
      return false;
    value = value * 10 + std::size_t(c - '0');
  }
  *index = value;
  return true;
}

// The pointer leads into the vector, so adding or removing a property invalidates it.
Property* Object::Find(const std::string& key) {
  if (properties_.size() < kIndexFrom) {
    for (Property& p : properties_)
      if (p.key == key)
        return &p;
    return nullptr;
  }
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &properties_[it->second];
}

void Object::Set(const std::string& key, std::string_view name, Value value, std::uint8_t flags) {
  if (Property* p = Find(key)) {
    // A hidden property counts as absent: it takes the value even when read-only and stops being
    // virtual, but keeps its place in the order.
    if (p->flags & kVersionHidden) {
      p->flags = std::uint8_t(p->flags & ~(kVersionHidden | kVirtual));
      p->setter = nullptr;
      p->value = std::move(value);
    } else if (!(p->flags & kReadOnly)) {
      p->value = std::move(value);
    }
    return;
  }
  // Elements added before now need their numbers first, or they would count as newer than this
  // property.
  SyncElementOrder();
  properties_.push_back(Property{std::string(name), key, std::move(value), flags});
  properties_.back().order = ++lastOrder_;
  // The twelfth property builds the whole index; later ones add just their own position.
  if (properties_.size() == kIndexFrom)
    Reindex();
  else if (properties_.size() > kIndexFrom)
    index_.emplace(key, properties_.size() - 1);
}

void Object::SyncElementOrder() {
  if (elementOrder_.size() > elements_.size())
    elementOrder_.resize(elements_.size());
  TrimElementFlags();
  while (elementOrder_.size() < elements_.size())
    elementOrder_.push_back(++lastOrder_);
}

void Object::MarkHoles(std::size_t from, std::size_t to) {
  // The sync numbers new slots before the loop zeroes them; left to a later sync, they would count
  // as written.
  SyncElementOrder();
  for (std::size_t i = from; i < to && i < elementOrder_.size(); ++i)
    elementOrder_[i] = 0;
}

void Object::MarkWritten(std::size_t index) {
  SyncElementOrder();
  // Only a hole takes a new number; an element already written keeps its place.
  if (index < elementOrder_.size() && elementOrder_[index] == 0)
    elementOrder_[index] = ++lastOrder_;
}

void Object::MarkRewritten(std::size_t index) {
  SyncElementOrder();
  if (index < elementOrder_.size())
    elementOrder_[index] = ++lastOrder_;
}

void Object::TrimElementFlags() {
  if (elementFlags_.size() > elements_.size())
    elementFlags_.resize(elements_.size());
}

void Object::SetElementFlags(std::size_t index, std::uint8_t set, std::uint8_t clear) {
  SyncElementOrder();
  if (index >= elements_.size() || elementOrder_[index] == 0)
    return;
  if (elementFlags_.size() <= index)
    elementFlags_.resize(index + 1, 0);
  // A bit named in both masks ends up cleared.
  elementFlags_[index] = std::uint8_t((elementFlags_[index] | set) & ~clear);
}

void Object::RewriteElement(std::size_t index, Value value) {
  SyncElementOrder();
  if (index >= elements_.size())
    return;
  const std::uint8_t flags = ElementFlags(index);
  // A hole may still carry flags from before, so the order is checked too and a hole is written as
  // new.
  if ((flags & kDontDelete) && elementOrder_[index] != 0) {
    if (!(flags & kReadOnly))
      elements_[index] = std::move(value);
    return;
  }
  elements_[index] = std::move(value);
  elementOrder_[index] = ++lastOrder_;
  if (index < elementFlags_.size())
    elementFlags_[index] = 0;
}

void Object::DefineVirtual(const std::string& key, std::string_view name, Object* getter,
                           Object* setter) {
  holdsVirtual_ = true;
  Property* p = Find(key);
  if (!p) {
    Set(key, name, Value(getter), kVirtual);
    p = Find(key);
  }
  // Written directly, since Set would leave a read-only property as it was.
  p->value = Value(getter);
  p->flags = std::uint8_t(p->flags | kVirtual);
  p->setter = setter;
}

std::unordered_map<std::string, Watch>& Object::AddWatches() {
  if (!watches_)
    watches_ = std::make_unique<std::unordered_map<std::string, Watch>>();
  return *watches_;
}

bool Object::Remove(const std::string& key) {
  auto it = std::find_if(properties_.begin(), properties_.end(),
                         [&](const Property& p) { return p.key == key; });
  if (it == properties_.end() || (it->flags & kDontDelete))
    return false;
  properties_.erase(it);
  // Erasing moves the later properties down one, which makes their indexed positions stale.
  Reindex();
  return true;
}

void Object::SetFlags(const std::string& key, std::uint8_t set, std::uint8_t clear) {
  if (Property* p = Find(key))
    p->flags = std::uint8_t((p->flags | set) & ~clear);
}

void Object::Reindex() {
  index_.clear();
  if (properties_.size() < kIndexFrom)
    return;
  for (std::size_t i = 0; i < properties_.size(); ++i)
    index_.emplace(properties_[i].key, i);
}

// The pointer survives growth of objects_, where only the unique pointers move, and ends with a
// Collect that does not reach the object.
Object* Heap::New(ObjectClass cls, Object* proto) {
  objects_.push_back(std::make_unique<Object>(cls, proto));
  return objects_.back().get();
}

std::size_t Heap::EstimateBytes() const {
  auto valueBytes = [](const Value& v) { return sizeof(Value) + v.AsString().capacity(); };
  std::size_t total = 0;
  for (const auto& o : objects_) {
    total += sizeof(Object);
    for (const Property& p : o->Properties())
      total += sizeof(Property) + p.name.capacity() + p.key.capacity() + valueBytes(p.value);
    for (const Value& v : o->Elements())
      total += valueBytes(v);
  }
  return total;
}

void Heap::Collect(const std::vector<Object*>& roots) {
  std::vector<Object*> pending;
  // Marking before pushing queues an object once, so cycles end; the explicit stack keeps long
  // chains from deepening the call stack.
  auto visit = [&](Object* o) {
    if (!o->marked) {
      o->marked = true;
      pending.push_back(o);
    }
  };
  for (Object* root : roots)
    if (root)
      visit(root);
  while (!pending.empty()) {
    Object* o = pending.back();
    pending.pop_back();
    o->VisitReferences(visit);
  }
  std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return !o->marked; });
  // Survivors must start the next collection unmarked, or visit would pass them by.
  for (auto& o : objects_)
    o->marked = false;
}

}  // namespace lumavant::avm1
