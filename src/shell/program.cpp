/*
 * Creates the program's windows and shared data. The exe-folder constructor resolves the paths and
 * prepares the user files, keeping any failure in prepareError; the test constructor takes given
 * paths. Both call create, which builds the main window first, reads the configuration in its
 * language, creates the dialogs with the main window as parent and hooks their callbacks to it.
 * The destructor deletes only the main window.
 */
#include "shell/program.h"

#include "diagnostics/info.h"
#include "messages/messages.h"
#include "link/SerialNGBasic.h"
#include "shell/about.h"
#include "shell/formdiagnosis.h"
#include "shell/formshareinfo.h"
#include "shell/main.h"
#include "shell/perfomance.h"
#include "session/session.h"
#include "shell/version.h"
#include "presentation/oscillograf.h"
#include "presentation/selectpar.h"

namespace darvex {

Program::Program(const std::string& exeDir) : paths(ResolveAppPaths(exeDir)) {
    PrepareUserFiles(paths, &prepareError);
    create(false);
}

Program::Program(const AppPaths& p, bool virtualTime) : paths(p) {
    create(virtualTime);
}

void Program::create(bool virtualTime) {
    FormDarvex = new TFormDarvex(*this, virtualTime);
    // The data module: the configuration is read as it is created.
    // A vex.cfg that is there but refused is named now; the program goes on with the defaults.
    std::string configProblem;
    // The language comes from the main window, which is why it is created before the configuration
    // is read.
    const std::string language = FormDarvex->currentLanguage();
    config = ReadConfig(configPath(), &configProblem, language);
    if (!configProblem.empty())
        FormDarvex->messages().MErr(StringTranslate(language, msg::Error), configProblem);
    const QString icons = QString::fromStdString(paths.dataDir) + "icons/";
    fSerial = new TfSerial(FormDarvex, icons + "adapter.svg");
    formParameters = new TformParameters(dmm, FormDarvex->messages(), FormDarvex);
    formGR = new TformGR(FormDarvex);
    // Called only after formParameters and formGR exist.
    FormDarvex->attachOptionsAndGraph();
    fHistory = new TfHistory(FormDarvex);
    fEmpty = new QDialog(FormDarvex);
    fEmpty->setObjectName("TfEmpty");
    fEmpty->setWindowTitle("Warning");
    fTestProgress = new TfTestProgress(FormDarvex);
    formInfo = new TformInfo(FormDarvex);
    formDiagnosis = new TformDiagnosis(FormDarvex);
    FormAbout =
        new TFormAbout(FormDarvex, icons + "logo.svg", QString("Darvex %1").arg(kProgramVersion));

    // The dialogs translated each time they are shown, in the language of that moment.
    TFormDarvex* main = FormDarvex;
    // The callbacks capture the main window's pointer rather than this Program.
    formInfo->onShow = [main](QWidget* w) { main->TranslateWindow(w); };
    formInfo->onDetails = [main] { main->showDiagnosis(); };
    formDiagnosis->onShow = [main](QWidget* w) { main->TranslateWindow(w); };
    formDiagnosis->onTryAgain = [main] { main->tryAgain(); };
    FormAbout->onShow = [main](QWidget* w) { main->TranslateWindow(w); };
    // Stop is posted to the engine, so the session stops its test in the engine's own turn instead
    // of being called from the dialog.
    fTestProgress->onStop = [main] { main->engine().post([](Session& s) { s.stopTest(); }); };
}

Program::~Program() {
    delete FormDarvex;
}

}  // namespace darvex
