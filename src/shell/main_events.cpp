// The one place where the engine's events become what the main window and its dialogs show.

#include <QFileInfo>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <algorithm>
#include <utility>

#include "diagnostics/info.h"
#include "presentation/oscillograf.h"
#include "link/port_details.h"
#include "session/session.h"
#include "session/stage_texts.h"
#include "host/scan_summary.h"
#include "messages/scan_messages.h"
#include "shell/formshareinfo.h"
#include "shell/main.h"
#include "shell/welcome.h"
#include "shell/program.h"
#include "shell/tab_pages.h"
#include "ui_main.h"

namespace darvex {

namespace {

QColor IdentifierColour(IdColour c) {
    switch (c) {
        case IdColour::Known:
            return QColor(0, 128, 0);
        case IdColour::Unknown:
            return QColor(255, 0, 0);
        case IdColour::Plain:
            break;
    }
    return QColor(0, 0, 128);
}

QTableWidgetItem* Cell(const std::string& text) {
    return new QTableWidgetItem(QString::fromStdString(text));
}

// Refills a list with `rows` rows by `fill(row)`. The current row keeps its place: after ">" or
// "<" it is the row that moved into the moved row's place (or the new last row), so the next
// press, or the keyboard, goes on from there.
template <typename Fill>
void Refill(QTableWidget* list, int rows, Fill fill) {
    const int current = list->currentRow();
    list->setRowCount(0);
    list->setRowCount(rows);
    for (int r = 0; r < rows; ++r) fill(r);
    if (current >= 0 && rows > 0) list->setCurrentCell(std::min(current, rows - 1), 0);
}

}  // namespace

void TFormDarvex::drainEvents() {
    // A message box shown while rendering runs its own event loop; the events that arrive
    // meanwhile wait for this loop, so they are rendered once, in order.
    if (draining_) return;
    draining_ = true;
    for (auto events = host_.takeEvents(); !events.empty(); events = host_.takeEvents())
        for (const Event& e : events) render(e);
    draining_ = false;
}

void TFormDarvex::render(const Event& event) {
    auto& f = *ui;
    std::visit(
        Overloaded{
            // What the engine says of itself: the window's look follows.
            [&](const ev::Phase& e) {
                facts_.phase = e.phase;
                // A new session: the last one's diagnosis is of no more use.
                if (e.phase == SessionPhase::Waking) {
                    diagnosis_.reset();
                    alarmed_.clear();  // every alarm starts again with the session
                    for (int r = 0; r < f.ListViewDestination->rowCount(); ++r) paintAlarm(r);
                    p_.formGR->setAlarmed(alarmed_);
                    p_.formInfo->offerDetails(false);
                    offerCapture(false);
                }
                // The next session's tests are offered by its own set-up.
                if (e.phase == SessionPhase::Idle) {
                    facts_.testsOffered = false;
                    endLog();  // a log ends with its session
                }
                applyLook();
            },
            [&](const ev::PortState& e) {
                // An adapter known not to draw the wake-up's break is named once, at the first
                // Start on it, where the log box keeps it beside the wake-up's stages.
                if (e.open && e.name != breakWarningPort_)
                    breakWarning_ = BreakWarning(DetailsOfPort(e.name), CurrentLanguage);
                if (!e.open) breakWarning_.clear();
                breakWarningPort_ = e.open ? e.name : std::string();
                facts_.port = e.name;
                facts_.portOpen = e.open;
                if (!e.open) offerCapture(false);  // a capture needs the port
                applyLook();
                f.aLink->setChecked(e.open);
            },
            [&](const ev::FamilyChosen& e) {
                facts_.family = e.family;
                facts_.sciRates = e.sciRates;
                applyLook();
            },
            [&](const ev::Restarts& e) {
                facts_.restarts = e.count;
                applyLook();
            },
            [&](const ev::DriverSteps& e) {
                facts_.steps = e.count;
                applyLook();
            },
            [&](const ev::IdentifierText& e) {
                f.MemoID->setText(QString::fromStdString(e.text));
                QPalette pal = f.MemoID->palette();
                pal.setColor(QPalette::Text, IdentifierColour(e.colour));
                f.MemoID->setPalette(pal);
            },
            // The memo is a log: each text a new line with the time it came; an empty text is
            // a new session's Start, which clears it.
            [&](const ev::InfoMemo& e) {
                if (e.text.empty()) {
                    clearMemo();
                    if (!breakWarning_.empty())
                        addMemoLine(QString::fromStdString(std::exchange(breakWarning_, {})));
                } else
                    addMemoLine(QString::fromStdString(e.text));
            },
            [&](const ev::InfoWindow& e) { showInfo(QString::fromStdString(e.text)); },
            [&](const ev::MessageBox& e) {
                switch (e.kind) {
                    case MsgKind::Error:
                        boxes_.MErr(e.title, e.text);
                        break;
                    case MsgKind::Warning:
                        boxes_.MWarn(e.title, e.text);
                        break;
                    case MsgKind::Info:
                        boxes_.MInfo(e.text);
                        break;
                }
            },
            [&](const ev::PortError&) { ++portErrors_; },
            [&](const ev::SourceRows& e) {
                Refill(f.ListViewSource, int(e.rows.size()),
                       [&](int r) { f.ListViewSource->setItem(r, 0, Cell(e.rows[r].name)); });
            },
            [&](const ev::PollRows& e) {
                Refill(f.ListViewDestination, int(e.rows.size()), [&](int r) {
                    QTableWidgetItem* name = Cell(e.rows[r].name);
                    name->setData(Qt::UserRole,
                                  QString::fromStdString(e.rows[r].unit));  // read by reports
                    name->setData(Qt::UserRole + 1, e.rows[r].num);         // its alarm's channel
                    f.ListViewDestination->setItem(r, 0, name);
                    f.ListViewDestination->setItem(r, 1, Cell(e.rows[r].value));
                    f.ListViewDestination->setItem(r, 2, Cell(e.rows[r].unit));
                    paintAlarm(r);  // a channel still polled keeps its alarm
                });
                fitPolledList();
            },
            [&](const ev::Value& e) {
                if (log_) log_->take(e);
                if (e.row < 0 || e.row >= f.ListViewDestination->rowCount()) return;
                QTableWidgetItem* cell = f.ListViewDestination->item(e.row, 1);
                const QString text = QString::fromStdString(e.text);
                if (!cell) {
                    f.ListViewDestination->setItem(e.row, 1, new QTableWidgetItem(text));
                    paintAlarm(e.row);
                } else if (cell->text() != text)
                    cell->setText(text);
            },
            [&](const ev::CycleDone& e) {
                p_.formGR->onEvent(e);
                f.ScrollBox1->setAccessibleDescription(p_.formGR->textAlternative());
            },
            [&](const ev::LogRow& e) { logRow(e); },
            [&](const ev::ValueRate& e) {
                facts_.valuesPerSecond = e.perSecond;
                applyLook();
            },
            [&](const ev::GraphChannels& e) {
                polled_ = e.channels;
                if (log_) log_->setChannels(polled_);
                p_.formGR->onEvent(e);
                f.ScrollBox1->setAccessibleDescription(p_.formGR->textAlternative());
            },
            [&](const ev::ParamsSetUp& e) { p_.formGR->onEvent(e); },
            [&](const ev::SynchZero& e) { p_.formGR->onEvent(e); },
            [&](const ev::DtcCleared&) { f.lwCodeError->setRowCount(0); },
            [&](const ev::DtcLine& e) {
                const int r = f.lwCodeError->rowCount();
                f.lwCodeError->insertRow(r);
                f.lwCodeError->setItem(r, 0, Cell(e.n));
                f.lwCodeError->setItem(r, 1, Cell(e.text));
            },
            [&](const ev::TestList& e) {
                facts_.testsOffered = e.offered;
                applyLook();
                QSignalBlocker quiet(f.ComboSelTest);
                f.ComboSelTest->clear();
                for (const auto& t : e.items)
                    f.ComboSelTest->addItem(QString::fromStdString(t.name));
                f.ComboSelTest->setCurrentIndex(e.selected);
            },
            [&](const ev::TestProgress& e) {
                if (e.shown)
                    p_.fTestProgress->showTest(QString::fromStdString(e.name));
                else
                    p_.fTestProgress->close();
            },
            // Shown through other events (the information window, the identifier, the lists),
            // or not shown by this window.
            [&](const ev::Outcome&) {},
            // How far Start has come, a line each: the 5 bit/s address byte alone takes 2 s.
            [&](const ev::Stage& e) { addMemoLine(tr2(StageMessage(e.stage))); },
            [&](const ev::Line&) {},
            // An engine unit the database does not know can be captured (not the one a
            // capture is capturing).
            [&](const ev::Identified& e) {
                if (!e.known && facts_.family == kEngine && !summary_) offerCapture(true);
            },
            [&](const ev::ScanStarted&) { renderCapture(event); },
            [&](const ev::ScanStep&) { renderCapture(event); },
            [&](const ev::ScanDone&) { renderCapture(event); },
            [&](const ev::DtcDone&) {},
            // A raised alarm is a sound and a line in the log box, and its value cell and its
            // graph channel's value are drawn in the alarm colour until it clears.
            [&](const ev::Alarm& e) {
                if (e.raised) {
                    alarmed_.insert(e.num);
                    soundAlarm(e.num, e.at);
                    addMemoLine(QString::fromStdString(
                        AlarmLine(CurrentLanguage, e.name, e.value, e.limit, e.high)));
                } else
                    alarmed_.erase(e.num);
                for (int r = 0; r < f.ListViewDestination->rowCount(); ++r)
                    if (const QTableWidgetItem* name = f.ListViewDestination->item(r, 0);
                        name && name->data(Qt::UserRole + 1).toInt() == e.num)
                        paintAlarm(r);
                p_.formGR->setAlarmed(alarmed_);
            },
            [&](const ev::TestState&) {},
            // Kept for the information window's "Details…", which the failing outcome shows.
            [&](const ev::Diagnosis& e) {
                diagnosis_ = e;
                p_.formInfo->offerDetails(true);
            },
            [&](const ev::RecordingState& r) {
                const QString name = QFileInfo(QString::fromStdString(r.path)).fileName();
                const QSignalBlocker quiet(f.menuitem_Record);
                f.menuitem_Record->setChecked(r.active);
                recording_->setText(tr2(RecordingEntry) + name);
                recording_->setVisible(r.active);
                const bool capture = !captureFile_.empty() && r.path == captureFile_;
                if (capture && !r.active) {
                    captureFile_.clear();
                    summary_.reset();  // a capture whose recording could not start
                }
                if (!r.error.empty())
                    boxes_.MErr(tr2(msg::Error).toStdString(), r.error);
                else if (!r.active)
                    addMemoLine(tr2(capture ? msg::CaptureSaved : RecordingSaved) +
                                QString::fromStdString(r.path));
            },
        },
        event);
}

}  // namespace darvex

namespace darvex {

void TFormDarvex::addMemoLine(const QString& text) {
    memo_.add(text, QTime::currentTime());
    ui->Memo1->setPlainText(memo_.text());
    ui->Memo1->moveCursor(QTextCursor::End);  // the newest line in view
}

void TFormDarvex::clearMemo() {
    memo_.clear();
    ui->Memo1->clear();
}

void TFormDarvex::applyLook(bool force) {
    const MainLook l = LookFor(facts_, CurrentLanguage);
    const MainLook was = look_;
    look_ = l;
    // Only what changed is touched: the counters change with every driver step.
    auto changed = [&](auto MainLook::*field) { return force || l.*field != was.*field; };
    auto& f = *ui;
    if (changed(&MainLook::pages)) {
        f.PCmain->setVisible(l.pages);
        welcome_->setVisible(!l.pages);
    }
    if (changed(&MainLook::dataTabs)) {
        // Hidden data tabs leave the main page in front (its command follows from the tab change).
        if (!l.dataTabs) f.PCmain->setCurrentIndex(0);
        ShowTabPage(f.PCmain, f.TabSheet3, 1, l.dataTabs);
        ShowTabPage(f.PCmain, f.TabSheet4, 2, l.dataTabs);
    }
    if (changed(&MainLook::dtc)) f.GroupBoxDTC->setVisible(l.dtc);
    if (changed(&MainLook::waking)) busy_->setVisible(l.waking);
    if (changed(&MainLook::tests)) f.panTest->setVisible(l.tests);
    if (changed(&MainLook::sciRates)) {
        f.cmb_br->setVisible(l.sciRates);
        f.ComboSelECU->setFixedWidth(l.sciRates ? 167 : 251);
    }
    if (changed(&MainLook::familyList)) {
        f.ComboSelECU->setEnabled(l.familyList);
        f.cmb_br->setEnabled(l.familyList);
    }
    if (changed(&MainLook::start)) f.ButtonGO->setEnabled(l.start);
    if (changed(&MainLook::stop)) f.ButtonEnd->setEnabled(l.stop);
    if (changed(&MainLook::openPort)) f.menuitem_OpenPort->setEnabled(l.openPort);
    if (changed(&MainLook::closePort)) f.menuitem_ClosePort->setEnabled(l.closePort);
    if (changed(&MainLook::print)) {
        f.aPrint->setEnabled(l.print);
        f.aNewProject->setEnabled(l.print);
    }
    if (changed(&MainLook::testList)) f.ComboSelTest->setEnabled(l.testList);
    // A log needs an identified unit's parameters; it ends with the session.
    if (changed(&MainLook::dataTabs)) f.menuitem_LogToFile->setEnabled(l.dataTabs);
    if (changed(&MainLook::portName)) {
        const QFontMetrics metrics(status_[0]->font());
        const int room = kPortPanelMaxWidth - 2 * status_[0]->margin() - 8;
        status_[0]->setText(metrics.elidedText(l.portName, Qt::ElideMiddle, room));
    }
    if (changed(&MainLook::portTip)) status_[0]->setToolTip(l.portTip);
    if (changed(&MainLook::portState)) status_[2]->setText(l.portState);
    if (changed(&MainLook::restarts)) status_[3]->setText(l.restarts);
    if (changed(&MainLook::steps)) status_[4]->setText(l.steps);
    if (changed(&MainLook::rate)) {
        rateLabel_->setText(l.rate);
        rateLabel_->setVisible(!l.rate.isEmpty());
    }
}

}  // namespace darvex
