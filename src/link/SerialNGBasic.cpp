/*
 * Builds the adapter dialog and the entries it lists. AdapterEntries and RecordingEntries turn
 * serial ports and scenario files into entries, each pairing the text shown with the device it
 * stands for. fill copies them into the editable combo box and preselects a device, and
 * showDetails keeps the details pane in step with the edit line. chosenDevice maps the edit text
 * back to an entry's device, or else returns the typed text. Until fill has run, the entry list is
 * empty, so chosenDevice returns only typed text, indexOfDevice returns -1 and entryCount returns
 * 0.
 */
#include "link/SerialNGBasic.h"

#include <QDir>
#include <QIcon>
#include <QLineEdit>

#include "link/port.h"
#include "messages/messages.h"
#include "ui_SerialNGBasic.h"

namespace darvex {

TfSerial::TfSerial(QWidget* parent, const QString& pictureFile)
    : QDialog(parent), ui(new Ui::TfSerial) {
    ui->setupUi(this);
    // Each dimension takes the larger of the layout's hint and the current size, and the dialog is
    // then fixed at that size so it cannot be resized.
    setFixedSize(sizeHint().expandedTo(size()));
    // The picture is drawn at 320 by 90 from the icon file; an empty name leaves the form's own
    // picture in place.
    if (!pictureFile.isEmpty()) ui->Image1->setPixmap(QIcon(pictureFile).pixmap(QSize(320, 90)));
    connect(ui->Button_Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Choosing an entry or typing a name: the edit line's text says which entry it is.
    connect(ui->ComboBoxDeviceName, &QComboBox::editTextChanged, this, &TfSerial::showDetails);
}

TfSerial::~TfSerial() = default;

void TfSerial::fill(const std::vector<Entry>& entries, const std::string& selectedPort,
                    const QString& adapterDescription) {
    entries_ = entries;
    QComboBox* list = ui->ComboBoxDeviceName;
    list->clear();
    for (const Entry& e : entries_) {
        list->addItem(e.shown);
        // The entry's details become the item's tool tip, the same text the pane below shows.
        list->setItemData(list->count() - 1, e.details, Qt::ToolTipRole);
    }
    // The first entry whose device matches wins; the match ignores letter case, so "/DEV/TTYUSB0"
    // selects "/dev/ttyUSB0". Index -1 leaves nothing selected.
    int found = -1;
    const QString wanted = QString::fromStdString(selectedPort);
    for (int i = 0; i < int(entries_.size()) && found < 0; ++i)
        if (QString::fromStdString(entries_[i].device).compare(wanted, Qt::CaseInsensitive) == 0)
            found = i;
    list->setCurrentIndex(found);
    // A device that is not listed (a pseudo-terminal, a port unplugged since) stays in the
    // edit line, so OK tries it and says what went wrong.
    if (found < 0) list->setEditText(wanted);
    // Shows the details for whatever the edit line now holds, whether or not the text changes
    // above already did.
    showDetails(list->currentText());
    ui->lbl_DevName->setText(adapterDescription);
}

// Matches the shown text exactly and case-sensitively. When two entries share a shown text, the
// last one's details win; a typed name that matches nothing empties the pane. The pane is
// rewritten only when its text actually changes.
void TfSerial::showDetails(const QString& text) {
    QString details;
    for (const Entry& e : entries_)
        if (e.shown == text) details = e.details;
    if (ui->PortDetails->toPlainText() != details) ui->PortDetails->setPlainText(details);
}

void TfSerial::setFieldHint(const QString& hint) {
    ui->ComboBoxDeviceName->setToolTip(hint);
    ui->ComboBoxDeviceName->lineEdit()->setPlaceholderText(hint);
}

// A shown text maps back to its device, so "Virtual ECU: engine" gives "sim:" and the scenario's
// path. Any other text is trimmed of surrounding blanks and returned as it stands, and an empty
// field gives "".
std::string TfSerial::chosenDevice() const {
    const QString text = ui->ComboBoxDeviceName->currentText();
    for (const Entry& e : entries_)
        if (e.shown == text) return e.device;
    return text.trimmed().toStdString();
}

int TfSerial::entryCount() const {
    return int(entries_.size());
}

// Compares devices exactly; unlike fill's preselection, letter case counts here.
int TfSerial::indexOfDevice(const std::string& device) const {
    for (int i = 0; i < int(entries_.size()); ++i)
        if (entries_[i].device == device) return i;
    return -1;
}

void TfSerial::showEvent(QShowEvent* e) {
    // The hook runs before Qt's own show handling, and only when it is set.
    if (onShow) onShow(this);
    QDialog::showEvent(e);
}

namespace {
// %s receives the scenario file's absolute path.
constexpr Msg kScenarioDetails{"A virtual ECU playing the scenario file %s",
                               "Виртуальный ЭБУ по файлу сценария %s"};

TfSerial::Entry ScenarioEntry(const QString& shown, const QString& path,
                              const std::string& language) {
    const std::string details =
        Format(StringTranslate(language, kScenarioDetails), path.toStdString());
    // The device is kSimPrefix followed by the absolute path, which is the form ScenarioFileOf
    // strips back to the file.
    return {shown, kSimPrefix + path.toStdString(), QString::fromStdString(details)};
}
}  // namespace

std::vector<TfSerial::Entry> AdapterEntries(const std::vector<PortDetails>& ports,
                                            const QString& scenarioDir,
                                            const QString& virtualEcuText,
                                            const std::string& language) {
    std::vector<TfSerial::Entry> out;
    for (const PortDetails& p : ports)
        out.push_back({QString::fromStdString(p.name), p.name,
                       QString::fromStdString(FormatPortDetails(p, language, "\n"))});
    QDir dir(scenarioDir);
    const QStringList files = dir.entryList({"*.json"}, QDir::Files, QDir::Name);
    for (const QString& f : files)
        out.push_back(ScenarioEntry(virtualEcuText + QFileInfo(f).completeBaseName(),
                                    dir.absoluteFilePath(f), language));
    return out;
}

std::vector<TfSerial::Entry> RecordingEntries(const QString& dir, const QString& recordingText,
                                              int max, const std::string& language) {
    std::vector<TfSerial::Entry> out;
    // QDir::Time sorts newest first, so the loop below keeps the newest files.
    const QFileInfoList files = QDir(dir).entryInfoList({"*.json"}, QDir::Files, QDir::Time);
    for (const QFileInfo& f : files) {
        // Stops once `max` entries are taken; a `max` of zero or less yields none.
        if (int(out.size()) >= max) break;
        out.push_back(
            ScenarioEntry(recordingText + f.completeBaseName(), f.absoluteFilePath(), language));
    }
    return out;
}

}  // namespace darvex
