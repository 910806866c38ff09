#include "shell/language_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "shell/start_file.h"

namespace darvex {

QString LanguageFilePath(const QString& dataDir, const QString& prefix) {
    QString dir = dataDir;
    if (!dir.isEmpty() && !dir.endsWith('/') && !dir.endsWith('\\')) dir += '/';
    return QDir::toNativeSeparators(dir + "Language/" + prefix + "-" + prefix.toUpper() + ".ini");
}

bool ReplaceStr(QString& calc, const QString& val1, const QString& val2) {
    if (val1.isEmpty()) return false;
    const int p = calc.indexOf(val1);
    if (p < 0) return false;
    calc.replace(p, val1.size(), val2);
    return true;
}

void LanguageCache::clear() {
    LangTextEn_.clear();
    LangTextRu_.clear();
}

void LanguageCache::load(const QString& path) {
    // A file that cannot be read leaves the cache empty and untagged: look-ups give their keys
    // back and the next call tries again. One that is refused (not a regular file, too big,
    // UTF-16) is named once, not for every word; the size is looked at before anything is read.
    clear();
    StartFile file = ReadStartFile(path);
    const QString problem =
        file.status == StartFile::Status::Refused
            ? QStringLiteral("The language file is not read: %1 (%2)").arg(path, file.why)
            : QString();
    if (!problem.isEmpty() && problem != problem_) qWarning("%s", qPrintable(problem));
    problem_ = problem;
    if (file.status != StartFile::Status::Ok) return;
    QByteArray& bytes = file.bytes;
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);

    // One entry per line; CR LF, LF and CR all end a line, and a last line end adds no entry.
    int start = 0;
    const int n = text.size();
    while (start < n) {
        int e = start;
        while (e < n && text[e] != '\r' && text[e] != '\n') ++e;
        const QString line = text.mid(start, e - start);
        if (!line.isEmpty() && !line.startsWith('#')) {
            const int eq = line.indexOf('=');  // -1: the whole line is the value, the key empty
            LangTextEn_.append(line.left(eq < 0 ? 0 : eq));
            LangTextRu_.append(line.mid(eq + 1));
        } else {
            LangTextEn_.append(line);
            LangTextRu_.append(QString());
        }
        if (e < n && text[e] == '\r' && e + 1 < n && text[e + 1] == '\n') ++e;
        start = e + 1;
    }
    LangTextEn_.prepend(path);
    LangTextRu_.prepend(path);
}

QString LanguageCache::TRANSWORD(const QString& path, const QString& strName) {
    if (!QFileInfo::exists(path)) return strName;
    if (LangTextEn_.isEmpty() || LangTextEn_[0] != path) load(path);
    // An empty key would match blank lines and lines without "=": nothing to look up.
    if (strName.isEmpty()) return strName;
    QString result = strName;
    for (int i = 0; i < LangTextEn_.size(); ++i) {
        if (LangTextEn_[i].compare(strName, Qt::CaseInsensitive) == 0) {
            result = LangTextRu_.value(i);
            break;
        }
    }
    ReplaceStr(result, QStringLiteral("\\n"), QStringLiteral("\n"));
    return result;
}

}  // namespace darvex
