// File > Log to file against the virtual engine unit in virtual time: the rows, a marker, a part
// per added parameter, the sidecar, and the end with the session.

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
    void identify() {
        start(true);
        ASSERT_TRUE(openPort(virtualEngine()));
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

}  // namespace
}  // namespace darvex
