#pragma once
// The polled list's small dialogs (Alarm…, Priority…, Derived channel…): a few labelled fields,
// a hint, OK and Cancel. OK asks `check` about the fields; a refusal is shown under them and
// the dialog stays open with what was typed, so the user sees what is wrong and where.

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;

namespace darvex {

class MonitorDialog : public QDialog {
public:
    struct Field {
        QString name;   // the field's objectName
        QString label;  // what the user reads beside it (its accessible name too)
        QString text;   // what it holds at first
    };
    MonitorDialog(const QString& title, const std::vector<Field>& fields, const QString& hint,
                  const QString& ok, const QString& cancel, QWidget* parent);

    QString value(int i) const;
    QLineEdit* field(int i) const { return fields_[i]; }
    QLabel* problem() const { return problem_; }  // the last refusal's text

    // The refusal's text for the fields as they are; empty to take them.
    std::function<QString()> check;
    void accept() override;

private:
    std::vector<QLineEdit*> fields_;
    QLabel* problem_ = nullptr;
};

}  // namespace darvex
