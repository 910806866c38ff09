// Help for a newcomer: the "?" button gives the manual in the desktop's viewer, or in our own
// help window when the desktop has none, never nothing; Qt's own dialogs speak the interface's
// language.

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTextBrowser>

#include "gui_fixture.h"
#include "link/SerialNGBasic.h"
#include "presentation/selectpar.h"
#include "shell/about.h"
#include "shell/config_file.h"
#include "shell/formshareinfo.h"
#include "shell/welcome.h"
#include "ui_main.h"

namespace darvex {
namespace {

using Help = GuiFixture;
using FirstMinute = GuiFixture;
using Feedback = GuiFixture;

// With the port closed the window is no grey void: the welcome says what the program does and
// offers the two ways in; the virtual ECU opens at once, and the welcome gives way to the pages.
TEST_F(FirstMinute, TheWelcomeLeadsToTheAdapterOrTheVirtualEcu) {
    start(true);
    Welcome* welcome = w().welcome();
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(welcome->isVisible());
    EXPECT_TRUE(f().PCmain->isHidden());
    EXPECT_LT(f().CoolBar1->height(), 80);  // the tool bar at its own height
    EXPECT_EQ(welcome->tryButton()->text(), "Try the virtual ECU");

    // "Connect an adapter" is the adapter dialog; Cancel leaves things as they were.
    bool dialogShown = false;
    QTimer::singleShot(0, [&] {
        dialogShown = program->fSerial->isVisible();
        program->fSerial->reject();
    });
    welcome->connectButton()->click();
    EXPECT_TRUE(dialogShown);
    EXPECT_FALSE(w().portOpen());

    welcome->tryButton()->click();
    run(5);
    EXPECT_TRUE(w().portOpen());
    EXPECT_EQ(w().statusPanel(0)->text(), "engine");
    EXPECT_FALSE(welcome->isVisible());
    EXPECT_FALSE(f().PCmain->isHidden());

    w().setLanguage("ru");
    EXPECT_EQ(welcome->tryButton()->text(), QString::fromUtf8("Попробовать виртуальный ЭБУ"));
}

// The main window, the about box and the options open centred on the screen, within it; the
// adapter dialog opens over the main window, wherever that stands.
TEST_F(FirstMinute, WindowsOpenWhereTheyBelong) {
    start(true);
    const QRect room = w().screen()->availableGeometry();
    EXPECT_TRUE(room.contains(w().geometry()));
    // Centred, within the few pixels of a frame.
    EXPECT_LE((w().geometry().center() - room.center()).manhattanLength(), 8);
    w().move(room.topLeft());
    for (QDialog* dialog : {static_cast<QDialog*>(program->FormAbout),
                            static_cast<QDialog*>(program->formParameters)}) {
        QPoint centre;
        QTimer::singleShot(0, [&] {
            centre = dialog->geometry().center();
            dialog->reject();
        });
        if (dialog == program->FormAbout)
            w().menuitem_AboutClick();
        else
            w().menuitem_ParametersClick();
        EXPECT_LE((centre - room.center()).manhattanLength(), 8)
            << dialog->objectName().toStdString();
        EXPECT_TRUE(room.contains(dialog->geometry())) << dialog->objectName().toStdString();
    }
}

TEST_F(Help, TheManualOpensInTheDesktopOrElseInOurOwnWindow) {
    start(true);
    QList<QUrl> asked;
    bool desktopOpens = true;
    w().openInDesktop = [&](const QUrl& url) {
        asked << url;
        return desktopOpens;
    };
    const QUrl manual = QUrl::fromLocalFile(QString(DARVEX_DATA_DIR) + "darvex.html");

    w().menuitem_ManualClick();
    EXPECT_EQ(asked, QList<QUrl>{manual});
    EXPECT_EQ(w().helpWindow(), nullptr);

    desktopOpens = false;
    w().menuitem_ManualClick();
    w().menuitem_ManualClick();  // the one window comes forward again
    ASSERT_NE(w().helpWindow(), nullptr);
    EXPECT_TRUE(w().helpWindow()->isVisible());
    EXPECT_EQ(w().helpWindow()->windowTitle(), "Help");
    auto* browser = w().helpWindow()->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->source(), manual);
    EXPECT_FALSE(browser->toPlainText().isEmpty());
    EXPECT_EQ(w().findChildren<QDialog*>("HelpWindow").size(), 1);
    EXPECT_FALSE(program->formInfo->isVisible());  // no error said
}

TEST_F(Help, QtsOwnDialogsSpeakTheInterfacesLanguage) {
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    start(true);
    EXPECT_EQ(cancel(), "Cancel");
    w().setLanguage("ru");
    if (cancel() == "Cancel") GTEST_SKIP() << "Qt's Russian translations are not installed";
    EXPECT_EQ(cancel(), QString::fromUtf8("Отмена"));
    w().setLanguage("en");
    EXPECT_EQ(cancel(), "Cancel");
}

TEST_F(Help, AChangeOfLanguageShowsInTheOpenWindowsAtOnce) {
    start(true);
    ASSERT_EQ(f().menuitem_OpenPort->text(), "Open Port");
    w().setLanguage("ru");
    w().retranslateWindows();
    EXPECT_EQ(f().menuitem_OpenPort->text(), QString::fromUtf8("Открыть порт"));
    EXPECT_EQ(w().statusPanel(2)->text(), QString::fromUtf8("Закрыт"));
    w().setLanguage("en");
    w().retranslateWindows();
    EXPECT_EQ(f().menuitem_OpenPort->text(), "Open Port");
}

// The polled list gives each value's unit in a column of its own, and a long name whole (over
// two lines where the column is narrow); the value's text is the one the report prints.
TEST_F(FirstMinute, ThePolledListShowsUnitsAndWholeNames) {
    start(true);
    w().resize(800, 560);  // a small window: narrow columns
    ASSERT_TRUE(openPort(virtualEngine()));
    f().ButtonGO->click();
    run(5000);
    f().PCmain->setCurrentWidget(f().TabSheet3);
    QTableWidget* offered = f().ListViewSource;
    QTableWidget* polled = f().ListViewDestination;
    for (int r = 0; r < offered->rowCount(); ++r) {
        if (!offered->item(r, 0)->text().contains("idle resolution")) continue;
        offered->setCurrentCell(r, 0);
        f().bAddSingle->click();
        run(20);
        break;
    }
    offered->setCurrentCell(0, 0);
    f().bAddSingle->click();
    run(1000);
    ASSERT_EQ(polled->rowCount(), 2);
    EXPECT_EQ(polled->horizontalHeaderItem(2)->text(), "Unit");
    for (int r = 0; r < 2; ++r) {
        const QString name = polled->item(r, 0)->text();
        EXPECT_EQ(polled->item(r, 2)->text(), polled->item(r, 0)->data(Qt::UserRole).toString());
        EXPECT_FALSE(polled->item(r, 2)->text().isEmpty()) << name.toStdString();
        EXPECT_FALSE(polled->item(r, 1)->text().contains(polled->item(r, 2)->text()));
        const QRect room(0, 0, polled->columnWidth(0) - 8, 1000);
        const QRect needed =
            QFontMetrics(polled->font()).boundingRect(room, Qt::TextWordWrap, name);
        EXPECT_LE(needed.height(), polled->rowHeight(r)) << name.toStdString();
        EXPECT_LE(needed.width(), room.width()) << name.toStdString();
    }
    EXPECT_TRUE(polled->item(0, 0)->text().contains("idle resolution"));
    w().setLanguage("ru");
    w().retranslateWindows();
    EXPECT_EQ(polled->horizontalHeaderItem(2)->text(), QString::fromUtf8("Ед. изм."));
}

// Clear DTC asks first, No the default, in the interface's language; "Do not ask again" counts
// only with Yes, is kept in vex.cfg, and the next clear goes at once.
TEST_F(Feedback, ClearAsksFirstUnlessToldNotTo) {
    start(true);
    ASSERT_TRUE(openPort(virtualEngine()));
    f().ButtonGO->click();
    run(5000);
    ASSERT_TRUE(f().bRefreshDTC->isEnabled());
    boxTimer_.stop();
    QString asked;
    const auto answer = [&](bool tick, bool yes) {
        QTimer::singleShot(0, [&, tick, yes] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            asked = box->text() + " | " + box->checkBox()->text();
            box->checkBox()->setChecked(tick);
            if (yes) {
                box->button(QMessageBox::Yes)->click();
            } else {
                EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
                box->defaultButton()->click();  // Enter
            }
        });
    };

    answer(/*tick=*/true, /*yes=*/false);
    f().bRefreshDTC->click();
    run(3000);
    EXPECT_EQ(asked, "Clear the trouble codes stored in the unit? | Do not ask again");
    EXPECT_FALSE(program->formInfo->isVisible()) << "cleared after No";

    w().setLanguage("ru");
    answer(/*tick=*/true, /*yes=*/true);
    f().bRefreshDTC->click();
    run(3000);
    EXPECT_EQ(asked, QString::fromUtf8("Стереть коды неисправностей, записанные в блоке? | "
                                       "Больше не спрашивать"));
    EXPECT_TRUE(program->formInfo->isVisible());
    program->formInfo->close();

    boxTimer_.start();
    f().bRefreshDTC->click();
    run(3000);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
    EXPECT_TRUE(program->formInfo->isVisible());
    program->formInfo->close();
    w().close();
    EXPECT_FALSE(ReadConfig(user_ + "vex.cfg").AskBeforeClear);
}

// What the user made is named once it is whole: a recording when Record is switched off, a
// report exported to PDF.
TEST_F(Feedback, SavedFilesAreNamedInTheLog) {
    start(true);
    ASSERT_TRUE(openPort(virtualEngine()));
    f().ButtonGO->click();
    run(5000);
    const QString recording = w().recordingsDir() + "/car.json";
    w().chooseRecordingFile = [&](const QString&) { return recording; };
    f().menuitem_Record->trigger();
    run(1000);
    EXPECT_FALSE(f().Memo1->toPlainText().contains("Recording saved"));
    f().menuitem_Record->trigger();
    run(10);
    EXPECT_TRUE(f().Memo1->toPlainText().endsWith("Recording saved: " + recording))
        << f().Memo1->toPlainText().toStdString();

    f().bReadDTC->click();
    run(2000);
    f().aPrint->trigger();
    ASSERT_NE(w().lastPreview(), nullptr);
    const QString pdf = QString::fromStdString(user_) + "report.pdf";
    std::string error;
    ASSERT_TRUE(w().lastPreview()->exportPdf(pdf, error)) << error;
    EXPECT_TRUE(f().Memo1->toPlainText().endsWith("Saved: " + pdf));
    w().lastPreview()->close();
    pump(20);
}

}  // namespace
}  // namespace darvex
