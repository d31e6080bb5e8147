#pragma once

// The XML tree shared by XMLNode and XML: making nodes, moving them between parents, and
// writing a subtree back as text. The built-in classes' scripts go through these.

#include <string>

#include "components/swf/avm1/Machine.h"

namespace lumavant::avm1 {

// Gives object the data of a node (as XMLNode's constructor does).
void InitXmlNode(Machine& machine, Object* object, int type, const Value& text);
// A new node with the prototype XMLNode.prototype has now.
Object* NewXmlNode(Machine& machine, int type, const Value& text);
// Puts child among parent's children before the index-th (past the end: last). A child moves
// from another parent; nothing happens when it is a child of parent already, or parent itself or
// one of its ancestors.
void InsertXmlChild(Machine& machine, Object* parent, Object* child, std::size_t index);
void RemoveXmlChild(Machine& machine, Object* child);
// The subtree as XML text: elements with their attributes, text escaped; a node without a name
// writes its children only.
std::string XmlNodeText(Machine& machine, Object* node);

}  // namespace lumavant::avm1
