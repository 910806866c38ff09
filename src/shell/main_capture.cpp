// Capturing a unit the database does not know: the offer under the log box, the question that
// says what will be sent, the file, the progress and the files named when it ends. What may be
// sent is the engine's decision (session/scan_plan.h); the window only shows it.

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>

#include "host/scan_summary.h"
#include "messages/scan_messages.h"
#include "shell/main.h"
#include "shell/version.h"
#include "ui_main.h"

namespace darvex {

namespace {
constexpr Msg CaptureFiles{"Scenario files (*.json)", "Файлы сценариев (*.json)"};
}  // namespace

void TFormDarvex::setUpCapture() {
    capture_ = new QPushButton(ui->centralwidget);
    capture_->setObjectName("CaptureOffer");
    capture_->hide();
    ui->memoColumn->insertWidget(ui->memoColumn->indexOf(ui->Memo1) + 1, capture_);
    connect(capture_, &QPushButton::clicked, this, [this] { captureUnit(); });

    captureBar_ = new QProgressBar(this);
    captureBar_->setObjectName("StatusCapture");
    captureBar_->setMaximumHeight(14);
    captureBar_->hide();
    ui->StatusBar1->addPermanentWidget(captureBar_);

    chooseCaptureFile = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, tr2(msg::CaptureFileTitle), suggested,
                                            tr2(CaptureFiles));
    };
    retranslateCapture();
}

void TFormDarvex::retranslateCapture() {
    capture_->setText(tr2(msg::CaptureOffer));
    capture_->setAccessibleName(tr2(msg::CaptureTitle));
    // The bar fills in its own value and maximum (%v, %m).
    captureBar_->setFormat(
        QString::fromStdString(Say(CurrentLanguage, msg::CaptureProgress, {"%v", "%m"})));
    // Wide enough for its whole text (192 requests at most), in the language shown.
    captureBar_->setFixedWidth(captureBar_->fontMetrics().horizontalAdvance(QString::fromStdString(
                                   Say(CurrentLanguage, msg::CaptureProgress, {"192", "192"}))) +
                               24);
    captureBar_->setAccessibleName(tr2(msg::CaptureTitle));
}

void TFormDarvex::offerCapture(bool offered) {
    capture_->setVisible(offered);
}

void TFormDarvex::captureUnit() {
    if (!catalog_ || summary_) return;
    const ScanPlan plan = PlanScan(*catalog_, ScanRange{});
    const std::string question =
        Say(CurrentLanguage, msg::CaptureQuestion,
            {ScanPlanText(plan, CurrentLanguage), tr2(msg::ScanNeverSent).toStdString()});
    if (!boxes_.ConfirmMsg(tr2(msg::CaptureTitle).toStdString(), question)) return;
    QDir().mkpath(recordingsDir());
    const QString id = ui->MemoID->text().isEmpty() ? "unit" : ui->MemoID->text();
    const QString suggested = recordingsDir() + "/capture-" + id + "-" +
                              QDateTime::currentDateTime().toString("yyyy-MM-dd-HHmmss") + ".json";
    QString file = chooseCaptureFile ? chooseCaptureFile(suggested) : QString();
    if (file.isEmpty()) return;
    if (QFileInfo(file).suffix().isEmpty()) file += ".json";
    // Both files are checked before the unit is woken.
    const std::string path = file.toStdString();
    for (const std::string& target : {path, ScanSummaryPath(path)})
        if (const std::string why = CheckOutputTarget("", target, filesInUse()); !why.empty()) {
            boxes_.MErr(tr2(msg::Error).toStdString(),
                        Format(tr2(msg::UnableToWrite).toStdString(), target) + ": " + why);
            return;
        }
    // The offer stands only between sessions; a Start given meanwhile has taken its place.
    if (facts_.phase != SessionPhase::Idle) return;
    const std::string program = std::string("darvex ") + kProgramVersion;
    summary_ = std::make_unique<ScanSummary>(path, program, CurrentLanguage);
    captureFile_ = path;
    offerCapture(false);
    host_.startCapture(path, program, ScanRange{});
}

void TFormDarvex::renderCapture(const Event& e) {
    if (!summary_) return;
    const bool write = summary_->take(e);
    if (const auto* s = std::get_if<ev::ScanStarted>(&e)) {
        captureBar_->setRange(0, int(s->requests.size()));
        captureBar_->setValue(0);
        captureBar_->show();
    } else if (const auto* s = std::get_if<ev::ScanStep>(&e)) {
        captureBar_->setValue(s->index + 1);
    }
    std::string error;
    if (write && !summary_->write(error))
        boxes_.MErr(tr2(msg::Error).toStdString(),
                    Format(tr2(msg::UnableToWrite).toStdString(), summary_->path()) + ": " + error);
    const auto* done = std::get_if<ev::ScanDone>(&e);
    if (!done) return;
    captureBar_->hide();
    if (!done->complete) addMemoLine(tr2(msg::CaptureStopped));
    if (write && error.empty())
        addMemoLine(tr2(msg::CaptureSaved) + QString::fromStdString(summary_->path()));
    summary_.reset();
    // The scenario is whole once its recording ends; the recording's state names it.
    host_.stopRecording();
}

}  // namespace darvex
