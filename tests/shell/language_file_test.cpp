#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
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
    EXPECT_EQ(LanguageFilePath("/opt/darvex/", "ru"), QDir::toNativeSeparators("/opt/darvex/Language/ru-RU.ini"));
    EXPECT_EQ(LanguageFilePath("/opt/darvex", "en"), QDir::toNativeSeparators("/opt/darvex/Language/en-EN.ini"));
    EXPECT_EQ(LanguageFilePath("/opt/darvex/", ""), QDir::toNativeSeparators("/opt/darvex/Language/-.ini"));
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
        {"Options = Настройки\n", "Options", "Options"},          // the key ends in a blank
        {"Options = Настройки\n", "Options ", " Настройки"},      // nothing is trimmed
        {"Options=\n", "Options", ""},                            // empty value: caller keeps its text
        {"Options=a\nOptions=b\n", "Options", "a"},               // the first of equal keys wins
        {"OPTIONS=Настройки\n", "options", "Настройки"},          // any letter case
        {"Файл=File\n", "ФАЙЛ", "File"},                          // Cyrillic case too
        {"Two=one\\ntwo\\nthree\n", "Two", "one\ntwo\\nthree"},   // first marker only
        {"Eq=a=b=c\n", "Eq", "a=b=c"},                            // the first "=" splits
        {"=only value\n", "", ""},                                // an empty key is not looked up
        {"#Options=x\nOptions=y\n", "Options", "y"},              // comments are not keys
        {"#Options=x\n", "#Options=x", ""},                       // ...but whole-line entries
        {"[Section]\nOptions=y\n", "[Section]", "[Section]"},     // no "=": empty key, line as value
        {"\xEF\xBB\xBFOptions=Настройки\n", "Options", "Настройки"},    // BOM skipped
        {"A=1\rOptions=Настройки\rB=2", "Options", "Настройки"},        // CR line ends
        {"A=1\r\nOptions=Настройки\r\nB=2\r\n", "Options", "Настройки"},  // CR LF
        {"A=1\r\n\r\nB=2\n", "B", "2"},
        {"", "Options", "Options"},                               // empty file
        {"Missing=x\n", "Options", "Options"},                    // key absent
        {"Options=\\n", "Options", "\n"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        LanguageCache cache;
        const QString path = Write(dir, "ru-RU.ini", c.file);
        EXPECT_EQ(cache.TRANSWORD(path, QString::fromUtf8(c.key)), QString::fromUtf8(c.expected)) << c.file;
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
