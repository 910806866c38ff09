#pragma once
// Language files (Language/<code>-<CODE>.ini) and the look-up of window texts in them.

#include <QString>
#include <QStringList>

namespace darvex {

// dataDir + "Language/<code>-<CODE>.ini" with the system's separators; code "" gives "-.ini".
QString LanguageFilePath(const QString& dataDir, const QString& prefix);

// Replaces the first occurrence of val1 in calc by val2; true if there was one.
bool ReplaceStr(QString& calc, const QString& val1, const QString& val2);

// The cache of one language file: LangTextEn holds the keys, LangTextRu the values, entry 0 of
// both the path of the file they came from.
class LanguageCache {
public:
    // The text to show for strName from the file at path. A missing file gives strName unchanged;
    // a refused one (not a regular file, over 1 MB, UTF-16) too, named in problem();
    // a changed path reloads the cache; keys match without regard to letter case, the first of
    // equal keys wins; the first "\n" marker of the result becomes a line break.
    QString TRANSWORD(const QString& path, const QString& strName);

    const QStringList& LangTextEn() const { return LangTextEn_; }
    const QStringList& LangTextRu() const { return LangTextRu_; }
    // Why the last file was refused (ReadStartFile: not a regular file, over 1 MB, UTF-16),
    // naming it; empty when it was read or missing.
    const QString& problem() const { return problem_; }
    void clear();

private:
    void load(const QString& path);

    QStringList LangTextEn_;
    QStringList LangTextRu_;
    QString problem_;
};

}  // namespace darvex
