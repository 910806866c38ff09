// The one place where the engine's events become what the main window and its dialogs show.

#include <QFileInfo>
#include <QSignalBlocker>
#include <QTableWidget>

#include "diagnostics/info.h"
#include "presentation/oscillograf.h"
#include "session/session.h"
#include "shell/formshareinfo.h"
#include "shell/main.h"
#include "shell/program.h"
#include "ui_main.h"

namespace darvex {

namespace {

QColor IdentifierColour(IdColour c) {
    switch (c) {
    case IdColour::Known: return QColor(0, 128, 0);
    case IdColour::Unknown: return QColor(255, 0, 0);
    case IdColour::Plain: break;
    }
    return QColor(0, 0, 128);
}

QTableWidgetItem* Cell(const std::string& text) { return new QTableWidgetItem(QString::fromStdString(text)); }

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
            [&](const ev::Status& e) {
                if (e.panel < 0 || e.panel >= 7) return;
                const QString text = QString::fromStdString(e.text);
                status_[e.panel]->setText(e.panel == 0 ? ShortPortName(text) : text);
                if (e.panel == 0) status_[0]->setToolTip(text);
            },
            [&](const ev::Visible& e) {
                switch (e.widget) {
                case Widget::MainPages:
                    f.PCmain->setVisible(e.visible);
                    portOpen_ = e.visible;
                    f.aLink->setChecked(portOpen_);
                    break;
                case Widget::DataTabs:
                    if (!e.visible) f.PCmain->setCurrentIndex(0);
                    f.PCmain->setTabVisible(1, e.visible);
                    f.PCmain->setTabVisible(2, e.visible);
                    break;
                case Widget::GroupBoxDTC: f.GroupBoxDTC->setVisible(e.visible); break;
                case Widget::PanTest: f.panTest->setVisible(e.visible); break;
                case Widget::CmbBr:
                    f.cmb_br->setVisible(e.visible);
                    f.ComboSelECU->setFixedWidth(e.visible ? 167 : 251);
                    break;
                case Widget::Memo1: f.Memo1->setVisible(e.visible); break;
                case Widget::ComboSelECU: f.ComboSelECU->setVisible(e.visible); break;
                case Widget::ButtonGO: f.ButtonGO->setVisible(e.visible); break;
                case Widget::ButtonEnd: f.ButtonEnd->setVisible(e.visible); break;
                case Widget::MenuOpenPort: f.menuitem_OpenPort->setVisible(e.visible); break;
                case Widget::ComboSelTest: f.ComboSelTest->setVisible(e.visible); break;
                case Widget::PrintActions:
                    f.aPrint->setVisible(e.visible);
                    break;
                }
            },
            [&](const ev::Enabled& e) {
                switch (e.widget) {
                case Widget::ComboSelECU: f.ComboSelECU->setEnabled(e.enabled); break;
                case Widget::CmbBr: f.cmb_br->setEnabled(e.enabled); break;
                case Widget::ButtonGO: f.ButtonGO->setEnabled(e.enabled); break;
                case Widget::ButtonEnd: f.ButtonEnd->setEnabled(e.enabled); break;
                case Widget::MenuOpenPort: f.menuitem_OpenPort->setEnabled(e.enabled); break;
                case Widget::ComboSelTest: f.ComboSelTest->setEnabled(e.enabled); break;
                case Widget::PrintActions:
                    f.aPrint->setEnabled(e.enabled);
                    f.aNewProject->setEnabled(e.enabled);
                    break;
                case Widget::Memo1: f.Memo1->setEnabled(e.enabled); break;
                case Widget::MainPages: f.PCmain->setEnabled(e.enabled); break;
                case Widget::DataTabs:
                    f.PCmain->setTabEnabled(1, e.enabled);
                    f.PCmain->setTabEnabled(2, e.enabled);
                    break;
                case Widget::GroupBoxDTC: f.GroupBoxDTC->setEnabled(e.enabled); break;
                case Widget::PanTest: f.panTest->setEnabled(e.enabled); break;
                }
            },
            [&](const ev::IdentifierText& e) {
                f.MemoID->setText(QString::fromStdString(e.text));
                QPalette pal = f.MemoID->palette();
                pal.setColor(QPalette::Text, IdentifierColour(e.colour));
                f.MemoID->setPalette(pal);
            },
            [&](const ev::InfoMemo& e) { f.Memo1->setPlainText(QString::fromStdString(e.text)); },
            [&](const ev::InfoWindow& e) { showInfo(QString::fromStdString(e.text)); },
            [&](const ev::MessageBox& e) {
                switch (e.kind) {
                case MsgKind::Error: boxes_.MErr(e.title, e.text); break;
                case MsgKind::Warning: boxes_.MWarn(e.title, e.text); break;
                case MsgKind::Info: boxes_.MInfo(e.text); break;
                }
            },
            [&](const ev::PortError&) { ++portErrors_; },
            [&](const ev::SourceRows& e) {
                f.ListViewSource->setRowCount(0);
                f.ListViewSource->setRowCount(int(e.rows.size()));
                for (int r = 0; r < int(e.rows.size()); ++r) f.ListViewSource->setItem(r, 0, Cell(e.rows[r].name));
            },
            [&](const ev::PollRows& e) {
                f.ListViewDestination->setRowCount(0);
                f.ListViewDestination->setRowCount(int(e.rows.size()));
                for (int r = 0; r < int(e.rows.size()); ++r) {
                    QTableWidgetItem* name = Cell(e.rows[r].name);
                    name->setData(Qt::UserRole, QString::fromStdString(e.rows[r].unit));  // read by reports
                    f.ListViewDestination->setItem(r, 0, name);
                    f.ListViewDestination->setItem(r, 1, Cell(e.rows[r].value));
                }
            },
            [&](const ev::Value& e) {
                if (e.row < 0 || e.row >= f.ListViewDestination->rowCount()) return;
                QTableWidgetItem* cell = f.ListViewDestination->item(e.row, 1);
                const QString text = QString::fromStdString(e.text);
                if (!cell)
                    f.ListViewDestination->setItem(e.row, 1, new QTableWidgetItem(text));
                else if (cell->text() != text)
                    cell->setText(text);
            },
            [&](const ev::CycleDone& e) { p_.formGR->onEvent(e); },
            [&](const ev::GraphChannels& e) { p_.formGR->onEvent(e); },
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
                QSignalBlocker quiet(f.ComboSelTest);
                f.ComboSelTest->clear();
                for (const auto& t : e.items) f.ComboSelTest->addItem(QString::fromStdString(t.name));
                f.ComboSelTest->setCurrentIndex(e.selected);
            },
            [&](const ev::TestProgress& e) {
                if (e.shown)
                    p_.fTestProgress->showTest(QString::fromStdString(e.name));
                else
                    p_.fTestProgress->close();
            },
            [&](const ev::SessionRunning&) {}, [&](const ev::Outcome&) {}, [&](const ev::Stage&) {},
            [&](const ev::Line&) {}, [&](const ev::Identified&) {}, [&](const ev::DtcDone&) {},
            [&](const ev::TestState&) {},
            // An event this window does not show yet: nothing to do.
            [&](const ev::RecordingState& r) {
                const QString name = QFileInfo(QString::fromStdString(r.path)).fileName();
                const QSignalBlocker quiet(f.menuitem_Record);
                f.menuitem_Record->setChecked(r.active);
                recording_->setText(tr2(RecordingEntry) + name);
                recording_->setVisible(r.active);
                if (!r.error.empty()) boxes_.MErr(tr2(msg::Error).toStdString(), r.error);
            },
            [&](const auto&) {},
        },
        event);
}

}  // namespace darvex
