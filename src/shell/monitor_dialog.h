#pragma once
// The polled list's small dialogs (Alarm…, Priority…, Derived channel…) and the log's start: a
// few labelled fields, maybe a choice above them, a hint, OK and Cancel. OK asks `check` about
// the fields; a refusal is shown under them and the dialog stays open with what was typed, so
// the user sees what is wrong and where.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "messages/messages.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace darvex {

// Its buttons' texts, which its callers translate.
inline constexpr Msg OkButton{"OK", "ОК"};
inline constexpr Msg CancelButton{"Cancel", "Отмена"};

class MonitorDialog : public QDialog {
public:
    struct Field {
        QString name;   // the field's objectName
        QString label;  // what the user reads beside it (its accessible name too)
        QString text;   // what it holds at first
    };
    MonitorDialog(const QString& title, const std::vector<Field>& fields, const QString& hint,
                  const QString& ok, const QString& cancel, QWidget* parent);

    // A choice of `items` above the fields, `current` chosen; the fields keep their numbers.
    QComboBox* addChoice(const QString& name, const QString& label, const QStringList& items,
                         int current);
    QComboBox* choice() const { return choice_; }

    QString value(int i) const;
    QLineEdit* field(int i) const { return fields_[i]; }
    QLabel* problem() const { return problem_; }  // the last refusal's text

    // The refusal's text for the fields as they are; empty to take them.
    std::function<QString()> check;
    void accept() override;

private:
    QFormLayout* form_ = nullptr;
    QComboBox* choice_ = nullptr;
    std::vector<QLineEdit*> fields_;
    QLabel* problem_ = nullptr;
};

}  // namespace darvex
