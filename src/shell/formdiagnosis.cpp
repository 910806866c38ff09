/*
 * Shows an ev::Diagnosis in a non-modal dialog. setDiagnosis fills the stage label, the lines seen
 * and the list of checks in the given language. Close shuts the dialog; Try again closes it and
 * then calls onTryAgain.
 */
#include "shell/formdiagnosis.h"

#include "session/diagnosis_texts.h"
#include "ui_formdiagnosis.h"

namespace darvex {

TformDiagnosis::TformDiagnosis(QWidget* parent) : QDialog(parent), ui(new Ui::TformDiagnosis) {
    ui->setupUi(this);
    setModal(false);
    connect(ui->bClose, &QPushButton::clicked, this, [this] { close(); });
    connect(ui->bTryAgain, &QPushButton::clicked, this, [this] {
        close();
        if (onTryAgain) onTryAgain();
    });
}

TformDiagnosis::~TformDiagnosis() = default;

void TformDiagnosis::setDiagnosis(const ev::Diagnosis& d, const std::string& language) {
    ui->labStage->setText(
        QString::fromStdString(StringTranslate(language, DiagnosisStageMessage(d.stage))));
    QStringList seen;
    for (const std::string& line : SeenLines(d.seen, language))
        seen << QString::fromStdString(line);
    ui->txtSeen->setPlainText(seen.join('\n'));
    ui->lstChecks->clear();
    for (const DiagnosisCheck& c : d.checks)
        ui->lstChecks->addItem(QString::fromStdString(CheckLine(c, language)));
    // The first check is selected when there is any; an empty list selects nothing.
    if (ui->lstChecks->count() > 0) ui->lstChecks->setCurrentRow(0);
}

void TformDiagnosis::showEvent(QShowEvent* e) {
    // onShow runs before QDialog's own handling of the show.
    if (onShow) onShow(this);
    QDialog::showEvent(e);
}

}  // namespace darvex
