// The main window's part of watching the polled values: monitor.json read at start and given to
// the engine, the polled list's pop-up menu with its dialogs (alarm limits, priority, derived
// channels) and the alarm sound's switch, and the alarm colour of a value cell. The alarms
// themselves are the engine's (monitor/watch.h); the window keeps only the settings and what
// the events said.

#include <QAction>
#include <QMenu>
#include <QTableWidget>
#include <iterator>

#include "monitor/watch.h"
#include "presentation/alarm_colour.h"
#include "session/session.h"
#include "shell/alarm_sound.h"
#include "shell/main.h"
#include "shell/monitor_dialog.h"
#include "shell/monitor_file.h"
#include "shell/program.h"
#include "shell/qt_text.h"
#include "ui_main.h"

namespace darvex {

namespace {
// The first four texts label the pop-up menu's first four actions, in the order setUpMonitor adds
// them; retranslateMonitor sets them by that position.
constexpr Msg AlarmItem{"Alarm…", "Тревога…"};
constexpr Msg PriorityItem{"Priority…", "Приоритет…"};
constexpr Msg DerivedItem{"Derived channel…", "Вычисляемый канал…"};
constexpr Msg RemoveDerivedItem{"Remove derived channel", "Удалить вычисляемый канал"};
constexpr Msg AlarmSoundItem{"Alarm sound", "Звук тревоги"};
constexpr Msg AlarmTitle{"Alarm: %1", "Тревога: %1"};
constexpr Msg LowLimit{"Low limit", "Нижняя граница"};
constexpr Msg HighLimit{"High limit", "Верхняя граница"};
constexpr Msg LimitsHint{"An empty field is no limit.", "Пустое поле - границы нет."};
constexpr Msg PriorityTitle{"Priority: %1", "Приоритет: %1"};
constexpr Msg PriorityField{"Priority (1 to 10)", "Приоритет (от 1 до 10)"};
constexpr Msg DerivedTitle{"Derived channel", "Вычисляемый канал"};
constexpr Msg NameField{"Name", "Имя"};
constexpr Msg UnitField{"Unit", "Единица"};
constexpr Msg FormulaField{"Formula", "Формула"};
constexpr Msg MinField{"Minimum", "Минимум"};
constexpr Msg MaxField{"Maximum", "Максимум"};
constexpr Msg FormulaHint{
    "Parameters by number: P12 * P1 / 1200. Minimum and maximum: the graph's scale; an alarm "
    "clears once the value is back by 2 % of this range.",
    "Параметры по номеру: P12 * P1 / 1200. Минимум и максимум - шкала графика; тревога "
    "снимается, когда значение вернётся на 2 % этого диапазона."};
constexpr Msg CannotSave{"Cannot write %1: %2", "Не удалось записать %1: %2"};
constexpr Msg NoAudioDevice{"No audio device: alarms are silent",
                            "Нет звукового устройства: тревоги без звука"};
// An unset limit shows as an empty field, which the dialog's hint names as no limit.
QString LimitField(const std::optional<double>& v) {
    return v ? Q(LimitText(*v)) : QString();
}

// A derived channel's place in the settings from its number in the events, -1 for a parameter.
int DerivedIndex(int num) {
    // Worked example: num -1 gives index 0 and -3 gives 2; any num of 0 or above gives -1, a
    // polled parameter.
    return num < 0 ? -1 - num : -1;  // the inverse of Watch::DerivedNum
}
}  // namespace

QString TFormDarvex::monitorPath() const {
    return Q(p_.paths.configDir) + kMonitorFileName;
}

// Must run before loadMonitor, which sets soundItem_ without a check. The menu ends up as the four
// items at actions()[0..3], a separator at [4] and the sound switch at [5]; retranslateMonitor and
// offerMonitorItems both index these by position.
void TFormDarvex::setUpMonitor() {
    QTableWidget* list = ui->ListViewDestination;
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Hidden until a play fails in soundAlarm.
    noAudio_ = new QLabel(this);
    noAudio_->setObjectName("StatusNoAudio");
    noAudio_->hide();
    ui->StatusBar1->addPermanentWidget(noAudio_);
    popDestination_ = new QMenu(this);
    popDestination_->setObjectName("popDestination");
    const std::pair<const char*, void (TFormDarvex::*)()> items[] = {
        {"AlarmItem", &TFormDarvex::alarmClick},
        {"PriorityItem", &TFormDarvex::priorityClick},
        {"DerivedItem", &TFormDarvex::derivedClick},
        {"RemoveDerivedItem", &TFormDarvex::removeDerivedClick}};
    for (const auto& [name, handler] : items) {
        QAction* a = popDestination_->addAction(QString());
        a->setObjectName(name);
        // handler is copied into the capture because a structured binding cannot itself be
        // captured in C++17.
        connect(a, &QAction::triggered, this, [this, handler = handler] { (this->*handler)(); });
    }
    popDestination_->addSeparator();
    soundItem_ = popDestination_->addAction(QString());
    soundItem_->setObjectName("AlarmSoundItem");
    soundItem_->setCheckable(true);
    // Set here as well as in loadMonitor, so the switch shows whatever monitor_ already holds.
    soundItem_->setChecked(monitor_.sound);
    connect(soundItem_, &QAction::triggered, this, [this](bool on) { soundSwitched(on); });
    // A right-click on a row makes it current, because every dialog reads currentRow(). A click
    // below the last row gives row -1, for which offerMonitorItems shows only the derived-channel
    // item.
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
        const int row = list->rowAt(at.y());
        if (row >= 0) list->setCurrentCell(row, 0);
        offerMonitorItems(row);
        popDestination_->exec(list->viewport()->mapToGlobal(at));
    });
    retranslateMonitor();
}

void TFormDarvex::retranslateMonitor() {
    if (!popDestination_) return;
    // Same order as the items in setUpMonitor; actions[i] is the i-th added.
    const Msg* texts[] = {&AlarmItem, &PriorityItem, &DerivedItem, &RemoveDerivedItem};
    const auto actions = popDestination_->actions();
    for (int i = 0; i < int(std::size(texts)); ++i) actions[i]->setText(tr2(*texts[i]));
    soundItem_->setText(tr2(AlarmSoundItem));
    noAudio_->setText(tr2(NoAudioDevice));
}

void TFormDarvex::offerMonitorItems(int row) {
    // A row outside polled_ counts as unpolled, which hides every item but the derived-channel
    // one.
    const bool polled = row >= 0 && row < int(polled_.size());
    const int num = polled ? polled_[row].num : 0;
    const bool derived = polled && DerivedIndex(num) >= 0;
    const auto actions = popDestination_->actions();
    // Bit parameters get no alarm limits, so the item is hidden for them.
    actions[0]->setVisible(polled && polled_[row].bitParam.empty());  // bits have no limits
    actions[1]->setVisible(polled && !derived);  // priorities are the unit's requests'
    actions[2]->setVisible(true);                // a new one, or the row's own
    actions[3]->setVisible(derived);
}

void TFormDarvex::loadMonitor() {
    // Warnings about the file do not stop its settings from being used; they are joined with
    // newlines into a single box.
    MonitorFile file = LoadMonitorFile(monitorPath().toStdString(), CurrentLanguage);
    monitor_ = std::move(file.settings);
    soundItem_->setChecked(monitor_.sound);
    if (!file.messages.empty()) {
        std::string text;
        for (const std::string& m : file.messages) text += (text.empty() ? "" : "\n") + m;
        boxes_.MWarn(tr2(msg::Warning).toStdString(), text);
    }
    // At start the derived channels are sent too, so the engine gets the whole set.
    sendMonitor(true);
}

void TFormDarvex::sendMonitor(bool derived) {
    // Alarm limits and every parameter's priority go on each call; derived channels go only when
    // `derived` is set.
    post([alarms = monitor_.alarms()](Session& s) { s.setAlarms(alarms); });
    for (const auto& [num, p] : monitor_.params)
        post([num = num, weight = p.priority](Session& s) { s.setPriority(num, weight); });
    if (derived)
        post([channels = monitor_.derived](Session& s) { s.setDerivedChannels(channels); });
}

void TFormDarvex::saveMonitor() {
    std::string error;
    const QString path = monitorPath();
    // A failed save only reports the error. monitorChanged still sends the settings, so the engine
    // follows the edit even when the file does not.
    if (!SaveMonitorFile(path.toStdString(), monitor_, error))
        boxes_.MErr(tr2(msg::Error).toStdString(),
                    tr2(CannotSave).arg(path, Q(error)).toStdString());
}

// `derived` is true only when the derived channels or their limits changed, and only then are they
// resent.
void TFormDarvex::monitorChanged(bool derived) {
    saveMonitor();
    sendMonitor(derived);
}

// The sound is the window's alone: nothing goes to the engine.
void TFormDarvex::soundSwitched(bool on) {
    monitor_.sound = on;
    saveMonitor();
}

void TFormDarvex::alarmClick() {
    const int row = ui->ListViewDestination->currentRow();
    // The guard matches offerMonitorItems: the row must be polled and must not be a bit.
    if (row < 0 || row >= int(polled_.size()) || !polled_[row].bitParam.empty()) return;
    const ev::GraphChannel c = polled_[row];
    const int k = DerivedIndex(c.num);
    // A derived row whose index is beyond the settings is ignored. Otherwise `limits` refers to
    // the derived channel's own limits or to the parameter's entry.
    if (k >= int(monitor_.derived.size())) return;
    AlarmLimits& limits = k >= 0 ? monitor_.derived[k].limits : monitor_.params[c.num].limits;
    MonitorDialog d(tr2(AlarmTitle).arg(Q(c.name)),
                    {{"AlarmLow", tr2(LowLimit), LimitField(limits.low)},
                     {"AlarmHigh", tr2(HighLimit), LimitField(limits.high)}},
                    tr2(LimitsHint), tr2(OkButton), tr2(CancelButton), this);
    // Filled by the check; the settings change only after OK, so Cancel leaves them as they were.
    AlarmLimits typed;
    d.check = [&] {
        return Q(ParseLimits(c.name, d.value(0).toStdString(), d.value(1).toStdString(), typed)
                     .text(CurrentLanguage));
    };
    if (d.exec() != QDialog::Accepted) return;
    limits = typed;
    // A derived channel's limits live in its DerivedChannel, so the whole derived set is resent.
    monitorChanged(k >= 0);
}

void TFormDarvex::priorityClick() {
    const int row = ui->ListViewDestination->currentRow();
    // Only polled parameters have a priority; derived rows are refused, as in the menu.
    if (row < 0 || row >= int(polled_.size()) || DerivedIndex(polled_[row].num) >= 0) return;
    const ev::GraphChannel c = polled_[row];
    int& priority = monitor_.params[c.num].priority;
    MonitorDialog d(tr2(PriorityTitle).arg(Q(c.name)),
                    {{"PriorityValue", tr2(PriorityField), QString::number(priority)}}, QString(),
                    tr2(OkButton), tr2(CancelButton), this);
    // Starts at the current priority, so the value is unchanged if the check never writes it.
    int typed = priority;
    d.check = [&] {
        return Q(ParsePriority(c.name, d.value(0).toStdString(), typed).text(CurrentLanguage));
    };
    if (d.exec() != QDialog::Accepted) return;
    priority = typed;
    monitorChanged(false);
}

// A new derived channel, or the current row's when it is one; the engine is asked first whether
// it takes the whole set (names, the number of them, the graph's room).
void TFormDarvex::derivedClick() {
    const int row = ui->ListViewDestination->currentRow();
    // k is the current row's derived index, or -1 when there is no row, the row is not polled or
    // it is a parameter.
    const int k = row >= 0 && row < int(polled_.size()) ? DerivedIndex(polled_[row].num) : -1;
    // An index outside the settings is treated as a new channel, which is appended.
    const bool edit = k >= 0 && k < int(monitor_.derived.size());
    DerivedChannel c = edit ? monitor_.derived[k] : DerivedChannel{};
    MonitorDialog d(tr2(DerivedTitle),
                    {{"DerivedName", tr2(NameField), Q(c.name)},
                     {"DerivedUnit", tr2(UnitField), Q(c.unit)},
                     {"DerivedFormula", tr2(FormulaField), Q(c.formula)},
                     {"DerivedMin", tr2(MinField), Q(LimitText(c.min))},
                     {"DerivedMax", tr2(MaxField), Q(LimitText(c.max))}},
                    tr2(FormulaHint), tr2(OkButton), tr2(CancelButton), this);
    std::vector<DerivedChannel> channels;
    // Every check copies the settings, puts the edited channel in place (or at the end) and has
    // the engine judge the whole set. On OK, `channels` holds the last set checked, and that
    // becomes the settings.
    d.check = [&] {
        c.name = d.value(0).toStdString();
        c.unit = d.value(1).toStdString();
        c.formula = d.value(2).toStdString();
        // A refused range returns its text at once, before the engine is asked; the name is quoted
        // inside that text.
        if (const Refusal r = ParseDerivedRange("\"" + c.name + "\"", d.value(3).toStdString(),
                                                d.value(4).toStdString(), c))
            return Q(r.text(CurrentLanguage));
        channels = monitor_.derived;
        if (edit)
            channels[k] = c;
        else
            channels.push_back(c);
        Refusal refused;
        // `refused` is read on the next line, so this call must not return before the session has
        // run the lambda.
        host_.postAndWait([&](Session& s) { refused = s.checkDerived(channels); });
        return Q(refused.text(CurrentLanguage));
    };
    if (d.exec() != QDialog::Accepted) return;
    monitor_.derived = std::move(channels);
    monitorChanged(true);
}

void TFormDarvex::removeDerivedClick() {
    const int row = ui->ListViewDestination->currentRow();
    // Removing index k renumbers the channels after it: the one at index k+1 (num -2-k) becomes
    // index k (num -1-k) once the set is resent.
    const int k = row >= 0 && row < int(polled_.size()) ? DerivedIndex(polled_[row].num) : -1;
    if (k < 0 || k >= int(monitor_.derived.size())) return;
    monitor_.derived.erase(monitor_.derived.begin() + k);
    monitorChanged(true);
}

// The channel number comes from the name cell's UserRole + 1, which the PollRows event sets. A row
// still missing its value cell is skipped; the Value event paints it when it creates that cell.
void TFormDarvex::paintAlarm(int row) {
    QTableWidget* list = ui->ListViewDestination;
    QTableWidgetItem* name = list->item(row, 0);
    QTableWidgetItem* value = list->item(row, 1);
    if (!name || !value) return;
    const bool raised = alarmed_.count(name->data(Qt::UserRole + 1).toInt()) > 0;
    // The default brush puts back the list's normal text colour once an alarm clears.
    value->setForeground(raised ? QBrush(QColor(kAlarmColour)) : QBrush());
}

// A sound given here is used in place of the system one that soundAlarm would make.
void TFormDarvex::useAlarmSound(std::unique_ptr<AlarmSound> sound) {
    sound_ = std::move(sound);
}

// Without an audio device the alarms are silent, said once: the label stays. Switched off from
// the menu, the sound is neither played nor made.
void TFormDarvex::soundAlarm(int num, int64_t at) {
    // With the sound switched off, this returns before the gate is asked and before any sound is
    // made.
    if (!monitor_.sound || !soundGate_.allow(num, at)) return;
    // Made lazily, at the first alarm that passes the gate.
    if (!sound_) sound_ = SystemAlarmSound(Q(p_.paths.dataDir) + "sounds/alarm.wav");
    // Nothing shown here hides the label again, so the warning stays in the status bar.
    if (!sound_->play()) noAudio_->show();
}

}  // namespace darvex
