// The whole interface in the chosen language: every window and dialog, each page in turn, shows
// no text of the other language.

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
    w().chooseCaptureFile = [](const QString&) { return QString(); };
    w().captureUnit();
    found << OtherLanguageTexts(&w(), language);
    w().captureButton()->hide();
    w().captureProgress()->hide();
    // The log viewer on a small log.
    LogViewer* viewer = openLog(writeLog("car.csv", "time_s,RPM,Marker\n0,800,\n1,900,1\n"));
    ASSERT_NE(viewer, nullptr);
    found << OtherLanguageTexts(viewer, language);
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
