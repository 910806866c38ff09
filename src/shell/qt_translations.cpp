/*
 * Installs Qt's own translation for a language, holding the translator in installed_ so that it
 * lives as long as Qt uses it.
 */
#include "shell/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace darvex {

namespace {
QString QtTranslationsFolder() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
}
}  // namespace

bool QtTranslations::use(const QString& language) {
    // The old translator goes first, so "en", an empty language or a failed load all leave Qt's
    // English rather than the previous language.
    if (installed_) {
        QCoreApplication::removeTranslator(installed_.get());
        installed_.reset();
    }
    if (language.isEmpty() || language == "en") return true;
    auto translator = std::make_unique<QTranslator>();
    // qt_<lang> gathers the modules' files (qtbase_<lang> and the rest) that are installed.
    if (!translator->load("qt_" + language, QtTranslationsFolder())) return false;
    QCoreApplication::installTranslator(translator.get());
    installed_ = std::move(translator);
    return true;
}

}  // namespace darvex
