// Help for a newcomer: the "?" button gives the manual in the desktop's viewer, or in our own
// help window when the desktop has none, never nothing; Qt's own dialogs speak the interface's
// language.

#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>

#include "gui_fixture.h"
#include "link/SerialNGBasic.h"
#include "presentation/selectpar.h"
#include "shell/about.h"
#include "shell/formshareinfo.h"
#include "shell/welcome.h"
#include "ui_main.h"

namespace darvex {
namespace {

using Help = GuiFixture;
using FirstMinute = GuiFixture;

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

}  // namespace
}  // namespace darvex
