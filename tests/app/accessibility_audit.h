#pragma once
// What a screen reader meets in a window, through Qt's accessibility interface: every control
// that takes the focus must say what it is (a name that is not merely its current value), and
// every button must be reachable from the keyboard.

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

namespace darvex {

inline QString Describe(const QWidget* w) {
    return QString("%1 '%2' (%3)")
        .arg(w->metaObject()->className(), w->objectName(), w->window()->objectName());
}

// What labels the control for a screen reader: its label (a buddy, a titled group box); screen
// readers on Linux name a list box by it, not by its name.
inline QString LabelOf(QAccessibleInterface* a) {
    QString label;
    for (const auto& relation : a->relations(QAccessible::Label))
        label += relation.first->text(QAccessible::Name).trimmed();
    return label;
}

// What the control shows as its value, where it has one.
inline QString ValueOf(QWidget* w) {
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText().trimmed();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text().trimmed();
    return {};
}

// The problems of the controls in `window` a user can reach now (visible, enabled).
inline QStringList AccessibilityProblems(QWidget* window) {
    QStringList problems;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(window) || !w->isEnabled() || (w->isWindow() && w != window)) continue;
        // Parts of a control (a spin box's line edit, a view's viewport) speak for it.
        if (w->focusProxy()) continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        if (!a) continue;
        const bool focusable = w->focusPolicy() & Qt::TabFocus;
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            const auto* tool = qobject_cast<QToolButton*>(w);
            const QAction* action = tool ? tool->defaultAction() : nullptr;
            // A tool bar button whose command is also in a menu or has a key is reachable.
            bool elsewhere = action && !action->shortcut().isEmpty();
            if (action) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
                const auto shownIn = action->associatedObjects();
#else
                const auto shownIn = action->associatedWidgets();
#endif
                for (QObject* o : shownIn) elsewhere |= bool(qobject_cast<QMenu*>(o));
            }
            if (!focusable && !elsewhere) problems << Describe(w) + ": cannot be reached";
            (void)button;
        }
        // A tab the window hides is not announced as showing.
        if (auto* bar = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < bar->count() && i < a->childCount(); ++i)
                if (!bar->isTabVisible(i) && !a->child(i)->state().invisible)
                    problems << Describe(w) + ": hidden tab '" + bar->tabText(i) +
                                    "' announced as showing";
        }
        if (!focusable) continue;
        if (LabelOf(a).isEmpty()) {
            const QString name = a->text(QAccessible::Name).trimmed();
            if (name.isEmpty())
                problems << Describe(w) + ": no name";
            else if (name == ValueOf(w))
                problems << Describe(w) + ": named only by its value '" + name + "'";
        }
    }
    return problems;
}

// The items of a pop-up menu as a screen reader lists them: each named, a switch saying so.
inline QStringList MenuProblems(QMenu* menu) {
    QStringList problems;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(menu);
    const auto items = menu->actions();
    for (int i = 0; a && i < a->childCount() && i < items.size(); ++i) {
        if (items[i]->isSeparator()) continue;
        QAccessibleInterface* item = a->child(i);
        const QString where = Describe(menu) + " item " + QString::number(i);
        if (item->text(QAccessible::Name).trimmed().isEmpty()) problems << where + ": no name";
        if (items[i]->isCheckable() && !item->state().checkable)
            problems << where + ": a switch not announced as one";
    }
    return problems;
}

// The same on every page of every page control of `window`, each page shown in turn.
inline QStringList AccessibilityProblemsOnEveryPage(QWidget* window) {
    QStringList problems = AccessibilityProblems(window);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i)) continue;
            tabs->setCurrentIndex(i);
            problems << AccessibilityProblems(window);
        }
        tabs->setCurrentIndex(shown);
    }
    problems.removeDuplicates();
    return problems;
}

}  // namespace darvex
