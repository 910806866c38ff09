/*
 * Runs the test-progress dialog. showTest resets the bar, centres the window over its parent and
 * starts a 100 ms timer whose ticks advance the bar, wrapping it to its minimum on reaching the
 * maximum. Stop calls onStop, when set, before closing; closing or hiding stops the timer.
 */
#include "diagnostics/info.h"

#include "ui_info.h"

namespace darvex {

TfTestProgress::TfTestProgress(QWidget* parent) : QDialog(parent), ui(new Ui::TfTestProgress) {
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(false);
    TimerTest.setInterval(100);
    connect(&TimerTest, &QTimer::timeout, this, [this] { TimerTestTimer(); });
    connect(ui->bEndTest, &QPushButton::clicked, this, [this] {
        if (onStop) onStop();
        close();
    });
}

TfTestProgress::~TfTestProgress() = default;

void TfTestProgress::showTest(const QString& name) {
    ui->labNameTest->setText(name);
    ui->ProgressBar->setValue(0);
    TimerTest.start();
    if (parentWidget()) {
        const QRect p = parentWidget()->frameGeometry();
        // Centres on the parent's outer frame, title bar included.
        move(p.center() - rect().center());
    }
    show();
}

void TfTestProgress::TimerTestTimer() {
    QProgressBar* bar = ui->ProgressBar;
    bar->setValue(bar->value() + 1);
    if (bar->value() >= bar->maximum()) bar->setValue(bar->minimum());
}

void TfTestProgress::closeEvent(QCloseEvent* e) {
    TimerTest.stop();
    QDialog::closeEvent(e);
}

void TfTestProgress::hideEvent(QHideEvent* e) {
    TimerTest.stop();
    QDialog::hideEvent(e);
}

}  // namespace darvex
