/*
 * Hides a tab page by removing it and saving its tab text in a property, and shows it by inserting
 * it again with that text.
 */
#include "shell/tab_pages.h"

#include <QTabWidget>
#include <QVariant>
#include <algorithm>

namespace darvex {

const char* const kTabTextProperty = "hiddenTabText";

void ShowTabPage(QTabWidget* tabs, QWidget* page, int index, bool shown) {
    const int at = tabs->indexOf(page);
    if (shown == (at >= 0)) return;
    if (shown) {
        // An index past the end appends the page.
        tabs->insertTab(std::min(index, tabs->count()), page,
                        page->property(kTabTextProperty).toString());
    } else {
        page->setProperty(kTabTextProperty, tabs->tabText(at));
        tabs->removeTab(at);
    }
}

}  // namespace darvex
