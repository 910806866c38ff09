// The main window's log to file: File > Log to file, the marker, and the status bar's word on
// it. The rows themselves are ValueLog's; this file only feeds it the engine's events. File >
// Open log hands a log to a viewer window of its own (log_viewer.h).

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>

#include "files/output_target.h"
#include "presentation/oscillograf.h"
#include "shell/log_viewer.h"
#include "shell/main.h"
#include "shell/program.h"
#include "shell/version.h"
#include "shell/window_place.h"
#include "ui_main.h"

namespace darvex {

QString TFormDarvex::logsDir() const {
    return QString::fromStdString(p_.paths.userDataDir) + "logs";
}

void TFormDarvex::menuitem_LogToFileClick(bool checked) {
    if (!checked) {
        endLog();
        return;
    }
    // Checked only once the log runs, and only for an identified unit's parameters.
    ui->menuitem_LogToFile->setChecked(false);
    if (!look_.dataTabs) return;
    QDir().mkpath(logsDir());
    // The date, the time and the unit: "2026-12-13-152007-E43A.csv".
    QString unit = ui->MemoID->text();
    unit.remove(QRegularExpression("[^A-Za-z0-9_-]"));
    const QString suggested = logsDir() + "/" +
                              QDateTime::currentDateTime().toString("yyyy-MM-dd-HHmmss") +
                              (unit.isEmpty() ? "" : "-" + unit) + ".csv";
    QString file = chooseLogFile ? chooseLogFile(suggested) : QString();
    // The session may have ended while the dialog was up.
    if (file.isEmpty() || !look_.dataTabs) return;
    if (QFileInfo(file).suffix().isEmpty()) file += ".csv";
    for (const std::string& target :
         {file.toStdString(), ValueLog::SidecarPath(file.toStdString())})
        if (const std::string why = CheckOutputTarget("", target, filesInUse()); !why.empty()) {
            boxes_.MErr(tr2(msg::Error).toStdString(),
                        "cannot write the log " + target + ": " + why);
            return;
        }
    log_ = std::make_unique<ValueLog>(
        file.toStdString(),
        LogInfo{QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString(),
                ui->MemoID->text().toStdString(), std::string("darvex ") + kProgramVersion});
    log_->setChannels(polled_);
    ui->menuitem_LogToFile->setChecked(true);
    ui->aMarker->setEnabled(true);
    if (p_.formGR) p_.formGR->setMarker(QString());
    logLabel_->setText(tr2(LogRunning).arg(QFileInfo(file).fileName()).arg(0));
    logLabel_->show();
}

void TFormDarvex::menuitem_OpenLogClick() {
    QDir().mkpath(logsDir());
    const QString file = chooseOpenLog ? chooseOpenLog(logsDir()) : QString();
    if (file.isEmpty()) return;
    // The answers about time units a header does not name, kept beside vex.cfg.
    auto* viewer = new LogViewer(
        QString::fromStdString(p_.paths.configDir) + "log-time-units.ini",
        [this](const Msg& m) { return tr2(m); }, this);
    viewer->print = [this, viewer](const LogViewPage& page, const QString& pdf) {
        return printLogView(page, pdf, viewer);
    };
    lastViewer_ = viewer;
    CentreOnParent(viewer);
    viewer->show();
    viewer->open(file);
}

LogViewer* TFormDarvex::lastViewer() const {
    return lastViewer_;
}

void TFormDarvex::aMarkerExecute() {
    if (!log_) return;
    const int n = log_->mark();
    const QString text = tr2(MarkerAt).arg(n).arg(log_->seconds(), 0, 'f', 1);
    if (p_.formGR) p_.formGR->setMarker(text);
}

void TFormDarvex::endLog() {
    if (!log_) return;
    const QString name = QFileInfo(QString::fromStdString(log_->partPath())).fileName();
    logLabel_->setText(log_->rows() > 0 ? tr2(LogSaved).arg(name).arg(log_->rows())
                                        : tr2(LogEmpty));
    log_.reset();
    ui->menuitem_LogToFile->setChecked(false);
    ui->aMarker->setEnabled(false);
    if (p_.formGR) p_.formGR->setMarker(QString());
}

// A row of values ended: written, and the rows so far in the status bar.
void TFormDarvex::logRow(const ev::LogRow& row) {
    if (!log_) return;
    std::string error;
    if (!log_->cycleDone(row.at, error)) {
        endLog();
        boxes_.MErr(tr2(msg::Error).toStdString(), error);
        return;
    }
    logLabel_->setText(tr2(LogRunning)
                           .arg(QFileInfo(QString::fromStdString(log_->partPath())).fileName())
                           .arg(log_->rows()));
}

}  // namespace darvex
