#pragma once
// A whole desktop program in a test: its own user folder with a copy of the sample database,
// the build's data folder, and helpers that answer dialogs and message boxes as a person would.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "database/module.h"
#include "database/password.h"
#include "link/SerialNGBasic.h"
#include "shell/log_viewer.h"
#include "shell/main.h"
#include "shell/monitor_dialog.h"
#include "shell/program.h"
#include "support/wait_for.h"
#include "ui_SerialNGBasic.h"
#include "ui_main.h"

namespace darvex {

class GuiFixture : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        user_ = dir_.path().toStdString() + "/";
        ASSERT_TRUE(QFile::copy(DARVEX_DATABASE, QString::fromStdString(user_ + "vex.abs")));
        QFile::setPermissions(QString::fromStdString(user_ + "vex.abs"),
                              QFile::ReadOwner | QFile::WriteOwner);
        // Its password setting: the key file beside it.
        ASSERT_TRUE(QFile::copy(QFileInfo(DARVEX_DATABASE).path() + "/vex.key",
                                QString::fromStdString(user_ + "vex.key")));
        // Message boxes are answered as soon as they are up, a question with Yes; their texts
        // are kept (with a check box's text after another bar).
        boxTimer_.setInterval(10);
        QObject::connect(&boxTimer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.push_back(box->windowTitle() + " | " + box->text() +
                                (box->checkBox() ? " | " + box->checkBox()->text() : QString()));
                box->done(box->button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok);
            }
        });
        boxTimer_.start();
    }
    void TearDown() override {
        program.reset();
        boxTimer_.stop();
    }

    AppPaths paths() const { return {DARVEX_DATA_DIR, user_, user_}; }

    // The setup record's language, written into this test's database copy.
    void setDatabaseLanguage(const std::string& language) {
        Tdmm dmm;
        PasswordBuilder b(DatabasePassword(user_ + "vex.abs"));
        dmm.SetPassword(b.RunToCompletion());
        dmm.ConnectToBase(user_ + "vex.abs");
        dmm.setup().first();
        dmm.setup().Edit();
        dmm.setup().SetValue("language", DbValue(language));
        dmm.setup().Post();
        dmm.Close();
    }

    void start(bool virtualTime) {
        program = std::make_unique<Program>(paths(), virtualTime);
        w().show();
        pump(50);
    }

    TFormDarvex& w() { return *program->FormDarvex; }
    Ui::TFormDarvex& f() { return w().form(); }

    static void pump(int ms) {
        QElapsedTimer t;
        t.start();
        do QApplication::processEvents(QEventLoop::AllEvents, 10);
        while (t.elapsed() < ms);
    }
    // Virtual time: the session runs `ms` milliseconds, then the window renders.
    void run(int ms) {
        w().engine().advanceVirtual(ms);
        w().drainEvents();
    }

    // Opens the adapter dialog and answers it: picks the entry of `device` (or types it when
    // it is not listed), then OK or Cancel.
    bool openPort(const QString& device, bool ok = true) {
        QTimer::singleShot(0, [this, device, ok] {
            QComboBox* list = program->fSerial->form().ComboBoxDeviceName;
            const QString text = device;
            const int i = program->fSerial->indexOfDevice(device.toStdString());
            if (i >= 0)
                list->setCurrentIndex(i);
            else
                list->setEditText(text);
            if (ok)
                program->fSerial->accept();
            else
                program->fSerial->reject();
        });
        return w().OpenComPort();
    }
    // `text` as the file `name` in the user's logs folder; its path.
    QString writeLog(const QString& name, const QByteArray& text) {
        QDir().mkpath(w().logsDir());
        const QString path = w().logsDir() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    // File > Open log on `path`, `hooks` given to the viewer while it reads; the viewer once it
    // has read the file, or null when it closed.
    LogViewer* openLog(const QString& path, const std::function<void(LogViewer&)>& hooks = {}) {
        w().chooseOpenLog = [&](const QString& folder) {
            EXPECT_EQ(folder, w().logsDir());
            return path;
        };
        w().form().menuitem_OpenLog->trigger();
        QPointer<LogViewer> v = w().lastViewer();
        if (!v) return nullptr;
        EXPECT_TRUE(v->loading());
        EXPECT_TRUE(v->progressBar()->isVisible());  // the reading runs behind the window
        if (hooks) hooks(*v);
        for (int i = 0; i < 500 && v && v->loading(); ++i) pump(10);
        pump(20);
        return v && v->isVisible() ? v.data() : nullptr;
    }

    // Runs `command` (a pop-up menu's command of the polled list) and, while its dialog is up,
    // gives it to `look`; the dialog is then cancelled unless `look` closed it.
    void withMonitorDialog(const std::function<void()>& command,
                           const std::function<void(MonitorDialog&)>& look) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* d = static_cast<MonitorDialog*>(w().findChild<QDialog*>("MonitorDialog"));
            if (!d) return;
            seen = true;
            look(*d);
            if (d->isVisible()) d->reject();
        });
        command();
        EXPECT_TRUE(seen) << "no dialog";
    }
    // An answer to File > Log to file's start dialog as a person gives it: each of `tries` in
    // turn (the start: 0 at once, 1 on a condition, 2 on an alarm; the condition, the seconds
    // before and after) until it takes one, the refusals it showed kept in `refused`.
    struct LogStartTry {
        int how;
        QStringList fields;
    };
    static std::function<bool(MonitorDialog&)> AnswerLogStart(std::vector<LogStartTry> tries,
                                                              QStringList* refused = nullptr) {
        return [tries, refused](MonitorDialog& d) {
            for (const LogStartTry& t : tries) {
                d.choice()->setCurrentIndex(t.how);
                for (int i = 0; i < t.fields.size(); ++i) d.field(i)->setText(t.fields[i]);
                d.accept();
                if (d.result() == QDialog::Accepted) return true;
                if (refused) *refused << d.problem()->text();
            }
            return false;
        };
    }

    // Each small dialog of the polled list (a polled row current; every field holds "x") and
    // File > Log to file's start dialog (a unit identified), each showing a refusal, given to
    // `look`.
    void eachMonitorDialogRefusing(const std::function<void(MonitorDialog&)>& look) {
        for (auto command :
             {&TFormDarvex::alarmClick, &TFormDarvex::priorityClick, &TFormDarvex::derivedClick})
            withMonitorDialog([&] { (w().*command)(); },
                              [&](MonitorDialog& d) {
                                  for (QLineEdit* field : d.findChildren<QLineEdit*>())
                                      field->setText("x");
                                  d.accept();
                                  EXPECT_TRUE(d.problem()->isVisible()) << "nothing refused";
                                  look(d);
                              });
        // A condition on a channel that is not polled; cancelled, no log starts.
        w().chooseLogFile = [this](const QString&) { return w().logsDir() + "/refused.csv"; };
        withMonitorDialog([&] { f().menuitem_LogToFile->trigger(); },
                          [&](MonitorDialog& d) {
                              d.choice()->setCurrentIndex(1);
                              d.field(0)->setText("x>1");
                              d.accept();
                              look(d);
                          });
    }

    static QString virtualEngine() {
        return QString("sim:") + DARVEX_DATA_DIR + "scenarios/engine.json";
    }

    QTemporaryDir dir_;
    std::string user_;
    QTimer boxTimer_;
    QStringList boxes;
    std::unique_ptr<Program> program;
};

}  // namespace darvex
