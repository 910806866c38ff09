#include "shell/translation.h"

#include "shell/tab_pages.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVariant>
#include <QWidget>
#include <QtGlobal>

namespace darvex {

const char* const kHintProperty = "designHint";
const char* const kNameHintProperty = "accessibleNameHint";

namespace {

// What a kind prefix names: the text the pass translates. Each accessor returns false when the
// component is not of the kind its name states.
struct TextSlot {
    bool (*get)(QObject*, QString*);
    void (*set)(QObject*, const QString&);
};

template <class T>
T* As(QObject* o) {
    return qobject_cast<T*>(o);
}

// Menu items: a QAction's text, or a QMenu's title.
bool GetMenuText(QObject* o, QString* t) {
    if (auto* a = As<QAction>(o)) return *t = a->text(), true;
    if (auto* m = As<QMenu>(o)) return *t = m->title(), true;
    return false;
}
void SetMenuText(QObject* o, const QString& t) {
    if (auto* a = As<QAction>(o))
        a->setText(t);
    else if (auto* m = As<QMenu>(o))
        m->setTitle(t);
}

bool GetActionText(QObject* o, QString* t) {
    if (auto* a = As<QAction>(o)) return *t = a->text(), true;
    return false;
}
void SetActionText(QObject* o, const QString& t) {
    As<QAction>(o)->setText(t);
}

bool GetLabelText(QObject* o, QString* t) {
    if (auto* l = As<QLabel>(o)) return *t = l->text(), true;
    return false;
}
void SetLabelText(QObject* o, const QString& t) {
    As<QLabel>(o)->setText(t);
}

// A tab page: its tab's text in the QTabWidget that shows it (page -> QStackedWidget -> tabs).
QTabWidget* TabsOf(QObject* o, int* index) {
    auto* page = As<QWidget>(o);
    if (!page || !page->parentWidget() || !As<QStackedWidget>(page->parentWidget())) return nullptr;
    auto* tabs = As<QTabWidget>(page->parentWidget()->parentWidget());
    if (!tabs) return nullptr;
    *index = tabs->indexOf(page);
    return *index >= 0 ? tabs : nullptr;
}
// A page out of its tabs (hidden) keeps its tab's text in a property of its own.
bool GetTabText(QObject* o, QString* t) {
    int i = -1;
    if (QTabWidget* tabs = TabsOf(o, &i)) return *t = tabs->tabText(i), true;
    if (!As<QWidget>(o) || !o->property(kTabTextProperty).isValid()) return false;
    *t = o->property(kTabTextProperty).toString();
    return true;
}
void SetTabText(QObject* o, const QString& t) {
    int i = -1;
    if (QTabWidget* tabs = TabsOf(o, &i))
        tabs->setTabText(i, t);
    else
        o->setProperty(kTabTextProperty, t);
}

bool GetTitle(QObject* o, QString* t) {
    if (auto* g = As<QGroupBox>(o)) return *t = g->title(), true;
    return false;
}
void SetTitle(QObject* o, const QString& t) {
    As<QGroupBox>(o)->setTitle(t);
}

template <class T>
bool GetButtonText(QObject* o, QString* t) {
    if (auto* b = As<T>(o)) return *t = b->text(), true;
    return false;
}
template <class T>
void SetButtonText(QObject* o, const QString& t) {
    As<T>(o)->setText(t);
}

// A button whose hint, not its caption, is translated.
bool GetToolTip(QObject* o, QString* t) {
    if (auto* b = As<QAbstractButton>(o)) return *t = b->toolTip(), true;
    return false;
}
void SetToolTip(QObject* o, const QString& t) {
    As<QAbstractButton>(o)->setToolTip(t);
}

// A panel: whatever caption it has (a label's text, a group box's title, a "text" property).
bool GetPanelText(QObject* o, QString* t) {
    if (GetLabelText(o, t) || GetTitle(o, t)) return true;
    if (!As<QWidget>(o) || o->metaObject()->indexOfProperty("text") < 0) return false;
    *t = o->property("text").toString();
    return true;
}
void SetPanelText(QObject* o, const QString& t) {
    if (auto* l = As<QLabel>(o))
        l->setText(t);
    else if (auto* g = As<QGroupBox>(o))
        g->setTitle(t);
    else
        o->setProperty("text", t);
}

bool GetWindowTitle(QObject* o, QString* t) {
    return *t = As<QWidget>(o)->windowTitle(), true;
}
void SetWindowTitle(QObject* o, const QString& t) {
    As<QWidget>(o)->setWindowTitle(t);
}

struct Kind {
    const char* prefix;  // lower case
    TextSlot slot;
};

// Tested in this order; the first prefix found anywhere in the lower-cased name decides.
const Kind kKinds[] = {
    {"mainmenu_", {GetMenuText, SetMenuText}},
    {"menuitem_", {GetMenuText, SetMenuText}},
    {"label_", {GetLabelText, SetLabelText}},
    {"navpanpg_", {GetTabText, SetTabText}},
    {"bitbtnhint_", {GetToolTip, SetToolTip}},
    {"tabsheet_", {GetTabText, SetTabText}},
    {"groupbox_", {GetTitle, SetTitle}},
    {"checkbox_", {GetButtonText<QCheckBox>, SetButtonText<QCheckBox>}},
    {"dbchckbx_", {GetButtonText<QCheckBox>, SetButtonText<QCheckBox>}},
    {"toolbutton_", {GetButtonText<QToolButton>, SetButtonText<QToolButton>}},
    {"taction_", {GetActionText, SetActionText}},
    {"radiogroup_", {GetTitle, SetTitle}},
    {"button_", {GetButtonText<QAbstractButton>, SetButtonText<QAbstractButton>}},
    {"radiobtn_", {GetButtonText<QRadioButton>, SetButtonText<QRadioButton>}},
    {"bitbttn_", {GetButtonText<QAbstractButton>, SetButtonText<QAbstractButton>}},
    {"spdbtn_", {GetButtonText<QAbstractButton>, SetButtonText<QAbstractButton>}},
    {"panel_", {GetPanelText, SetPanelText}},
};

const TextSlot* SlotFor(const QString& objectName) {
    const QString name = objectName.toLower();
    for (const Kind& k : kKinds)
        if (name.contains(QLatin1String(k.prefix))) return &k.slot;
    return nullptr;
}

// The five steps on one element: read its text, keep it as the key unless a key is stored,
// look the key up, write a non-empty result.
void TranslateOne(QObject* o, const TextSlot& slot,
                  const std::function<QString(const QString&)>& transword,
                  const char* keyProperty = kHintProperty) {
    QString text;
    if (!slot.get(o, &text)) {
        // A name whose prefix states another kind is a design error; the rest of the window is
        // still translated.
        qWarning("Translation: %s is not of the kind its name states; left as it is",
                 qPrintable(o->objectName()));
        return;
    }
    QString key = o->property(keyProperty).toString();
    if (key.isEmpty()) {
        key = text;
        o->setProperty(keyProperty, key);
    }
    if (key.isEmpty()) return;
    const QString result = transword(key);
    if (!result.isEmpty()) slot.set(o, result);
}

// A component without a kind prefix shows its design text in the interface's language too, where
// the language file has the text; a text the program has set since the last pass (a status, a
// value, a name from the database) is the program's and stays. `key` and `shown` are what the
// element keeps between passes: its design text and the translation last shown. Returns the text
// to show, or an empty string to leave the element as it is.
QString NextDesignText(const QString& text, QString* key, QString* shown,
                       const std::function<QString(const QString&)>& transword) {
    if (key->isEmpty()) {
        if (text.isEmpty()) return {};
        *key = text;
    } else if (text != *key && text != *shown) {
        return {};
    }
    const QString result = transword(*key);
    if (!result.isEmpty()) *shown = result;
    return result;
}

void TranslateDesignText(QObject* o, const TextSlot& slot,
                         const std::function<QString(const QString&)>& transword,
                         const char* keyProperty) {
    QString text;
    if (!slot.get(o, &text)) return;
    const QByteArray shownProperty = QByteArray(keyProperty) + "Shown";
    QString key = o->property(keyProperty).toString();
    QString shown = o->property(shownProperty.constData()).toString();
    const QString result = NextDesignText(text, &key, &shown, transword);
    if (!key.isEmpty()) o->setProperty(keyProperty, key);
    if (result.isEmpty()) return;
    if (result != text) slot.set(o, result);
    o->setProperty(shownProperty.constData(), shown);
}

bool GetToolTipOf(QObject* o, QString* t) {
    if (auto* w = As<QWidget>(o)) return *t = w->toolTip(), true;
    if (auto* a = As<QAction>(o)) return *t = a->toolTip(), true;
    return false;
}
void SetToolTipOf(QObject* o, const QString& t) {
    if (auto* w = As<QWidget>(o))
        w->setToolTip(t);
    else if (auto* a = As<QAction>(o))
        a->setToolTip(t);
}

// The design text of a component without a kind prefix: a button's, a label's, a group's title,
// a tab's text, a menu's or an action's text.
bool GetDesignText(QObject* o, QString* t) {
    if (auto* tool = As<QToolButton>(o); tool && tool->defaultAction()) return false;
    return GetButtonText<QAbstractButton>(o, t) || GetLabelText(o, t) || GetTitle(o, t) ||
           GetTabText(o, t) || GetMenuText(o, t);
}
void SetDesignText(QObject* o, const QString& t) {
    if (As<QAbstractButton>(o))
        SetButtonText<QAbstractButton>(o, t);
    else if (As<QLabel>(o))
        SetLabelText(o, t);
    else if (As<QGroupBox>(o))
        SetTitle(o, t);
    else if (As<QAction>(o) || As<QMenu>(o))
        SetMenuText(o, t);
    else
        SetTabText(o, t);
}

// A table's column heads: the key of each kept in its item.
void TranslateHeads(QTableWidget* table, const std::function<QString(const QString&)>& transword) {
    constexpr int kKeyRole = Qt::UserRole + 71, kShownRole = Qt::UserRole + 72;
    for (int i = 0; i < table->columnCount(); ++i) {
        QTableWidgetItem* head = table->horizontalHeaderItem(i);
        if (!head || head->text().isEmpty()) continue;
        QString key = head->data(kKeyRole).toString();
        QString shown = head->data(kShownRole).toString();
        const QString result = NextDesignText(head->text(), &key, &shown, transword);
        head->setData(kKeyRole, key);
        if (result.isEmpty()) continue;
        if (result != head->text()) head->setText(result);
        head->setData(kShownRole, shown);
    }
}

bool GetAccessibleName(QObject* o, QString* t) {
    return *t = As<QWidget>(o)->accessibleName(), true;
}
void SetAccessibleName(QObject* o, const QString& t) {
    As<QWidget>(o)->setAccessibleName(t);
}

void Visit(QObject* parent, const std::function<QString(const QString&)>& transword) {
    for (QObject* child : parent->children()) {
        // A dialog parented to this window is a window of its own, translated when it is shown;
        // a menu is a window too, but it belongs to this one.
        auto* w = As<QWidget>(child);
        if (w && w->isWindow() && !As<QMenu>(w)) continue;
        if (const TextSlot* slot = SlotFor(child->objectName()))
            TranslateOne(child, *slot, transword);
        else
            TranslateDesignText(child, {GetDesignText, SetDesignText}, transword, "designText");
        TranslateDesignText(child, {GetToolTipOf, SetToolTipOf}, transword, "designToolTip");
        if (auto* table = As<QTableWidget>(child)) TranslateHeads(table, transword);
        // What a screen reader calls a control without a caption of its own, whatever its name.
        if (w && (!w->accessibleName().isEmpty() || w->property(kNameHintProperty).isValid()))
            TranslateOne(w, {GetAccessibleName, SetAccessibleName}, transword, kNameHintProperty);
        Visit(child, transword);
    }
}

}  // namespace

void TranslateAllInterface(QWidget* AF, const std::function<QString(const QString&)>& transword) {
    if (!AF) return;
    if (AF->objectName().contains(QLatin1String("fvex_"), Qt::CaseInsensitive))
        TranslateOne(AF, {GetWindowTitle, SetWindowTitle}, transword);
    else
        TranslateDesignText(AF, {GetWindowTitle, SetWindowTitle}, transword, "designTitle");
    Visit(AF, transword);
}

}  // namespace darvex
