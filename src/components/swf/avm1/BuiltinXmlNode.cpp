// XMLNode: one node of an XML tree. Its members (nodeType, nodeName, the links to parent,
// children and siblings, attributes, the namespace parts of the name) are read through
// getters on the prototype, so they follow the tree as scripts change it; nodeName and
// nodeValue can be written.

#include "components/swf/avm1/Builtins.h"
#include "components/swf/avm1/XmlTree.h"

namespace lumavant::avm1 {

namespace {

// Null both when there is no receiver and when the receiver carries no XML data. Every getter and
// method below goes through this test, because a script can call them on an object that is not a
// node; the answer is then undefined.
XmlNodeData* Node(const Arguments& args) {
  return args.self ? args.self->Xml() : nullptr;
}

// Turns a missing link into null, so that undefined stays reserved for a receiver that is not a
// node.
Value NodeObject(Object* object) {
  return object ? Value(object) : Value::Null();
}

// The sibling at offset from this node among its parent's children, or null.
Value Sibling(const Arguments& args, int offset) {
  XmlNodeData* node = Node(args);
  if (!node || !node->parent)
    return Value::Null();
  const std::vector<Object*>& siblings = node->parent->Xml()->children;
  // A node does not store its own position, so it is searched for in the parent's list on each
  // call. Stepping through a long child list by nextSibling therefore costs more the further it
  // gets.
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i] == args.self) {
      // Signed arithmetic matters here: for the first child and offset -1, at is -1 and fails the
      // >= 0 test before the cast to an unsigned index.
      const std::ptrdiff_t at = std::ptrdiff_t(i) + offset;
      return at >= 0 && std::size_t(at) < siblings.size() ? Value(siblings[std::size_t(at)])
                                                          : Value::Null();
    }
  }
  return Value::Null();
}

Value NodeType(Machine&, Arguments& args) {
  XmlNodeData* node = Node(args);
  return node ? Value(double(node->type)) : Value();
}
Value NodeName(Machine&, Arguments& args) {
  XmlNodeData* node = Node(args);
  return node ? node->name : Value();
}
Value NodeValue(Machine&, Arguments& args) {
  XmlNodeData* node = Node(args);
  return node ? node->value : Value();
}
Value SetNodeName(Machine& machine, Arguments& args) {
  // Undefined leaves the name as it was, null clears it to null, and anything else is stored as a
  // string, so 5 becomes "5".
  if (XmlNodeData* node = Node(args); node && !args[0].IsUndefined())
    node->name = args[0].IsNull() ? Value::Null() : Value(machine.ToString(args[0]));
  return Value();
}
Value SetNodeValue(Machine& machine, Arguments& args) {
  if (XmlNodeData* node = Node(args); node && !args[0].IsUndefined())
    node->value = args[0].IsNull() ? Value::Null() : Value(machine.ToString(args[0]));
  return Value();
}
Value Attributes(Machine&, Arguments& args) {
  XmlNodeData* node = Node(args);
  return node ? Value(node->attributes) : Value();
}
Value SetAttributes(Machine&, Arguments& args) {
  // The given object itself becomes the attribute list, not a copy: later changes to it show in
  // the node, and two nodes given the same object share their attributes. Values that are not
  // objects are ignored.
  if (XmlNodeData* node = Node(args); node && args[0].IsObject())
    node->attributes = args[0].AsObject();
  return Value();
}
Value ChildNodes(Machine&, Arguments& args) {
  // Hands out the stored script object, whereas firstChild, lastChild, the siblings and
  // hasChildNodes read the separate children vector.
  XmlNodeData* node = Node(args);
  return node ? Value(node->childNodes) : Value();
}
Value ParentNode(Machine&, Arguments& args) {
  XmlNodeData* node = Node(args);
  return node ? NodeObject(node->parent) : Value();
}
Value FirstChild(Machine&, Arguments& args) {
  XmlNodeData* node = Node(args);
  if (!node)
    return Value();
  return node->children.empty() ? Value::Null() : Value(node->children.front());
}
Value LastChild(Machine&, Arguments& args) {
  XmlNodeData* node = Node(args);
  if (!node)
    return Value();
  return node->children.empty() ? Value::Null() : Value(node->children.back());
}
Value NextSibling(Machine&, Arguments& args) {
  // The receiver is tested first because Sibling answers null both for a missing sibling and for
  // an object that is not a node.
  return Node(args) ? Sibling(args, 1) : Value();
}
Value PreviousSibling(Machine&, Arguments& args) {
  return Node(args) ? Sibling(args, -1) : Value();
}

// The part of an element's name before ':' (prefix) or after it (local name).
Value NamePart(const Arguments& args, bool prefix) {
  XmlNodeData* node = Node(args);
  if (!node)
    return Value();
  // Only elements (type 1) with a string name have parts; for other nodes both parts are null.
  if (node->type != 1 || !node->name.IsString())
    return Value::Null();
  const std::string& name = node->name.AsString();
  // The first colon splits the name: "a:b:c" gives prefix "a" and local name "b:c". Without a
  // colon, "item" gives an empty prefix and "item".
  const std::size_t colon = name.find(':');
  if (colon == std::string::npos)
    return Value(prefix ? std::string() : name);
  return Value(prefix ? name.substr(0, colon) : name.substr(colon + 1));
}
Value Prefix(Machine&, Arguments& args) {
  return NamePart(args, true);
}
Value LocalName(Machine&, Arguments& args) {
  return NamePart(args, false);
}

// Walks from the node up to the document looking at each element's xmlns attributes.
template <typename Match>
Value FindNamespace(Machine& machine, Object* from, Match&& match) {
  // The search begins at the node itself and the nearest match wins, so an inner declaration hides
  // an outer one. A text node is skipped but still leads on to its parent.
  for (Object* o = from; o && o->Xml(); o = o->Xml()->parent) {
    XmlNodeData* node = o->Xml();
    if (node->type != 1 || !node->attributes)
      continue;
    for (const std::string& name : machine.EnumerableNames(node->attributes)) {
      // "xmlns:p" declares the prefix p; "xmlns" followed by anything else, the default one.
      if (!name.starts_with("xmlns"))
        continue;
      // "xmlns:p" yields "p". For plain "xmlns" the size test stops before index 5 is read, and
      // the result is the empty prefix.
      const std::string prefix = name.size() > 5 && name[5] == ':' ? name.substr(6) : std::string();
      const std::string uri = machine.ToString(machine.Get(Value(node->attributes), name));
      // A match callback returns undefined to go on; any other value, even an empty string, ends
      // the walk.
      if (Value found = match(prefix, uri); !found.IsUndefined())
        return found;
    }
  }
  return Value::Null();
}

// An empty wanted string finds the default namespace, since FindNamespace reports that declaration
// with an empty prefix.
Value NamespaceForPrefix(Machine& machine, Object* node, const std::string& wanted) {
  return FindNamespace(machine, node, [&](const std::string& prefix, const std::string& uri) {
    return prefix == wanted ? Value(uri) : Value();
  });
}

Value GetNamespaceForPrefix(Machine& machine, Arguments& args) {
  if (!Node(args))
    return Value();
  return NamespaceForPrefix(machine, args.self, machine.ToString(args[0]));
}

Value GetPrefixForNamespace(Machine& machine, Arguments& args) {
  if (!Node(args))
    return Value();
  const std::string wanted = machine.ToString(args[0]);
  return FindNamespace(machine, args.self, [&](const std::string& prefix, const std::string& uri) {
    // When the default declaration matches, the answer is an empty string; null means that no
    // declaration has this URI.
    return uri == wanted ? Value(prefix) : Value();
  });
}

Value NamespaceUri(Machine& machine, Arguments& args) {
  const Value prefix = NamePart(args, true);
  // Passes on undefined for an object that is not a node and null for a node without name parts.
  // An unprefixed element goes on with "" and gets the default namespace.
  if (!prefix.IsString())
    return prefix;
  return NamespaceForPrefix(machine, args.self, prefix.AsString());
}

Value AppendChild(Machine& machine, Arguments& args) {
  if (Object* child = args[0].AsObject(); Node(args) && child)
    InsertXmlChild(machine, args.self, child, Node(args)->children.size());
  return Value();
}

Value InsertBefore(Machine& machine, Arguments& args) {
  XmlNodeData* node = Node(args);
  Object* child = args[0].AsObject();
  Object* before = args[1].AsObject();
  if (!node || !child || !before)
    return Value();
  for (std::size_t i = 0; i < node->children.size(); ++i) {
    // The reference must be a direct child of this node; otherwise nothing is inserted.
    if (node->children[i] == before) {
      InsertXmlChild(machine, args.self, child, i);
      // Inserting at i moves the reference child to i + 1, so without this break the loop would
      // meet it again and insert once more.
      break;
    }
  }
  return Value();
}

Value RemoveNode(Machine& machine, Arguments& args) {
  if (Node(args))
    RemoveXmlChild(machine, args.self);
  return Value();
}

Value HasChildNodes(Machine&, Arguments& args) {
  XmlNodeData* node = Node(args);
  return node ? Value(!node->children.empty()) : Value();
}

// A copy of the node with its attributes; with deep, of its whole subtree (copied level by
// level, without recursion).
Value CloneNode(Machine& machine, Arguments& args) {
  if (!Node(args))
    return Value();
  const bool deep = ToBoolean(args[0], machine.Version());
  auto copy = [&](Object* from) {
    XmlNodeData* node = from->Xml();
    // Created with no text, then given both name and value directly, so the same code serves
    // elements and text nodes. Attributes go one by one into the copy's own object, which keeps
    // later edits to either node apart.
    Object* to = NewXmlNode(machine, node->type, Value());
    to->Xml()->name = node->name;
    to->Xml()->value = node->value;
    for (const std::string& name : machine.EnumerableNames(node->attributes))
      machine.Put(to->Xml()->attributes, name, machine.Get(Value(node->attributes), name));
    return to;
  };
  Object* root = copy(args.self);
  // Each entry pairs an original with its copy whose children are still to be made. The last pair
  // is taken first, yet sibling order holds, because all children of one node are appended in a
  // single pass. The root copy is never inserted, so it starts outside the original's tree.
  std::vector<std::pair<Object*, Object*>> pending{{args.self, root}};
  while (deep && !pending.empty()) {
    auto [from, to] = pending.back();
    pending.pop_back();
    for (Object* child : from->Xml()->children) {
      Object* copied = copy(child);
      InsertXmlChild(machine, to, copied, to->Xml()->children.size());
      pending.emplace_back(child, copied);
    }
  }
  return Value(root);
}

Value ToString(Machine& machine, Arguments& args) {
  return Node(args) ? Value(XmlNodeText(machine, args.self)) : Value();
}

Value Construct(Machine& machine, Arguments& args) {
  if (args.self)
    InitXmlNode(machine, args.self, int(NumberArg(machine, args, 0, 1)), args[1]);
  return Value();
}

// A null set marks a member that has a getter only.
struct Accessor {
  const char* name;
  NativeFunction get;
  NativeFunction set;
};

// The tree links have no setter here; scripts change the structure through appendChild,
// insertBefore and removeNode.
constexpr Accessor kAccessors[] = {
    {"nodeType", NodeType, nullptr},
    {"nodeName", NodeName, SetNodeName},
    {"nodeValue", NodeValue, SetNodeValue},
    {"attributes", Attributes, SetAttributes},
    {"childNodes", ChildNodes, nullptr},
    {"parentNode", ParentNode, nullptr},
    {"firstChild", FirstChild, nullptr},
    {"lastChild", LastChild, nullptr},
    {"nextSibling", NextSibling, nullptr},
    {"previousSibling", PreviousSibling, nullptr},
    {"prefix", Prefix, nullptr},
    {"localName", LocalName, nullptr},
    {"namespaceURI", NamespaceUri, nullptr},
};

constexpr std::pair<const char*, NativeFunction> kMethods[] = {
    {"appendChild", AppendChild},
    {"insertBefore", InsertBefore},
    {"removeNode", RemoveNode},
    {"cloneNode", CloneNode},
    {"hasChildNodes", HasChildNodes},
    {"toString", ToString},
    {"getNamespaceForPrefix", GetNamespaceForPrefix},
    {"getPrefixForNamespace", GetPrefixForNamespace},
};

}  // namespace

// Returns the prototype because InstallXml builds the XML prototype on top of it, which gives
// documents these getters and methods too; toString is then defined again there.
Object* InstallXmlNode(Machine& machine) {
  Object* proto = machine.NewOf(ObjectClass::Plain, machine.Protos().object);
  machine.NewClass("XMLNode", Construct, nullptr, proto);
  for (const auto& [name, function] : kMethods)
    machine.DefineMethod(proto, name, function);
  for (const Accessor& accessor : kAccessors) {
    const std::string key = machine.Key(accessor.name);
    proto->DefineVirtual(key, accessor.name, machine.NewFunction(accessor.get),
                         accessor.set ? machine.NewFunction(accessor.set) : nullptr);
    // The property has to exist before its flags are set, and both calls must use the same key.
    // The flags keep these members out of enumeration and protect them from deletion.
    proto->SetFlags(key, kDontEnum | kDontDelete, 0);
  }
  return proto;
}

}  // namespace lumavant::avm1
