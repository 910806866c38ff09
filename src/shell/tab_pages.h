#pragma once
// Pages of a tab widget that come and go with the session (the data tabs).

class QTabWidget;
class QWidget;

namespace darvex {

// A page out of its tab widget keeps its tab's text in this property; the translation pass
// translates it there, so the tab comes back in the interface's language.
extern const char* const kTabTextProperty;

// Shows or hides `page` as tab `index` of `tabs`. A hidden page leaves the tab bar altogether:
// a tab that is only made invisible is still announced as showing by screen readers.
void ShowTabPage(QTabWidget* tabs, QWidget* page, int index, bool shown);

}  // namespace darvex
