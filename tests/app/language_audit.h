#pragma once
// The texts a user sees in a window, and which of them are in the other language: a text counts
// as the other language when it holds a word of three or more letters of the other alphabet,
// beyond a short table of names that stay as they are.

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStringList>
#include <QTabBar>
#include <QTableWidget>
#include <QWidget>

namespace darvex {

// Words and texts either language shows as they stand: the unit families' names, the protocol's
// abbreviations, the program's and the maker's names, the line, the keys.
inline QString WithoutKeptNames(QString text) {
    static const QStringList kept = {"MPI / GDI / Disel", "ELC - AT / CVT", "VEX SCI", "ABS",
                                     "IMMO", "ECU", "DTC", "ID", "Darvex", "Mitsubishi", "K-line",
                                     "MUT", "HEX", "PDF", "PNG", "COM", "CSV",
                                     // key names, as the keyboard has them
                                     "Ctrl",
                                     // the shipped virtual ECU's scenario, by its file's name
                                     "engine"};
    // File and device names, and what the system says after "Error<n>: "; first, so that a
    // kept name inside a file's ("car.csv") does not leave the rest of it behind.
    text.remove(QRegularExpression(R"((/|sim:)\S+)"));
    text.remove(QRegularExpression(R"(\S+\.(json|html|abs|cfg|ini|csv|png)\b)"));
    text.remove(QRegularExpression(R"(Error\d+: .*)"));
    for (const QString& k : kept) text.remove(k, Qt::CaseInsensitive);
    return text;
}

inline bool InOtherLanguage(const QString& text, const QString& language) {
    static const QRegularExpression latin(R"(\b[A-Za-z]{3,}\b)");
    static const QRegularExpression cyrillic(R"([\x{0400}-\x{04FF}]{3,})");
    return WithoutKeptNames(text).contains(language == "ru" ? latin : cyrillic);
}

// Every text the user sees in `window` now: captions, button and label texts, tab and group
// titles, column heads, tool tips, the menus.
inline QStringList VisibleTexts(QWidget* window) {
    QStringList texts{window->windowTitle()};
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(window) && w != window) continue;
        if (w->isWindow() && w != window) continue;
        texts << w->toolTip();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) texts << b->text();
        if (auto* l = qobject_cast<QLabel*>(w)) texts << l->text();
        if (auto* g = qobject_cast<QGroupBox*>(w)) texts << g->title();
        // The colour schemes are named by their user.
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->objectName() != "list_color")
            texts << c->currentText();
        if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i)) texts << t->tabText(i);
        if (auto* t = qobject_cast<QTableWidget*>(w))
            for (int i = 0; i < t->columnCount(); ++i)
                if (t->horizontalHeaderItem(i)) texts << t->horizontalHeaderItem(i)->text();
        if (auto* m = qobject_cast<QMenuBar*>(w))
            for (QAction* a : m->actions()) {
                texts << a->text();
                if (a->menu())
                    for (QAction* item : a->menu()->actions())
                        if (item->isVisible()) texts << item->text();
            }
    }
    texts.removeAll(QString());
    return texts;
}

inline QStringList OtherLanguageTexts(QWidget* window, const QString& language) {
    QStringList found;
    for (const QString& t : VisibleTexts(window))
        if (InOtherLanguage(t, language))
            found << QString("%1: \"%2\"").arg(window->objectName(), t);
    return found;
}

}  // namespace darvex
