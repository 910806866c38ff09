/*
 * Shows the program's message boxes with QMessageBox, each run modally with exec over parent_.
 * While each box is up, OrdinaryWhileBoxIsUp takes the stay-on-top flag off every visible
 * top-level window and restores it afterwards, so the box is not left behind them. box serves the
 * error, warning, information and yes/no calls. ConfirmOrStopAsking and Choose build their own
 * boxes to add a check box or custom buttons.
 */
#include "shell/gui_messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <vector>

#include "messages/messages.h"
#include "shell/program.h"

namespace darvex {

namespace {

// Windows set to stay on top are made ordinary for as long as the object lives.
class OrdinaryWhileBoxIsUp {
public:
    OrdinaryWhileBoxIsUp() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || !(w->windowFlags() & Qt::WindowStaysOnTopHint)) continue;
            // A QPointer turns null if its window is deleted while the box is up, so the
            // destructor skips it.
            lowered_.emplace_back(w);
            w->setWindowFlag(Qt::WindowStaysOnTopHint, false);
            // Changing window flags hides a widget, so it is shown again.
            w->show();
        }
    }
    ~OrdinaryWhileBoxIsUp() {
        for (auto& w : lowered_) {
            if (!w) continue;
            w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            w->show();
        }
    }

private:
    std::vector<QPointer<QWidget>> lowered_;
};

}  // namespace

int QtMessages::box(int icon, const std::string& caption, const std::string& text, int buttons,
                    int defaultButton) {
    OrdinaryWhileBoxIsUp lowered;
    QMessageBox b(QMessageBox::Icon(icon), QString::fromStdString(caption),
                  QString::fromStdString(text), QMessageBox::StandardButtons(buttons), parent_);
    b.setDefaultButton(QMessageBox::StandardButton(defaultButton));
    return b.exec();
}

// The caption argument is ignored; every error box carries kAppTitle.
void QtMessages::MErr(const std::string&, const std::string& mess) {
    box(QMessageBox::Critical, kAppTitle, mess, QMessageBox::Ok, QMessageBox::Ok);
}

void QtMessages::MWarn(const std::string& sTitle, const std::string& sMsg) {
    box(QMessageBox::Warning, sTitle, sMsg, QMessageBox::Ok, QMessageBox::Ok);
}

void QtMessages::MInfo(const std::string& mess) {
    box(QMessageBox::Information, StringTranslate(language_(), msg::Information), mess,
        QMessageBox::Ok, QMessageBox::Ok);
}

bool QtMessages::ConfirmMsg(const std::string& sTitle, const std::string& sMsg) {
    return ConfirmMsgEx(sTitle, sMsg, 1);
}

bool QtMessages::ConfirmMsgEx(const std::string& sTitle, const std::string& sMsg, uint16_t NButt) {
    // An empty message asks the delete-record question.
    const std::string text = sMsg.empty() ? StringTranslate(language_(), msg::DeleteRecord) : sMsg;
    // The box has two buttons: the second is No; a third or fourth does not exist, so the
    // first one is the default then, as for any other number.
    const int def = NButt == 2 ? QMessageBox::No : QMessageBox::Yes;
    return box(QMessageBox::Question, sTitle, text, QMessageBox::Yes | QMessageBox::No, def) ==
           QMessageBox::Yes;
}

bool QtMessages::ConfirmOrStopAsking(const std::string& title, const std::string& text,
                                     const std::string& optOut, bool* stopAsking) {
    OrdinaryWhileBoxIsUp lowered;
    QMessageBox b(QMessageBox::Question, QString::fromStdString(title),
                  QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No, parent_);
    b.setDefaultButton(QMessageBox::No);
    b.setEscapeButton(QMessageBox::No);
    // The check box is parented to the box, which deletes it.
    auto* check = new QCheckBox(QString::fromStdString(optOut), &b);
    b.setCheckBox(check);
    const bool yes = b.exec() == QMessageBox::Yes;
    *stopAsking = yes && check->isChecked();
    return yes;
}

int QtMessages::Choose(const std::string& title, const std::string& text, const std::string& first,
                       const std::string& second) {
    OrdinaryWhileBoxIsUp lowered;
    QMessageBox b(QMessageBox::Warning, QString::fromStdString(title), QString::fromStdString(text),
                  QMessageBox::NoButton, parent_);
    QPushButton* one = b.addButton(QString::fromStdString(first), QMessageBox::AcceptRole);
    QPushButton* two = b.addButton(QString::fromStdString(second), QMessageBox::DestructiveRole);
    b.setDefaultButton(one);
    b.exec();
    // The result is read from the clicked button rather than from exec, since custom buttons make
    // exec's value opaque.
    if (b.clickedButton() == one) return 1;
    if (b.clickedButton() == two) return 2;
    // 0 when the box was closed without either button being clicked.
    return 0;
}

void QtMessages::ShowInfo(const std::string& text) {
    // Without a showInfo_ handler the text is dropped.
    if (showInfo_) showInfo_(text);
}

}  // namespace darvex
