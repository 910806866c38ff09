#pragma once
// The manual: opened by the desktop's own HTML viewer where there is one, else in a help window
// of our own, so the "?" button never does silently nothing.

#include <QDialog>
#include <QString>
#include <QUrl>

class QTextBrowser;

namespace darvex {

// Hands `url` to the desktop's program for it; false when none will open an HTML file (no
// launcher, no program registered for HTML, or the launcher refused).
bool OpenWithDesktop(const QUrl& url);

// A browser over the manual's pages with Back and Home; its links to other sites go to the
// desktop.
class HelpWindow : public QDialog {
public:
    struct Texts {
        QString title, back, home;
    };
    HelpWindow(const QString& manualPath, const Texts& texts, QWidget* parent);
    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_;
};

}  // namespace darvex
