#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/language_file.h"

using namespace darvex;

namespace {

QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

}  // namespace

TEST(LanguageFilePath, CodeTwiceUnderLanguage) {
    EXPECT_EQ(LanguageFilePath("/opt/darvex/", "ru"),
              QDir::toNativeSeparators("/opt/darvex/Language/ru-RU.ini"));
    EXPECT_EQ(LanguageFilePath("/opt/darvex", "en"),
              QDir::toNativeSeparators("/opt/darvex/Language/en-EN.ini"));
    EXPECT_EQ(LanguageFilePath("/opt/darvex/", ""),
              QDir::toNativeSeparators("/opt/darvex/Language/-.ini"));
}

TEST(ReplaceStr, FirstOccurrenceOnly) {
    QString s = "a\\nb\\nc";
    EXPECT_TRUE(ReplaceStr(s, "\\n", "\n"));
    EXPECT_EQ(s, "a\nb\\nc");
    EXPECT_FALSE(ReplaceStr(s, "zz", "y"));
    EXPECT_FALSE(ReplaceStr(s, "", "y"));
    EXPECT_EQ(s, "a\nb\\nc");
}

TEST(TRANSWORD, LinesAndLookUps) {
    const struct {
        const char* file;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Options=Настройки\n", "Options", "Настройки"},
        {"Options = Настройки\n", "Options", "Options"},      // the key ends in a blank
        {"Options = Настройки\n", "Options ", " Настройки"},  // nothing is trimmed
        {"Options=\n", "Options", ""},                        // empty value: caller keeps its text
        {"Options=a\nOptions=b\n", "Options", "a"},           // the first of equal keys wins
        {"OPTIONS=Настройки\n", "options", "Настройки"},      // any letter case
        {"Файл=File\n", "ФАЙЛ", "File"},                      // Cyrillic case too
        {"Two=one\\ntwo\\nthree\n", "Two", "one\ntwo\\nthree"},  // first marker only
        {"Eq=a=b=c\n", "Eq", "a=b=c"},                           // the first "=" splits
        {"=only value\n", "", ""},                               // an empty key is not looked up
        {"#Options=x\nOptions=y\n", "Options", "y"},             // comments are not keys
        {"#Options=x\n", "#Options=x", ""},                      // ...but whole-line entries
        {"[Section]\nOptions=y\n", "[Section]", "[Section]"},    // no "=": empty key, line as value
        {"\xEF\xBB\xBFOptions=Настройки\n", "Options", "Настройки"},      // BOM skipped
        {"A=1\rOptions=Настройки\rB=2", "Options", "Настройки"},          // CR line ends
        {"A=1\r\nOptions=Настройки\r\nB=2\r\n", "Options", "Настройки"},  // CR LF
        {"A=1\r\n\r\nB=2\n", "B", "2"},
        {"", "Options", "Options"},             // empty file
        {"Missing=x\n", "Options", "Options"},  // key absent
        {"Options=\\n", "Options", "\n"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        LanguageCache cache;
        const QString path = Write(dir, "ru-RU.ini", c.file);
        EXPECT_EQ(cache.TRANSWORD(path, QString::fromUtf8(c.key)), QString::fromUtf8(c.expected))
            << c.file;
    }
}

TEST(TRANSWORD, CacheEntriesFollowTheFile) {
    QTemporaryDir dir;
    const QString path = Write(dir, "en-EN.ini", "\xEF\xBB\xBFK=V\n# note\n\nno equals\n=\nA=B=C");
    LanguageCache cache;
    cache.TRANSWORD(path, "K");
    EXPECT_EQ(cache.LangTextEn(), (QStringList{path, "K", "# note", "", "", "", "A"}));
    EXPECT_EQ(cache.LangTextRu(), (QStringList{path, "V", "", "", "no equals", "", "B=C"}));
}

TEST(TRANSWORD, MissingUnreadableAndChangedFiles) {
    QTemporaryDir dir;
    LanguageCache cache;
    // No file: the key comes back as it is, marker included.
    EXPECT_EQ(cache.TRANSWORD(dir.filePath("none.ini"), "a\\nb"), "a\\nb");

    const QString ru = Write(dir, "ru-RU.ini", "Options=Настройки\n");
    const QString en = Write(dir, "en-EN.ini", "Options=Settings\n");
    EXPECT_EQ(cache.TRANSWORD(ru, "Options"), "Настройки");
    EXPECT_EQ(cache.TRANSWORD(en, "Options"), "Settings");  // another path reloads
    EXPECT_EQ(cache.TRANSWORD(ru, "Options"), "Настройки");

    // The file changes without its path changing: the cache keeps what it loaded.
    Write(dir, "ru-RU.ini", "Options=Параметры\n");
    EXPECT_EQ(cache.TRANSWORD(ru, "Options"), "Настройки");

    // A path that exists but cannot be read: keys come back, and the next call tries again.
    const QString folder = dir.filePath("folder.ini");
    QDir().mkpath(folder);
    EXPECT_EQ(cache.TRANSWORD(folder, "Options"), "Options");
    EXPECT_TRUE(cache.LangTextEn().isEmpty());
    QDir().rmdir(folder);
    Write(dir, "folder.ini", "Options=Later\n");
    EXPECT_EQ(cache.TRANSWORD(folder, "Options"), "Later");

    if (geteuid() == 0) return;  // permission bits do not stop root
    const QString locked = Write(dir, "locked.ini", "Options=x\n");
    QFile::setPermissions(locked, QFileDevice::Permissions());
    EXPECT_EQ(cache.TRANSWORD(locked, "Options"), "Options");
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(cache.TRANSWORD(locked, "Options"), "x");
}

// A language file is read at start: one that is not a regular text file of at most 1 MB is
// not waited on nor read whole; its words stay as they are and problem() names it.
TEST(TRANSWORD, HostileFilesAreRefusedAndNamed) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.ini");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QByteArray big = "Options=Big\n";
    big.resize(1024 * 1024 + 1);
    big.fill('\n', 1024 * 1024 + 1);
    big.replace(0, 12, "Options=Big\n");
    Write(dir, "big.ini", big);
    Write(dir, "utf16.ini",
          QByteArray("\xFF\xFE", 2) +
              QByteArray::fromRawData(
                  reinterpret_cast<const char*>(QStringLiteral("Options=x\n").utf16()), 20));
    const struct {
        const char* name;
        const char* why;
    } cases[] = {{"fifo.ini", "not a regular file"},
                 {"big.ini", "larger than 1024 kB"},
                 {"utf16.ini", "UTF-16"}};
    for (const auto& c : cases) {
        LanguageCache cache;
        const QString path = dir.filePath(c.name);
        EXPECT_EQ(cache.TRANSWORD(path, "Options"), "Options") << c.name;
        EXPECT_TRUE(cache.problem().contains("The language file is not read: " + path))
            << cache.problem().toStdString();
        EXPECT_TRUE(cache.problem().contains(c.why)) << cache.problem().toStdString();
    }
    big.resize(1024 * 1024);
    LanguageCache cache;
    EXPECT_EQ(cache.TRANSWORD(Write(dir, "limit.ini", big), "Options"), "Big");
    EXPECT_TRUE(cache.problem().isEmpty());
}
