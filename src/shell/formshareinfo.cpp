/*
 * A non-modal information window. showMessage sets the label text, then shows and raises the
 * window. setMessageColour puts the colour into the label's style sheet. The Details button calls
 * onDetails and is shown or hidden by offerDetails.
 */
#include "shell/formshareinfo.h"

#include <QStyle>

#include "ui_formshareinfo.h"

namespace darvex {

TformInfo::TformInfo(QWidget* parent) : QDialog(parent), ui(new Ui::TformInfo) {
    ui->setupUi(this);
    setModal(false);
    ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    connect(ui->bEndTest, &QPushButton::clicked, this, [this] { close(); });
    connect(ui->bDetails, &QPushButton::clicked, this, [this] { clickDetails(); });
}

TformInfo::~TformInfo() = default;

void TformInfo::showMessage(const QString& text) {
    ui->labMessage->setText(text);
    show();
    raise();
}

void TformInfo::setMessageColour(const QColor& colour) {
    ui->labMessage->setStyleSheet(QString("color: %1;").arg(colour.name()));
}

QString TformInfo::message() const {
    return ui->labMessage->text();
}

QColor TformInfo::messageColour() const {
    return ui->labMessage->palette().color(QPalette::WindowText);
}

void TformInfo::offerDetails(bool offered) {
    ui->bDetails->setVisible(offered);
}

bool TformInfo::detailsOffered() const {
    // This tests isHidden rather than isVisible, so the answer holds even while the window itself
    // is hidden.
    return !ui->bDetails->isHidden();
}

void TformInfo::clickDetails() {
    if (onDetails) onDetails();
}

void TformInfo::showEvent(QShowEvent* e) {
    // onShow runs before QDialog's own handling of the show.
    if (onShow) onShow(this);
    QDialog::showEvent(e);
}

}  // namespace darvex
