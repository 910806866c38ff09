/*
 * Sets up the generated form, keeps the dialog on top at its designed size and closes it from
 * bStop.
 */
#include "shell/perfomance.h"

#include "ui_perfomance.h"

namespace darvex {

TfHistory::TfHistory(QWidget* parent) : QDialog(parent), ui(new Ui::TfHistory) {
    ui->setupUi(this);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setFixedSize(size());
    connect(ui->bStop, &QPushButton::clicked, this, &QDialog::close);
}

TfHistory::~TfHistory() = default;

}  // namespace darvex
