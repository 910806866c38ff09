// Alarms and derived channels in the window, against the virtual engine unit in virtual time:
// monitor.json read at start, the polled list's pop-up menu and its dialogs, the alarm colour.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>

#include "gui_fixture.h"
#include "presentation/alarm_colour.h"
#include "presentation/graph_geometry.h"
#include "presentation/oscillograf.h"
#include "session/session.h"
#include "shell/alarm_sound.h"

namespace darvex {
namespace {

class MonitorWindow : public GuiFixture {
public:
    QString monitorFile() const { return QString::fromStdString(user_) + "monitor.json"; }
    void writeMonitorFile(const QByteArray& text) {
        QFile file(monitorFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QJsonObject readMonitorFile() {
        QFile file(monitorFile());
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }
    // Identified, the first offered parameter polled; its number.
    int identifyAndPoll() {
        start(true);
        EXPECT_TRUE(openPort(virtualEngine()));
        f().ButtonGO->click();
        run(5000);
        f().PCmain->setCurrentWidget(f().TabSheet3);
        f().ListViewSource->setCurrentCell(0, 0);
        f().bAddSingle->click();
        run(1000);
        f().ListViewDestination->setCurrentCell(0, 0);
        const QTableWidgetItem* name = f().ListViewDestination->item(0, 0);
        return name ? name->data(Qt::UserRole + 1).toInt() : -1;
    }
    // The dialog `command` opens, given each of `tries` (its fields' texts) in turn until it
    // takes one: what it refused, in order.
    QStringList answer(void (TFormDarvex::*command)(), const std::vector<QStringList>& tries) {
        QStringList refused;
        withMonitorDialog([&] { (w().*command)(); },
                          [&](MonitorDialog& d) {
                              for (const QStringList& t : tries) {
                                  for (int i = 0; i < t.size(); ++i) d.field(i)->setText(t[i]);
                                  d.accept();
                                  if (!d.isVisible()) return;
                                  refused << d.problem()->text();
                              }
                          });
        return refused;
    }
    bool valueInAlarmColour(int row) {
        const QTableWidgetItem* cell = f().ListViewDestination->item(row, 1);
        return cell && cell->foreground().style() != Qt::NoBrush &&
               cell->foreground().color() == QColor(192, 0, 0);
    }
    // Whether the graph draws channel `i`'s value (its large digits at the top right of its
    // strip) in the alarm colour.
    bool graphValueInAlarmColour(int i) {
        const QImage& image = program->formGR->GR();
        for (int y = graph::ChannelTop(i) + 24; y < graph::ChannelTop(i) + 44; ++y)
            for (int x = image.width() - 100; x < image.width(); ++x)
                if (image.pixel(x, y) == kAlarmColour) return true;
        return false;
    }
    QAction* soundItem() { return w().popDestination()->findChild<QAction*>("AlarmSoundItem"); }
};

// Counts the plays; `device`: whether there is an audio device to play on.
struct FakeSound : AlarmSound {
    FakeSound(int& plays, bool device) : plays(plays), device(device) {}
    bool play() override {
        ++plays;
        return device;
    }
    int& plays;
    bool device;
};

// The first offered parameter's number in the sample database.
constexpr int kFirstNum = 1;

TEST_F(MonitorWindow, AnAlarmOfMonitorJsonIsShownInItsCellAndTheMemo) {
    writeMonitorFile(QString(R"({"parameters": {"%1": {"low": 100000}}})").arg(kFirstNum).toUtf8());
    ASSERT_EQ(identifyAndPoll(), kFirstNum);
    EXPECT_TRUE(valueInAlarmColour(0));
    EXPECT_TRUE(graphValueInAlarmColour(1));
    const QString name = f().ListViewDestination->item(0, 0)->text();
    EXPECT_TRUE(f().Memo1->toPlainText().contains("Alarm: " + name + " "))
        << f().Memo1->toPlainText().toStdString();
    EXPECT_TRUE(f().Memo1->toPlainText().contains(" is below 100000"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();

    // Its limit taken away from the menu: the cell is drawn as any other again at a new Start.
    EXPECT_TRUE(answer(&TFormDarvex::alarmClick, {{"", ""}}).isEmpty());
    f().ButtonEnd->click();
    run(100);
    f().ButtonGO->click();
    run(5000);
    EXPECT_FALSE(valueInAlarmColour(0));
    EXPECT_FALSE(graphValueInAlarmColour(1));
}

// A file that cannot be read is named once and set aside; the program goes on.
TEST_F(MonitorWindow, AnUnreadableMonitorFileIsNamedOnceAndKeptAside) {
    writeMonitorFile("{not json");
    start(true);
    ASSERT_EQ(boxes.size(), 1) << boxes.join("\n").toStdString();
    EXPECT_TRUE(boxes[0].contains("monitor.json cannot be read")) << boxes[0].toStdString();
    EXPECT_FALSE(QFile::exists(monitorFile()));
    EXPECT_TRUE(QFile::exists(monitorFile() + ".bad"));
    EXPECT_TRUE(openPort(virtualEngine()));
}

TEST_F(MonitorWindow, TheAlarmDialogRefusesBadLimitsAndKeepsAGoodOne) {
    const int num = identifyAndPoll();
    ASSERT_GE(num, 0);
    w().offerMonitorItems(0);
    const auto items = w().popDestination()->actions();
    EXPECT_TRUE(items[0]->isVisible() && items[1]->isVisible() && items[2]->isVisible());
    EXPECT_FALSE(items[3]->isVisible());  // no derived channel to remove
    const QString name = f().ListViewDestination->item(0, 0)->text();
    const QStringList refused =
        answer(&TFormDarvex::alarmClick, {{"abc", ""}, {"5", "1"}, {"", "-1000"}});
    EXPECT_EQ(refused.join("\n").toStdString(),
              (name + ": the limit \"abc\" is not a number\n" + name +
               ": the low limit 5 is above the high limit 1")
                  .toStdString());
    const QJsonObject limits =
        readMonitorFile()["parameters"].toObject()[QString::number(num)].toObject();
    EXPECT_EQ(limits["high"].toDouble(), -1000);
    EXPECT_FALSE(limits.contains("low"));
    run(1000);  // the engine has it at once
    EXPECT_TRUE(valueInAlarmColour(0));
    EXPECT_TRUE(answer(&TFormDarvex::priorityClick, {{"11"}, {"4"}}).size() == 1);
    EXPECT_EQ(readMonitorFile()["parameters"]
                  .toObject()[QString::number(num)]
                  .toObject()["priority"]
                  .toInt(),
              4);
    int priority = 0;  // the engine has it too: fast polling asks by it
    w().engine().postAndWait([&](Session& s) { priority = s.priority(num); });
    EXPECT_EQ(priority, 4);
}

TEST_F(MonitorWindow, ADerivedChannelFromTheMenuIsShownAfterThePolledOnes) {
    const int num = identifyAndPoll();
    ASSERT_GE(num, 0);
    const QString polled = f().ListViewDestination->item(0, 0)->text();
    const QString formula = QString("P%1*2").arg(num);
    const QStringList refused =
        answer(&TFormDarvex::derivedClick, {{"", "", formula},
                                            {polled, "", formula},
                                            {"Twice", "x", formula, "10", "5"},
                                            {"Twice", "x", formula, "-10", "20000"}});
    ASSERT_EQ(refused.size(), 3);
    EXPECT_TRUE(refused[0].startsWith("Derived channel ")) << refused[0].toStdString();
    EXPECT_TRUE(refused[1].endsWith(": a parameter has this name")) << refused[1].toStdString();
    EXPECT_EQ(refused[2].toStdString(),
              "Derived channel \"Twice\": the minimum 10 is not below the maximum 5");
    run(1000);
    ASSERT_EQ(f().ListViewDestination->rowCount(), 2);
    EXPECT_EQ(f().ListViewDestination->item(1, 0)->text(), "Twice");
    EXPECT_EQ(f().ListViewDestination->item(1, 2)->text(), "x");
    EXPECT_FALSE(f().ListViewDestination->item(1, 1)->text().isEmpty());
    const QJsonArray derived = readMonitorFile()["derived"].toArray();
    ASSERT_EQ(derived.size(), 1);
    EXPECT_EQ(derived[0].toObject()["formula"].toString(), formula);
    EXPECT_EQ(derived[0].toObject()["min"].toDouble(), -10);
    EXPECT_EQ(derived[0].toObject()["max"].toDouble(), 20000);
    // The engine has the range: the graph's scale (above the values, which would widen it).
    ASSERT_EQ(program->formGR->PollCount, 2);
    EXPECT_EQ(program->formGR->PollParams[2].Min, -10);
    EXPECT_EQ(program->formGR->PollParams[2].Max, 20000);

    // Removed from its own row's menu.
    f().ListViewDestination->setCurrentCell(1, 0);
    w().offerMonitorItems(1);
    EXPECT_FALSE(w().popDestination()->actions()[1]->isVisible());  // no priority of its own
    w().popDestination()->actions()[3]->trigger();
    run(100);
    EXPECT_EQ(f().ListViewDestination->rowCount(), 1);
    EXPECT_TRUE(readMonitorFile()["derived"].toArray().isEmpty());
}

// A raised alarm sounds once (not with every value past its limit); without an audio device
// the status bar says so.
TEST_F(MonitorWindow, ARaisedAlarmSoundsOnceOrTheStatusBarSaysThereIsNoAudioDevice) {
    writeMonitorFile(QString(R"({"parameters": {"%1": {"low": 100000}}})").arg(kFirstNum).toUtf8());
    for (const bool device : {true, false}) {
        SCOPED_TRACE(device ? "an audio device" : "none");
        int plays = 0;
        start(true);
        w().useAlarmSound(std::make_unique<FakeSound>(plays, device));
        ASSERT_TRUE(openPort(virtualEngine()));
        f().ButtonGO->click();
        run(5000);
        EXPECT_FALSE(w().noAudioLabel()->isVisible());
        f().ListViewSource->setCurrentCell(0, 0);
        f().bAddSingle->click();
        run(5000);
        EXPECT_EQ(plays, 1);
        EXPECT_EQ(w().noAudioLabel()->isVisible(), !device);
        if (!device) {
            EXPECT_EQ(w().noAudioLabel()->text(), "No audio device: alarms are silent");
        }
        program.reset();
    }
}

// Switched off from the menu, a raised alarm is silent and the rest of it as before; the switch
// is kept in monitor.json for the next start.
TEST_F(MonitorWindow, TheAlarmSoundSwitchedOffIsSilentAndStaysOff) {
    writeMonitorFile(QString(R"({"parameters": {"%1": {"low": 100000}}})").arg(kFirstNum).toUtf8());
    int plays = 0;
    start(true);
    w().useAlarmSound(std::make_unique<FakeSound>(plays, true));
    ASSERT_NE(soundItem(), nullptr);
    EXPECT_TRUE(soundItem()->isCheckable() && soundItem()->isChecked());  // on without "sound"
    EXPECT_EQ(soundItem()->text(), "Alarm sound");
    soundItem()->trigger();
    EXPECT_FALSE(soundItem()->isChecked());
    const QJsonValue off = readMonitorFile()["sound"];
    EXPECT_TRUE(off.isBool() && !off.toBool());
    EXPECT_EQ(readMonitorFile()["parameters"].toObject().size(), 1);  // the rest kept
    ASSERT_TRUE(openPort(virtualEngine()));
    f().ButtonGO->click();
    run(5000);
    f().ListViewSource->setCurrentCell(0, 0);
    f().bAddSingle->click();
    run(5000);
    EXPECT_EQ(plays, 0);
    EXPECT_TRUE(valueInAlarmColour(0));
    EXPECT_TRUE(f().Memo1->toPlainText().contains(" is below 100000"));
    EXPECT_FALSE(w().noAudioLabel()->isVisible());

    program.reset();
    start(true);
    EXPECT_FALSE(soundItem()->isChecked());
    soundItem()->trigger();
    const QJsonValue on = readMonitorFile()["sound"];
    EXPECT_TRUE(on.isBool() && on.toBool());
}

}  // namespace
}  // namespace darvex
