// The preview window, offscreen: pages, navigation, zoom, page set-up, print and export.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QTemporaryDir>
#include <QTimer>

#include "support/message_boxes.h"
#include "report/report_preview.h"
#include "report/report_printer.h"

namespace darvex {
namespace {

// The viewer callback copies the report out instead of showing it, and that copy is returned.
// EXPECT_TRUE is used because ASSERT_ macros need a function returning void.
Report LongReport(int rows) {
    RecordedBoxes boxes;
    ReportPrinter printer(boxes, "en", QStringLiteral(DARVEX_SOURCE_DIR "/data/Reports"));
    Report shown;
    printer.setViewer([&](const Report& r) { shown = r; });
    std::vector<PrintParamRow> list;
    for (int i = 1; i <= rows; ++i) list.push_back({"Parameter " + std::to_string(i), "1.0", "V"});
    EXPECT_TRUE(printer.PrintParams(list, "E43A"));
    return shown;
}

TEST(ReportPreview, PagesZoomPageSetupPrintAndExport) {
    ReportPreview preview(LongReport(100), "en");
    preview.show();
    // Events are processed so the shown preview lays out its pages before pageCount is read.
    QApplication::processEvents();
    ASSERT_GE(preview.pageCount(), 2);
    // Count in the default layout, kept for the comparison after the switch to landscape.
    const int pages = preview.pageCount();

    // Actions are found by object name; renaming one in the preview makes findChild return null
    // here.
    preview.findChild<QAction*>("aPreviewLastPage")->trigger();
    EXPECT_EQ(preview.currentPage(), pages);
    preview.findChild<QAction*>("aPreviewPrevPage")->trigger();
    EXPECT_EQ(preview.currentPage(), pages - 1);
    preview.findChild<QAction*>("aPreviewFirstPage")->trigger();
    EXPECT_EQ(preview.currentPage(), 1);

    // Only the direction of the zoom step is checked, not its size.
    const qreal zoom = preview.zoomFactor();
    preview.findChild<QAction*>("aPreviewZoomIn")->trigger();
    EXPECT_GT(preview.zoomFactor(), zoom);

    // Landscape pages hold fewer rows each: the report is laid out again.
    QPageLayout landscape = preview.pageLayout();
    landscape.setOrientation(QPageLayout::Landscape);
    preview.setPageLayout(landscape);
    QApplication::processEvents();
    EXPECT_GT(preview.pageCount(), pages);

    QTemporaryDir dir;
    std::string error;
    // Over 1000 bytes shows the export holds pages, not just an empty document.
    ASSERT_TRUE(preview.exportPdf(dir.filePath("export.pdf"), error)) << error;
    EXPECT_GT(QFileInfo(dir.filePath("export.pdf")).size(), 1000);
    // The same error string is reused: the failure must fill it with a message naming the bad
    // path.
    EXPECT_FALSE(preview.exportPdf(dir.filePath("no/folder/export.pdf"), error));
    EXPECT_NE(error.find("no/folder/export.pdf"), std::string::npos);

    // printTo takes any QPrinter, so one writing a PDF lets the print path be checked by the file
    // it leaves.
    QPrinter printer(QPrinter::HighResolution);  // what the print dialog hands back
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("printed.pdf"));
    ASSERT_TRUE(preview.printTo(&printer, error)) << error;
    EXPECT_GT(QFileInfo(dir.filePath("printed.pdf")).size(), 1000);
}

// Print fails the way Export to PDF does: false, a message naming the file or the printer,
// and no partial file left behind.
TEST(ReportPreview, PrintThatFailsSaysSoAndLeavesNoFile) {
    ReportPreview preview(LongReport(3), "en");
    QTemporaryDir dir;
    const struct {
        // The first three cases repeat the export failures through a printer; the last picks a
        // printer by a name no system has.
        QString file;     // print to file; empty: a printer
        QString printer;  // the printer's name
        std::string said;
    } cases[] = {
        {dir.filePath("no/folder/printed.pdf"), "",
         "The PDF file cannot be written: " + dir.filePath("no/folder/printed.pdf").toStdString()},
        {QStringLiteral("/proc/darvex-printed.pdf"), "",
         "The PDF file cannot be written: /proc/darvex-printed.pdf"},
        {dir.path(), "", "The PDF file cannot be written: " + dir.path().toStdString()},
        // A printer that cannot be had (here the system drops the unknown name).
        {"", QStringLiteral("darvex-no-such-printer"), "The report was not printed"},
    };
    for (const auto& c : cases) {
        // A fresh printer for each case keeps the settings of one case out of the next.
        QPrinter printer(QPrinter::HighResolution);
        if (!c.file.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(c.file);
        } else {
            printer.setPrinterName(c.printer);
        }
        std::string error;
        EXPECT_FALSE(preview.printTo(&printer, error)) << c.said;
        EXPECT_NE(error.find(c.said), std::string::npos) << error << " / " << c.said;
        // A file case other than the folder itself must leave nothing at its path.
        if (!c.file.isEmpty() && c.file != dir.path()) {
            EXPECT_FALSE(QFileInfo::exists(c.file)) << c.said;
        }
    }
    // Across all cases the temporary folder stays empty, with no folder made for "no/folder".
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(ReportPreview, OpensWithoutWaitingOnTheScreenAndGoesOnEsc) {
    QWidget owner;
    owner.setGeometry(100, 100, 300, 200);
    // Open shows the window and returns at once; QPointer turns null when the window is deleted,
    // which the end of the test checks.
    QPointer<ReportPreview> preview = ReportPreview::Open(LongReport(3), "en", &owner);
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_FALSE(preview->isModal());
    // The offscreen screen is far lower than a page: the window still fits in it.
    const QRect room = preview->screen()->availableGeometry();
    // The check holds only if the preview limits its size to the available area of its screen.
    EXPECT_TRUE(room.contains(preview->geometry())) << room.height() << " " << preview->height();
    // Every command of the tool bar is in the Tab chain.
    for (QAction* a : preview->findChildren<QAction*>(QRegularExpression("^aPreview"))) {
        QWidget* button = preview->findChild<QToolBar*>()->widgetForAction(a);
        ASSERT_NE(button, nullptr) << a->objectName().toStdString();
        EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus) << a->objectName().toStdString();
    }
    preview->activateWindow();
    // Key events go to the active window, so the test waits for the offscreen platform to report
    // it active before pressing Esc.
    ASSERT_TRUE(QTest::qWaitForWindowActive(preview));
    QTest::keyClick(preview, Qt::Key_Escape);
    // A deferred delete happens only once posted DeferredDelete events are delivered; sending them
    // here lets the check see the window gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(preview);
}

TEST(ReportPreview, PrintDialogIsAnsweredAndTheWindowStaysUsable) {
    ReportPreview preview(LongReport(3), "ru");
    preview.show();
    // A zero-delay timer fires inside the event loop of a modal dialog, so it closes whatever
    // dialog the print action opens, as a user cancelling it would.
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
    });
    preview.findChild<QAction*>("aPreviewPrint")->trigger();
    // After the dialog is closed the preview still holds its one page and its Russian title.
    EXPECT_EQ(preview.pageCount(), 1);
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Просмотр отчета"));
}

}  // namespace
}  // namespace darvex

int main(int argc, char** argv) {
    // The platform plugin is chosen when QApplication is built, so the offscreen setting must come
    // first; the QApplication must exist before any widget is made.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
