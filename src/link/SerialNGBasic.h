#pragma once
// TfSerial, the adapter dialog: the system's serial ports and, below them, the virtual ECU's
// scenarios. The list is editable, so any device path works too (a /dev/serial/by-id name, a
// pseudo-terminal, a scenario file). What the dialog hands back is the device itself (a path,
// or "sim:" and a scenario file), never the text shown for it, so the choice does not depend
// on the language.

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/port_details.h"

namespace Ui {
class TfSerial;
}

namespace darvex {

class TfSerial : public QDialog {
public:
    struct Entry {
        QString shown;       // "/dev/ttyUSB0", "Virtual ECU: engine"
        std::string device;  // "/dev/ttyUSB0", "sim:/.../engine.json"
        QString details;     // what the system knows of it: its tool tip and the text below
    };

    TfSerial(QWidget* parent, const QString& pictureFile);
    ~TfSerial() override;

    // FormShow's filling: the entries in order; `selectedPort` is preselected when it is one of
    // them (letter case aside) and otherwise left in the edit line, unselected. The chosen
    // entry's details show below the list (nothing for a typed name).
    void fill(const std::vector<Entry>& entries, const std::string& selectedPort,
              const QString& adapterDescription);
    // What the field takes besides the entries: its tool tip, and its placeholder when empty.
    void setFieldHint(const QString& hint);
    // FormClose: the device of the chosen entry, or the typed text as it stands.
    std::string chosenDevice() const;
    int entryCount() const;
    // The list position of `device`, -1 when it is not listed.
    int indexOfDevice(const std::string& device) const;

    Ui::TfSerial& form() { return *ui; }
    std::function<void(QWidget*)> onShow;  // the translation pass and the caption

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showDetails(const QString& text);

    std::unique_ptr<Ui::TfSerial> ui;
    std::vector<Entry> entries_;
};

// The newest `max` recordings (*.json) in `dir`, newest first: "Recording: car" for car.json.
std::vector<TfSerial::Entry> RecordingEntries(const QString& dir, const QString& recordingText,
                                              int max, const std::string& language);

// The dialog's list: the system's serial ports with their details in `language`, then one
// virtual ECU per scenario file in `scenarioDir` ("Virtual ECU: engine" for engine.json, in name
// order).
std::vector<TfSerial::Entry> AdapterEntries(const std::vector<PortDetails>& ports,
                                            const QString& scenarioDir,
                                            const QString& virtualEcuText,
                                            const std::string& language);

}  // namespace darvex
