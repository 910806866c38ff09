// The graph page and the options dialog on a real X server, in real time against the virtual
// engine unit: four channels drawn, then another colour scheme and fast polling chosen in the
// options dialog.

#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <QCheckBox>
#include <QFile>

#include "gui_fixture.h"
#include "presentation/oscillograf.h"
#include "presentation/selectpar.h"
#include "session/session.h"

namespace darvex {
namespace {

// With DARVEX_SCREENSHOT_DIR set, the graph page and the options dialog are saved there.
void Screenshot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("DARVEX_SCREENSHOT_DIR");
    if (!dir.isEmpty()) w->grab().save(dir + "/" + name);
}

struct GraphLanguage {
    const char* suffix;  // of the screenshots' names
    const char* setupRecord;
};

class GraphWalkthrough : public GuiFixture, public ::testing::WithParamInterface<GraphLanguage> {};

TEST_P(GraphWalkthrough, FourChannelsAndAnotherScheme) {
    const GraphLanguage& lang = GetParam();
    setDatabaseLanguage(lang.setupRecord);
    start(/*virtualTime=*/false);
    auto& u = f();
    w().resize(1000, 760);

    ASSERT_TRUE(openPort(virtualEngine()));
    ASSERT_TRUE(waitFor([&] { return w().portOpen(); }, 3000));
    u.ButtonGO->click();
    ASSERT_TRUE(waitFor([&] { return u.PCmain->isTabVisible(1); }, 10000))
        << boxes.join("\n").toStdString();

    // Four channels from the top of the offered list, then the graph page: every channel
    // sweeps, level with the first.
    u.PCmain->setCurrentWidget(u.TabSheet3);
    for (int i = 0; i < 4; ++i) {
        u.ListViewSource->setCurrentCell(0, 0);
        u.bAddSingle->click();
        ASSERT_TRUE(waitFor([&] { return u.ListViewDestination->rowCount() == i + 1; }, 2000));
    }
    u.PCmain->setCurrentWidget(u.TabSheet4);
    TformGR& graph = *program->formGR;
    ASSERT_TRUE(waitFor(
        [&] { return graph.PollCount == 4 && graph.PollParams[4].PosPoint.x > 300; }, 20000))
        << graph.PollCount << " " << graph.PollParams[4].PosPoint.x;
    EXPECT_EQ(graph.PollParams[4].PosPoint0.x, -graph.zoom());
    EXPECT_EQ(graph.GR().width(), u.ScrollBox1->viewport()->width());
    Screenshot(&w(), QString("graph%1").arg(lang.suffix));

    // The options dialog: another scheme, and the graph takes its colours.
    TformParameters& options = *program->formParameters;
    QTimer::singleShot(0, [&] {
        options.PageControl->setCurrentWidget(options.tabsheet_Graph);
        const int paper = options.list_color->findText("Paper");
        options.list_color->setCurrentIndex(paper);
        Q_EMIT options.list_color->activated(paper);
        QApplication::processEvents();
        Screenshot(&options, QString("options-graphics%1").arg(lang.suffix));
        options.PageControl->setCurrentWidget(options.tabsheet_Interface);
        QApplication::processEvents();
        Screenshot(&options, QString("options%1").arg(lang.suffix));
        options.PageControl->setCurrentWidget(options.tabsheet_System);
        EXPECT_FALSE(options.checkbox_FastPolling->isChecked());
        options.checkbox_FastPolling->setChecked(true);
        QApplication::processEvents();
        Screenshot(&options, QString("options-system%1").arg(lang.suffix));
        options.bClose->click();
    });
    u.menuitem_Parameters->trigger();
    EXPECT_EQ(graph.colours().bg, qRgb(255, 255, 255));
    EXPECT_EQ(Tdmm::ReadStr(program->dmm.setup(), "Default_scheme"), "2");
    pump(300);
    Screenshot(&w(), QString("graph-paper%1").arg(lang.suffix));

    // Fast polling reaches the running session, the graph goes on, and vex.cfg keeps it.
    bool fast = false;
    w().engine().postAndWait([&](Session& s) { fast = s.fastPolling(); });
    EXPECT_TRUE(fast);
    const int x = graph.PollParams[4].PosPoint.x;
    EXPECT_TRUE(waitFor([&] { return graph.PollParams[4].PosPoint.x != x; }, 2000));

    u.ButtonEnd->click();
    ASSERT_TRUE(waitFor([&] { return u.ButtonGO->isEnabled(); }, 2000));
    EXPECT_TRUE(w().close());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
    QFile cfg(QString::fromStdString(program->configPath()));
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cfg.readAll().contains("[Darvex]\nFastPolling=1"));
}

INSTANTIATE_TEST_SUITE_P(Languages, GraphWalkthrough,
                         ::testing::Values(GraphLanguage{".png", "English"},
                                           GraphLanguage{".ru.png", "Русский"}));

}  // namespace
}  // namespace darvex
