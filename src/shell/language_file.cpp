#include "shell/language_file.h"

namespace darvex {

QString LanguageFilePath(const QString& dataDir, const QString& prefix) {
    return dataDir + "Language/" + prefix + "-" + prefix.toUpper() + ".ini";
}
bool ReplaceStr(QString&, const QString&, const QString&) { return false; }
QString LanguageCache::TRANSWORD(const QString&, const QString& strName) { return strName; }
void LanguageCache::clear() {}
void LanguageCache::load(const QString&) {}

}  // namespace darvex
