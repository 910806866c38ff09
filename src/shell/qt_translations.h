#pragma once
// Qt's own texts (the buttons of message boxes, the file, print, font and colour dialogs) in
// the interface's language, from the translations the system installs with Qt.

#include <QString>
#include <QTranslator>
#include <memory>

namespace darvex {

class QtTranslations {
public:
    // "ru" loads Qt's Russian; "en" (or any language without Qt's files) goes back to Qt's own
    // English. False when the language's files are not installed: the dialogs stay English,
    // which is not worth a message.
    bool use(const QString& language);

private:
    std::unique_ptr<QTranslator> installed_;
};

}  // namespace darvex
