#pragma once
// TFormDarvex, the main window: it renders what the engine says and turns its controls into
// engine commands. The session itself lives on the engine's thread (EngineHost); the window
// keeps no session state of its own beyond what it shows.

#include <optional>
#include <QLabel>
#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <array>
#include <memory>
#include <set>
#include <string>

#include "database/module.h"
#include "files/output_target.h"
#include "report/print_command.h"
#include "report/report_preview.h"
#include "session/events.h"
#include "shell/engine_host.h"
#include "shell/gui_messages.h"
#include "shell/language_file.h"
#include "shell/main_look.h"
#include "log/value_log.h"
#include "shell/memo_log.h"
#include "monitor/alarms.h"
#include "monitor/monitor_settings.h"
#include "shell/qt_translations.h"
#include "messages/messages.h"

class QAction;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace Ui {
class TFormDarvex;
}

namespace darvex {

// "Recording: car": the status bar while recording, and a recording in the adapter dialog.
constexpr Msg RecordingEntry{"Recording: ", "Запись: "};
// The log box's line when File > Record is switched off and the file is whole.
constexpr Msg RecordingSaved{"Recording saved: ", "Запись сохранена: "};
// The log box's line after a report is exported to PDF.
constexpr Msg ReportSaved{"Saved: ", "Сохранено: "};
// Clear DTC asks first, unless told not to ([Darvex] AskBeforeClear in vex.cfg).
constexpr Msg ClearQuestion{"Clear the trouble codes stored in the unit?",
                            "Стереть коды неисправностей, записанные в блоке?"};
constexpr Msg DoNotAskAgain{"Do not ask again", "Больше не спрашивать"};
// File > Log to file.
constexpr Msg LogCaption{"Log to file", "Запись журнала в файл"};
constexpr Msg LogFiles{"CSV files (*.csv)", "Файлы CSV (*.csv)"};
constexpr Msg LogRunning{"Log: %1, %2 rows", "Журнал: %1, строк: %2"};
constexpr Msg LogSaved{"Log saved: %1, %2 rows", "Журнал сохранён: %1, строк: %2"};
constexpr Msg LogEmpty{"The log got no value; no file was written",
                       "Журнал не получил ни одного значения; файл не записан"};
// A log that starts on a trigger, while it waits (%2: the seconds kept before it).
constexpr Msg LogArmed{"Log armed: waiting for %1 (keeping %2 s)",
                       "Журнал ждёт условия %1 (в памяти %2 с)"};
constexpr Msg LogArmedAlarm{"Log armed: waiting for an alarm (keeping %1 s)",
                            "Журнал ждёт тревоги (в памяти %1 с)"};
constexpr Msg LogNotTriggered{"The log's trigger never came; no file was written",
                              "Условие запуска журнала не наступило; файл не записан"};
constexpr Msg OpenLogCaption{"Open log", "Открыть журнал"};
constexpr Msg AllFiles{"All files (*)", "Все файлы (*)"};
constexpr Msg MarkerAt{"Marker %1 at %2 s", "Метка %1 на %2 с"};

struct Program;
class MonitorDialog;
class ScanSummary;
class AdapterLink;
class FtdiLibrary;
class Welcome;
class UsbAdapter;
class LogViewer;
class AlarmSound;

class TFormDarvex : public QMainWindow {
public:
    // FormCreate: the window as designed, the engine's thread started, the port closed.
    TFormDarvex(Program& program, bool virtualTime = false);
    ~TFormDarvex() override;

    Ui::TFormDarvex& form() { return *ui; }
    EngineHost& engine() { return host_; }
    QtMessages& messages() { return boxes_; }

    // The show handler's steps; run once, when the window is first shown.
    void FormShow();
    bool databaseOpen() const { return databaseOpen_; }

    // Language: "en" or "ru" from the setup record's language, "" while the database is closed.
    QString GetLanguagePrefix() const;
    const std::string& currentLanguage() const { return CurrentLanguage; }
    QString TRANSWORD(const QString& strName);
    // The translation pass over `window` in the current language.
    void TranslateWindow(QWidget* window);
    QString tr2(const Msg& m) const;  // StringTranslate in the current language
    // The interface's language ("en", "ru"): messages, the engine's texts and Qt's own dialogs.
    void setLanguage(const QString& code);
    void retranslateWindows();  // every window's own texts in the current language

    // Menu commands, also used by the tests.
    bool OpenComPort();
    // Opens `device` as it stands, without the dialog (the welcome's virtual ECU).
    void openPort(const std::string& device);
    // The shipped virtual engine unit: "sim:" and the data folder's scenarios/engine.json.
    std::string VirtualEngineDevice() const;
    Welcome* welcome() const { return welcome_; }
    void menuitem_ClosePortClick();
    // The tool bar's connect button: closes an open port; otherwise finds the USB adapter,
    // switches a multiplexer's pins and opens the adapter dialog.
    void aLinkExecute();
    // The USB adapter behind the connect button; its FTDI library is the system's unless a
    // test gives another (before the first use).
    UsbAdapter& usbAdapter();
    void useFtdiLibrary(std::unique_ptr<FtdiLibrary> library);
    // "?": the manual in the desktop's HTML viewer (`openInDesktop`, which tests replace), or,
    // where none opens it, in a help window of our own.
    void menuitem_ManualClick();
    std::function<bool(const QUrl&)> openInDesktop;
    QDialog* helpWindow() const { return help_; }
    void menuitem_AboutClick();
    void menuitem_HistoryClick();
    void menuitem_ParametersClick();
    // File > Record: checked, asks for a file and records the session into it; unchecked,
    // ends the recording. The file is asked for through `chooseRecordingFile` (a save dialog
    // in the user's recordings folder; tests answer it themselves); empty: not recording.
    void menuitem_RecordClick(bool checked);
    std::function<QString(const QString& suggested)> chooseRecordingFile;
    // The folder recordings are offered in: "recordings" in the user's data folder.
    QString recordingsDir() const;
    // The files the session reads (the chosen scenario, vex.abs and its vex.key), which neither
    // a recording nor an exported report may replace (CheckOutputTarget).
    std::vector<FileInUse> filesInUse() const;
    QLabel* recordingLabel() const { return recording_; }
    // File > Log to file: checked, asks for a file (`chooseLogFile`, a save dialog in the
    // user's logs folder; tests answer it themselves), then how the log starts
    // (`chooseLogStart`: at once, when a condition on a polled channel holds, or on an alarm,
    // with the seconds kept before and logged after; the last answer is offered again), and
    // logs every polled parameter from then on (ValueLog); unchecked, or when the session ends,
    // or the post seconds after a trigger are over, the log ends and the status bar says what
    // was saved. A log that cannot be written ends with its message.
    void menuitem_LogToFileClick(bool checked);
    std::function<QString(const QString& suggested)> chooseLogFile;
    // The start dialog shown (exec) in the program; tests answer it themselves. False: cancelled.
    std::function<bool(MonitorDialog& dialog)> chooseLogStart;
    QString logsDir() const;  // "logs" in the user's data folder
    // File > Open log: a log chosen in the user's logs folder (`chooseOpenLog`, an open dialog;
    // tests answer it themselves) in a log viewer of its own, while a session may go on.
    void menuitem_OpenLogClick();
    std::function<QString(const QString& folder)> chooseOpenLog;
    LogViewer* lastViewer() const;  // the viewer opened last, while it is open
    // Ctrl+M and the marker button: the log's next row carries a new marker, which the graph's
    // status strip names.
    void aMarkerExecute();
    QLabel* logLabel() const { return logLabel_; }
    // "Values/s: 512" while fast polling runs.
    QLabel* rateLabel() const { return rateLabel_; }
    QProgressBar* busyIndicator() const { return busy_; }
    // The print action and the offered list's pop-up entry: the report of the visible page,
    // in a preview window of its own (main_print.cpp).
    void aPrintExecute();
    // The options dialog and the graph, once both exist: the graph's view in the graph page,
    // the dialog's settings to the graph, the fonts and the language.
    void attachOptionsAndGraph();
    // What the print command takes from the window: the page shown and its lists.
    PrintSources printSources() const;
    // The log viewer's Print… (`pdf` empty: the preview opens over `over`) and Export to PDF…
    // (`pdf`: written as the preview's export writes it, the files in use refused): the view
    // as a report (logview.fr3). False, after the message box, when nothing was made.
    bool printLogView(const LogViewPage& page, const QString& pdf, QWidget* over);
    // The preview the last print command opened, while it is open.
    ReportPreview* lastPreview() const { return lastPreview_; }

    // Takes and renders everything the engine has said so far.
    void drainEvents();
    // Status bar panel `i` (0 to 6).
    QLabel* statusPanel(int i) const { return status_[i]; }
    bool portOpen() const { return facts_.portOpen; }
    // What the engine has said of itself, and the look the window shows for it.
    const SessionFacts& facts() const { return facts_; }
    int portErrorsSeen() const { return portErrors_; }
    // The diagnosis of the last session that failed, in a window of its own (the information
    // window's "Details…"); "Try again" there starts again with the same port and family.
    void showDiagnosis();
    void tryAgain();
    // "Capture this unit…", offered under the log box when an engine unit is not in the
    // database: says what will be sent and asks before it wakes the unit, asks for the scenario
    // file (`chooseCaptureFile`, a save dialog in the recordings folder; tests answer it), then
    // runs the capture with its progress in the status bar; Stop ends it. The scenario and its
    // summary are named in the log box (main_capture.cpp).
    void captureUnit();
    std::function<QString(const QString& suggested)> chooseCaptureFile;
    QPushButton* captureButton() const { return capture_; }
    // The polled list's pop-up menu (main_monitor.cpp): Alarm…, Priority… and Derived channel…
    // (Remove derived channel on one of them) for the current row, and the "Alarm sound" switch
    // (AlarmSoundItem). Each change is kept in monitor.json (loaded at start, beside vex.cfg)
    // and given to the engine at once.
    QMenu* popDestination() const { return popDestination_; }
    void offerMonitorItems(int row);  // the menu's entries as the row allows them
    void alarmClick();
    void priorityClick();
    void derivedClick();
    void removeDerivedClick();
    QString monitorPath() const;
    // A raised alarm's sound (data/sounds/alarm.wav through QSoundEffect unless a test gives
    // another before the first alarm), at most once every 2 s per channel in session time.
    void useAlarmSound(std::unique_ptr<AlarmSound> sound);
    QLabel* noAudioLabel() const { return noAudio_; }  // "No audio device…", once it is said
    QProgressBar* captureProgress() const { return captureBar_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // A report printer on the shipped and the workshop's templates in the current language.
    ReportPrinter reportPrinter();
    // `report` in its preview over `over`, as every print command shows one.
    void openPreview(const Report& report, QWidget* over);
    void connectControls();
    void render(const Event& e);  // the one place that maps events to widgets
    // Shows LookFor(facts_) where it differs from the look shown last (`force`: all of it).
    void applyLook(bool force = false);
    void StatPanelInfo();
    void showCaption();  // the main caption with the version, in the current language
    void SetFontInterface(const QFont& small, const QFont& big);
    void readScheme();
    void fitGraphWidth();
    // The controls' handlers: each gives the engine its command.
    void ComboSelECUChange(int index);
    void cmb_brChange(int index);
    void ButtonGOClick();
    void ButtonEndClick();
    void bReadDTCClick();
    void bRefreshDTCClick();
    void MoveToRight();
    void MoveToLeft();
    void bDelAllClick();
    void TabSheet1Show();
    void TabSheet3Show();
    void ComboSelTestChange(int index);
    void tbTestClick();
    void RszReport(QTableWidget* TT);
    // The polled list's columns fitted, its rows as high as their (wrapped) names.
    void fitPolledList();
    void showInfo(const QString& text);
    // The log box (Memo1): a line with its time, or empty for a new session.
    void addMemoLine(const QString& text);
    void clearMemo();
    void scheduleDrain();
    void logRow(const ev::LogRow& row);  // a row of the log (main_log.cpp)
    void endLog();
    // The start dialog's answer; false when cancelled.
    bool askLogStart(LogStart& start);
    void showLogState();  // armed, or the file and its rows
    void post(EngineHost::Command cmd) { host_.post(std::move(cmd)); }
    // The capture's events (main_capture.cpp): the offer, its progress and its files.
    void setUpCapture();  // the offer's button and the progress bar, hidden
    void offerCapture(bool offered);
    void renderCapture(const Event& e);
    void retranslateCapture();
    // monitor.json (main_monitor.cpp): read at start, kept after each change, sent to the engine.
    void setUpMonitor();
    void loadMonitor();
    void saveMonitor();
    void monitorChanged(bool derived);  // saved and sent
    void sendMonitor(bool derived);
    void soundSwitched(bool on);
    void retranslateMonitor();
    // The row's value cell in the alarm colour while its channel's alarm is raised (the graph is
    // told the raised ones with setAlarmed).
    void paintAlarm(int row);
    void soundAlarm(int num, int64_t at);

    // The port panel grows with the device's name up to this width; a longer name is cut in the
    // middle, the whole of it in the tool tip.
    static constexpr int kPortPanelMaxWidth = 260;

    Program& p_;
    std::unique_ptr<Ui::TFormDarvex> ui;
    EngineHost host_;
    QtMessages boxes_;
    LanguageCache lang_;
    std::string CurrentLanguage;
    QtTranslations qtTexts_;
    std::array<QLabel*, 7> status_{};
    QLabel* recording_ = nullptr;   // "Recording: car.json" while the session is recorded
    QLabel* logLabel_ = nullptr;    // "Log: car.csv, 120 rows", then "Log saved: ..."
    QLabel* rateLabel_ = nullptr;   // fast polling's values per second
    QProgressBar* busy_ = nullptr;  // from Start to identification
    Welcome* welcome_ = nullptr;
    bool shown_ = false;
    bool databaseOpen_ = false;
    bool draining_ = false;
    SessionFacts facts_;
    MainLook look_;
    MemoLog memo_;                   // what Memo1 shows
    std::unique_ptr<ValueLog> log_;  // while File > Log to file is on
    // The start dialog's fields as last taken, offered again in this session.
    struct LogStartFields {
        int how = 0;  // LogStart::How
        QString condition, pre = "10", post = "10";
    } logStart_;
    std::vector<ev::GraphChannel> polled_;  // the poll list, as the engine last said
    // The open port's warning that it cannot draw the wake-up's break, until the first Start
    // shows it; the port it was looked up for.
    std::string breakWarning_;
    std::string breakWarningPort_;
    int portErrors_ = 0;
    std::optional<ev::Diagnosis> diagnosis_;  // of the last session, if it failed
    QTimer drainTimer_;
    QPointer<ReportPreview> lastPreview_;
    QPointer<QDialog> help_;
    QPointer<LogViewer> lastViewer_;
    std::unique_ptr<FtdiLibrary> ftdi_;
    std::unique_ptr<AdapterLink> link_;
    std::shared_ptr<const Catalog> catalog_;  // the engine's, for what a capture would send
    QPushButton* capture_ = nullptr;          // "Capture this unit…"
    QProgressBar* captureBar_ = nullptr;      // the capture's progress, in the status bar
    std::unique_ptr<ScanSummary> summary_;    // while a capture runs
    std::string captureFile_;                 // its scenario, until its recording is saved
    MonitorSettings monitor_;                 // what monitor.json holds
    std::set<int> alarmed_;                   // channels whose alarm is raised, by number
    QMenu* popDestination_ = nullptr;
    QAction* soundItem_ = nullptr;       // the menu's "Alarm sound", checked while it plays
    std::unique_ptr<AlarmSound> sound_;  // made at the first alarm that plays
    AlarmSoundGate soundGate_;
    QLabel* noAudio_ = nullptr;  // the status bar's word that alarms are silent
};

}  // namespace darvex
