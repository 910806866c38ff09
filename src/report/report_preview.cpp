/*
 * Builds the preview window around a QPrintPreviewWidget, which repaints the kept report onto
 * printer_ whenever it lays out again. A tool bar drives zoom, page moves, printing, page set-up
 * and PDF export. The page-number spin box and its " / N" label follow the widget through
 * updatePageControls, which runs on previewChanged and after every page move. printer_ holds the
 * page layout that the preview, the print dialog and exportPdf share, so a change in page set-up
 * reaches print and export alike. Export and printing to a PDF file both go through WritePdf with
 * the files in use.
 */
#include "report/report_preview.h"

#include <QAction>
#include <QFileDialog>
#include <QGraphicsView>
#include <QLabel>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <functional>

#include "report/report_messages.h"
#include "report/report_pdf.h"
#include "messages/messages.h"

namespace darvex {

namespace {
// Room left on the screen for the window manager's frame around the window.
constexpr int kFrameRoom = 48;
}  // namespace

// printer_ is owned by this window and deleted in the destructor.
ReportPreview::ReportPreview(const Report& report, std::string language, QWidget* parent)
    : QMainWindow(parent),
      report_(report),
      language_(std::move(language)),
      printer_(new QPrinter(QPrinter::HighResolution)) {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(tr2("Report preview", "Просмотр отчета"));
    // The printer starts from the template's page set-up. The page set-up dialog and setPageLayout
    // change it later, and the preview lays out to it.
    printer_->setPageLayout(report_.templ().page.layout());
    printer_->setDocName(QStringLiteral("Darvex"));

    view_ = new QPrintPreviewWidget(printer_, this);
    view_->setObjectName(QStringLiteral("PreviewPages"));
    // The widget asks for the pages each time it lays out again. Paint draws them all on the
    // printer it is given.
    connect(view_, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* p) { report_.Paint(*p); });
    // After a re-layout changes the page count, this keeps the spin box's range and value in step.
    connect(view_, &QPrintPreviewWidget::previewChanged, this, [this] { updatePageControls(); });
    setCentralWidget(view_);
    // The pages are drawn in a graphics view inside the preview widget: that is what takes the
    // focus and what a screen reader names.
    for (QWidget* pages : view_->findChildren<QGraphicsView*>())
        pages->setAccessibleName(tr2("Report pages", "Страницы отчета"));

    QToolBar* bar = addToolBar(tr2("Report", "Отчет"));
    bar->setObjectName(QStringLiteral("PreviewToolBar"));
    bar->setMovable(false);
    // Theme icons where the desktop has them, the style's own otherwise.
    auto add = [&](const char* name, QStyle::StandardPixmap icon, const QString& text,
                   const QKeySequence& key, std::function<void()> slot,
                   const char* themeIcon = nullptr) {
        // QIcon::fromTheme falls back to the style's icon when the theme has none. Without a theme
        // name the style's icon is used directly.
        QAction* a = bar->addAction(
            themeIcon ? QIcon::fromTheme(QLatin1String(themeIcon), style()->standardIcon(icon))
                      : style()->standardIcon(icon),
            text);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(text);
        if (!key.isEmpty()) a->setShortcut(key);
        // The slot is copied into the connection, so the lambda passed to add may be a temporary.
        connect(a, &QAction::triggered, this, [slot] { slot(); });
        // A tool bar keeps its buttons out of the Tab chain; here they are the window's controls.
        if (QWidget* button = bar->widgetForAction(a)) button->setFocusPolicy(Qt::TabFocus);
        return a;
    };
    // The three commands that leave the window carry their names beside their icons.
    for (QAction* a : {add(
                           "aPreviewPrint", QStyle::SP_DialogOkButton, tr2("Print...", "Печать..."),
                           QKeySequence::Print, [this] { printWithDialog(); }, "document-print"),
                       add(
                           "aPreviewPageSetup", QStyle::SP_FileDialogDetailedView,
                           tr2("Page setup...", "Параметры страницы..."), QKeySequence(),
                           [this] { pageSetupWithDialog(); }, "document-page-setup"),
                       add(
                           "aPreviewExportPdf", QStyle::SP_DialogSaveButton,
                           tr2("Export to PDF...", "Экспорт в PDF..."), QKeySequence::Save,
                           [this] { exportWithDialog(); }, "document-save-as"),
                       add(
                           "aPreviewClose", QStyle::SP_DialogCloseButton, tr2("Close", "Закрыть"),
                           QKeySequence(Qt::Key_Escape), [this] { close(); }, "window-close")})
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The order of the add calls is the order on the bar: zoom commands here, page navigation
    // after the next separator.
    bar->addSeparator();
    add(
        "aPreviewZoomIn", QStyle::SP_ArrowUp, tr2("Zoom in", "Крупнее"), QKeySequence::ZoomIn,
        [this] { zoomIn(); }, "zoom-in");
    add(
        "aPreviewZoomOut", QStyle::SP_ArrowDown, tr2("Zoom out", "Мельче"), QKeySequence::ZoomOut,
        [this] { zoomOut(); }, "zoom-out");
    add(
        "aPreviewFitWidth", QStyle::SP_TitleBarMaxButton, tr2("Fit width", "По ширине"),
        QKeySequence(), [this] { fitWidth(); }, "zoom-fit-width");
    add(
        "aPreviewFitPage", QStyle::SP_TitleBarNormalButton, tr2("Whole page", "Страница целиком"),
        QKeySequence(), [this] { fitPage(); }, "zoom-fit-best");
    bar->addSeparator();
    add(
        "aPreviewFirstPage", QStyle::SP_MediaSkipBackward, tr2("First page", "Первая страница"),
        QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { setCurrentPage(1); }, "go-first");
    // Previous page stops at 1, so on the first page it stays there.
    add(
        "aPreviewPrevPage", QStyle::SP_MediaSeekBackward,
        tr2("Previous page", "Предыдущая страница"), QKeySequence(Qt::Key_PageUp),
        [this] { setCurrentPage(std::max(1, currentPage() - 1)); }, "go-previous");
    // The box sits between Previous and Next page. Its maximum is set by updatePageControls once
    // pages are laid out.
    pageBox_ = new QSpinBox(this);
    pageBox_->setObjectName(QStringLiteral("PreviewPageNumber"));
    pageBox_->setMinimum(1);
    pageBox_->setAccessibleName(tr2("Page", "Страница"));
    pagesLabel_ = new QLabel(this);
    bar->addWidget(pageBox_);
    bar->addWidget(pagesLabel_);
    // Typing or stepping in the box moves the view. updatePageControls blocks this signal while it
    // writes back, so the two do not call each other in a loop.
    connect(pageBox_, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int p) { setCurrentPage(p); });
    // Next page stops at pageCount, so on the last page it stays there.
    add(
        "aPreviewNextPage", QStyle::SP_MediaSeekForward, tr2("Next page", "Следующая страница"),
        QKeySequence(Qt::Key_PageDown),
        [this] { setCurrentPage(std::min(pageCount(), currentPage() + 1)); }, "go-next");
    add(
        "aPreviewLastPage", QStyle::SP_MediaSkipForward, tr2("Last page", "Последняя страница"),
        QKeySequence(Qt::CTRL | Qt::Key_End), [this] { setCurrentPage(pageCount()); }, "go-last");

    // On a narrow screen the commands that do not fit go behind the tool bar's ">>" button,
    // which must be reached by keyboard as well.
    if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
        more->setFocusPolicy(Qt::TabFocus);
        more->setAccessibleName(tr2("More commands", "Другие команды"));
    }
    // Width fitting is the starting zoom. Zoom in and out then scale from it.
    view_->setZoomMode(QPrintPreviewWidget::FitToWidth);
    // A page's height where the screen has room; never more than the screen, its frame included.
    const QRect room = screen()->availableGeometry();
    // Example: with an available area of 1366 by 728, the window is min(820, 1318) = 820 wide and
    // min(1000, 680) = 680 high.
    resize(std::min(820, room.width() - kFrameRoom), std::min(1000, room.height() - kFrameRoom));
}

// QPrinter is not a QObject, so it is not deleted with the window's children and is freed here by
// hand.
ReportPreview::~ReportPreview() {
    delete printer_;
}

ReportPreview* ReportPreview::Open(const Report& report, const std::string& language,
                                   QWidget* parent) {
    // Open returns at once. With WA_DeleteOnClose the object is gone once the window is closed, so
    // the returned pointer is good only until then.
    auto* preview = new ReportPreview(report, language, parent);
    // Qt::Window makes it a top-level window even with a parent, so it is not drawn inside the
    // parent's area.
    preview->setWindowFlag(Qt::Window);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    if (parent) {  // over the window it came from, inside the screen
        const QRect room = preview->screen()->availableGeometry();
        QRect r(QPoint(), preview->size());
        r.moveCenter(parent->window()->frameGeometry().center());
        // The top is kept between the area's top and the last row that leaves the window plus
        // frame room on screen. The max stops that bound falling below the top: with top 0, bottom
        // 767 and height 720, 767 - 720 - 48 = -1 becomes 0.
        r.moveTop(std::clamp(r.top(), room.top(),
                             std::max(room.top(), room.bottom() - r.height() - kFrameRoom)));
        // The same clamp across, without frame room on the right.
        r.moveLeft(
            std::clamp(r.left(), room.left(), std::max(room.left(), room.right() - r.width())));
        preview->move(r.topLeft());
    }
    preview->show();
    return preview;
}

QString ReportPreview::tr2(const char* en, const char* ru) const {
    // StringTranslate picks one of the two texts by language_. Both are read as UTF-8.
    return QString::fromUtf8(StringTranslate(language_, Msg{en, ru}).c_str());
}

int ReportPreview::pageCount() const {
    return view_->pageCount();
}
int ReportPreview::currentPage() const {
    return view_->currentPage();
}
qreal ReportPreview::zoomFactor() const {
    return view_->zoomFactor();
}
QPageLayout ReportPreview::pageLayout() const {
    return printer_->pageLayout();
}

void ReportPreview::setCurrentPage(int page) {
    view_->setCurrentPage(page);
    updatePageControls();
}

void ReportPreview::updatePageControls() {
    // With no pages yet (count 0) the box still gets the range 1..1, and the label reads " / 1 ".
    const int pages = std::max(1, view_->pageCount());
    // The blocker keeps setValue from emitting valueChanged, and so from calling setCurrentPage
    // again.
    const QSignalBlocker block(pageBox_);
    pageBox_->setMaximum(pages);
    pageBox_->setValue(std::max(1, view_->currentPage()));
    pagesLabel_->setText(QStringLiteral(" / %1 ").arg(pages));
}

void ReportPreview::setPageLayout(const QPageLayout& layout) {
    printer_->setPageLayout(layout);
    // updatePreview lays the pages out again, which emits paintRequested and then previewChanged.
    view_->updatePreview();
}

bool ReportPreview::exportPdf(const QString& file, std::string& error) {
    // The export follows printer_'s layout, so the PDF has the pages as shown rather than the
    // template's own set-up.
    const QPageLayout layout = printer_->pageLayout();
    if (!WritePdf(report_, file, language_, error, &layout, inUse_)) return false;
    // onExported hears only of files WritePdf wrote whole, and it may be unset.
    if (onExported) onExported(file);
    return true;
}

bool ReportPreview::printTo(QPrinter* printer, std::string& error) {
    const QString file = printer->outputFileName();
    // A print to a PDF file goes to WritePdf with the chosen printer's layout, so it gets the same
    // whole-or-nothing write and in-use check as export.
    if (!file.isEmpty() && printer->outputFormat() == QPrinter::PdfFormat) {
        const QPageLayout layout = printer->pageLayout();
        return WritePdf(report_, file, language_, error, &layout, inUse_);
    }
    // Any other output paints straight on the printer. Zero pages, an error state or an abort
    // count as failure.
    const int pages = report_.Paint(*printer);
    const QPrinter::PrinterState state = printer->printerState();
    if (pages > 0 && state != QPrinter::Error && state != QPrinter::Aborted) return true;
    const std::string name = printer->printerName().toStdString();
    // Without a printer name, the message names none.
    error = name.empty() ? StringTranslate(language_, msg::NotPrintedNoPrinter)
                         : Format(StringTranslate(language_, msg::NotPrinted), name);
    return false;
}

void ReportPreview::showFailure(const std::string& error) {
    QMessageBox::critical(this, QStringLiteral("Darvex"), QString::fromStdString(error));
}

void ReportPreview::zoomIn() {
    // Each step multiplies the zoom by 1.25: 0.8 becomes 1.0, and zoomOut takes it back to 0.8.
    view_->zoomIn(1.25);
}
void ReportPreview::zoomOut() {
    view_->zoomOut(1.25);
}
void ReportPreview::fitWidth() {
    view_->fitToWidth();
}
void ReportPreview::fitPage() {
    view_->fitInView();
}

void ReportPreview::printWithDialog() {
    // The dialog edits printer_ itself, so a choice made here stays for later prints and for the
    // preview.
    QPrintDialog dialog(printer_, this);
    std::string error;
    if (dialog.exec() == QDialog::Accepted && !printTo(printer_, error)) showFailure(error);
    // The pages are laid out again whether or not printing ran, so page settings left on printer_
    // by the dialog show in the preview.
    view_->updatePreview();
}

void ReportPreview::pageSetupWithDialog() {
    QPageSetupDialog dialog(printer_, this);
    // Only an accepted dialog lays the pages out again.
    if (dialog.exec() == QDialog::Accepted) view_->updatePreview();
}

void ReportPreview::exportWithDialog() {
    const QString file =
        QFileDialog::getSaveFileName(this, tr2("Export to PDF", "Экспорт в PDF"),
                                     QStringLiteral("report.pdf"), QStringLiteral("PDF (*.pdf)"));
    // An empty name means the dialog was cancelled, and nothing is written.
    if (file.isEmpty()) return;
    std::string error;
    if (!exportPdf(file, error)) showFailure(error);
}

}  // namespace darvex
