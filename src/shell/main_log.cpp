// The main window's log to file: File > Log to file with its start dialog, the marker, and the
// status bar's word on it. The rows themselves, and a trigger's rows kept before it, are
// ValueLog's; this file only feeds it the engine's events. File > Open log hands a log to a
// viewer window of its own (log_viewer.h).

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include "files/output_target.h"
#include "presentation/oscillograf.h"
#include "shell/log_viewer.h"
#include "shell/main.h"
#include "shell/monitor_dialog.h"
#include "shell/program.h"
#include "shell/version.h"
#include "shell/window_place.h"
#include "ui_main.h"

namespace darvex {

namespace {
constexpr Msg StartTitle{"Log to file: start", "Запись журнала: начало"};
constexpr Msg StartField{"Start", "Начало"};
constexpr Msg StartAtOnce{"At once", "Сразу"};
constexpr Msg StartOnCondition{"When a condition holds", "Когда выполнено условие"};
constexpr Msg StartOnAlarm{"On an alarm of any parameter", "По тревоге любого параметра"};
constexpr Msg ConditionField{"Condition", "Условие"};
constexpr Msg PreField{"Seconds kept before", "Секунд до запуска"};
constexpr Msg PostField{"Seconds after it clears", "Секунд после окончания"};
constexpr Msg StartHint{
    "A polled parameter by its number or a derived channel by its name: 21>6000, Duty<20. Up "
    "to %1 s before the start are kept in memory (at most %2 rows). Once the condition or the "
    "alarm has cleared, the log goes on for the seconds after, then ends by itself.",
    "Опрашиваемый параметр по номеру или вычисляемый канал по имени: 21>6000. В памяти "
    "хранится до %1 с перед запуском (не более %2 строк). Когда условие или тревога прошли, "
    "журнал пишется ещё заданные секунды и заканчивается сам."};
}  // namespace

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
    LogStart start;
    if (!askLogStart(start) || !look_.dataTabs) return;
    log_ = std::make_unique<ValueLog>(
        file.toStdString(),
        LogInfo{QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString(),
                ui->MemoID->text().toStdString(), std::string("darvex ") + kProgramVersion},
        start);
    log_->setChannels(polled_);
    ui->menuitem_LogToFile->setChecked(true);
    if (p_.formGR) p_.formGR->setMarker(QString());
    showLogState();
    logLabel_->show();
}

bool TFormDarvex::askLogStart(LogStart& start) {
    MonitorDialog d(
        tr2(StartTitle),
        {{"LogCondition", tr2(ConditionField), logStart_.condition},
         {"LogPre", tr2(PreField), logStart_.pre},
         {"LogPost", tr2(PostField), logStart_.post}},
        tr2(StartHint).arg(LogTrigger::kMaxPreSeconds).arg(LogTrigger::kMaxBufferedRows),
        tr2(OkButton), tr2(CancelButton), this);
    QComboBox* how =
        d.addChoice("LogStart", tr2(StartField),
                    {tr2(StartAtOnce), tr2(StartOnCondition), tr2(StartOnAlarm)}, logStart_.how);
    // Only what the chosen start reads can be typed.
    const auto enable = [&d](int chosen) {
        d.field(0)->setEnabled(chosen == int(LogStart::How::Condition));
        d.field(1)->setEnabled(chosen != int(LogStart::How::AtOnce));
        d.field(2)->setEnabled(chosen != int(LogStart::How::AtOnce));
    };
    enable(how->currentIndex());
    connect(how, QOverload<int>::of(&QComboBox::currentIndexChanged), &d, enable);
    d.check = [&] {
        return QString::fromStdString(
            ReadLogStart(LogStart::How(how->currentIndex()), d.value(0).toStdString(),
                         d.value(1).toStdString(), d.value(2).toStdString(), polled_, start)
                .text(CurrentLanguage));
    };
    if (!chooseLogStart || !chooseLogStart(d)) return false;
    logStart_ = {how->currentIndex(), d.value(0), d.value(1), d.value(2)};
    return true;
}

// Armed with what it waits for, or the file being written and its rows.
void TFormDarvex::showLogState() {
    const LogStart& start = log_->start();
    const QString pre = QString::number(start.pre);
    if (!log_->armed())
        logLabel_->setText(tr2(LogRunning)
                               .arg(QFileInfo(QString::fromStdString(log_->partPath())).fileName())
                               .arg(log_->rows()));
    else if (start.how == LogStart::How::Alarm)
        logLabel_->setText(tr2(LogArmedAlarm).arg(pre));
    else
        logLabel_->setText(tr2(LogArmed).arg(QString::fromStdString(start.text()), pre));
    // A marker's time is the log's, which starts with the trigger.
    ui->aMarker->setEnabled(!log_->armed());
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
                       : log_->armed()  ? tr2(LogNotTriggered)
                                        : tr2(LogEmpty));
    log_.reset();
    ui->menuitem_LogToFile->setChecked(false);
    ui->aMarker->setEnabled(false);
    if (p_.formGR) p_.formGR->setMarker(QString());
}

// A row of values ended: written (or kept for a trigger), and the log's state in the status
// bar. A triggered log whose post seconds are over ends as if unchecked.
void TFormDarvex::logRow(const ev::LogRow& row) {
    if (!log_) return;
    log_->setAlarmRaised(!alarmed_.empty());
    std::string error;
    if (!log_->cycleDone(row.at, error)) {
        endLog();
        boxes_.MErr(tr2(msg::Error).toStdString(), error);
        return;
    }
    if (log_->done())
        endLog();
    else
        showLogState();
}

}  // namespace darvex
