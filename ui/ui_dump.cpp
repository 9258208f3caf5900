// The toolkit's key of the state dump.
#include "ui/ui_dump.h"

#include "base/json_writer.h"
#include "ui/ui.h"

namespace {

// These fields open every element's object, ahead of those its class adds. className is virtual,
// so the entry names the most derived class that overrides it, even though e is a zoUIBase
// reference.
void writeCommonFields(JsonWriter& writer, const zoUIBase& e) {
  writer.field("id", e.id);
  writer.field("class", e.className());
  writer.field("text", e.text);
  writer.field("font", e.font);
  writer.field("x", e.x);
  writer.field("y", e.y);
  writer.field("width", e.width);
  writer.field("height", e.height);
  writer.field("visible", e.visible);
  writer.field("hovered", e.hovered);
  writer.field("focused", e.focused);
  writer.field("pressed", e.pressed);
  writer.field("frameless", e.frameless);
  writer.field("tag", e.tag);
}

void writeChildren(JsonWriter& writer, const zoUIContainer& c) {
  writer.field("focusChild", c.focusChild);
  writer.field("hoverChild", c.hoverChild);
  writer.key("children");
  writer.beginArray();
  // This closes a recursion: writeUIElement calls the virtual writeDumpFields, which for a
  // container arrives here and calls writeUIElement for each child, so nested containers come out
  // as nested objects. Children are written in list order from index 0, so focusChild and
  // hoverChild index straight into this array.
  for (int i = 0; i < c.childCount; ++i) writeUIElement(writer, *c.children[i]);
  writer.endArray();
}

}  // namespace

void writeUIElement(JsonWriter& writer, const zoUIBase& e) {
  writer.beginObject();
  writeCommonFields(writer, e);
  // The call falls inside the open object, so an override writes only its own keys and must close
  // whatever arrays or objects it opens.
  e.writeDumpFields(writer);
  writer.endObject();
}

// A class without an override, such as zoLabel or zoButton, adds nothing and is dumped with the
// common fields alone.
void zoUIBase::writeDumpFields(JsonWriter&) const {}

// A class derived from zoUIContainer that overrides this has to call it as well, or its children
// drop out of the dump.
void zoUIContainer::writeDumpFields(JsonWriter& writer) const {
  writeChildren(writer, *this);
}

void writeUIDump(JsonWriter& writer) {
  // Without a root, the "ui" key is left out altogether rather than written empty. Otherwise the
  // key goes into whatever object the caller has open.
  if (gUIRoot == nullptr) return;
  writer.key("ui");
  writer.beginObject();
  writer.field("hover", gUIHoverIndex);
  writer.field("focus", gUIFocusIndex);
  writer.field("modal", gUIModalIndex);
  writer.key("elements");
  writer.beginArray();
  for (int i = 0; i < gUIElementCount; ++i) writeUIElement(writer, *gUIElements[i]);
  writer.endArray();
  writer.endObject();
}

void zoCheckBox::writeDumpFields(JsonWriter& writer) const {
  writer.field("checked", checked);
}

void zoEditField::writeDumpFields(JsonWriter& writer) const {
  writer.field("caret", caret);
  writer.field("caretX", caretX);
  writer.field("selStart", selStart);
  writer.field("selEnd", selEnd);
  writer.field("selecting", selecting);
  writer.field("selectionText", selectionText);
}

void zoProgressBar::writeDumpFields(JsonWriter& writer) const {
  writer.field("value", value);
  writer.field("fraction", fraction);
  writer.field("steps", steps);
}

namespace {
// A template because values points to int in one editor and to float in the other; the element
// type picks the writer's overload.
template <class Editor>
void writeArrayEditorFields(JsonWriter& writer, const Editor& e, int count) {
  writer.field("column", e.column);
  writer.field("painting", e.painting);
  writer.field("mirror", e.mirror);
  writer.key("values");
  writer.beginArray();
  // The null test sits in the loop condition, so an editor without values still writes the key,
  // with an empty array. With count = 3 the entries are values[0] to values[2].
  for (int i = 0; e.values != nullptr && i < count; ++i) writer.value(e.values[i]);
  writer.endArray();
}
}  // namespace

void zoArrayEditor::writeDumpFields(JsonWriter& writer) const {
  writeArrayEditorFields(writer, *this, 256);
}

void zoArrayEditorF::writeDumpFields(JsonWriter& writer) const {
  // The count comes from the editor, not from the array, so values must hold at least length
  // floats whenever a dump is taken.
  writeArrayEditorFields(writer, *this, length);
}
