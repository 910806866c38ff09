// "Capture this unit…": offered when an engine unit is not in the database, it says what will be
// sent and asks before it wakes the unit, then asks for the file, shows its progress and names
// both files in the log box.

#include <QFile>
#include <QPushButton>

#include "gui_fixture.h"

namespace darvex {
namespace {

using CaptureWindow = GuiFixture;

TEST_F(CaptureWindow, OfferedForAnUnknownEngineUnitAndAsksBeforeWaking) {
    start(true);
    const QString unknown = dir_.path() + "/unknown.json";
    {
        QFile f(unknown);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"unit": "ENGINE", "id": ["12", "34"], "requests": {"00": "80", "21": "19"}})");
    }
    ASSERT_TRUE(openPort("sim:" + unknown));
    run(5);
    QPushButton* offer = w().captureButton();
    EXPECT_FALSE(offer->isVisible());
    f().ButtonGO->click();
    for (int i = 0; i < 100 && !offer->isVisible(); ++i) run(100);
    ASSERT_TRUE(offer->isVisible()) << "not offered";
    EXPECT_TRUE(f().Memo1->toPlainText().contains("ID ECU not found"));
    EXPECT_EQ(offer->text(), QString("Capture this unit…"));

    // The question comes first and says what will be sent; a file not given wakes nothing.
    int asked = 0;
    w().chooseCaptureFile = [&](const QString& suggested) {
        ++asked;
        EXPECT_TRUE(suggested.startsWith(w().recordingsDir() + "/capture-1234-"))
            << suggested.toStdString();
        EXPECT_EQ(boxes.size(), 1) << "the question before the file";
        return QString();
    };
    boxes.clear();
    offer->click();
    ASSERT_EQ(asked, 1);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("requests 00-BF: 192 bytes, at most 31 s"))
        << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("Never sent: C0-FF")) << boxes[0].toStdString();
    run(3000);
    EXPECT_EQ(w().facts().phase, SessionPhase::Idle) << "woken without a file";

    // With a file: the progress in the status bar, then both files named in the log box.
    const QString file = dir_.path() + "/unit.json";
    w().chooseCaptureFile = [&](const QString&) { return file; };
    offer->click();
    for (int i = 0; i < 100 && !w().captureProgress()->isVisible(); ++i) run(100);
    ASSERT_TRUE(w().captureProgress()->isVisible());
    EXPECT_FALSE(offer->isVisible());
    EXPECT_EQ(w().captureProgress()->maximum(), 192);
    EXPECT_TRUE(w().captureProgress()->text().endsWith(" of 192 requests"))
        << w().captureProgress()->text().toStdString();
    for (int i = 0; i < 400 && w().captureProgress()->isVisible(); ++i) run(100);
    ASSERT_FALSE(w().captureProgress()->isVisible()) << "not done";
    run(100);
    const QString memo = f().Memo1->toPlainText();
    EXPECT_TRUE(memo.contains("Saved: " + file)) << memo.toStdString();
    EXPECT_TRUE(memo.contains("Saved: " + dir_.path() + "/unit.txt")) << memo.toStdString();
    QFile scenario(file);
    ASSERT_TRUE(scenario.open(QIODevice::ReadOnly));
    EXPECT_TRUE(scenario.readAll().contains("\"21\": \"19\""));
    EXPECT_FALSE(offer->isVisible()) << "not offered for the unit being captured";
}

}  // namespace
}  // namespace darvex
