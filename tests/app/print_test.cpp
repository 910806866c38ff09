// The print command in the main window: the visible page chooses the report, the preview
// opens beside the window, against the virtual engine unit in virtual time.

#include <QCoreApplication>
#include <QPrinter>

#include "gui_fixture.h"

namespace darvex {
namespace {

class PrintCommand : public GuiFixture {
public:
    void identify() {
        start(/*virtualTime=*/true);
        ASSERT_TRUE(w().databaseOpen());
        ASSERT_TRUE(openPort(virtualEngine()));
        run(5);
        f().ButtonGO->click();
        run(5000);
        ASSERT_TRUE(f().aPrint->isEnabled());
    }
    QString printedBody() const { return program->FormDarvex->lastPreview()->report().BodyHtml(); }
};

TEST_F(PrintCommand, VisiblePageChoosesTheReport) {
    identify();
    f().PCmain->setCurrentIndex(0);
    f().aPrint->trigger();  // no codes read yet
    pump(50);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].endsWith("No DT codes")) << boxes[0].toStdString();
    EXPECT_EQ(w().lastPreview(), nullptr);

    f().bReadDTC->click();
    run(2000);
    ASSERT_GT(f().lwCodeError->rowCount(), 0);
    f().aPrint->trigger();
    ASSERT_NE(w().lastPreview(), nullptr);
    EXPECT_TRUE(w().lastPreview()->isVisible());
    EXPECT_TRUE(printedBody().contains(f().lwCodeError->item(0, 1)->text()));
    EXPECT_TRUE(printedBody().contains("E43A"));
    w().lastPreview()->close();
    pump(20);

    // Two parameters polled; the pop-up entry of the offered list prints them, not the list
    // it was opened on.
    f().PCmain->setCurrentIndex(1);
    for (int i = 0; i < 2; ++i) {
        f().ListViewSource->setCurrentCell(0, 0);
        f().bAddSingle->click();
        run(100);
    }
    run(1000);
    ASSERT_EQ(f().ListViewDestination->rowCount(), 2);
    const QString offered = f().ListViewSource->item(0, 0)->text();
    f().PrintParams1->trigger();
    ASSERT_NE(w().lastPreview(), nullptr);
    const Report& params = w().lastPreview()->report();
    EXPECT_TRUE(params.templ().path.endsWith("params.fr3"));
    const QString body = params.BodyHtml();
    for (int r = 0; r < 2; ++r) {
        EXPECT_TRUE(body.contains(f().ListViewDestination->item(r, 0)->text()));
        EXPECT_TRUE(body.contains(f().ListViewDestination->item(r, 1)->text()));
        EXPECT_TRUE(
            body.contains(f().ListViewDestination->item(r, 0)->data(Qt::UserRole).toString()));
    }
    EXPECT_FALSE(body.contains(offered));
    w().lastPreview()->close();
    pump(20);
    // Qt 5's event processing outside a loop leaves deferred deletions waiting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The graph page: nothing at all.
    const int before = boxes.size();
    f().PCmain->setCurrentIndex(2);
    f().aPrint->trigger();
    pump(20);
    EXPECT_EQ(w().lastPreview(), nullptr);
    EXPECT_EQ(boxes.size(), before);
}

// Export to PDF, and printing to a PDF file, pass the same check as every output: the database and
// key in use are refused and left whole; a link is replaced, its target left alone.
TEST_F(PrintCommand, ExportRefusesTheFilesInUseAndReplacesALink) {
    identify();
    f().bReadDTC->click();
    run(2000);
    f().aPrint->trigger();
    ASSERT_NE(w().lastPreview(), nullptr);
    for (const char* name : {"vex.abs", "vex.key"}) {
        const QString file = QString::fromStdString(user_) + name;
        const qint64 size = QFileInfo(file).size();
        std::string error;
        EXPECT_FALSE(w().lastPreview()->exportPdf(file, error)) << name;
        EXPECT_NE(error.find("The PDF file cannot be written: " + file.toStdString()),
                  std::string::npos)
            << error;
        EXPECT_NE(error.find("in use"), std::string::npos) << error;
        QPrinter printer(QPrinter::HighResolution);  // the print dialog's "print to file"
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        EXPECT_FALSE(w().lastPreview()->printTo(&printer, error)) << name;
        EXPECT_NE(error.find("in use"), std::string::npos) << error;
        EXPECT_EQ(QFileInfo(file).size(), size) << name;
    }
    const QString victim = QString::fromStdString(user_) + "victim",
                  link = QString::fromStdString(user_) + "r.pdf";
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("victim");
    v.close();
    ASSERT_TRUE(QFile::link(victim, link));
    std::string error;
    EXPECT_TRUE(w().lastPreview()->exportPdf(link, error)) << error;
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_GT(QFileInfo(link).size(), 100);
    EXPECT_EQ(QFileInfo(victim).size(), 6);
    w().lastPreview()->close();
    pump(20);
}

}  // namespace
}  // namespace darvex
