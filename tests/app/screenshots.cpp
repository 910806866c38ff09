// Writes the pictures of the README and the docs: the welcome, a session waking, the main tab
// with an identified unit, the data-stream tab polling with an alarm, the polled list's pop-up
// menu and its alarm and derived-channel dialogs, the graph with the alarm, a log to file with a
// marker, a recording under way and the recording in the adapter dialog, the adapter dialog, the
// Clear DTC question, the information window, the help window, the log viewer (opened, zoomed
// with the cursor under the pointer, a second run overlaid), the capture of an unknown unit, and
// a log's start dialog with a log armed on a trigger, in English and in Russian. The
// session runs in virtual time against the virtual engine unit, so the pictures come out the
// same every time.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "database/module.h"
#include "database/password.h"
#include "diagnostics/info.h"
#include "link/SerialNGBasic.h"
#include "shell/about.h"
#include "shell/formshareinfo.h"
#include "shell/log_viewer.h"
#include "shell/main.h"
#include "shell/monitor_dialog.h"
#include "shell/program.h"
#include "ui_SerialNGBasic.h"
#include "ui_main.h"

using namespace darvex;

namespace {

void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    do QApplication::processEvents(QEventLoop::AllEvents, 5);
    while (t.elapsed() < ms);
}

bool Save(QWidget* w, const QString& file) {
    Pump(50);
    const bool ok = w->grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(file));
    return ok;
}

bool Shoot(const QString& dataDir, const QString& outDir, const char* language,
           const QString& suffix) {
    QTemporaryDir user;
    const std::string u = user.path().toStdString() + "/";
    QFile::copy(dataDir + "vex.abs", QString::fromStdString(u + "vex.abs"));
    QFile::setPermissions(QString::fromStdString(u + "vex.abs"),
                          QFile::ReadOwner | QFile::WriteOwner);
    QFile::copy(dataDir + "vex.key", QString::fromStdString(u + "vex.key"));
    {
        Tdmm dmm;
        PasswordBuilder b(DatabasePassword(u + "vex.abs"));
        dmm.SetPassword(b.RunToCompletion());
        dmm.ConnectToBase(u + "vex.abs");
        dmm.setup().first();
        dmm.setup().Edit();
        dmm.setup().SetValue("language", DbValue(std::string(language)));
        dmm.setup().Post();
    }
    {
        // An alarm limit the engine speed is over once it runs: the data stream shows it.
        QFile monitor(QString::fromStdString(u + "monitor.json"));
        monitor.open(QIODevice::WriteOnly);
        monitor.write(R"({"parameters": {"1": {"high": 500}}})");
    }
    Program p(AppPaths{dataDir.toStdString(), u, u}, /*virtualTime=*/true);
    TFormDarvex& w = *p.FormDarvex;
    auto& f = w.form();
    auto run = [&](int ms) {
        w.engine().advanceVirtual(ms);
        w.drainEvents();
        Pump(20);
    };
    w.show();
    Pump(100);
    bool ok = true;
    ok &= Save(&w, outDir + "welcome" + suffix + ".png");  // the port still closed

    const std::string engine = "sim:" + dataDir.toStdString() + "scenarios/engine.json";
    p.SelectedPort() = engine;
    QTimer::singleShot(0, [&] {
        Pump(50);
        ok &= Save(p.fSerial, outDir + "adapter-dialog" + suffix + ".png");
        p.fSerial->accept();
    });
    w.OpenComPort();
    run(10);
    f.ButtonGO->click();
    run(1500);  // into the 5 bit/s address byte: the stages so far in the log box
    ok &= Save(&w, outDir + "waking" + suffix + ".png");
    run(3000);
    f.bReadDTC->click();
    run(1500);
    ok &= Save(&w, outDir + "main-identified" + suffix + ".png");

    f.PCmain->setCurrentWidget(f.TabSheet3);
    for (int i = 0; i < 6; ++i) {
        f.ListViewSource->setCurrentCell(0, 0);
        f.bAddSingle->click();
        run(20);
    }
    run(3000);
    ok &= Save(&w, outDir + "data-stream" + suffix + ".png");
    // The polled list's menu: the alarm limits of its first row.
    f.ListViewDestination->setCurrentCell(0, 0);
    QTimer::singleShot(0, [&] {
        Pump(50);
        QWidget* dialog = QApplication::activeModalWidget();
        ok &= dialog && Save(dialog, outDir + "alarm-dialog" + suffix + ".png");
        if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
    });
    w.alarmClick();
    // The menu itself (its alarm sound switch ticked), and a new derived channel being typed.
    QTimer::singleShot(0, [&] {
        Pump(50);
        ok &= Save(w.popDestination(), outDir + "polled-menu" + suffix + ".png");
        w.popDestination()->close();
    });
    w.offerMonitorItems(0);
    w.popDestination()->exec(f.ListViewDestination->viewport()->mapToGlobal(QPoint(40, 10)));
    QTimer::singleShot(0, [&] {
        Pump(50);
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog) {
            const std::pair<const char*, const char*> typed[] = {
                {"DerivedName", "Duty"}, {"DerivedUnit", "%"}, {"DerivedFormula", "P12*P1/1200"}};
            for (const auto& [name, text] : typed)
                if (auto* field = dialog->findChild<QLineEdit*>(name)) field->setText(text);
        }
        ok &= dialog && Save(dialog, outDir + "derived-dialog" + suffix + ".png");
        if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
    });
    w.derivedClick();

    // File > Log to file with a marker: the graph's status strip names it, the status bar counts.
    w.chooseLogStart = [](MonitorDialog& d) {  // at once
        d.accept();
        return d.result() == QDialog::Accepted;
    };
    w.chooseLogFile = [&](const QString&) { return w.logsDir() + "/car.csv"; };
    f.menuitem_LogToFile->trigger();
    run(2000);
    f.aMarker->trigger();
    run(1000);
    f.PCmain->setCurrentWidget(f.TabSheet4);
    run(500);
    // The top of the graph: the engine speed past its limit, its value in the alarm colour.
    ok &= Save(&w, outDir + "graph-alarm" + suffix + ".png");
    f.ScrollBox1->verticalScrollBar()->setValue(f.ScrollBox1->verticalScrollBar()->maximum());
    ok &= Save(&w, outDir + "logging" + suffix + ".png");
    f.menuitem_LogToFile->trigger();
    f.PCmain->setCurrentWidget(f.TabSheet3);
    run(10);
    // A second run logged, to overlay on the first in the log viewer.
    w.chooseLogFile = [&](const QString&) { return w.logsDir() + "/again.csv"; };
    f.menuitem_LogToFile->trigger();
    run(1500);
    f.aMarker->trigger();
    run(2000);
    f.menuitem_LogToFile->trigger();
    run(10);

    // File > Record while the data stream runs, then the recording offered in the adapter dialog.
    w.chooseRecordingFile = [&](const QString&) { return w.recordingsDir() + "/car.json"; };
    f.menuitem_Record->trigger();
    run(2000);
    ok &= Save(&w, outDir + "recording" + suffix + ".png");
    f.menuitem_Record->trigger();
    run(10);
    QTimer::singleShot(0, [&] {
        Pump(50);
        const int i =
            p.fSerial->indexOfDevice("sim:" + w.recordingsDir().toStdString() + "/car.json");
        if (i >= 0) p.fSerial->form().ComboBoxDeviceName->setCurrentIndex(i);
        ok &= i >= 0 && Save(p.fSerial, outDir + "adapter-dialog-recording" + suffix + ".png");
        p.fSerial->reject();
    });
    w.OpenComPort();
    run(10);

    f.PCmain->setCurrentWidget(f.TabSheet1);
    // Clear DTC asks first; the picture shows the question, then Yes.
    QTimer::singleShot(0, [&] {
        Pump(50);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ok &= box && Save(box, outDir + "clear-question" + suffix + ".png");
        if (box) box->button(QMessageBox::Yes)->click();
    });
    f.bRefreshDTC->click();
    run(3000);
    if (p.formInfo->isVisible())
        ok &= Save(p.formInfo, outDir + "information-window" + suffix + ".png");
    else
        ok = false;
    p.formInfo->close();
    QTimer::singleShot(0, [&] {
        Pump(50);
        ok &= Save(p.FormAbout, outDir + "about-box" + suffix + ".png");
        p.FormAbout->accept();
    });
    w.menuitem_AboutClick();
    // The manual in our own help window, as on a desktop without an HTML viewer.
    w.openInDesktop = [](const QUrl&) { return false; };
    w.menuitem_ManualClick();
    if (QDialog* help = w.helpWindow()) {
        help->resize(760, 560);
        ok &= Save(help, outDir + "help-window" + suffix + ".png");
        help->close();
    } else {
        ok = false;
    }
    // The log written above in the log viewer, the cursor on its marker.
    w.chooseOpenLog = [&](const QString&) { return w.logsDir() + "/car.csv"; };
    f.menuitem_OpenLog->trigger();
    if (LogViewer* viewer = w.lastViewer()) {
        for (int i = 0; i < 500 && viewer->loading(); ++i) Pump(10);
        viewer->resize(960, 600);
        Pump(50);
        viewer->plot()->jumpToMarker(true);
        ok &= Save(viewer, outDir + "log-viewer" + suffix + ".png");
        // Zoomed in around the marker, the cursor under the pointer a little after it.
        LogPlotWidget* plot = viewer->plot();
        const int atMarker = plot->layout().xOf(plot->view(), plot->view().cursor);
        plot->zoom(0.25, atMarker);
        const QPoint pointer(atMarker + 120, plot->height() / 2);
        QMouseEvent move(QEvent::MouseMove, pointer, plot->mapToGlobal(pointer), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(plot, &move);
        ok &= Save(viewer, outDir + "log-viewer-zoom" + suffix + ".png");
        // The second run over the first, aligned at their markers.
        plot->fit();
        viewer->chooseOverlayFile = [&](const QString&) { return w.logsDir() + "/again.csv"; };
        viewer->overlayClick();
        for (int i = 0; i < 500 && viewer->loading(); ++i) Pump(10);
        plot->jumpToMarker(true);
        viewer->alignButton()->click();
        ok &= Save(viewer, outDir + "log-viewer-overlay" + suffix + ".png");
        viewer->close();
    } else {
        ok = false;
    }
    f.ButtonEnd->click();
    run(100);
    f.menuitem_ClosePort->trigger();
    run(10);

    // A unit the database does not know: the capture's offer, its question, its progress.
    const QString unknown = user.path() + "/unknown.json";
    {
        QFile file(unknown);
        file.open(QIODevice::WriteOnly);
        file.write(R"({"unit": "ENGINE", "id": ["12", "34"], "requests": {"00": "80"}})");
    }
    p.SelectedPort() = "sim:" + unknown.toStdString();
    QTimer::singleShot(0, [&] { p.fSerial->accept(); });
    w.OpenComPort();
    run(10);
    f.ButtonGO->click();
    for (int i = 0; i < 100 && !w.captureButton()->isVisible(); ++i) run(100);
    ok &= w.captureButton()->isVisible() && Save(&w, outDir + "capture-offer" + suffix + ".png");
    QTimer::singleShot(0, [&] {
        Pump(50);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ok &= box && Save(box, outDir + "capture-question" + suffix + ".png");
        if (box) box->button(QMessageBox::Yes)->click();
    });
    w.chooseCaptureFile = [&](const QString&) { return w.recordingsDir() + "/unit.json"; };
    w.captureUnit();
    run(6000);
    ok &= w.captureProgress()->isVisible() && Save(&w, outDir + "capturing" + suffix + ".png");
    f.ButtonEnd->click();
    run(100);
    f.menuitem_ClosePort->trigger();
    run(10);

    // The engine unit again, with a log waiting for its speed to pass 6000 rpm: the log's start
    // dialog, then the status bar. Last, so that no picture above changes.
    p.SelectedPort() = engine;
    QTimer::singleShot(0, [&] { p.fSerial->accept(); });
    w.OpenComPort();
    run(10);
    f.ButtonGO->click();
    run(5000);
    f.PCmain->setCurrentWidget(f.TabSheet3);
    for (int i = 0; i < 6 && f.ListViewDestination->rowCount() < 6; ++i) {
        f.ListViewSource->setCurrentCell(0, 0);
        f.bAddSingle->click();
        run(20);
    }
    run(2000);
    w.chooseLogFile = [&](const QString&) { return w.logsDir() + "/armed.csv"; };
    w.chooseLogStart = [&](MonitorDialog& d) {
        d.choice()->setCurrentIndex(1);
        d.field(0)->setText("1>6000");
        d.field(1)->setText("10");
        d.field(2)->setText("5");
        QTimer::singleShot(0, [&] {
            ok &= Save(&d, outDir + "log-start-dialog" + suffix + ".png");
            d.accept();
        });
        return d.exec() == QDialog::Accepted;
    };
    f.menuitem_LogToFile->trigger();
    run(1000);
    ok &= f.menuitem_LogToFile->isChecked() && Save(&w, outDir + "log-armed" + suffix + ".png");
    f.menuitem_LogToFile->trigger();
    f.ButtonEnd->click();
    run(100);
    f.menuitem_ClosePort->trigger();
    run(10);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);  // each file named as it is written
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR OUT_DIR\n", argv[0]);
        return 2;
    }
    QString data = QDir(argv[1]).absolutePath() + "/";
    QString out = QDir(argv[2]).absolutePath() + "/";
    QDir().mkpath(out);
    bool ok = Shoot(data, out, "English", "");
    ok &= Shoot(data, out, "Русский", ".ru");
    return ok ? 0 : 1;
}
