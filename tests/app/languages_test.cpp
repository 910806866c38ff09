// The whole interface in the chosen language: every window and dialog, each page in turn, shows
// no text of the other language.

#include <QTextDocument>
#include <QTimer>

#include "diagnostics/info.h"
#include "gui_fixture.h"
#include "language_audit.h"
#include "protocol/unit_family.h"
#include "link/SerialNGBasic.h"
#include "presentation/selectpar.h"
#include "shell/about.h"
#include "shell/formdiagnosis.h"
#include "shell/formshareinfo.h"
#include "shell/perfomance.h"

namespace darvex {
namespace {

struct Case {
    const char* setupRecord;
    const char* code;
};

class Languages : public GuiFixture, public ::testing::WithParamInterface<Case> {};

QStringList OnEveryPage(QWidget* window, const QString& language) {
    QStringList found = OtherLanguageTexts(window, language);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i)) continue;
            tabs->setCurrentIndex(i);
            found << OtherLanguageTexts(window, language);
        }
        tabs->setCurrentIndex(shown);
    }
    return found;
}

TEST_P(Languages, EveryWindowSpeaksTheChosenLanguage) {
    const QString language = GetParam().code;
    setDatabaseLanguage(GetParam().setupRecord);
    start(true);
    QStringList found = OtherLanguageTexts(&w(), language);
    ASSERT_TRUE(openPort(virtualEngine()));
    run(5);
    found << OtherLanguageTexts(&w(), language);
    f().ButtonGO->click();
    for (int i = 0; i < 100 && f().panTest->isHidden(); ++i) run(100);
    ASSERT_FALSE(f().panTest->isHidden()) << "not identified";
    f().bRefreshDTC->click();
    run(3000);
    found << OnEveryPage(&w(), language);
    // The diagnosis window as a failed session fills it.
    ev::Diagnosis diagnosis{
        DiagnosisStage::WakeupAnswer, {}, {{CheckId::Ignition, Clue::EchoOnly}}};
    diagnosis.seen.family = kEngine;
    program->formDiagnosis->setDiagnosis(diagnosis, language.toStdString());
    program->formInfo->offerDetails(true);
    for (QWidget* dialog : std::initializer_list<QWidget*>{
             program->fSerial, program->formParameters, program->formInfo, program->FormAbout,
             program->fHistory, program->fTestProgress, program->formDiagnosis}) {
        dialog->show();
        pump(20);
        found << OnEveryPage(dialog, language);
        dialog->hide();
    }
    // The capture's offer, its progress and its question, as an unknown engine unit brings them.
    w().captureButton()->show();
    w().captureProgress()->show();
    w().noAudioLabel()->show();
    w().chooseCaptureFile = [](const QString&) { return QString(); };
    w().captureUnit();
    found << OtherLanguageTexts(&w(), language);
    w().captureButton()->hide();
    w().captureProgress()->hide();
    w().noAudioLabel()->hide();
    // The polled list's pop-up menu and its dialogs, each showing a refusal.
    f().PCmain->setCurrentWidget(f().TabSheet3);
    f().ListViewSource->setCurrentCell(0, 0);
    f().bAddSingle->click();
    run(1000);
    for (QAction* item : w().popDestination()->actions())
        if (InOtherLanguage(item->text(), language)) found << item->text();
    eachMonitorDialog([&](MonitorDialog& d) { found << OtherLanguageTexts(&d, language); });
    // The log viewer on a small log with a bad row, a description that does not match it and a
    // second part; its cursor's readout and its print preview; files that are no log. The
    // channels' names are the file's, so they are kept to letters either language may show.
    writeLog("car.csv.meta.json", R"({"columns": [{"name": "V"}]})");
    writeLog("car-2.csv", "time_s,N,S,Marker\n2,950,ON,\n");
    LogViewer* viewer = openLog(writeLog("car.csv", "time_s,N,Marker\n0,800,\n1,900,1\n0.5,1,\n"));
    ASSERT_NE(viewer, nullptr);
    viewer->plot()->setCursorAt(1.5);
    found << OtherLanguageTexts(viewer, language);
    viewer->printClick();
    ASSERT_NE(w().lastPreview(), nullptr);
    found << OtherLanguageTexts(w().lastPreview(), language);
    QTextDocument report;
    report.setHtml(w().lastPreview()->report().BodyHtml());
    if (InOtherLanguage(report.toPlainText(), language))
        found << "the log's report: " + report.toPlainText();
    w().lastPreview()->close();
    viewer->close();
    EXPECT_EQ(openLog(writeLog("ab.csv", "AB,CD\n800,1\n")), nullptr);
    EXPECT_EQ(openLog(writeLog("empty.csv", "")), nullptr);
    // The questions and messages shown on the way (the Clear DTC question among them).
    for (const QString& box : boxes)
        if (InOtherLanguage(box, language)) found << box;
    found.removeDuplicates();
    EXPECT_TRUE(found.isEmpty()) << found.size() << " texts in the other language:\n"
                                 << found.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Both, Languages,
                         ::testing::Values(Case{"English", "en"}, Case{"Русский", "ru"}));

}  // namespace
}  // namespace darvex
