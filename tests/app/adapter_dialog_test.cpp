// The adapter dialog's details of the chosen entry, and the warning for an adapter that cannot
// draw the wake-up's break.

#include <pty.h>
#include <unistd.h>

#include "gui_fixture.h"
#include "link/port_details.h"

namespace darvex {
namespace {

using AdapterDialog = GuiFixture;

// Each entry's details are its tool tip and, once chosen, the text under the list; a typed
// name that is no entry shows none.
TEST_F(AdapterDialog, TheChosenEntryShowsItsDetails) {
    start(true);
    TfSerial& d = *program->fSerial;
    const std::string scenario = virtualEngine().toStdString();
    d.fill({{"/dev/ttyUSB7", "/dev/ttyUSB7", "Chip: FTDI"},
            {"Virtual ECU: engine", scenario, "A virtual ECU playing engine.json"}},
           scenario, "");
    QComboBox* list = d.form().ComboBoxDeviceName;
    EXPECT_EQ(d.form().PortDetails->toPlainText(), "A virtual ECU playing engine.json");
    EXPECT_EQ(list->itemData(0, Qt::ToolTipRole).toString(), "Chip: FTDI");
    list->setCurrentIndex(0);
    EXPECT_EQ(d.form().PortDetails->toPlainText(), "Chip: FTDI");
    EXPECT_TRUE(d.form().PortDetails->isReadOnly());
    list->setEditText("/dev/pts/9");
    EXPECT_EQ(d.form().PortDetails->toPlainText(), "");
}

// A pseudo-terminal draws no break: the first Start on it says so in the log box, once.
TEST_F(AdapterDialog, APortThatDrawsNoBreakIsNamedAtTheFirstStart) {
    int master = -1, slave = -1;
    char name[128] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    start(true);
    ASSERT_TRUE(openPort(name));
    run(5);
    const QString warning =
        QString::fromStdString(BreakWarning(DetailsOfPort(name), w().currentLanguage()));
    ASSERT_FALSE(warning.isEmpty());
    for (int start = 0; start < 2; ++start) {
        f().ButtonGO->click();
        run(50);
        pump(50);
        EXPECT_EQ(f().Memo1->toPlainText().contains(warning), start == 0)
            << start << ": " << f().Memo1->toPlainText().toStdString();
        f().ButtonEnd->click();
        run(50);
        pump(50);
    }
    close(slave);
    close(master);
}

}  // namespace
}  // namespace darvex
