// A Start that fails: the information window keeps its size and text and offers "Details…",
// which opens the diagnosis in a window of its own; "Try again" there starts again.

#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "gui_fixture.h"
#include "protocol/unit_family.h"
#include "shell/formdiagnosis.h"
#include "shell/formshareinfo.h"
#include "ui_formdiagnosis.h"

namespace darvex {
namespace {

using DiagnosisWindow = GuiFixture;

TEST_F(DiagnosisWindow, AFailedStartOffersDetailsAndTryAgainStartsAgain) {
    start(true);
    // An engine unit listening at another address: only the break's own echo comes back.
    ASSERT_TRUE(openPort(QString("sim:") + DARVEX_DATA_DIR + "scenarios/no-answer.json"));
    run(5);
    TformInfo& info = *program->formInfo;
    TformDiagnosis& diagnosis = *program->formDiagnosis;
    auto failed = [&] {
        for (int i = 0; i < 100 && !info.isVisible(); ++i) run(100);
        return info.isVisible();
    };
    EXPECT_FALSE(info.detailsOffered());
    f().ButtonGO->click();
    ASSERT_TRUE(failed());
    EXPECT_EQ(info.message(), "The wrong answer");
    EXPECT_EQ(info.size(), QSize(322, 126));
    ASSERT_TRUE(info.detailsOffered());

    info.clickDetails();
    pump(20);
    ASSERT_TRUE(diagnosis.isVisible());
    Ui::TformDiagnosis& d = diagnosis.form();
    EXPECT_EQ(d.labStage->text(), "the wake-up answer");
    ASSERT_GT(d.lstChecks->count(), 0);
    EXPECT_EQ(d.lstChecks->item(0)->text(),
              "only our address byte's own echo (00) came back, the unit said nothing; check that "
              "the ignition is on");
    EXPECT_TRUE(d.txtSeen->toPlainText().contains("wake-up answer: 00 (bytes: 1 of 4)"))
        << d.txtSeen->toPlainText().toStdString();
    // It opens over the main window.
    EXPECT_TRUE(w().frameGeometry().contains(diagnosis.frameGeometry().center()));

    // Esc closes it.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&diagnosis, &esc);
    pump(20);
    EXPECT_FALSE(diagnosis.isVisible());

    // Try again: the same port and family, a new session that fails the same way.
    info.close();
    w().showDiagnosis();
    pump(20);
    ASSERT_TRUE(diagnosis.isVisible());
    d.bTryAgain->click();
    run(500);
    EXPECT_FALSE(diagnosis.isVisible());
    EXPECT_EQ(w().facts().phase, SessionPhase::Waking);
    EXPECT_FALSE(info.detailsOffered());  // the last session's diagnosis is gone
    EXPECT_EQ(w().facts().family, kEngine);
    ASSERT_TRUE(failed());
    EXPECT_TRUE(info.detailsOffered());
}

}  // namespace
}  // namespace darvex
