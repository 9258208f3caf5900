// The toolkit's key of a scripted run's state dump: the registry with every element.
#pragma once

class JsonWriter;
class zoUIBase;

// Writes "ui": {"hover", "focus", "modal", "elements": [...]} into the open object; nothing
// before initUI or after shutdownUI.
void writeUIDump(JsonWriter& writer);

// Each element class adds its own fields after the common ones; containers add their children.
void writeUIElement(JsonWriter& writer, const zoUIBase& e);
