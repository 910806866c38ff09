/*
 * Keeps dialog controls and setup fields of an OptionsStore in step. Each bind call records the
 * control in bound_ and connects the signal of a user's change to a lambda that stores through
 * write, which emits edited only when the store accepts the value. load copies the stored values
 * into the controls with loading_ set, so signals raised by that copying store nothing.
 */
#include "presentation/setup_binding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace darvex {

namespace {
QString text(const DbValue& v) {
    return QString::fromStdString(ValueText(v));
}

// Trimmed and case-blind: true, t, yes and y are true, as is any non-zero number ("1.0"); "0",
// "no" and empty text are false.
bool truth(const DbValue& v) {
    const QString t = text(v).trimmed().toLower();
    if (t == "true" || t == "t" || t == "yes" || t == "y") return true;
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok && d != 0;
}
}  // namespace

void SetupBinding::write(const std::string& field, const DbValue& v) {
    // setChecked in load emits toggled, so this guard keeps load from writing the values it shows
    // back into the store.
    if (loading_) return;
    try {
        store_.setSetupValue(field, v);
    } catch (const DatabaseError&) {
        return;  // a column the setup table lacks cannot hold the choice
    }
    Q_EMIT edited(QString::fromStdString(field));
}

namespace {
// Blank text counts as empty and passes; "12a" or "1.5" fail.
bool wholeOrEmpty(const QString& t, int* n) {
    bool ok = false;
    *n = t.trimmed().toInt(&ok);
    return ok || t.trimmed().isEmpty();
}
}  // namespace

void SetupBinding::bindEdit(QLineEdit* edit, const std::string& field) {
    bound_.push_back({Kind::Edit, edit, field});
    // textEdited comes only from typing, so load's setText stores nothing; invalid text is never
    // written, so the store keeps the last whole number.
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& t) {
        int n = 0;
        if (!wholeOrEmpty(t, &n)) return;  // refused when the edit is left
        write(field, t.trimmed().isEmpty() ? DbValue{} : DbValue{static_cast<int64_t>(n)});
    });
    connect(edit, &QLineEdit::editingFinished, this,
            [this, edit, field] { finishEdit(edit, field); });
}

void SetupBinding::finishEdit(QLineEdit* edit, const std::string& field) {
    int n = 0;
    if (wholeOrEmpty(edit->text(), &n)) return;
    const QString typed = edit->text().trimmed();
    // setText emits no textEdited, so this restore writes nothing back.
    edit->setText(text(store_.setupValue(field)));  // the value kept
    Q_EMIT refused(typed);
}

void SetupBinding::finishEdits() {
    // The cast holds because only bindEdit adds Kind::Edit entries.
    for (const Bound& b : bound_)
        if (b.kind == Kind::Edit) finishEdit(static_cast<QLineEdit*>(b.widget), b.field);
}

void SetupBinding::bindCheck(QCheckBox* box, const std::string& field) {
    bound_.push_back({Kind::Check, box, field});
    connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
        const DbValue now = store_.setupValue(field);
        // A null or numeric field gets 1/0; only a field now holding text gets "True"/"False".
        if (std::holds_alternative<std::string>(now))
            write(field, std::string(on ? "True" : "False"));
        else
            write(field, static_cast<int64_t>(on ? 1 : 0));
    });
}

void SetupBinding::bindListText(QComboBox* list, const std::string& field) {
    bound_.push_back({Kind::ListText, list, field});
    connect(list, qOverload<int>(&QComboBox::activated), this,
            [this, list, field](int) { write(field, list->currentText().toStdString()); });
}

void SetupBinding::load() {
    loading_ = true;
    for (const Bound& b : bound_) {
        const DbValue v = store_.setupValue(b.field);
        switch (b.kind) {
            case Kind::Edit:
                static_cast<QLineEdit*>(b.widget)->setText(text(v));
                break;
            case Kind::Check:
                static_cast<QCheckBox*>(b.widget)->setChecked(truth(v));
                break;
            case Kind::ListText: {
                auto* list = static_cast<QComboBox*>(b.widget);
                list->setCurrentIndex(list->findText(text(v)));  // no match: no selection
                break;
            }
        }
    }
    loading_ = false;
}

}  // namespace darvex
