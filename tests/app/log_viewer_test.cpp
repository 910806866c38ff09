// File > Open log: the viewer window on small CSV logs: the channels, the cursor's values, zoom,
// markers, an asked time unit remembered, bad files and bad rows, overlay, PNG export, print
// and PDF through the report, a log in parts, and Cancel of a long reading.

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QWheelEvent>

#include "gui_fixture.h"
#include "shell/log_viewer.h"

namespace darvex {
namespace {

class LogViewerWindow : public GuiFixture {
public:
    static void click(LogViewer& v, double seconds) {
        LogPlotWidget* plot = v.plot();
        const QPoint at(plot->layout().xOf(plot->view(), seconds), plot->height() / 2);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, plot->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(plot, &e);
        }
    }
    // The pointer moved over the plot with no button down.
    static void hover(LogViewer& v, int x) {
        LogPlotWidget* plot = v.plot();
        const QPoint at(x, plot->height() / 2);
        QMouseEvent e(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(plot, &e);
    }
    static void key(LogViewer& v, int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(v.plot(), &e);
    }
};

const QByteArray kLog =
    "time_s,Engine speed (rpm),Idle switch,Marker\n"
    "0.0,800,ON,\n"
    "0.5,900,ON,\n"
    "1.0,1500,OFF,1\n"
    "1.5,2000,OFF,\n"
    "2.0,2500,ON,2\n"
    "2.5,2600,ON,\n";

TEST_F(LogViewerWindow, ChannelsCursorZoomAndMarkers) {
    start(true);
    LogViewer* v = openLog(writeLog("car.csv", kLog));
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
    EXPECT_FALSE(v->progressBar()->isVisible());
    ASSERT_EQ(v->channelList()->count(), 2);
    EXPECT_EQ(v->channelList()->item(0)->text(), "Engine speed (rpm)");
    EXPECT_EQ(v->channelList()->item(1)->text(), "Idle switch");
    EXPECT_EQ(v->statusLabel()->text(), "Rows: 6, markers: 2");
    EXPECT_EQ(v->windowTitle(), "Log: car.csv");

    // The cursor follows the pointer over the plot, each value as the file has it at that time;
    // off the plot it stays.
    LogPlotWidget* plot = v->plot();
    hover(*v, plot->layout().xOf(plot->view(), 2.25));
    EXPECT_NEAR(plot->view().cursor, 2.25, 0.01);
    EXPECT_TRUE(v->cursorLabel()->text().contains("Engine speed: 2500 rpm;  Idle switch: ON"))
        << v->cursorLabel()->text().toStdString();
    hover(*v, plot->layout().plot.left() - 2);
    EXPECT_NEAR(plot->view().cursor, 2.25, 0.01);
    // A click puts it too.
    click(*v, 1.25);
    EXPECT_TRUE(v->cursorLabel()->text().contains("Engine speed: 1500 rpm;  Idle switch: OFF"))
        << v->cursorLabel()->text().toStdString();
    // A channel unchecked leaves the plot and the readout.
    v->channelList()->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(v->plot()->view().channels, std::vector<int>{1});
    EXPECT_FALSE(v->cursorLabel()->text().contains("Engine speed"));
    v->channelList()->item(0)->setCheckState(Qt::Checked);

    // The wheel zooms in around the pointer: the time under it stays.
    const double from = plot->view().from, to = plot->view().to;
    const QPoint at(plot->layout().xOf(plot->view(), 0.5), 50);
    const double under = plot->layout().secondsAt(plot->view(), at.x());
    QWheelEvent wheel(at, plot->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(plot, &wheel);
    EXPECT_LT(plot->view().to - plot->view().from, (to - from) * 0.7);
    EXPECT_NEAR(plot->layout().secondsAt(plot->view(), at.x()), under, 0.01);
    key(*v, Qt::Key_Home);
    EXPECT_DOUBLE_EQ(plot->view().from, from);
    EXPECT_DOUBLE_EQ(plot->view().to, to);

    // The markers in turn, from the cursor; none past the last.
    click(*v, 0.2);
    key(*v, Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(plot->view().cursor, 1.0);
    EXPECT_TRUE(v->cursorLabel()->text().startsWith("1.000 s"))
        << v->cursorLabel()->text().toStdString();
    key(*v, Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(plot->view().cursor, 2.0);
    key(*v, Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(plot->view().cursor, 2.0);
    key(*v, Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(plot->view().cursor, 1.0);

    // A change of the interface's language reaches the open viewer.
    w().setLanguage("ru");
    w().retranslateWindows();
    EXPECT_EQ(v->windowTitle(), "Журнал: car.csv");
    EXPECT_TRUE(v->cursorLabel()->text().startsWith("1.000 с"))
        << v->cursorLabel()->text().toStdString();
}

// A header naming no unit is asked about once; the answer holds for the next log of that header.
TEST_F(LogViewerWindow, AnAskedTimeUnitIsRemembered) {
    start(true);
    const QString path = writeLog("other.csv", "time;RPM\n500;800\n1500;900\n");
    int asked = 0;
    const auto answer = [&](LogViewer& v) {
        v.askTimeUnit = [&](const QString& header) {
            ++asked;
            EXPECT_EQ(header, "time");
            return TimeUnit::Milliseconds;
        };
    };
    for (int round = 0; round < 2; ++round) {
        LogViewer* v = openLog(path, answer);
        ASSERT_NE(v, nullptr);
        ASSERT_NE(v->log(), nullptr);
        EXPECT_EQ(v->log()->times, (std::vector<double>{0.5, 1.5}));
        v->close();
    }
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
}

// A file that is no log: one message naming it, and no window; bad rows: counted in the status.
TEST_F(LogViewerWindow, BadFilesAndBadRows) {
    start(true);
    EXPECT_EQ(openLog(writeLog("photo.csv", QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11))), nullptr);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("photo.csv")) << boxes[0].toStdString();

    boxes.clear();
    LogViewer* v = openLog(writeLog("cut.csv", "time_s,RPM\n1,800\n2,900,7\n3,950\n"));
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
    EXPECT_TRUE(v->statusLabel()->text().startsWith(
        "Rows: 2, markers: 0; bad rows skipped: 1 (the first at line 3: "))
        << v->statusLabel()->text().toStdString();
}

// A second log over the first, aligned at its start or at a marker; the view exported as PNG.
TEST_F(LogViewerWindow, OverlayAndExport) {
    start(true);
    LogViewer* v = openLog(writeLog("car.csv", kLog));
    ASSERT_NE(v, nullptr);
    const QString second =
        writeLog("again.csv", "time_s,Engine speed (rpm),Marker\n10,700,\n10.5,800,1\n11,3000,2\n");
    v->chooseOverlayFile = [&](const QString&) { return second; };
    v->overlayClick();
    for (int i = 0; i < 500 && v->loading(); ++i) pump(10);
    ASSERT_NE(v->plot()->view().overlay, nullptr);
    EXPECT_DOUBLE_EQ(v->plot()->view().overlayShift, -10);
    EXPECT_TRUE(v->statusLabel()->text().contains("overlaid: again.csv"));
    // Aligned at marker 2 of each (the cursor's), then at the starts again.
    click(*v, 2.2);
    v->alignButton()->click();
    EXPECT_DOUBLE_EQ(v->plot()->view().overlayShift, 2.0 - 11);
    EXPECT_TRUE(v->statusLabel()->text().contains("overlaid: again.csv (its marker 2 on marker 2)"))
        << v->statusLabel()->text().toStdString();
    v->alignButton()->click();
    EXPECT_DOUBLE_EQ(v->plot()->view().overlayShift, -10);

    const QString png = w().logsDir() + "/view";
    v->chooseExportFile = [&](const QString& suggested) {
        EXPECT_EQ(suggested, w().logsDir() + "/car.png");
        return png;
    };
    v->exportClick();
    QImage image(png + ".png");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), v->plot()->size());
    // The overlay's colour is in the picture.
    bool overlay = false;
    for (int y = 0; y < image.height() && !overlay; ++y)
        for (int x = 0; x < image.width() && !overlay; ++x)
            overlay = image.pixel(x, y) == ClassicPlotColours().overlay;
    EXPECT_TRUE(overlay);
    EXPECT_TRUE(v->statusLabel()->text().endsWith("saved: view.png"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
}

// Print… opens the report's preview of the view; Export to PDF… writes it as the preview's export
// does, refusing the files the session reads.
TEST_F(LogViewerWindow, PrintAndPdfThroughTheReport) {
    start(true);
    LogViewer* v = openLog(writeLog("car.csv", kLog));
    ASSERT_NE(v, nullptr);
    click(*v, 1.25);
    v->printClick();
    ReportPreview* preview = w().lastPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_TRUE(preview->report().templ().path.endsWith("en/logview.fr3"));
    const QString body = preview->report().BodyHtml();
    const QString cursor = QString("%1 s").arg(v->plot()->view().cursor, 0, 'f', 3);
    for (const QString& shown :
         {QString("car.csv"), cursor, QString("Engine speed"), QString("1500"), QString("rpm"),
          QString("Idle switch"), QString("OFF"), QString("0.000 – 2.500 s")})
        EXPECT_TRUE(body.contains(shown)) << shown.toStdString() << "\n" << body.toStdString();
    EXPECT_EQ(preview->pageCount(), 1);
    preview->close();
    pump(20);

    const QString pdf = w().logsDir() + "/view";
    v->choosePdfFile = [&](const QString& suggested) {
        EXPECT_EQ(suggested, w().logsDir() + "/car.pdf");
        return pdf;
    };
    v->exportPdfClick();
    QFile written(pdf + ".pdf");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_GT(bytes.size(), 2000);
    EXPECT_TRUE(v->statusLabel()->text().endsWith("saved: view.pdf"))
        << v->statusLabel()->text().toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();

    for (const char* name : {"vex.abs", "vex.key"}) {
        const QString file = QString::fromStdString(user_) + name;
        const qint64 size = QFileInfo(file).size();
        v->choosePdfFile = [&](const QString&) { return file; };
        boxes.clear();
        v->exportPdfClick();
        pump(20);
        ASSERT_EQ(boxes.size(), 1) << name;
        EXPECT_TRUE(boxes[0].contains("The PDF file cannot be written: " + file))
            << boxes[0].toStdString();
        EXPECT_TRUE(boxes[0].contains("in use")) << boxes[0].toStdString();
        EXPECT_EQ(QFileInfo(file).size(), size) << name;
        EXPECT_TRUE(v->statusLabel()->text().endsWith("saved: view.pdf"));
    }
}

// A log the window wrote in two parts (a parameter added during it) opens as one.
TEST_F(LogViewerWindow, ALogInPartsOpensAsOne) {
    start(true);
    writeLog("trip.csv", "time_s,Engine speed (rpm),Marker\n0,800,\n1,900,1\n");
    LogViewer* v = openLog(writeLog(
        "trip-2.csv", "time_s,Engine speed (rpm),Coolant (C),Marker\n2,950,80,\n3,990,81,2\n"));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->windowTitle(), "Log: trip.csv");
    EXPECT_EQ(v->statusLabel()->text(), "Rows: 4, markers: 2; parts: 2 (trip.csv to trip-2.csv)");
    ASSERT_EQ(v->channelList()->count(), 2);
    click(*v, 0.5);
    EXPECT_TRUE(v->cursorLabel()->text().endsWith("Engine speed: 800 rpm;  Coolant: no value"))
        << v->cursorLabel()->text().toStdString();
    click(*v, 2.5);
    EXPECT_TRUE(v->cursorLabel()->text().endsWith("Engine speed: 950 rpm;  Coolant: 80 C"))
        << v->cursorLabel()->text().toStdString();
}

// Cancel while a big log is read: the worker stops before the end, the log shown stays, and the
// window goes on as before.
TEST_F(LogViewerWindow, CancelStopsTheReadingAndLeavesTheViewerUsable) {
    start(true);
    LogViewer* v = openLog(writeLog("car.csv", kLog));
    ASSERT_NE(v, nullptr);
    QByteArray big = "time_s,A,B\n";
    for (int i = 0; i < 400000; ++i) big += QByteArray::number(i) + ",1,2\n";
    v->open(writeLog("big.csv", big));
    ASSERT_TRUE(v->loading());
    QPushButton* cancel = nullptr;
    for (QPushButton* b : v->findChildren<QPushButton*>())
        if (b->text() == "Cancel") cancel = b;
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isVisible());
    cancel->click();
    for (int i = 0; i < 500 && v->loading(); ++i) pump(10);
    ASSERT_FALSE(v->loading());
    EXPECT_EQ(v->statusLabel()->text(), "Reading cancelled");
    EXPECT_FALSE(cancel->isVisible());
    ASSERT_NE(v->log(), nullptr);
    EXPECT_EQ(v->log()->times.size(), 6u);
    EXPECT_TRUE(v->isVisible());
    click(*v, 1.25);
    EXPECT_TRUE(v->cursorLabel()->text().contains("Engine speed: 1500 rpm"));
    // And the next log reads.
    v->open(writeLog("small.csv", "time_s,A\n0,1\n1,2\n"));
    for (int i = 0; i < 500 && v->loading(); ++i) pump(10);
    ASSERT_NE(v->log(), nullptr);
    EXPECT_EQ(v->log()->times.size(), 2u);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
}

// The reader's messages in the interface's language, naming the file and the line.
TEST_F(LogViewerWindow, ReaderMessagesInRussian) {
    start(true);
    w().setLanguage("ru");
    w().retranslateWindows();
    EXPECT_EQ(openLog(writeLog("rpm.csv", "RPM,TPS\n800,1\n")), nullptr);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("rpm.csv: строка 1: его первый столбец 'RPM' не является"))
        << boxes[0].toStdString();
    boxes.clear();
    LogViewer* v = openLog(writeLog("cut.csv", "time_s,RPM\n1,800\n0,900\n3,950\n"));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(
        v->statusLabel()->text(),
        "Строк: 2, меток: 0; пропущено плохих строк: 1 (первая в строке 3: время идёт назад)");
}

}  // namespace
}  // namespace darvex
