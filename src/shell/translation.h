#pragma once
// The translation pass over a window: every widget, action and menu whose objectName carries a
// kind prefix gets its text from the language file, looked up by its stored design text.

#include <QString>
#include <functional>

class QWidget;

namespace darvex {

// Dynamic property holding a component's lookup key. The first pass stores the design text
// there unless the design set one; later passes, in any language, look that key up.
extern const char* const kHintProperty;  // "designHint"
// The same for a widget's accessible name, which every widget that has one gets translated.
extern const char* const kNameHintProperty;  // "accessibleNameHint"

// Translates AF's own title (when its objectName contains "fVEX_") and then its prefixed
// components in widget tree order, actions and menus included. transword maps a key to the text
// to show; an empty result leaves the text as it is.
void TranslateAllInterface(QWidget* AF, const std::function<QString(const QString&)>& transword);

}  // namespace darvex
