/*
 * Builds a form of line edits from the given fields, an optional hint, a hidden red problem label
 * and OK and Cancel. OK runs the overridden accept, which asks `check`: an empty answer closes the
 * dialog, and any other text is shown in the problem label while the dialog stays open. addChoice
 * puts a combo box above the fields and rebuilds the tab order, and value reads a field trimmed.
 */
#include "shell/monitor_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace darvex {

MonitorDialog::MonitorDialog(const QString& title, const std::vector<Field>& fields,
                             const QString& hint, const QString& ok, const QString& cancel,
                             QWidget* parent)
    : QDialog(parent) {
    setObjectName("MonitorDialog");
    setWindowTitle(title);
    form_ = new QFormLayout;
    for (const Field& f : fields) {
        auto* edit = new QLineEdit(f.text, this);
        edit->setObjectName(f.name);
        edit->setAccessibleName(f.label);
        form_->addRow(f.label, edit);  // the row's label is the field's buddy
        fields_.push_back(edit);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    if (!hint.isEmpty()) {
        auto* note = new QLabel(hint, this);
        note->setObjectName("MonitorHint");
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    // Hidden until the first refusal; after that it stays shown and holds the latest text.
    problem_ = new QLabel(this);
    problem_->setObjectName("MonitorProblem");
    problem_->setWordWrap(true);
    problem_->setStyleSheet("color: #c00000");
    problem_->hide();
    layout->addWidget(problem_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* okButton = new QPushButton(ok, this);
    okButton->setObjectName("MonitorOk");
    okButton->setDefault(true);
    auto* cancelButton = new QPushButton(cancel, this);
    cancelButton->setObjectName("MonitorCancel");
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    // accept is virtual, so this connection runs MonitorDialog::accept and with it `check`.
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Inserted at row 0, so indices into fields_ (and so value and field) are unchanged. The buttons
// are found by the object names the constructor gave them.
QComboBox* MonitorDialog::addChoice(const QString& name, const QString& label,
                                    const QStringList& items, int current) {
    choice_ = new QComboBox(this);
    choice_->setObjectName(name);
    choice_->setAccessibleName(label);
    choice_->addItems(items);
    choice_->setCurrentIndex(current);
    form_->insertRow(0, label, choice_);
    // The keyboard meets it first, as the eye does.
    std::vector<QWidget*> order{choice_};
    order.insert(order.end(), fields_.begin(), fields_.end());
    order.push_back(findChild<QPushButton*>("MonitorOk"));
    order.push_back(findChild<QPushButton*>("MonitorCancel"));
    // Chains each widget to the next: with a choice, two fields and the two buttons this makes
    // four setTabOrder calls.
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    return choice_;
}

QString MonitorDialog::value(int i) const {
    // `i` is not bounds-checked; "  5 " gives "5".
    return fields_[i]->text().trimmed();
}

void MonitorDialog::accept() {
    // With no `check` set, OK always closes the dialog.
    const QString refused = check ? check() : QString();
    if (refused.isEmpty()) {
        QDialog::accept();
        return;
    }
    problem_->setText(refused);
    problem_->show();
}

}  // namespace darvex
