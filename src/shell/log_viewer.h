#pragma once
// File > Open log: a log in a window of its own, beside a session that may go on. The channels
// are chosen from a list on the left and drawn stacked on the right (DrawPlot, log_plot.h);
// the mouse wheel zooms around the pointer, a drag pans; the cursor, whose values the line
// under the plot reads out, follows the pointer over the plot and stays where it left it (a
// click, the marker buttons and keys put it too). A second log can be overlaid, aligned at its
// start or at a marker of each; the view is exported as PNG, or printed and saved as PDF
// through the report's preview (logview.fr3).
//
// Logs are read on a worker thread (ReadLog) while a timer shows its progress, so the window
// never waits on a file; Cancel stops the reading between blocks. A time column whose header
// names no unit is asked about once: the answer is kept per header in a small settings file.

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "log/log_plot.h"
#include "messages/messages.h"
#include "report/report_printer.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace darvex {

// The plot: the viewer's PlotView drawn over the whole widget, and what the mouse and the keys
// do to it. It owns the view; the viewer owns the logs the view points at.
class LogPlotWidget : public QWidget {
public:
    explicit LogPlotWidget(QWidget* parent);
    PlotView& view() { return view_; }
    const PlotView& view() const { return view_; }
    PlotLayout layout() const;
    // Zoom by `factor` (< 1: in) around the time at pixel column `x`.
    void zoom(double factor, int x);
    void pan(double seconds);
    void fit();
    void setCursorAt(double seconds);
    // Moves the cursor to the next (or previous) marker, the view following it.
    bool jumpToMarker(bool forward);
    // The view drawn as now onto an image of `size`.
    QImage render(QSize size) const;
    std::function<void()> changed;  // the view or the cursor moved

protected:
    void paintEvent(QPaintEvent*) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void redraw();  // repaint, and tell `changed`
    PlotView view_;
    PlotColours colours_ = ClassicPlotColours();
    QImage image_;
    int dragX_ = -1;
    bool dragged_ = false;
};

class LogViewer : public QWidget {
public:
    // `unitsFile`: where the answers about time units are kept; `tr`: a text in the
    // interface's language.
    LogViewer(const QString& unitsFile, std::function<QString(const Msg&)> tr, QWidget* parent);
    ~LogViewer() override;

    // Starts reading `path` as the window's log (or, `overlay`, as the second log), with the
    // other parts of the log it belongs to (log_parts.h).
    void open(const QString& path, bool overlay = false);
    bool loading() const { return bool(job_); }
    // Every text again, in the interface's language now.
    void retranslate();

    // What the user is asked, replaced by tests: the time unit of a header that names none
    // (Unknown: not answered), the overlaid log's file, the PNG's file (empty: cancelled).
    std::function<TimeUnit(const QString& header)> askTimeUnit;
    std::function<QString(const QString& folder)> chooseOverlayFile;
    std::function<QString(const QString& suggested)> chooseExportFile;
    std::function<QString(const QString& suggested)> choosePdfFile;
    // Prints `page` (`pdf` empty: in the report's preview) or writes it to `pdf`; false when
    // nothing was made (the main window's printLogView, which has said why).
    std::function<bool(const LogViewPage& page, const QString& pdf)> print;

    const LogData* log() const { return log_.get(); }
    LogPlotWidget* plot() const { return plot_; }
    QListWidget* channelList() const { return channels_; }
    QLabel* cursorLabel() const { return cursorText_; }
    QLabel* statusLabel() const { return status_; }
    QProgressBar* progressBar() const { return progress_; }
    void overlayClick();
    QPushButton* alignButton() const { return align_; }
    void exportClick();
    void printClick();
    void exportPdfClick();
    // The view as the report prints it: the picture as shown, the channels and the cursor.
    LogViewPage page() const;
    // The readout under the plot: the cursor's time and each shown channel's value there.
    QString cursorText() const;
    // Each shown channel at the cursor: name, value text (or "no value"), unit.
    std::vector<PrintParamRow> cursorValues() const;

private:
    struct Job;
    void start(const QString& path, bool overlay, TimeUnit unit);
    void poll();
    void alignOverlay();
    void finished();
    void showChannels();
    void showStatus();
    void setBusy(bool busy);
    QString t(const Msg& m) const { return tr_(m); }

    QString unitsFile_;
    std::function<QString(const Msg&)> tr_;
    std::unique_ptr<LogData> log_, overlay_;
    int logParts_ = 1;          // the files the log was read from (log_parts.h)
    std::unique_ptr<Job> job_;  // the reading under way
    QTimer poll_;
    QString exported_;                     // the last PNG written, for the status line
    std::pair<int, int> alignedAt_{0, 0};  // the markers aligned (first log's, overlay's)
    QListWidget* channels_;
    LogPlotWidget* plot_;
    QLabel* cursorText_;
    QLabel* status_;
    QProgressBar* progress_;
    QPushButton *cancel_, *overlayButton_, *align_, *exportButton_, *printButton_, *pdfButton_,
        *previous_, *next_, *fitButton_;
};

}  // namespace darvex
