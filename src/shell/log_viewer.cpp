/*
 * Shows a CSV log as a plot with a time cursor, next to a list of channels that choose what is
 * drawn. LogPlotWidget holds the PlotView (time range, cursor, channels, overlay), turns wheel,
 * drag, click and keys into zoom, pan and cursor moves, and calls its changed hook after each one.
 * LogViewer reads a log on a worker thread through a Job, polls it every 30 ms for progress and
 * completion, and then installs the data either as the main log or as an overlay shifted onto it.
 * A missing time unit is asked for, or taken from the units file, and the read is started again.
 * The plot can be exported to PNG, printed or saved to PDF through page().
 */
#include "shell/log_viewer.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "files/output_target.h"
#include "files/replacing_file.h"
#include "log/log_parts.h"

namespace darvex {

namespace {

// Each text holds an English and a Russian wording; the window fills in the %1, %2 places with
// arg.
constexpr Msg Title{"Log: %1", "Журнал: %1"};
constexpr Msg ChannelsName{"Channels", "Каналы"};
constexpr Msg PlotName{"Plot of the log", "График журнала"};
constexpr Msg Overlay{"Overlay…", "Наложить…"};
constexpr Msg ExportPng{"Export PNG…", "Сохранить PNG…"};
constexpr Msg PrintView{"Print…", "Печать…"};
constexpr Msg ExportPdf{"Export to PDF…", "Экспорт в PDF…"};
constexpr Msg PdfFilter{"PDF (*.pdf)", "PDF (*.pdf)"};
constexpr Msg Range{"%1 – %2 s", "%1 – %2 с"};
constexpr Msg PreviousMarker{"◀ Marker", "◀ Метка"};
constexpr Msg NextMarkerText{"Marker ▶", "Метка ▶"};
constexpr Msg PreviousMarkerName{"Previous marker", "Предыдущая метка"};
constexpr Msg NextMarkerName{"Next marker", "Следующая метка"};
constexpr Msg Fit{"Whole log", "Весь журнал"};
constexpr Msg Cancel{"Cancel", "Отмена"};
constexpr Msg Reading{"Reading %1…", "Чтение %1…"};
constexpr Msg Cancelled{"Reading cancelled", "Чтение прервано"};
constexpr Msg Rows{"Rows: %1, markers: %2", "Строк: %1, меток: %2"};
constexpr Msg BadRows{"; bad rows skipped: %1 (the first at line %2: %3)",
                      "; пропущено плохих строк: %1 (первая в строке %2: %3)"};
constexpr Msg PartsRead{"; parts: %1 (%2 to %3)", "; частей: %1 (с %2 по %3)"};
constexpr Msg OverlayOf{"; overlaid: %1", "; наложен: %1"};
constexpr Msg AlignAtMarker{"Align at marker", "Совместить по метке"};
constexpr Msg AlignedAt{" (its marker %1 on marker %2)", " (его метка %1 на метке %2)"};
constexpr Msg ExportedTo{"; saved: %1", "; сохранено: %1"};
constexpr Msg CursorAt{"%1 s", "%1 с"};
constexpr Msg NoValue{"no value", "нет значения"};
constexpr Msg UnitQuestion{"The time column \"%1\" names no unit. Its values are:",
                           "Столбец времени \"%1\" не называет единицу. Его значения:"};
constexpr Msg UnitTitle{"Time unit", "Единица времени"};
constexpr Msg Seconds{"seconds", "секунды"};
constexpr Msg Milliseconds{"milliseconds", "миллисекунды"};
constexpr Msg ErrorTitle{"Error", "Ошибка"};
constexpr Msg LogFilesFilter{"CSV logs (*.csv);;All files (*)",
                             "Журналы CSV (*.csv);;Все файлы (*)"};
constexpr Msg PngFilter{"PNG images (*.png)", "Изображения PNG (*.png)"};
constexpr Msg CannotWrite{"Cannot write %1: %2", "Не удалось записать %1: %2"};

// Where the mouse is, in the plot's pixels.
int XOf(const QMouseEvent* e) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return int(e->position().x());
#else
    return e->x();
#endif
}

}  // namespace

// ------------------------------------------------------------------ the plot

LogPlotWidget::LogPlotWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("LogPlot");
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(320, 200);
}

PlotLayout LogPlotWidget::layout() const {
    return LayoutPlot(size(), int(view_.channels.size()));
}

void LogPlotWidget::redraw() {
    update();
    if (changed) changed();
}

void LogPlotWidget::zoom(double factor, int x) {
    if (!view_.log) return;
    // The time under x stays under x: from 0 to 10 s, zooming by 0.5 at 4 s gives a span of 5, a
    // left share of 0.4 and a view from 2 to 7 s.
    const double at = layout().secondsAt(view_, x);
    // The span never shrinks below a millisecond, and the division below is kept away from zero.
    const double span = std::max((view_.to - view_.from) * factor, 0.001);
    const double left = (at - view_.from) / std::max(view_.to - view_.from, 1e-9);
    view_.from = at - left * span;
    view_.to = view_.from + span;
    redraw();
}

void LogPlotWidget::pan(double seconds) {
    view_.from += seconds;
    view_.to += seconds;
    redraw();
}

void LogPlotWidget::fit() {
    FitTime(view_);
    redraw();
}

void LogPlotWidget::setCursorAt(double seconds) {
    view_.cursor = seconds;
    redraw();
}

bool LogPlotWidget::jumpToMarker(bool forward) {
    if (!view_.log) return false;
    const double from =
        std::isnan(view_.cursor) ? (forward ? view_.from - 1e-9 : view_.to + 1e-9) : view_.cursor;
    const LogMarker* m = NextMarker(view_.log->markers, from, forward);
    if (!m) return false;
    view_.cursor = m->seconds;
    // A marker outside the view moves the view, with its width kept, so that the marker sits in
    // the middle.
    if (m->seconds < view_.from || m->seconds > view_.to) {
        const double half = (view_.to - view_.from) / 2;
        view_.from = m->seconds - half;
        view_.to = m->seconds + half;
    }
    redraw();
    return true;
}

QImage LogPlotWidget::render(QSize size) const {
    QImage image(size, QImage::Format_RGB32);
    DrawPlot(image, view_, colours_);
    return image;
}

void LogPlotWidget::paintEvent(QPaintEvent*) {
    // The off-screen image is allocated again only when the widget's size changes.
    if (image_.size() != size()) image_ = QImage(size(), QImage::Format_RGB32);
    DrawPlot(image_, view_, colours_);
    QPainter p(this);
    p.drawImage(0, 0, image_);
    // A dotted frame in the cursor colour shows keyboard focus.
    if (hasFocus()) {
        p.setPen(QPen(QColor::fromRgb(colours_.cursor), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void LogPlotWidget::wheelEvent(QWheelEvent* e) {
#if QT_VERSION >= QT_VERSION_CHECK(5, 14, 0)
    const int x = int(e->position().x());
#else
    const int x = e->x();
#endif
    const int steps = e->angleDelta().y();
    // A notch gives 120 steps: one notch away from the user zooms in to 0.8 of the span, one
    // toward the user zooms out to 1.25 of it.
    if (steps != 0) zoom(std::pow(0.8, steps / 120.0), x);
    e->accept();
}

void LogPlotWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    dragX_ = XOf(e);
    dragged_ = false;
}

void LogPlotWidget::mouseMoveEvent(QMouseEvent* e) {
    if (!view_.log) return;
    // dragX_ is -1 when no left press is under way, so plain hovering moves the cursor.
    if (dragX_ < 0 || !(e->buttons() & Qt::LeftButton)) {
        // The cursor follows the pointer across the plot; off it, it stays where it was.
        const PlotLayout l = layout();
        const int x = XOf(e);
        if (x >= l.plot.left() && x <= l.plot.right()) setCursorAt(l.secondsAt(view_, x));
        return;
    }
    const int dx = XOf(e) - dragX_;
    // Moves under 3 pixels are not a drag yet, so a slightly shaky click still sets the cursor on
    // release.
    if (!dragged_ && std::abs(dx) < 3) return;
    dragged_ = true;
    const PlotLayout l = layout();
    // Dragging right gives a negative shift, so the curve follows the pointer; dragX_ is updated
    // so each move pans by its own distance only.
    pan(l.secondsAt(view_, dragX_) - l.secondsAt(view_, XOf(e)));
    dragX_ = XOf(e);
}

void LogPlotWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // Only a click that never became a drag sets the cursor; the drag ends in either case.
    if (!dragged_ && view_.log) setCursorAt(layout().secondsAt(view_, XOf(e)));
    dragX_ = -1;
}

void LogPlotWidget::keyPressEvent(QKeyEvent* e) {
    const PlotLayout l = layout();
    // Keyboard zoom centres on the cursor, or on the middle of the plot when there is none.
    const int middle = std::isnan(view_.cursor) ? l.plot.center().x() : l.xOf(view_, view_.cursor);
    // Left and Right pan by a tenth of the time shown.
    const double step = (view_.to - view_.from) / 10;
    switch (e->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            zoom(0.5, middle);
            break;
        case Qt::Key_Minus:
            zoom(2, middle);
            break;
        case Qt::Key_Left:
            pan(-step);
            break;
        case Qt::Key_Right:
            pan(step);
            break;
        case Qt::Key_Home:
            fit();
            break;
        case Qt::Key_PageUp:
            jumpToMarker(false);
            break;
        case Qt::Key_PageDown:
            jumpToMarker(true);
            break;
        default:
            // Keys not handled here go to QWidget and are not accepted here.
            QWidget::keyPressEvent(e);
            return;
    }
    e->accept();
}

// ------------------------------------------------------------------ the window

struct LogViewer::Job {
    QString path;
    bool overlay = false;
    TimeUnit unit = TimeUnit::Unknown;
    std::string language;  // of the reader's messages
    // cancel is set by the window and read by the reader; done, progress and the results are
    // written by the worker thread and read by poll.
    std::atomic<bool> cancel{false}, done{false};
    std::atomic<double> progress{0};
    LogData data;
    LogReadResult result;
    int parts = 1;
    std::thread thread;
    // Destroying a job cancels the read and waits for the thread, so the thread never outlives the
    // Job it refers to.
    ~Job() {
        cancel = true;
        if (thread.joinable()) thread.join();
    }
};

LogViewer::LogViewer(const QString& unitsFile, std::function<QString(const Msg&)> tr,
                     QWidget* parent)
    : QWidget(parent, Qt::Window), unitsFile_(unitsFile), tr_(std::move(tr)) {
    setObjectName("LogViewer");
    setAttribute(Qt::WA_DeleteOnClose);
    channels_ = new QListWidget(this);
    channels_->setObjectName("LogChannels");
    plot_ = new LogPlotWidget(this);
    cursorText_ = new QLabel(this);
    cursorText_->setObjectName("LogCursor");
    cursorText_->setWordWrap(true);
    cursorText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_ = new QLabel(this);
    status_->setObjectName("LogStatus");
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    progress_->setMaximumWidth(200);
    cancel_ = new QPushButton(this);
    overlayButton_ = new QPushButton(this);
    align_ = new QPushButton(this);
    align_->setCheckable(true);
    exportButton_ = new QPushButton(this);
    printButton_ = new QPushButton(this);
    pdfButton_ = new QPushButton(this);
    previous_ = new QPushButton(this);
    next_ = new QPushButton(this);
    fitButton_ = new QPushButton(this);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {previous_, next_, fitButton_, overlayButton_, align_, exportButton_,
                           printButton_, pdfButton_})
        buttons->addWidget(b);
    buttons->addStretch(1);
    // The commands over the whole window, so that their width (wider in Russian) never
    // squeezes the channel list.
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(plot_, 1);
    rightLayout->addWidget(cursorText_);
    auto* split = new QSplitter(this);
    split->addWidget(channels_);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({260, 740});
    channels_->setMinimumWidth(160);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(status_, 1);
    statusRow->addWidget(progress_);
    statusRow->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(split, 1);
    layout->addLayout(statusRow);

    // Each tick or untick of a channel redraws the plot with the checked channels.
    connect(channels_, &QListWidget::itemChanged, this, [this] { showChannels(); });
    connect(previous_, &QPushButton::clicked, this, [this] { plot_->jumpToMarker(false); });
    connect(next_, &QPushButton::clicked, this, [this] { plot_->jumpToMarker(true); });
    connect(fitButton_, &QPushButton::clicked, this, [this] { plot_->fit(); });
    connect(overlayButton_, &QPushButton::clicked, this, [this] { overlayClick(); });
    connect(align_, &QPushButton::toggled, this, [this] { alignOverlay(); });
    connect(exportButton_, &QPushButton::clicked, this, [this] { exportClick(); });
    connect(printButton_, &QPushButton::clicked, this, [this] { printClick(); });
    connect(pdfButton_, &QPushButton::clicked, this, [this] { exportPdfClick(); });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (job_) job_->cancel = true;
    });
    // The cursor line below the plot follows every zoom, pan and cursor move.
    plot_->changed = [this] { cursorText_->setText(cursorText()); };
    poll_.setInterval(30);
    connect(&poll_, &QTimer::timeout, this, [this] { poll(); });

    // The dialogs are held in function members rather than called directly; Cancel in the unit
    // question gives Unknown.
    askTimeUnit = [this](const QString& header) {
        const QStringList units{t(Seconds), t(Milliseconds)};
        bool ok = false;
        const QString answer = QInputDialog::getItem(
            this, t(UnitTitle), t(UnitQuestion).arg(header), units, 0, false, &ok);
        if (!ok) return TimeUnit::Unknown;
        return answer == units[1] ? TimeUnit::Milliseconds : TimeUnit::Seconds;
    };
    chooseOverlayFile = [this](const QString& folder) {
        return QFileDialog::getOpenFileName(this, t(Overlay), folder, t(LogFilesFilter));
    };
    chooseExportFile = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, t(ExportPng), suggested, t(PngFilter));
    };
    choosePdfFile = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, t(ExportPdf), suggested, t(PdfFilter));
    };
    retranslate();
    // No log yet: setBusy(false) hides the progress bar and disables every command.
    setBusy(false);
    resize(1000, 600);
}

LogViewer::~LogViewer() = default;  // a reading under way is cancelled and waited for

void LogViewer::retranslate() {
    setWindowTitle(
        t(Title).arg(log_ ? QFileInfo(QString::fromStdString(log_->path)).fileName() : QString()));
    channels_->setAccessibleName(t(ChannelsName));
    plot_->setAccessibleName(t(PlotName));
    overlayButton_->setText(t(Overlay));
    align_->setText(t(AlignAtMarker));
    exportButton_->setText(t(ExportPng));
    printButton_->setText(t(PrintView));
    pdfButton_->setText(t(ExportPdf));
    previous_->setText(t(PreviousMarker));
    previous_->setAccessibleName(t(PreviousMarkerName));
    previous_->setToolTip(t(PreviousMarkerName));
    next_->setText(t(NextMarkerText));
    next_->setAccessibleName(t(NextMarkerName));
    next_->setToolTip(t(NextMarkerName));
    fitButton_->setText(t(Fit));
    cancel_->setText(t(Cancel));
    cursorText_->setText(cursorText());
    showStatus();
}

void LogViewer::open(const QString& path, bool overlay) {
    // A second open while a read is running is ignored.
    if (!job_) start(path, overlay, TimeUnit::Unknown);
}

void LogViewer::start(const QString& path, bool overlay, TimeUnit unit) {
    job_ = std::make_unique<Job>();
    Job& job = *job_;
    job.path = path;
    job.overlay = overlay;
    job.unit = unit;
    job.language = t(Msg{"en", "ru"}).toStdString();
    // The thread holds a reference to the Job itself, not to job_; moving the unique_ptr in
    // finished keeps the Job at the same address.
    job.thread = std::thread([&job] {
        LogReadOptions o;
        o.unit = job.unit;
        o.progress = [&job](double f) { job.progress = f; };
        o.cancel = &job.cancel;
        o.language = job.language;
        job.result = ReadLogParts(job.path.toStdString(), job.data, o, &job.parts);
        job.done = true;
    });
    status_->setText(t(Reading).arg(QFileInfo(path).fileName()));
    setBusy(true);
    poll_.start();
}

void LogViewer::setBusy(bool busy) {
    progress_->setVisible(busy);
    cancel_->setVisible(busy);
    progress_->setValue(0);
    for (QPushButton* b :
         {overlayButton_, exportButton_, printButton_, pdfButton_, previous_, next_, fitButton_})
        b->setEnabled(!busy && log_);
    align_->setEnabled(!busy && overlay_);
}

void LogViewer::poll() {
    if (!job_) return;
    // progress runs from 0 to 1 and the bar from 0 to 1000.
    progress_->setValue(int(job_->progress * 1000));
    if (job_->done) finished();
}

void LogViewer::finished() {
    poll_.stop();
    // The job is taken out of job_ first, so showStatus and the other commands see no read under
    // way; join returns at once because done was set as the thread's last step.
    std::unique_ptr<Job> job = std::move(job_);
    job->thread.join();
    setBusy(false);
    const QString header = QString::fromStdString(job->result.timeHeader);
    switch (job->result.status) {
        case LogReadResult::Ok:
            break;
        case LogReadResult::UnitUnknown: {
            // The answer given for this header before, else the user's; then the same file
            // once more with it.
            QSettings units(unitsFile_, QSettings::IniFormat);
            // The header is stored as the hex of its UTF-8 bytes, so any header gives a usable
            // settings key.
            const QString key = "TimeUnits/" + QString(header.toUtf8().toHex());
            TimeUnit unit = TimeUnit(units.value(key, int(TimeUnit::Unknown)).toInt());
            // The user is asked only when neither this read nor the settings gave a unit.
            if (job->unit == TimeUnit::Unknown && unit == TimeUnit::Unknown && askTimeUnit) {
                unit = askTimeUnit(header);
                if (unit != TimeUnit::Unknown) units.setValue(key, int(unit));
            }
            // A read that already had a unit and still found none stops here instead of starting
            // again in a loop; so does a question left unanswered. A window with no log of its own
            // closes.
            if (unit == TimeUnit::Unknown || job->unit != TimeUnit::Unknown) {
                if (!log_) close();
                return;
            }
            // The same file, with the same overlay flag, is read once more with the unit found.
            start(job->path, job->overlay, unit);
            return;
        }
        case LogReadResult::Cancelled:
            if (!log_) close();
            status_->setText(t(Cancelled));
            return;
        case LogReadResult::Failed:
            QMessageBox::critical(this, t(ErrorTitle), QString::fromStdString(job->result.error));
            if (!log_) close();
            return;
    }
    auto data = std::make_unique<LogData>(std::move(job->data));
    PlotView& v = plot_->view();
    if (job->overlay) {
        overlay_ = std::move(data);
        v.overlay = overlay_.get();
        alignOverlay();
    } else {
        log_ = std::move(data);
        logParts_ = job->parts;
        v.log = log_.get();
        FitTime(v);
        // Signals are blocked while the list is rebuilt, so showChannels runs once at the end and
        // not once per item.
        const QSignalBlocker quiet(channels_);
        channels_->clear();
        for (std::size_t i = 0; i < log_->channels.size(); ++i) {
            const LogChannel& c = log_->channels[i];
            auto* item = new QListWidgetItem(
                QString::fromStdString(c.unit.empty() ? c.name : c.name + " (" + c.unit + ")"),
                channels_);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // The first four channels are checked when a log opens.
            item->setCheckState(i < 4 ? Qt::Checked : Qt::Unchecked);
        }
        showChannels();
    }
    // Called again now that log_ or overlay_ is set, so the commands become enabled.
    setBusy(false);
    retranslate();
    plot_->update();
}

void LogViewer::showChannels() {
    PlotView& v = plot_->view();
    v.channels.clear();
    for (int i = 0; i < channels_->count(); ++i)
        if (channels_->item(i)->checkState() == Qt::Checked) v.channels.push_back(i);
    plot_->update();
    cursorText_->setText(cursorText());
}

void LogViewer::showStatus() {
    // While a read runs, the "Reading" text stays.
    if (job_) return;
    if (!log_) {
        status_->clear();
        return;
    }
    QString s = t(Rows).arg(log_->times.size()).arg(log_->markers.size());
    if (logParts_ > 1) {
        // The first part's name and the name of the last part read, part logParts_.
        const std::vector<std::string> parts = LogParts(log_->path);
        s += t(PartsRead)
                 .arg(logParts_)
                 .arg(QFileInfo(QString::fromStdString(parts.front())).fileName())
                 .arg(QFileInfo(QString::fromStdString(parts[std::size_t(logParts_) - 1]))
                          .fileName());
    }
    if (log_->badRows > 0)
        s += t(BadRows)
                 .arg(log_->badRows)
                 .arg(log_->firstBadLine)
                 .arg(QString::fromStdString(log_->firstBadReason));
    if (overlay_) {
        s += t(OverlayOf).arg(QFileInfo(QString::fromStdString(overlay_->path)).fileName());
        // Only when alignment was done by marker is the pair of marker numbers named.
        if (alignedAt_.first > 0) s += t(AlignedAt).arg(alignedAt_.second).arg(alignedAt_.first);
    }
    for (const std::string& note : log_->notes) s += "; " + QString::fromStdString(note);
    if (!exported_.isEmpty()) s += t(ExportedTo).arg(QFileInfo(exported_).fileName());
    status_->setText(s);
}

std::vector<PrintParamRow> LogViewer::cursorValues() const {
    const PlotView& v = plot_->view();
    std::vector<PrintParamRow> rows;
    if (!log_ || std::isnan(v.cursor)) return rows;
    for (int i : v.channels) {
        const LogChannel& c = log_->channels[i];
        // A channel with no value at the cursor gets the no-value text and no unit; a states
        // channel never gets a unit.
        const auto at = ValueAt(log_->times, c.values, v.cursor);
        rows.push_back({c.name, at ? ValueText(c, at->value) : t(NoValue).toStdString(),
                        at && !c.states ? c.unit : std::string()});
    }
    return rows;
}

QString LogViewer::cursorText() const {
    const PlotView& v = plot_->view();
    if (!log_ || std::isnan(v.cursor)) return QString();
    // Cursor time with three decimals, then "name: value unit" per channel shown, joined by
    // semicolons.
    QStringList parts{t(CursorAt).arg(QString::number(v.cursor, 'f', 3))};
    for (const PrintParamRow& r : cursorValues())
        parts << QString::fromStdString(r.name + ": " + r.value +
                                        (r.unit.empty() ? "" : " " + r.unit));
    return parts.join(";  ");
}

// The overlaid log's start at the first log's; or, "Align at marker" down, its marker of the
// number the cursor is at in the first log (the last marker at or before the cursor, else the
// first) on that marker, its first marker where it has none of that number.
void LogViewer::alignOverlay() {
    PlotView& v = plot_->view();
    if (!log_ || !overlay_) return;
    alignedAt_ = {0, 0};
    // Without marker alignment the overlay's first time is put on the log's first time; with an
    // empty time list there is no shift.
    v.overlayShift = overlay_->times.empty() || log_->times.empty()
                         ? 0
                         : log_->times.front() - overlay_->times.front();
    if (align_->isChecked() && !log_->markers.empty() && !overlay_->markers.empty()) {
        // The search starts just after the cursor, so a marker exactly at the cursor counts: with
        // markers 1, 2, 3 at 5, 10, 20 s and the cursor at 12 s, marker 2 at 10 s is chosen.
        const LogMarker* mine =
            std::isnan(v.cursor) ? nullptr : NextMarker(log_->markers, v.cursor + 1e-9, false);
        if (!mine) mine = &log_->markers.front();
        const LogMarker* theirs = &overlay_->markers.front();
        // The last overlay marker with that number wins; if marker 2 of the overlay is at 3 s, the
        // shift is 10 − 3 = 7 s.
        for (const LogMarker& m : overlay_->markers)
            if (m.number == mine->number) theirs = &m;
        v.overlayShift = mine->seconds - theirs->seconds;
        alignedAt_ = {mine->number, theirs->number};
    }
    showStatus();
    plot_->update();
}

void LogViewer::overlayClick() {
    if (!log_ || job_ || !chooseOverlayFile) return;
    const QString file =
        chooseOverlayFile(QFileInfo(QString::fromStdString(log_->path)).absolutePath());
    if (!file.isEmpty()) open(file, true);
}

void LogViewer::exportClick() {
    if (!log_ || !chooseExportFile) return;
    const QFileInfo source(QString::fromStdString(log_->path));
    QString file =
        chooseExportFile(source.absolutePath() + "/" + source.completeBaseName() + ".png");
    if (file.isEmpty()) return;
    if (QFileInfo(file).suffix().isEmpty()) file += ".png";
    // CheckOutputTarget gives a reason when the file may not be written; empty means go on.
    std::string why = CheckOutputTarget("", file.toStdString(), {});
    if (why.empty()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The PNG is built in memory first, so a failed encoding never touches the file on disk.
        if (!plot_->render(plot_->size()).save(&buffer, "PNG")) why = "PNG";
        // A Replace that fails without giving a reason still gets one, so the error box is shown.
        if (why.empty() && !ReplacingFile::Replace(file.toStdString(), bytes.toStdString(), why) &&
            why.empty())
            why = "not written";
    }
    if (!why.empty()) {
        QMessageBox::critical(this, t(ErrorTitle),
                              t(CannotWrite).arg(file, QString::fromStdString(why)));
        return;
    }
    exported_ = file;
    showStatus();
}

LogViewPage LogViewer::page() const {
    LogViewPage p;
    const PlotView& v = plot_->view();
    // The picture as wide as the plot; no taller than 2/5 of its width, so that it fits on a
    // landscape page between the heading and a few channels' values.
    const QSize size(plot_->width(), std::min(plot_->height(), plot_->width() * 2 / 5));
    // The picture is made even without a log; the texts below are filled only when there is one.
    p.plot = plot_->render(size);
    if (!log_) return p;
    p.file = QFileInfo(QString::fromStdString(log_->path)).fileName().toStdString();
    if (overlay_)
        p.file +=
            " + " + QFileInfo(QString::fromStdString(overlay_->path)).fileName().toStdString();
    p.range = t(Range).arg(v.from, 0, 'f', 3).arg(v.to, 0, 'f', 3).toStdString();
    if (!std::isnan(v.cursor)) p.cursor = t(CursorAt).arg(v.cursor, 0, 'f', 3).toStdString();
    p.unitId = log_->unitId;
    p.channels = cursorValues();
    if (p.channels.empty())  // no cursor: the channels shown, without values
        for (int i : v.channels)
            p.channels.push_back({log_->channels[i].name, "", log_->channels[i].unit});
    return p;
}

void LogViewer::printClick() {
    // Printing passes an empty file name, while exportPdfClick passes the chosen PDF path.
    if (log_ && !job_ && print) print(page(), QString());
}

void LogViewer::exportPdfClick() {
    if (!log_ || job_ || !print || !choosePdfFile) return;
    const QFileInfo source(QString::fromStdString(log_->path));
    QString file = choosePdfFile(source.absolutePath() + "/" + source.completeBaseName() + ".pdf");
    if (file.isEmpty()) return;
    if (QFileInfo(file).suffix().isEmpty()) file += ".pdf";
    // Only a successful print records the file in the status line.
    if (!print(page(), file)) return;
    exported_ = file;
    showStatus();
}

}  // namespace darvex
