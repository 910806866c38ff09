// The main window's look in each state of a session, driven through the engine against the
// virtual engine unit in virtual time.

#include <QRegularExpression>
#include <QTableWidget>

#include "gui_fixture.h"
#include "session/session.h"

#include <QProgressBar>

namespace darvex {
namespace {

struct Look {
    bool pages, dataTabs, dtc, tests;                       // shown
    bool ecuList, start, stop, openPort, closePort, print;  // enabled
    const char* portState;                                  // status panel 2
};

struct Row {
    const char* state;
    std::function<void(GuiFixture&)> enter;
    Look look;
};

class StateTable : public GuiFixture {
public:
    void check(const Row& row) {
        SCOPED_TRACE(row.state);
        auto& u = f();
        const Look& l = row.look;
        EXPECT_EQ(!u.PCmain->isHidden(), l.pages);
        EXPECT_EQ(u.PCmain->isTabVisible(1), l.dataTabs);
        EXPECT_EQ(u.PCmain->isTabVisible(2), l.dataTabs);
        EXPECT_TRUE(u.PCmain->isTabVisible(0));
        EXPECT_EQ(!u.GroupBoxDTC->isHidden(), l.dtc);
        EXPECT_EQ(!u.panTest->isHidden(), l.tests);
        EXPECT_EQ(u.ComboSelECU->isEnabled(), l.ecuList);
        EXPECT_EQ(u.ButtonGO->isEnabled(), l.start);
        EXPECT_EQ(u.ButtonEnd->isEnabled(), l.stop);
        EXPECT_EQ(u.menuitem_OpenPort->isEnabled(), l.openPort);
        EXPECT_EQ(u.menuitem_ClosePort->isEnabled(), l.closePort);
        EXPECT_EQ(u.aPrint->isEnabled(), l.print);
        EXPECT_EQ(u.aNewProject->isEnabled(), l.print);
        EXPECT_EQ(w().statusPanel(2)->text(), QString(l.portState));
        // Always: the menu, the tool bar and the status bar; never the history item.
        EXPECT_FALSE(u.menuitem_History->isVisible());
        EXPECT_FALSE(u.StatusBar1->isHidden());
        EXPECT_FALSE(u.CoolBar1->isHidden());
    }
};

TEST_F(StateTable, EveryStateOfASessionShowsItsLook) {
    start(/*virtualTime=*/true);
    ASSERT_TRUE(w().databaseOpen());
    const std::vector<Row> rows = {
        {"started, port closed",
         [](GuiFixture&) {},
         {false, false, false, false, true, true, false, true, false, false, "Closed"}},
        {"port open, no session",
         [](GuiFixture& t) {
             ASSERT_TRUE(t.openPort(t.virtualEngine()));
             t.run(5);
         },
         {true, false, false, false, true, true, false, false, true, false, "Opened"}},
        {"session running",
         [](GuiFixture& t) {
             t.f().ButtonGO->click();
             t.run(1000);
         },
         {true, false, false, false, false, false, true, false, true, true, "Opened"}},
        {"unit identified and set up",
         [](GuiFixture& t) { t.run(4000); },
         {true, true, true, true, false, false, true, false, true, true, "Opened"}},
        {"session stopped",
         [](GuiFixture& t) {
             t.f().ButtonEnd->click();
             t.run(50);
         },
         {true, false, false, false, true, true, false, false, true, false, "Opened"}},
        {"port closed again",
         [](GuiFixture& t) {
             t.f().menuitem_ClosePort->trigger();
             t.run(5);
         },
         {false, false, false, false, true, true, false, true, false, false, "Closed"}},
    };
    for (const Row& row : rows) {
        row.enter(*this);
        check(row);
    }
    // Stop empties the lists; identification had filled them.
    EXPECT_EQ(f().ListViewSource->rowCount(), 0);
    EXPECT_EQ(f().ListViewDestination->rowCount(), 0);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
}

TEST_F(StateTable, CaptionStatusBarAndFamilyList) {
    start(true);
    EXPECT_TRUE(w().windowTitle().startsWith("Darvex demo ver."));
    EXPECT_GT(w().windowTitle().size(), QString("Darvex demo ver.").size());
    const int widths[7] = {50, 0, 70, 0, 0, 0, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(w().statusPanel(i)->width(), widths[i]) << i;
    // The SCI entry brings its rate list with "1953" and narrows the family list.
    ASSERT_EQ(f().ComboSelECU->count(), 5);
    f().ComboSelECU->setCurrentIndex(4);
    run(1);
    EXPECT_FALSE(f().cmb_br->isHidden());
    EXPECT_EQ(f().cmb_br->currentText(), "1953");
    EXPECT_EQ(f().ComboSelECU->width(), 167);
    f().ComboSelECU->setCurrentIndex(1);
    run(1);
    EXPECT_TRUE(f().cmb_br->isHidden());
    EXPECT_EQ(f().ComboSelECU->width(), 251);
}

// An adapter pulled out under a running session: one message, and the window shows the
// port closed, ready to be opened again.
TEST_F(StateTable, PulledOutAdapterShowsTheClosedPort) {
    const QString scenario = dir_.filePath("unplug.json");
    QFile file(scenario);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"id": ["E4", "3A"], "faults": [{"at_ms": 4000, "unplug": true}]})");
    file.close();
    start(true);
    ASSERT_TRUE(openPort("sim:" + scenario));
    f().ButtonGO->click();
    run(5000);
    check({"adapter pulled out",
           nullptr,
           {false, false, false, false, true, true, false, true, false, false, "Closed"}});
    EXPECT_EQ(boxes.size(), 1) << boxes.join("\n").toStdString();
}

// Fast polling kept in vex.cfg is what the engine does from the start.
TEST_F(StateTable, FastPollingFromTheConfigurationReachesTheEngine) {
    QFile cfg(QString::fromStdString(user_ + "vex.cfg"));
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    cfg.write("[Darvex]\nFastPolling=1\n");
    cfg.close();
    start(true);
    bool fast = false;
    w().engine().postAndWait([&](Session& s) { fast = s.fastPolling(); });
    EXPECT_TRUE(fast);
}

// A quick user: Stop is offered the instant Start is pressed (while RTS settles, before the
// address byte), and stops at once.
TEST_F(StateTable, StopIsOfferedTheInstantStartIsPressed) {
    start(true);
    ASSERT_TRUE(openPort(virtualEngine()));
    f().ButtonGO->click();
    run(1);
    EXPECT_TRUE(f().ButtonEnd->isEnabled());
    EXPECT_FALSE(f().ButtonGO->isEnabled());
    f().ButtonEnd->click();
    run(1);
    EXPECT_TRUE(f().ButtonGO->isEnabled());
    run(3000);
    EXPECT_FALSE(f().ButtonEnd->isEnabled()) << "the stopped session went on";
}

// The information memo is a log: each line with its time; a new session's Start clears it.
// While the unit wakes, each stage is a line and the status bar's busy indicator moves.
TEST_F(StateTable, TheMemoIsALogThatStartClears) {
    start(true);
    ASSERT_TRUE(openPort(virtualEngine()));
    const QString expected =
        "^(\\d\\d:\\d\\d:\\d\\d [^\\n]+\\n){4}\\d\\d:\\d\\d:\\d\\d ID ECU found$";
    const QRegularExpression log(expected);
    for (int session = 0; session < 2; ++session) {
        SCOPED_TRACE(session);
        EXPECT_FALSE(w().busyIndicator()->isVisible());
        f().ButtonGO->click();
        run(800);  // past the RTS settling, into the address byte
        EXPECT_TRUE(w().busyIndicator()->isVisible());
        EXPECT_TRUE(f().Memo1->toPlainText().contains("wake-up: sending the 5 bit/s address byte"))
            << f().Memo1->toPlainText().toStdString();
        run(5000);
        EXPECT_FALSE(w().busyIndicator()->isVisible());
        const QString memo = f().Memo1->toPlainText();
        EXPECT_TRUE(log.match(memo).hasMatch()) << memo.toStdString();
        EXPECT_TRUE(
            memo.contains(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d starting: RTS raised\\n")))
            << memo.toStdString();
        f().ButtonEnd->click();
        run(50);
    }
}

// ">" and "<" keep moving without a click in between: the list's current row stays in the
// moved row's place (or on the new last row).
TEST_F(StateTable, EachPressOfTheArrowsMovesTheNextParameter) {
    start(true);
    ASSERT_TRUE(openPort(virtualEngine()));
    f().ButtonGO->click();
    run(5000);
    auto& u = f();
    u.PCmain->setCurrentWidget(u.TabSheet3);
    run(5);
    auto names = [](QTableWidget* list, int from, int n) {
        QStringList out;
        for (int r = from; r < from + n; ++r) out << list->item(r, 0)->text();
        return out;
    };
    const int all = u.ListViewSource->rowCount();
    ASSERT_GE(all, 7);
    const QStringList firstFive = names(u.ListViewSource, 2, 5);
    u.ListViewSource->setCurrentCell(2, 0);
    for (int i = 0; i < 5; ++i) {
        u.bAddSingle->click();
        run(5);
    }
    ASSERT_EQ(u.ListViewDestination->rowCount(), 5);
    EXPECT_EQ(names(u.ListViewDestination, 0, 5), firstFive);

    // "<" from the polled list's second row: the rows below it, then the new last row.
    u.ListViewDestination->setCurrentCell(1, 0);
    for (int i = 0; i < 4; ++i) {
        u.bDelSingle->click();
        run(5);
    }
    ASSERT_EQ(u.ListViewDestination->rowCount(), 1);
    EXPECT_EQ(names(u.ListViewDestination, 0, 1), firstFive.mid(0, 1));
    EXPECT_EQ(u.ListViewSource->rowCount(), all - 1);

    // From the source list's last row: the last, then the new last.
    u.ListViewSource->setCurrentCell(u.ListViewSource->rowCount() - 1, 0);
    const QStringList lastTwo = names(u.ListViewSource, u.ListViewSource->rowCount() - 2, 2);
    for (int i = 0; i < 2; ++i) {
        u.bAddSingle->click();
        run(5);
    }
    ASSERT_EQ(u.ListViewDestination->rowCount(), 3);
    EXPECT_EQ(names(u.ListViewDestination, 1, 2), (QStringList{lastTwo[1], lastTwo[0]}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
}

}  // namespace
}  // namespace darvex
