// File > Log to file against the virtual engine unit in virtual time: the rows, a marker, a part
// per added parameter, the sidecar, and the end with the session; a log that waits for a
// trigger.

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>

#include "gui_fixture.h"

namespace darvex {
namespace {

QStringList Lines(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {"<missing>"};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

class LogToFile : public GuiFixture {
public:
    // Identified on `device`, each log starting at once unless a test answers otherwise.
    void identify(const QString& device = virtualEngine()) {
        start(true);
        w().chooseLogStart = AnswerLogStart({{0, {}}});
        ASSERT_TRUE(openPort(device));
        EXPECT_FALSE(f().menuitem_LogToFile->isEnabled());  // no unit, nothing to log
        f().ButtonGO->click();
        run(5000);
        ASSERT_TRUE(f().menuitem_LogToFile->isEnabled());
        f().PCmain->setCurrentWidget(f().TabSheet3);
        run(5);
    }
    void poll(int offeredRow) {
        f().ListViewSource->setCurrentCell(offeredRow, 0);
        f().bAddSingle->click();
        run(20);
    }
};

TEST_F(LogToFile, RowsMarkersPartsAndTheEndWithTheSession) {
    identify();
    poll(0);
    poll(0);
    QString offered;
    w().chooseLogFile = [&](const QString& suggested) {
        offered = suggested;
        return w().logsDir() + "/car";
    };
    f().menuitem_LogToFile->trigger();
    const QString id = f().MemoID->text();
    EXPECT_TRUE(QRegularExpression("/logs/\\d{4}-\\d\\d-\\d\\d-\\d{6}-" + id + "\\.csv$")
                    .match(offered)
                    .hasMatch())
        << offered.toStdString();
    ASSERT_TRUE(f().menuitem_LogToFile->isChecked());
    EXPECT_EQ(w().logLabel()->text(), "Log: car.csv, 0 rows");
    run(1000);
    f().aMarker->trigger();
    run(1000);
    poll(0);  // a third parameter: the log goes on in car-2.csv
    run(1000);
    EXPECT_TRUE(w().logLabel()->text().startsWith("Log: car-2.csv, "))
        << w().logLabel()->text().toStdString();
    f().ButtonEnd->click();
    run(50);
    EXPECT_FALSE(f().menuitem_LogToFile->isChecked());
    EXPECT_FALSE(f().aMarker->isEnabled());
    EXPECT_TRUE(w().logLabel()->text().startsWith("Log saved: car-2.csv, "))
        << w().logLabel()->text().toStdString();

    const QString dir = w().logsDir() + "/";
    const QStringList first = Lines(dir + "car.csv"), second = Lines(dir + "car-2.csv");
    ASSERT_GT(first.size(), 5) << first.join("\n").toStdString();
    ASSERT_GT(second.size(), 2) << second.join("\n").toStdString();
    EXPECT_TRUE(first[0].startsWith("time_s,")) << first[0].toStdString();
    EXPECT_TRUE(first[0].endsWith(",Marker"));
    EXPECT_EQ(first[0].count(','), 3);
    EXPECT_EQ(second[0].count(','), 4);
    // Every row whole: its time, a value in each polled column, the marker once.
    int marked = 0;
    double last = -1;
    for (const QStringList& part : {first, second})
        for (int r = 1; r < part.size(); ++r) {
            const QStringList cells = part[r].split(',');
            ASSERT_EQ(cells.size(), part[0].count(',') + 1) << part[r].toStdString();
            bool ok = false;
            const double t = cells[0].toDouble(&ok);
            EXPECT_TRUE(ok && t > last) << part[r].toStdString();
            last = t;
            marked += cells.last() == "1";
        }
    EXPECT_EQ(marked, 1);
    const QJsonObject meta = QJsonDocument::fromJson([&] {
                                 QFile f(dir + "car.csv.meta.json");
                                 return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
                             }())
                                 .object();
    EXPECT_EQ(meta["unit"].toString(), id);
    EXPECT_TRUE(meta["start"].toString().endsWith("Z"));
    EXPECT_TRUE(QFile::exists(dir + "car-2.csv.meta.json"));
}

// A log that got no value writes no file, and says so.
TEST_F(LogToFile, ALogWithoutAValueWritesNoFile) {
    identify();
    w().chooseLogFile = [&](const QString&) { return w().logsDir() + "/empty.csv"; };
    f().menuitem_LogToFile->trigger();
    run(1000);
    f().menuitem_LogToFile->trigger();
    EXPECT_EQ(w().logLabel()->text(), "The log got no value; no file was written");
    EXPECT_FALSE(QFile::exists(w().logsDir() + "/empty.csv"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();

    // A session that ends while the file is asked for starts no log.
    w().chooseLogFile = [&](const QString&) {
        f().ButtonEnd->click();
        run(50);
        return w().logsDir() + "/late.csv";
    };
    f().menuitem_LogToFile->trigger();
    EXPECT_FALSE(f().menuitem_LogToFile->isChecked());
    EXPECT_FALSE(f().aMarker->isEnabled());
}

// The engine's speed (parameter 1, the first offered) is 250 rpm, 1000 rpm from 12 s to 12.5 s of
// the unit's time, then 250 again. A log armed on it, or on its alarm above 600, writes nothing
// while it waits; then its file starts the seconds kept before the trigger, and it ends by itself
// the post seconds after the condition or the alarm cleared.
TEST_F(LogToFile, AnArmedLogStartsBeforeItsTriggerAndEndsByItself) {
    QFile engine(QString(DARVEX_DATA_DIR) + "scenarios/engine.json");
    ASSERT_TRUE(engine.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(engine.readAll());
    const QString speed = R"("21": {"sine": [23, 26], "period_ms": 3000},)";
    ASSERT_TRUE(text.contains(speed));
    text.replace(speed, R"("21": {"timed": [[0, "08"], [12000, "20"], [12500, "08"]]},)");
    const QString scenario = dir_.filePath("speed.json");
    QFile out(scenario);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
    out.close();

    const struct {
        LogStartTry start;
        const char* monitor;  // monitor.json, or none
        const char* armed;    // the status bar while it waits
        const char* trigger;  // the sidecar's
    } cases[] = {
        {{1, {"1>600", "1", "0.5"}},
         nullptr,
         "Log armed: waiting for 1>600 (keeping 1 s)",
         "1>600"},
        {{2, {"", "0", "0"}},
         R"({"parameters": {"1": {"high": 600}}})",
         "Log armed: waiting for an alarm (keeping 0 s)",
         "alarm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trigger);
        QFile::remove(QString::fromStdString(user_) + "monitor.json");
        if (c.monitor) {
            QFile monitor(QString::fromStdString(user_) + "monitor.json");
            ASSERT_TRUE(monitor.open(QIODevice::WriteOnly));
            monitor.write(c.monitor);
        }
        identify("sim:" + scenario);
        poll(0);
        const QString file = w().logsDir() + QString("/triggered-%1.csv").arg(c.start.how);
        w().chooseLogFile = [&](const QString&) { return file; };
        QStringList refused;
        w().chooseLogStart =
            AnswerLogStart({{c.start.how, {"2>600", "x", "y"}}, c.start}, &refused);
        f().menuitem_LogToFile->trigger();
        EXPECT_EQ(refused.size(), 1);  // a parameter not polled, or no seconds
        ASSERT_TRUE(f().menuitem_LogToFile->isChecked());
        EXPECT_EQ(w().logLabel()->text(), c.armed);
        EXPECT_FALSE(f().aMarker->isEnabled());
        run(3000);
        EXPECT_EQ(w().logLabel()->text(), c.armed);
        EXPECT_FALSE(QFile::exists(file));

        bool sawLogging = false;
        for (int i = 0; i < 200 && f().menuitem_LogToFile->isChecked(); ++i) {
            run(100);
            sawLogging |= w().logLabel()->text().startsWith("Log: " + QFileInfo(file).fileName());
        }
        EXPECT_TRUE(sawLogging);
        EXPECT_FALSE(f().menuitem_LogToFile->isChecked());  // it ended by itself
        EXPECT_TRUE(w().logLabel()->text().startsWith("Log saved: " + QFileInfo(file).fileName()))
            << w().logLabel()->text().toStdString();

        // Time 0 is the first row kept; the first row at 1000 rpm is the trigger's, the seconds
        // kept before it; the last lies within the post seconds after the speed fell.
        const QStringList lines = Lines(file);
        ASSERT_GT(lines.size(), 2) << lines.join("\n").toStdString();
        double first = -1, rise = -1, held = -1, last = -1;
        for (int r = 1; r < lines.size(); ++r) {
            const QStringList cells = lines[r].split(',');
            ASSERT_EQ(cells.size(), 3) << lines[r].toStdString();
            last = cells[0].toDouble();
            if (first < 0) first = last;
            if (cells[1] == "1000" && rise < 0) rise = last;
            if (cells[1] == "1000") held = last;
        }
        const double pre = c.start.fields[1].toDouble(), post = c.start.fields[2].toDouble();
        EXPECT_EQ(first, 0.0);
        EXPECT_LE(rise, pre);
        EXPECT_GT(rise, pre - 0.2);
        EXPECT_LE(last, held + post + 0.0005);
        QFile sidecar(file + ".meta.json");
        ASSERT_TRUE(sidecar.open(QIODevice::ReadOnly));
        const QJsonObject trigger =
            QJsonDocument::fromJson(sidecar.readAll()).object()["trigger"].toObject();
        EXPECT_EQ(trigger["condition"].toString(), c.trigger);
        EXPECT_NEAR(trigger["time_s"].toDouble(), rise, 0.0005);
        program.reset();
    }
}

// Unchecked while it waits: no file, and the status bar says so; the next log offers the same
// start again.
TEST_F(LogToFile, AnArmedLogUncheckedWritesNothing) {
    identify();
    poll(0);
    w().chooseLogFile = [&](const QString&) { return w().logsDir() + "/never.csv"; };
    w().chooseLogStart = AnswerLogStart({{1, {"1 > 100000", "2.5", "3"}}});
    f().menuitem_LogToFile->trigger();
    run(2000);
    EXPECT_EQ(w().logLabel()->text(), "Log armed: waiting for 1>100000 (keeping 2.5 s)");
    f().menuitem_LogToFile->trigger();
    EXPECT_EQ(w().logLabel()->text(), "The log's trigger never came; no file was written");
    EXPECT_FALSE(QFile::exists(w().logsDir() + "/never.csv"));
    QStringList offered;
    w().chooseLogStart = [&](MonitorDialog& d) {
        offered << d.choice()->currentText();
        for (int i = 0; i < 3; ++i) offered << d.value(i);
        return false;
    };
    f().menuitem_LogToFile->trigger();
    EXPECT_EQ(offered, QStringList({"When a condition holds", "1 > 100000", "2.5", "3"}));
    EXPECT_FALSE(f().menuitem_LogToFile->isChecked());
}

}  // namespace
}  // namespace darvex
