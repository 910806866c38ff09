#include "shell/help_window.h"

#include <QAction>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace darvex {

namespace {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// xdg-open starts whatever is registered and reports a missing program only later, after
// QDesktopServices has said yes: ask first whether anything is registered for HTML.
bool DesktopHasHtmlViewer() {
    if (QStandardPaths::findExecutable("xdg-open").isEmpty()) return false;
    if (QStandardPaths::findExecutable("xdg-mime").isEmpty()) return true;  // cannot tell
    QProcess query;
    query.start("xdg-mime", {"query", "default", "text/html"});
    if (!query.waitForFinished(2000)) {
        query.kill();
        query.waitForFinished(500);
        return true;  // cannot tell: let the launcher try
    }
    return !query.readAllStandardOutput().trimmed().isEmpty();
}
#else
bool DesktopHasHtmlViewer() {
    return true;  // the system's launcher says itself when nothing opens the file
}
#endif
}  // namespace

bool OpenWithDesktop(const QUrl& url) {
    return DesktopHasHtmlViewer() && QDesktopServices::openUrl(url);
}

HelpWindow::HelpWindow(const QString& manualPath, const Texts& texts, QWidget* parent)
    : QDialog(parent), browser_(new QTextBrowser(this)) {
    setObjectName("HelpWindow");
    setWindowTitle(texts.title);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* bar = new QToolBar(this);
    QAction* back = bar->addAction(texts.back);
    QAction* home = bar->addAction(texts.home);
    for (QAction* a : {back, home}) bar->widgetForAction(a)->setFocusPolicy(Qt::TabFocus);
    back->setShortcut(QKeySequence::Back);
    back->setEnabled(false);
    connect(back, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(home, &QAction::triggered, browser_, &QTextBrowser::home);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    browser_->setAccessibleName(texts.title);
    browser_->setOpenExternalLinks(true);  // the manual's own pages open here, others outside
    browser_->setSource(QUrl::fromLocalFile(manualPath));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(browser_);
    resize(760, 640);
}

}  // namespace darvex
