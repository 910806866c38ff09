// The images and manuals the desktop program loads from its data folder are there and load:
// a missing SVG plugin would leave every tool bar button blank without a word.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include "qt_app.h"

TEST(ShippedData, IconsLoadAndManualsExist) {
    App();
    const QDir icons(QStringLiteral(DARVEX_SOURCE_DIR "/data/icons"));
    const struct {
        const char* file;
        int width, height;
    } images[] = {{"link.svg", 32, 32},   {"new.svg", 32, 32},     {"print.svg", 32, 32},
                  {"help.svg", 32, 32},   {"exit.svg", 32, 32},    {"logo.svg", 50, 50},
                  {"darvex.svg", 50, 50}, {"adapter.svg", 240, 90}};
    for (const auto& i : images) {
        QImageReader r(icons.filePath(i.file));
        const QImage image = r.read();
        ASSERT_FALSE(image.isNull()) << i.file << ": " << r.errorString().toStdString();
        EXPECT_EQ(image.size(), QSize(i.width, i.height)) << i.file;
        EXPECT_NE(image.pixelColor(image.width() / 2, image.height() / 2).alpha(), 0)
            << i.file << " is blank";
    }
    for (const char* manual : {"darvex.html", "darvex.ru.html"}) {
        QFile f(QStringLiteral(DARVEX_SOURCE_DIR "/data/") + manual);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << manual;
        const QByteArray html = f.readAll();
        EXPECT_TRUE(html.contains("<meta charset=\"utf-8\">")) << manual;
        EXPECT_TRUE(html.contains("dialout") && html.contains("Virtual ECU: engine") &&
                    html.contains("darvex-cli"))
            << manual;
    }
}
