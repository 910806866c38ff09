#pragma once
// The desktop program's windows and shared data, created once at start in a fixed order and
// living until the program ends: the main window first, then the data module (which reads
// the configuration), then the dialogs.

#include <QDialog>
#include <memory>
#include <string>

#include "database/module.h"
#include "shell/app_paths.h"
#include "shell/config_file.h"

namespace darvex {

class TFormDarvex;
class TfSerial;
class TfHistory;
class TfTestProgress;
class TformInfo;
class TformDiagnosis;
class TFormAbout;
class TformParameters;
class TformGR;

constexpr const char* kAppTitle = "Darvex prototype demo";
constexpr const char* kConfigFileName = "vex.cfg";

struct Program {
    // `exeDir` locates the data and user folders.
    explicit Program(const std::string& exeDir);
    // Tests: given folders; with `virtualTime` the engine's clock moves only when told.
    explicit Program(const AppPaths& paths, bool virtualTime = false);
    ~Program();

    std::string configPath() const { return paths.configDir + kConfigFileName; }
    std::string databasePath() const { return paths.userDataDir + kDatabaseFileName; }

    AppPaths paths;
    std::string prepareError;  // why the user files could not be prepared, if they could not

    // In the order of creation.
    TFormDarvex* FormDarvex = nullptr;
    Tdmm dmm;
    VexConfig config;  // SelectedPort is config.Device
    TfSerial* fSerial = nullptr;
    TformParameters* formParameters = nullptr;  // the options dialog
    TformGR* formGR = nullptr;                  // the graph's operations
    TfHistory* fHistory = nullptr;
    QDialog* fEmpty = nullptr;  // "Warning": created, never shown
    TfTestProgress* fTestProgress = nullptr;
    TformInfo* formInfo = nullptr;
    TformDiagnosis* formDiagnosis = nullptr;  // a failed session's diagnosis
    TFormAbout* FormAbout = nullptr;

    std::string& SelectedPort() { return config.Device; }
    // Shown in the adapter dialog; the USB adapter's discovery sets it.
    QString AdapterDescription;

private:
    void create(bool virtualTime);
};

}  // namespace darvex
