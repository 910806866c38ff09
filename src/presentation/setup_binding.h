#pragma once
// Our small binding of the setup record's fields to the dialog's controls: a control shows
// its field when loaded, and each edit goes into the record at once (posted on close).

#include <QObject>
#include <QString>
#include <vector>

#include "presentation/options_store.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace darvex {

class SetupBinding : public QObject {
    Q_OBJECT
public:
    SetupBinding(OptionsStore& store, QObject* parent = nullptr) : QObject(parent), store_(store) {}

    // A whole number edit: each whole number typed goes into the field, an emptied edit stores
    // null. Any other text is refused when the edit is left (or the dialog closes): `refused`
    // says so and the edit shows the field's value again.
    void bindEdit(QLineEdit* edit, const std::string& field);
    // A check box; it writes the kind of value its column holds ("True"/"False" or 1/0).
    void bindCheck(QCheckBox* box, const std::string& field);
    // A list storing its item text.
    void bindListText(QComboBox* list, const std::string& field);
    // Shows every bound field.
    void load();
    // Refuses what the whole number edits hold that is not a whole number (see bindEdit).
    void finishEdits();

Q_SIGNALS:
    void edited(const QString& field);
    void refused(const QString& text);

private:
    enum class Kind { Edit, Check, ListText };
    struct Bound {
        Kind kind;
        QObject* widget;
        std::string field;
    };
    void write(const std::string& field, const DbValue& v);
    void finishEdit(QLineEdit* edit, const std::string& field);
    OptionsStore& store_;
    std::vector<Bound> bound_;
    bool loading_ = false;
};

}  // namespace darvex
