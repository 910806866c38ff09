// The windows as a screen reader meets them.

#include <QTimer>

#include "accessibility_audit.h"
#include "gui_fixture.h"
#include "link/SerialNGBasic.h"
#include "presentation/selectpar.h"
#include "shell/about.h"
#include "shell/formdiagnosis.h"
#include "shell/formshareinfo.h"
#include "shell/perfomance.h"
#include "diagnostics/info.h"

namespace darvex {
namespace {

using Accessibility = GuiFixture;

TEST_F(Accessibility, EveryControlSaysWhatItIs) {
    start(true);
    QStringList problems;
    problems << AccessibilityProblems(&w());
    ASSERT_TRUE(openPort(virtualEngine()));
    run(5);
    problems << AccessibilityProblems(&w());  // the pages, the data tabs hidden
    f().ButtonGO->click();
    for (int i = 0; i < 100 && f().panTest->isHidden(); ++i) run(100);
    ASSERT_FALSE(f().panTest->isHidden()) << "not identified";
    problems << AccessibilityProblemsOnEveryPage(&w());
    // The capture's offer and progress, as an unknown engine unit brings them.
    w().captureButton()->show();
    w().captureProgress()->show();
    problems << AccessibilityProblems(&w());
    w().captureButton()->hide();
    w().captureProgress()->hide();

    // The graph's text alternative: each channel's name, value, unit, Min. and Max.
    f().PCmain->setCurrentIndex(1);
    f().ListViewSource->setCurrentCell(0, 0);
    const QString name = f().ListViewSource->item(0, 0)->text();
    f().bAddSingle->click();
    run(1000);
    const QString graph = f().ScrollBox1->accessibleDescription();
    EXPECT_TRUE(graph.startsWith(name + ": ")) << graph.toStdString();
    EXPECT_TRUE(graph.contains(", Min. ") && graph.contains(", Max. ")) << graph.toStdString();
    // The polled list's dialogs and the log's start, a refusal shown in each.
    f().ListViewDestination->setCurrentCell(0, 0);
    eachMonitorDialogRefusing([&](MonitorDialog& d) { problems << AccessibilityProblems(&d); });
    problems << MenuProblems(w().popDestination());
    for (QWidget* dialog : std::initializer_list<QWidget*>{
             program->fSerial, program->formParameters, program->formInfo, program->FormAbout,
             program->fHistory, program->fTestProgress, program->formDiagnosis}) {
        dialog->show();
        pump(20);
        problems << AccessibilityProblemsOnEveryPage(dialog);
        dialog->hide();
    }
    // Our own windows: the report preview and the help window.
    f().PCmain->setCurrentIndex(1);
    w().aPrintExecute();
    ASSERT_NE(w().lastPreview(), nullptr);
    problems << AccessibilityProblems(w().lastPreview());
    w().openInDesktop = [](const QUrl&) { return false; };
    w().menuitem_ManualClick();
    ASSERT_NE(w().helpWindow(), nullptr);
    problems << AccessibilityProblems(w().helpWindow());
    // The log viewer on a small log.
    LogViewer* viewer = openLog(writeLog("car.csv", "time_s,RPM,Marker\n0,800,\n1,900,1\n"));
    ASSERT_NE(viewer, nullptr);
    problems << AccessibilityProblems(viewer);
    problems.removeDuplicates();
    EXPECT_TRUE(problems.isEmpty()) << problems.size() << " problems:\n"
                                    << problems.join("\n").toStdString();
}

}  // namespace
}  // namespace darvex
