// XML: a document, an XMLNode whose children are what parseXML (or the constructor) read from
// a text. It keeps the declaration and DOCTYPE as written (xmlDecl, docTypeDecl), reports how
// the parse went (status), leaves out white-space text when ignoreWhite is set, and makes new
// elements and text nodes for scripts to place.

#include <algorithm>

#include "components/swf/avm1/Builtins.h"
#include "components/swf/avm1/XmlText.h"
#include "components/swf/avm1/XmlTree.h"

namespace lumavant::avm1 {

namespace {

// Deeper nesting than any document needs; the tree is built and written without recursion, so
// this only keeps a hostile text's parse bounded in the same way as its length.
constexpr std::size_t kMaxDepth = 1 << 16;

void ParseInto(Machine& machine, Object* document, const std::string& text) {
  machine.ChargeWork(text.size());
  const bool ignoreWhite =
      ToBoolean(machine.Get(Value(document), "ignoreWhite"), machine.Version());
  ParsedXml parsed = ParseXmlText(text, ignoreWhite, kMaxDepth);
  while (!document->Xml()->children.empty())
    RemoveXmlChild(machine, document->Xml()->children.back());
  if (parsed.hasXmlDecl)
    machine.Put(document, "xmlDecl", Value(parsed.xmlDecl));
  if (parsed.hasDocType)
    machine.Put(document, "docTypeDecl", Value(parsed.docTypeDecl));
  std::vector<Object*> made;
  made.reserve(parsed.nodes.size());
  for (ParsedXmlNode& node : parsed.nodes) {
    const bool element = node.type == XmlNodeType::Element;
    Object* object = NewXmlNode(machine, int(node.type), Value(element ? node.name : node.value));
    // Attributes are listed newest first; added backwards, they list in document order.
    for (auto it = node.attributes.rbegin(); it != node.attributes.rend(); ++it)
      machine.Put(object->Xml()->attributes, it->first, Value(it->second));
    Object* parent = node.parent < 0 ? document : made[std::size_t(node.parent)];
    InsertXmlChild(machine, parent, object, parent->Xml()->children.size());
    made.push_back(object);
  }
  machine.Put(document, "status", Value(double(parsed.status)));
}

Value Construct(Machine& machine, Arguments& args) {
  if (!args.self)
    return Value();
  InitXmlNode(machine, args.self, 1, Value());
  if (!args[0].IsNullish())
    ParseInto(machine, args.self, machine.ToString(args[0]));
  return Value();
}

Value ParseXml(Machine& machine, Arguments& args) {
  if (args.self && args.self->Xml())
    ParseInto(machine, args.self, machine.ToString(args[0]));
  return Value();
}

Value CreateElement(Machine& machine, Arguments& args) {
  return Value(NewXmlNode(machine, 1, args[0]));
}

Value CreateTextNode(Machine& machine, Arguments& args) {
  return Value(NewXmlNode(machine, 3, args[0]));
}

// The declaration and DOCTYPE before the tree, as they were read.
Value ToString(Machine& machine, Arguments& args) {
  if (!args.self || !args.self->Xml())
    return Value();
  std::string text;
  for (const char* part : {"xmlDecl", "docTypeDecl"}) {
    const Value value = machine.Get(Value(args.self), part);
    if (!value.IsNullish())
      text += machine.ToString(value);
  }
  return Value(text + XmlNodeText(machine, args.self));
}

}  // namespace

void InstallXml(Machine& machine) {
  Object* nodeProto = InstallXmlNode(machine);
  Object* proto = machine.NewOf(ObjectClass::Plain, nodeProto);
  machine.NewClass("XML", Construct, nullptr, proto);
  const std::pair<const char*, NativeFunction> methods[] = {
      {"parseXML", ParseXml},
      {"createElement", CreateElement},
      {"createTextNode", CreateTextNode},
      {"toString", ToString},
  };
  for (const auto& [name, function] : methods)
    machine.DefineMethod(proto, name, function);
  machine.DefineConstant(proto, "ignoreWhite", Value(false));
  machine.DefineConstant(proto, "contentType", Value("application/x-www-form-urlencoded"));
}

}  // namespace lumavant::avm1
