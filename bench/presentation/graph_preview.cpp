// Renders the oscillogram with four channels and the options dialog's pages to PNG files,
// offscreen, so they can be looked at without a display:
//   graph_preview DATABASE OUT-FOLDER

#include <QApplication>
#include <QTabWidget>
#include <cmath>
#include <cstdio>

#include "database/module.h"
#include "database/password.h"
#include "diagnostics/bit_params.h"
#include "presentation/colour_box.h"
#include "presentation/oscillograf.h"
#include "presentation/selectpar.h"

using namespace darvex;

namespace {
// Stands in for the message boxes so nothing waits on a user. Errors and warnings go to stderr,
// info is dropped, every confirmation answers true and Choose always picks 1.
struct SilentBoxes : UserMessages {
    void MErr(const std::string&, const std::string& m) override {
        std::fprintf(stderr, "%s\n", m.c_str());
    }
    void MWarn(const std::string&, const std::string& m) override {
        std::fprintf(stderr, "%s\n", m.c_str());
    }
    void MInfo(const std::string&) override {}
    bool ConfirmMsg(const std::string&, const std::string&) override { return true; }
    bool ConfirmMsgEx(const std::string&, const std::string&, uint16_t) override { return true; }
    int Choose(const std::string&, const std::string&, const std::string&,
               const std::string&) override {
        return 1;
    }
    void ShowInfo(const std::string&) override {}
};
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Exactly two arguments are required; anything else prints the usage and exits with code 2.
    if (argc != 3) {
        std::fprintf(stderr, "usage: graph_preview DATABASE OUT-FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    Tdmm dm;
    // The password comes from DatabasePassword for the given file. Its key derivation runs to
    // completion before SetPassword and ConnectToBase.
    PasswordBuilder b(DatabasePassword(argv[1]));
    dm.SetPassword(b.RunToCompletion());
    dm.ConnectToBase(argv[1]);
    SilentBoxes boxes;
    TformParameters dlg(dm, boxes);
    TformGR graph;
    // Connected before FormShow, so any coloursChanged the dialog emits while it loads already
    // reaches the graph.
    QObject::connect(&dlg, &TformParameters::coloursChanged, &graph, &TformGR::setColours);
    dlg.FormShow();

    // Four channels; the fourth is a two-state line whose bit lines come from InitBitsLines on the
    // same "OFF=0,ON=1" text.
    ev::GraphChannels c;
    c.channels.push_back({1, "Engine speed", "rpm", 8000, 0, 0, "", BitLineRow{}, "", ""});
    c.channels.push_back({5, "Coolant temperature", "C", 120, -40, 0, "", BitLineRow{}, "", ""});
    c.channels.push_back({9, "Throttle position", "%", 100, 0, 1, "", BitLineRow{}, "", ""});
    c.channels.push_back({28, "Throttle closed (idle)", "", 1, 0, 0, "OFF=0,ON=1",
                          InitBitsLines("OFF=0,ON=1").lines, "", ""});
    graph.onEvent(c);
    // 130 cycles. Speed climbs 45 a cycle, from 800 to 6605 at k=129. Coolant swings between 30
    // and 90, throttle between 10 and 90. Idle is ON for k 0–19, OFF for 20–39, and so on.
    for (int k = 0; k < 130; ++k) {
        ev::CycleDone d;
        const double rpm = 800 + 45.0 * k;
        const double coolant = 60 + 30 * std::sin(k / 12.0);
        const double throttle = 50 + 40 * std::sin(k / 7.0);
        const bool idle = (k / 20) % 2 == 0;
        char t[3][32];
        std::snprintf(t[0], 32, "%.0f", rpm);
        std::snprintf(t[1], 32, "%.1f", coolant);
        std::snprintf(t[2], 32, "%.1f", throttle);
        d.values = {{rpm, t[0]},
                    {coolant, t[1]},
                    {throttle, t[2]},
                    {idle ? 1.0 : 0.0, idle ? "ON" : "OFF"}};
        graph.onEvent(d);
    }
    // Saves the graph image at full width, cropped to its top 604 rows (4*140+44).
    graph.GR().copy(0, 0, graph.GR().width(), 4 * 140 + 44).save(out + "/graph.png");

    dlg.show();
    // Each page is made current and events are processed, so it is laid out and painted before
    // grab. The files are named options-0.png, options-1.png and so on.
    for (int page = 0; page < dlg.PageControl->count(); ++page) {
        dlg.PageControl->setCurrentIndex(page);
        app.processEvents();
        dlg.grab().save(out + QString("/options-%1.png").arg(page));
    }
    return 0;
}
