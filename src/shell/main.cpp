#include "shell/main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QProgressBar>
#include <QMetaObject>
#include <QScrollArea>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStatusBar>
#include <QTableWidget>
#include <QUrl>

#include "database/password.h"
#include "diagnostics/info.h"
#include "host/scan_summary.h"
#include "link/SerialNGBasic.h"
#include "link/ftdi_system.h"
#include "link/port.h"
#include "link/port_details.h"
#include "link/port_list.h"
#include "presentation/graph_view.h"
#include "presentation/oscillograf.h"
#include "presentation/selectpar.h"
#include "shell/adapter_link.h"
#include "shell/alarm_sound.h"
#include "session/session.h"
#include "shell/about.h"
#include "shell/formdiagnosis.h"
#include "shell/formshareinfo.h"
#include "shell/help_window.h"
#include "shell/log_viewer.h"
#include "shell/monitor_dialog.h"
#include "shell/perfomance.h"
#include "shell/program.h"
#include "shell/translation.h"
#include "shell/version.h"
#include "shell/welcome.h"
#include "shell/window_place.h"
#include "ui_main.h"

namespace darvex {

namespace {
constexpr Msg VirtualEcuEntry{"Virtual ECU: ", "Виртуальный ЭБУ: "};
// What the adapter dialog's field takes besides its entries (ScenarioFileOf decides).
constexpr Msg DeviceFieldHint{"A port, or a scenario file *.json", "Порт или файл сценария *.json"};
constexpr Msg RecordCaption{"Record the session into a scenario file",
                            "Записать сеанс в файл сценария"};
constexpr Msg ScenarioFiles{"Scenario files (*.json)", "Файлы сценариев (*.json)"};
constexpr int kRecentRecordings = 5;
constexpr Msg HelpNotFound{"HELP is not found: [", "Файл справки не найден: ["};
constexpr Msg HelpTitle{"Help", "Справка"};
constexpr Msg HelpBack{"Back", "Назад"};
constexpr Msg HelpHome{"Contents", "Содержание"};
constexpr int kStatusWidths[7] = {50, 0, 70, 0, 0, 0, 0};
constexpr int kDrainIntervalMs = 16;
constexpr const char* kCaptionFormat = "Darvex demo ver.%s";
constexpr const char* kSerialCaption = "K-Line adapter connection. Select a COM-port below";
}  // namespace

TFormDarvex::TFormDarvex(Program& program, bool virtualTime)
    : p_(program),
      ui(new Ui::TFormDarvex),
      host_(
          [this] {
              QMetaObject::invokeMethod(
                  this, [this] { scheduleDrain(); }, Qt::QueuedConnection);
          },
          virtualTime),
      boxes_([this] { return CurrentLanguage; },
             [this](const std::string& t) { showInfo(QString::fromStdString(t)); }) {
    ui->setupUi(this);
    boxes_.setParent(this);

    // Tool bar buttons carry their actions, as the design links them.
    ui->tbCom_port->setDefaultAction(ui->aLink);
    ui->bNewProject->setDefaultAction(ui->aNewProject);
    ui->ToolButton3->setDefaultAction(ui->aPrint);
    ui->ToolButton6->setDefaultAction(ui->aHelp);
    ui->tbMarker->setDefaultAction(ui->aMarker);
    ui->aMarker->setEnabled(false);  // while a log runs
    ui->ToolButton4->setDefaultAction(ui->aExit);
    ui->bNewProject->hide();
    const QString icons = QString::fromStdString(p_.paths.dataDir) + "icons/";
    ui->aLink->setIcon(QIcon(icons + "link.svg"));
    ui->aNewProject->setIcon(QIcon(icons + "new.svg"));
    ui->aPrint->setIcon(QIcon(icons + "print.svg"));
    ui->aHelp->setIcon(QIcon(icons + "help.svg"));
    ui->aExit->setIcon(QIcon(icons + "exit.svg"));
    ui->aMarker->setIcon(QIcon(icons + "marker.svg"));
    setWindowIcon(QIcon(icons + "logo.svg"));

    for (int i = 0; i < 7; ++i) {
        status_[i] = new QLabel(this);
        status_[i]->setObjectName(QString("StatusPanel%1").arg(i));
        status_[i]->setAlignment(Qt::AlignCenter);
        if (i == 0) {
            status_[i]->setMinimumWidth(kStatusWidths[i]);
            status_[i]->setMaximumWidth(kPortPanelMaxWidth);
        } else {
            status_[i]->setFixedWidth(kStatusWidths[i]);
        }
        status_[i]->setVisible(kStatusWidths[i] > 0);
        ui->StatusBar1->addWidget(status_[i]);
    }

    // Where the pages would be while no port is open: what the program does, and the way in.
    welcome_ = new Welcome(ui->centralwidget);
    ui->centralLayout->insertWidget(ui->centralLayout->indexOf(ui->PCmain) + 1, welcome_, 1);
    welcome_->onConnect = [this] { OpenComPort(); };
    welcome_->onTryVirtual = [this] { openPort(VirtualEngineDevice()); };

    busy_ = new QProgressBar(this);
    busy_->setObjectName("StatusBusy");
    busy_->setRange(0, 0);  // moving, with no end to show
    busy_->setMaximumWidth(90);
    busy_->setMaximumHeight(14);
    busy_->setTextVisible(false);
    busy_->setAccessibleName("Waking the unit");
    busy_->hide();
    ui->StatusBar1->addPermanentWidget(busy_);
    setUpCapture();
    setUpMonitor();

    recording_ = new QLabel(this);
    recording_->setObjectName("StatusRecording");
    recording_->setStyleSheet("color: #c00000; font-weight: bold");
    recording_->hide();
    ui->StatusBar1->addPermanentWidget(recording_);
    logLabel_ = new QLabel(this);
    logLabel_->setObjectName("StatusLog");
    logLabel_->hide();
    ui->StatusBar1->addPermanentWidget(logLabel_);
    rateLabel_ = new QLabel(this);
    rateLabel_->setObjectName("StatusRate");
    rateLabel_->hide();
    ui->StatusBar1->addPermanentWidget(rateLabel_);
    chooseLogFile = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, tr2(LogCaption), suggested, tr2(LogFiles));
    };
    chooseLogStart = [](MonitorDialog& d) { return d.exec() == QDialog::Accepted; };
    chooseOpenLog = [this](const QString& folder) {
        return QFileDialog::getOpenFileName(this, tr2(OpenLogCaption), folder,
                                            tr2(LogFiles) + ";;" + tr2(AllFiles));
    };
    openInDesktop = OpenWithDesktop;
    chooseRecordingFile = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, tr2(RecordCaption), suggested,
                                            tr2(ScenarioFiles));
    };

    // Column widths in the design's proportions; RszReport fits them to the views.
    ui->lwCodeError->setColumnWidth(0, 44);
    ui->ListViewSource->setColumnWidth(0, 340);
    ui->ListViewDestination->setColumnWidth(0, 300);
    ui->ListViewDestination->setColumnWidth(1, 100);
    ui->ListViewDestination->setColumnWidth(2, 80);
    // A name too long for its column goes on over a second line rather than being cut.
    ui->ListViewDestination->setWordWrap(true);
    ui->ListViewDestination->setTextElideMode(Qt::ElideNone);

    // FormCreate
    ui->aPrint->setEnabled(false);
    ui->aNewProject->setEnabled(false);
    ui->ComboSelECU->setCurrentIndex(0);
    ui->MemoID->clear();
    ui->menuitem_History->setVisible(false);
    showCaption();

    // The look of a closed port, before the engine has said anything.
    applyLook(true);

    // Events are rendered in batches, at most about sixty times a second: the engine may say
    // something every millisecond, the eye does not need it.
    drainTimer_.setSingleShot(true);
    drainTimer_.setInterval(kDrainIntervalMs);
    connect(&drainTimer_, &QTimer::timeout, this, [this] { drainEvents(); });

    connectControls();
    host_.start();
}

TFormDarvex::~TFormDarvex() {
    host_.stop();
}

void TFormDarvex::connectControls() {
    auto& f = *ui;
    connect(f.menuitem_OpenPort, &QAction::triggered, this, [this] { OpenComPort(); });
    connect(f.menuitem_ClosePort, &QAction::triggered, this, [this] { menuitem_ClosePortClick(); });
    connect(f.menuitem_Parameters, &QAction::triggered, this,
            [this] { menuitem_ParametersClick(); });
    connect(f.menuitem_Record, &QAction::triggered, this,
            [this](bool checked) { menuitem_RecordClick(checked); });
    connect(f.menuitem_LogToFile, &QAction::triggered, this,
            [this](bool checked) { menuitem_LogToFileClick(checked); });
    connect(f.menuitem_OpenLog, &QAction::triggered, this, [this] { menuitem_OpenLogClick(); });
    connect(f.aMarker, &QAction::triggered, this, [this] { aMarkerExecute(); });
    connect(f.menuitem_Exit, &QAction::triggered, f.aExit, &QAction::trigger);
    connect(f.aExit, &QAction::triggered, this, &QWidget::close);
    connect(f.menuitem_Manual, &QAction::triggered, this, [this] { menuitem_ManualClick(); });
    connect(f.menuitem_History, &QAction::triggered, this, [this] { menuitem_HistoryClick(); });
    connect(f.menuitem_About, &QAction::triggered, this, [this] { menuitem_AboutClick(); });
    connect(f.aPrint, &QAction::triggered, this, [this] { aPrintExecute(); });
    connect(f.PrintParams1, &QAction::triggered, f.aPrint, &QAction::trigger);
    // The connect action: opens the adapter dialog on a closed port, closes an open one. The
    // check mark follows the port, not the click.
    connect(f.aLink, &QAction::triggered, this, [this] {
        aLinkExecute();
        ui->aLink->setChecked(facts_.portOpen);
    });

    connect(f.ComboSelECU, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { ComboSelECUChange(i); });
    connect(f.cmb_br, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { cmb_brChange(i); });
    connect(f.ButtonGO, &QPushButton::clicked, this, [this] { ButtonGOClick(); });
    connect(f.ButtonEnd, &QPushButton::clicked, this, [this] { ButtonEndClick(); });
    connect(f.bReadDTC, &QPushButton::clicked, this, [this] { bReadDTCClick(); });
    connect(f.bRefreshDTC, &QPushButton::clicked, this, [this] { bRefreshDTCClick(); });

    connect(f.bAddSingle, &QPushButton::clicked, this, [this] { MoveToRight(); });
    connect(f.ListViewSource, &QTableWidget::cellDoubleClicked, this, [this] { MoveToRight(); });
    connect(f.bDelSingle, &QPushButton::clicked, this, [this] { MoveToLeft(); });
    connect(f.ListViewDestination, &QTableWidget::cellDoubleClicked, this,
            [this] { MoveToLeft(); });
    connect(f.bDelAll, &QPushButton::clicked, this, [this] { bDelAllClick(); });
    connect(f.ListViewSource, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu popSource(this);
        popSource.setObjectName("popSource");
        popSource.addAction(ui->PrintParams1);
        popSource.exec(ui->ListViewSource->viewport()->mapToGlobal(at));
    });
    connect(f.PCmain, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0)
            TabSheet1Show();
        else
            TabSheet3Show();
        RszReport(ui->ListViewSource);
        fitPolledList();
    });

    connect(f.ComboSelTest, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { ComboSelTestChange(i); });
    connect(f.tbTest, &QPushButton::clicked, this, [this] { tbTestClick(); });
}

// ------------------------------------------------------------------ controls -> commands

void TFormDarvex::cmb_brChange(int index) {
    post([index](Session& s) { s.selectSciRate(index); });
}
void TFormDarvex::ButtonGOClick() {
    post([](Session& s) { s.start(); });
}
void TFormDarvex::ButtonEndClick() {
    post([](Session& s) { s.stop(); });
}
void TFormDarvex::bReadDTCClick() {
    post([](Session& s) { s.readCodes(); });
}
// Clearing erases what the unit stored: asked first, unless the user said not to ask again.
void TFormDarvex::bRefreshDTCClick() {
    if (p_.config.AskBeforeClear) {
        bool stopAsking = false;
        if (!boxes_.ConfirmOrStopAsking(ui->bRefreshDTC->text().toStdString(),
                                        tr2(ClearQuestion).toStdString(),
                                        tr2(DoNotAskAgain).toStdString(), &stopAsking))
            return;
        if (stopAsking) p_.config.AskBeforeClear = false;  // saved with vex.cfg on closing
    }
    post([](Session& s) { s.clearCodes(); });
}
void TFormDarvex::MoveToRight() {
    const int row = ui->ListViewSource->currentRow();
    post([row](Session& s) { s.poll(row); });
}
void TFormDarvex::MoveToLeft() {
    const int row = ui->ListViewDestination->currentRow();
    post([row](Session& s) { s.unpoll(row); });
}
void TFormDarvex::bDelAllClick() {
    post([](Session& s) { s.unpollAll(); });
}
void TFormDarvex::TabSheet1Show() {
    post([](Session& s) { s.showMain(); });
}
void TFormDarvex::TabSheet3Show() {
    post([](Session& s) { s.showData(); });
}
void TFormDarvex::ComboSelTestChange(int index) {
    post([index](Session& s) { s.selectTest(index); });
}
void TFormDarvex::tbTestClick() {
    post([](Session& s) { s.runTest(); });
}

// ------------------------------------------------------------------ show

void TFormDarvex::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (shown_) return;
    shown_ = true;
    CentreOnScreen(this);
    FormShow();
}

void TFormDarvex::FormShow() {
    // The engine polls as vex.cfg says (read once the window existed).
    const bool fast = p_.config.FastPolling;
    post([fast](Session& s) { s.setFastPolling(fast); });
    // The user's copies of the database could not be made: that is the cause to name.
    if (!p_.prepareError.empty()) {
        boxes_.MErr(tr2(msg::Error).toStdString(), p_.prepareError);
        return;
    }
    // 1. The database; without it the window stays up as it is.
    try {
        // A missing or damaged file is named as such, before the password is looked for; the
        // password (the setting, or the key file beside the database) is put together step by
        // step while the opener waits for it.
        CheckDatabaseFile(p_.databasePath());
        PasswordBuilder password(DatabasePassword(p_.databasePath()));
        p_.dmm.ConnectToBase(p_.databasePath(), [&] {
            if (password.Step()) p_.dmm.SetPassword(password.BuildText());
        });
    } catch (const std::exception& e) {
        boxes_.MErr(tr2(msg::Error).toStdString(), e.what());
        return;
    }
    databaseOpen_ = true;
    std::shared_ptr<const Catalog> catalog;
    try {
        catalog = std::make_shared<const Catalog>(p_.dmm.LoadCatalog());
    } catch (const std::exception& e) {
        boxes_.MErr(tr2(msg::Error).toStdString(), e.what());
        return;
    }
    catalog_ = catalog;
    post([catalog](Session& s) { s.setCatalog(catalog); });
    // 2.-3. The scheme's colours; the graph's surface filled with its background.
    readScheme();
    // 4. The status bar, still in the language of the design.
    StatPanelInfo();
    // 5.-6. Fonts, and the language from the setup record.
    setLanguage(GetLanguagePrefix());
    // The alarms and derived channels of monitor.json, its messages in that language.
    loadMonitor();
    // 7. The unit family list as it stands.
    ComboSelECUChange(ui->ComboSelECU->currentIndex());
    // 8. The windows' own texts.
    retranslateWindows();
}

// The options dialog's language list, an unposted change included.
QString TFormDarvex::GetLanguagePrefix() const {
    if (!databaseOpen_ || !p_.formParameters) return QString();
    return p_.formParameters->GetLanguagePrefix();
}

QString TFormDarvex::TRANSWORD(const QString& strName) {
    return lang_.TRANSWORD(LanguageFilePath(QString::fromStdString(p_.paths.dataDir),
                                            QString::fromStdString(CurrentLanguage)),
                           strName);
}

void TFormDarvex::TranslateWindow(QWidget* window) {
    TranslateAllInterface(window, [this](const QString& key) { return TRANSWORD(key); });
}

void TFormDarvex::setLanguage(const QString& code) {
    CurrentLanguage = code.toStdString();
    qtTexts_.use(code);
    welcome_->setLanguage(CurrentLanguage);
    showCaption();
    const std::string c = CurrentLanguage;
    post([c](Session& s) { s.setLanguage(c); });
}

void TFormDarvex::showCaption() {
    setWindowTitle(
        QString::fromStdString(Format(TRANSWORD(kCaptionFormat).toStdString(), kProgramVersion)));
}

// Every window's own texts, shown or not, in the current language: at start and at once after
// a change of language. Names from the database (the lists, codes and tests the engine loaded)
// follow at the next Start.
void TFormDarvex::retranslateWindows() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        TranslateWindow(w);
        if (auto* viewer = dynamic_cast<LogViewer*>(w)) viewer->retranslate();
    }
    retranslateCapture();
    retranslateMonitor();
    applyLook();
}

QString TFormDarvex::tr2(const Msg& m) const {
    return QString::fromStdString(StringTranslate(CurrentLanguage, m));
}

// The scheme's colours and fonts and the setup record's choices, as the options dialog holds
// them; the graph starts on the scheme's background.
void TFormDarvex::readScheme() {
    TformParameters& o = *p_.formParameters;
    o.ReadSettings();
    const GraphFlags flags = p_.dmm.graphFlags();
    p_.formGR->setFlags(flags.OscTypePoint, flags.OscTypeSquare);
    p_.formGR->CLS();
    SetFontInterface(o.fontSmall(), o.fontBig());
}

void TFormDarvex::attachOptionsAndGraph() {
    TformParameters& o = *p_.formParameters;
    TformGR& g = *p_.formGR;
    // The graph page's scroll box shows the graph's own image.
    auto* view = new GraphView(g);
    ui->ScrollBox1->setWidgetResizable(false);
    ui->ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui->ScrollBox1->setWidget(view);  // the design's placeholder goes
    ui->GR = nullptr;
    ui->ScrollBox1->viewport()->installEventFilter(this);

    connect(&o, &TformParameters::coloursChanged, &g, &TformGR::setColours);
    connect(&o, &TformParameters::zoomChanged, &g, &TformGR::setZoom);
    connect(&g, &TformGR::zoomChanged, &o, &TformParameters::setZoom);
    connect(&o, &TformParameters::graphFlagsChanged, &g, &TformGR::setFlags);
    connect(&o, &TformParameters::fontsChanged, this, [this] {
        SetFontInterface(p_.formParameters->fontSmall(), p_.formParameters->fontBig());
    });
    connect(&o, &TformParameters::languageChanged, this, [this](const QString& code) {
        setLanguage(code);
        retranslateWindows();
    });
    o.translate = [this](QWidget* w) { TranslateWindow(w); };
    o.lookup = [this](const QString& key) { return TRANSWORD(key); };
}

bool TFormDarvex::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Resize && ui->ScrollBox1 && watched == ui->ScrollBox1->viewport())
        fitGraphWidth();
    return QMainWindow::eventFilter(watched, e);
}

// The image is as wide as the page.
void TFormDarvex::fitGraphWidth() {
    if (p_.formGR) p_.formGR->setImageWidth(ui->ScrollBox1->viewport()->width());
}

void TFormDarvex::SetFontInterface(const QFont& small, const QFont& big) {
    ui->PCmain->setFont(small);
    ui->GroupBoxDTC->setFont(small);
    ui->ListViewSource->setFont(small);
    ui->ListViewDestination->setFont(big);
    ui->lwCodeError->setFont(big);
    // The polled list's heads as small as the offered list's, so each fits over its column.
    ui->ListViewDestination->horizontalHeader()->setFont(small);
    // Report rows as high as their font, measured in the font actually used.
    for (QTableWidget* view : {ui->ListViewSource, ui->ListViewDestination, ui->lwCodeError})
        view->verticalHeader()->setDefaultSectionSize(QFontMetrics(view->font()).height() + 4);
    fitPolledList();
}

// The status bar names the device chosen in the adapter dialog, opened or not.
void TFormDarvex::StatPanelInfo() {
    facts_.port = p_.SelectedPort();
    applyLook();
}

// The rate list is shown (and the family list narrowed) once the engine says the family has
// one; the list's choice starts at 1953 for each SCI choice, as the engine's does.
void TFormDarvex::ComboSelECUChange(int index) {
    if (index == kSci) ui->cmb_br->setCurrentIndex(1);
    post([index](Session& s) { s.selectFamily(index); });
}

void TFormDarvex::RszReport(QTableWidget* TT) {
    const int n = TT->columnCount();
    int sum = 0;
    for (int i = 0; i < n; ++i) sum += TT->columnWidth(i);
    if (sum <= 0) return;
    const double f = double(TT->viewport()->width() - 4) / sum;
    for (int i = 0; i < n; ++i) TT->setColumnWidth(i, int(TT->columnWidth(i) * f));
}

void TFormDarvex::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    RszReport(ui->ListViewSource);
    fitPolledList();
}

void TFormDarvex::fitPolledList() {
    RszReport(ui->ListViewDestination);
    ui->ListViewDestination->resizeRowsToContents();
}

// ------------------------------------------------------------------ port

bool TFormDarvex::OpenComPort() {
    TfSerial& dlg = *p_.fSerial;
    dlg.onShow = [this](QWidget* w) {
        TranslateWindow(w);
        w->setWindowTitle(TRANSWORD(kSerialCaption));
    };
    const QString scenarios = QString::fromStdString(p_.paths.dataDir) + "scenarios";
    // The USB adapter's own port first; the description as the last discovery read it (8-bit).
    p_.AdapterDescription = QString::fromLatin1(usbAdapter().AdapterDescription().c_str());
    std::vector<PortDetails> ports;
    for (const std::string& name : PortsAdapterFirst(ListSerialPorts(), usbAdapter().AdapterPort()))
        ports.push_back(DetailsOfPort(name));
    auto entries = AdapterEntries(ports, scenarios, tr2(VirtualEcuEntry), CurrentLanguage);
    for (auto& e :
         RecordingEntries(recordingsDir(), tr2(RecordingEntry), kRecentRecordings, CurrentLanguage))
        entries.push_back(e);
    dlg.fill(entries, p_.SelectedPort(), p_.AdapterDescription);
    dlg.setFieldHint(tr2(DeviceFieldHint));
    const bool ok = dlg.exec() == QDialog::Accepted;
    // OK and Cancel alike keep what the list says.
    p_.SelectedPort() = dlg.chosenDevice();
    StatPanelInfo();
    if (!ok) return false;
    host_.openPort(p_.SelectedPort());
    return true;
}

void TFormDarvex::openPort(const std::string& device) {
    p_.SelectedPort() = device;
    StatPanelInfo();
    host_.openPort(device);
}

std::string TFormDarvex::VirtualEngineDevice() const {
    return std::string(kSimPrefix) + p_.paths.dataDir + "scenarios/engine.json";
}

void TFormDarvex::aLinkExecute() {
    usbAdapter();
    link_->aLinkExecute(CurrentLanguage);
}

UsbAdapter& TFormDarvex::usbAdapter() {
    if (!link_) {
        if (!ftdi_) ftdi_ = SystemFtdiLibrary();
        link_ = std::make_unique<AdapterLink>(*this, *p_.fSerial, boxes_, std::move(ftdi_));
    }
    return link_->adapter();
}

void TFormDarvex::useFtdiLibrary(std::unique_ptr<FtdiLibrary> library) {
    link_.reset();
    ftdi_ = std::move(library);
}

void TFormDarvex::menuitem_ClosePortClick() {
    post([](Session& s) { s.closePort(); });
}

// ------------------------------------------------------------------ menus

void TFormDarvex::menuitem_ManualClick() {
    const QString name = CurrentLanguage == "ru" ? "darvex.ru.html" : "darvex.html";
    const QString path = QString::fromStdString(p_.paths.dataDir) + name;
    if (QFileInfo::exists(path)) {
        if (openInDesktop(QUrl::fromLocalFile(path))) return;
        if (!help_)
            help_ = new HelpWindow(path, {tr2(HelpTitle), tr2(HelpBack), tr2(HelpHome)}, this);
        help_->show();
        help_->raise();
        help_->activateWindow();
        return;
    }
    p_.formInfo->setWindowTitle(tr2(msg::Error));
    p_.formInfo->setMessageColour(QColor(128, 0, 0));
    p_.formInfo->showMessage(tr2(HelpNotFound) + name + "]");
}

void TFormDarvex::menuitem_AboutClick() {
    CentreOnScreen(p_.FormAbout);
    p_.FormAbout->exec();
}

void TFormDarvex::menuitem_HistoryClick() {
    CentreOnScreen(p_.fHistory);
    p_.fHistory->exec();
}

QString TFormDarvex::recordingsDir() const {
    return QString::fromStdString(p_.paths.userDataDir) + "recordings";
}

std::vector<FileInUse> TFormDarvex::filesInUse() const {
    const std::string database = p_.databasePath();
    return SessionFiles(ScenarioFileOf(p_.config.Device), database, KeyFilePath(database));
}

void TFormDarvex::menuitem_RecordClick(bool checked) {
    if (!checked) {
        host_.stopRecording();
        return;
    }
    // Checked only once the engine says the recording runs.
    ui->menuitem_Record->setChecked(false);
    QDir().mkpath(recordingsDir());
    const QString suggested = recordingsDir() + "/" +
                              QDateTime::currentDateTime().toString("yyyy-MM-dd-HHmmss") + ".json";
    QString file = chooseRecordingFile ? chooseRecordingFile(suggested) : QString();
    if (file.isEmpty()) return;
    if (QFileInfo(file).suffix().isEmpty()) file += ".json";
    if (const std::string why = CheckOutputTarget("", file.toStdString(), filesInUse());
        !why.empty()) {
        boxes_.MErr(tr2(msg::Error).toStdString(),
                    "cannot write the recording " + file.toStdString() + ": " + why);
        return;
    }
    host_.startRecording(file.toStdString(), std::string("darvex ") + kProgramVersion);
}

void TFormDarvex::menuitem_ParametersClick() {
    // Its settings live in the database: without one there is nothing to show.
    if (!databaseOpen_) {
        boxes_.MErr(tr2(msg::Error).toStdString(), tr2(msg::NoCatalog).toStdString());
        return;
    }
    TformParameters& o = *p_.formParameters;
    o.checkbox_FastPolling->setChecked(p_.config.FastPolling);
    CentreOnScreen(&o);
    o.exec();
    const bool fast = o.checkbox_FastPolling->isChecked();
    if (fast == p_.config.FastPolling) return;
    p_.config.FastPolling = fast;  // saved with the rest of vex.cfg when the window closes
    post([fast](Session& s) { s.setFastPolling(fast); });
}

void TFormDarvex::scheduleDrain() {
    if (!drainTimer_.isActive()) drainTimer_.start();
}

void TFormDarvex::showInfo(const QString& text) {
    p_.formInfo->showMessage(text);
}

void TFormDarvex::showDiagnosis() {
    if (!diagnosis_) return;
    TformDiagnosis* d = p_.formDiagnosis;
    d->setDiagnosis(*diagnosis_, CurrentLanguage);
    CentreOnParent(d);
    d->show();
    d->raise();
}

// What Start does, on the port and with the family the failed session had.
void TFormDarvex::tryAgain() {
    if (!diagnosis_) return;
    const DiagnosisSeen seen = diagnosis_->seen;
    if (seen.family >= 0 && seen.family != ui->ComboSelECU->currentIndex())
        ui->ComboSelECU->setCurrentIndex(seen.family);  // its handler gives the engine the family
    if (!facts_.portOpen && !seen.port.empty()) openPort(seen.port);
    ButtonGOClick();
}

// ------------------------------------------------------------------ close

void TFormDarvex::closeEvent(QCloseEvent* e) {
    // A running session is stopped, a zero byte goes out and the port closes; a port that
    // fails there keeps the window open, with its one message.
    const int errorsBefore = portErrors_;
    host_.postAndWait([](Session& s) { s.exit(); });
    drainEvents();
    if (portErrors_ != errorsBefore) {
        e->ignore();
        return;
    }
    if (!SaveConfigOnExit(p_.configPath(), p_.config, boxes_, CurrentLanguage)) {
        e->ignore();
        return;
    }
    e->accept();
}

}  // namespace darvex
