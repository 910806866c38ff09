/*
 * Builds the about dialog from its form, with the logo scaled to 50×50, the version text and a
 * button that accepts.
 */
#include "shell/about.h"

#include <QIcon>

#include "ui_about.h"

namespace darvex {

TFormAbout::TFormAbout(QWidget* parent, const QString& logoFile, const QString& version)
    : QDialog(parent), ui(new Ui::TFormAbout) {
    ui->setupUi(this);
    ui->Image1->setPixmap(QIcon(logoFile).pixmap(50, 50));
    ui->LabelVersion->setText(version);
    connect(ui->Button1, &QPushButton::clicked, this, &QDialog::accept);
}

TFormAbout::~TFormAbout() = default;

void TFormAbout::showEvent(QShowEvent* e) {
    // The hook runs on every show, before the base handling.
    if (onShow) onShow(this);
    QDialog::showEvent(e);
}

}  // namespace darvex
