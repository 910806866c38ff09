#pragma once
// TformParameters, the options dialog: the sampling rate, the language and fast polling (System),
// the colour scheme with the two interface fonts and the dialog's tone (Interface), the graph's
// zoom, point and line style and six colours (Graphics), and the function tables. Setup
// fields are edited through bound controls and saved when the dialog closes; colours are
// saved by "Ok", fonts at once. Its controls are the live source of the graph's colours and
// zoom and of the interface fonts: it tells them through its signals.

#include <QDialog>
#include <QFont>
#include <QImage>
#include <functional>
#include <memory>
#include <optional>

#include "presentation/oscillograf.h"
#include "presentation/options_store.h"
#include "messages/messages.h"
#include "messages/user_messages.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace darvex {

class ColourBox;
class SetupBinding;

class TformParameters : public QDialog {
    Q_OBJECT
public:
    TformParameters(Tdmm& dm, UserMessages& boxes, QWidget* parent = nullptr);
    ~TformParameters() override;

    // "en" or "ru" from the language list's selection, an unposted change included.
    QString GetLanguagePrefix() const;
    GraphColours graphColours() const;
    int zoom() const;
    QFont fontSmall() const { return fontdialogSmall_; }
    QFont fontBig() const { return fontdialogBig_; }

    // Dialogs the user answers; the toolkit's own unless replaced (tests answer them).
    std::function<std::optional<QString>(const QString& title, const QString& prompt,
                                         const QString& text)>
        askText;
    std::function<std::optional<QFont>(const QFont& start)> askFont;
    // The translation pass over the dialog, run each time it is shown.
    std::function<void(QWidget*)> translate;
    // TRANSWORD, for the function page's tab, whose caption carries no kind prefix.
    std::function<QString(const QString&)> lookup;

    // Operations and handlers.
    void FormShow();
    // The setup record's choices, the scheme list, fonts and colours, as the database holds
    // them (the main window's show, before the dialog is first shown).
    void ReadSettings();
    void ReadColors();
    void SaveColors();
    void ReadFont();
    void bSaveClick();
    void bSelectFont1Click() { selectFont(false); }
    void bSelectFont2Click() { selectFont(true); }
    void SpdBtn_NewClick();
    void SpdBtn_DeleteClick();
    void SpdBtn_RenameClick();
    void list_colorCloseUp(int index);
    void trackColorInterFaceChange(int p);
    void bDefaultZoomClick();
    void bHzDefaultClick();
    void dbLangChange();
    void FormCloseQuery();
    // An entry that is not a whole number (the sampling rate, a function table's cell):
    // "Not a whole number: <text>".
    void refuseEntry(const QString& typed);
    void FormClose();
    void bCloseClick();
    // The function page.
    void FillFunctions();
    void TabSheet3Show();
    void listFunctionsClick();
    void DrawInterpol();
    void DrawOscillogram();
    const QImage& imageFN() const { return imageFN_; }

    // The widgets, by the names the dialog was designed with.
    QTabWidget* PageControl;
    QWidget *tabsheet_System, *tabsheet_Interface, *tabsheet_Graph, *TabSheet3;
    QLineEdit* DBEdit1;
    QToolButton* bHzDefault;
    QComboBox* dbLang;
    // Fast polling is a setting of the program's configuration file, not of the database: the
    // main window sets the box before the dialog is shown and takes its state when it closes.
    QCheckBox* checkbox_FastPolling;
    QComboBox* list_color;
    QToolButton *SpdBtn_New, *SpdBtn_Delete, *SpdBtn_Rename;
    QLineEdit *edFontSmall, *edFontBig;
    QToolButton *bSelectFont1, *bSelectFont2;
    QSlider* trackColorInterFace;
    QSpinBox* seZoomX;
    QToolButton* bDefaultZoom;
    QCheckBox *dbchckbx_ShowPoint, *dbchckbx_Square;
    ColourBox *colorBG, *colorGrid, *colorRay, *colorTitle, *colorDigits, *colorBorder;
    QPushButton* bSave;
    QPushButton* bClose;
    QListWidget* listFunctions;
    QCheckBox* chInterpol;
    QLabel* imageFNLabel;
    QTableWidget* grdHEX;

public Q_SLOTS:
    void setZoom(int z);

Q_SIGNALS:
    void coloursChanged(const darvex::GraphColours& colours);
    void zoomChanged(int zoom);
    void graphFlagsChanged(bool oscTypePoint, bool oscTypeSquare);
    void fontsChanged();  // SetFontInterface
    void languageChanged(const QString& code);

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void nameColours();  // the colour boxes' names in the dialog's language
    void build();
    QWidget* buildSystemPage();
    QWidget* buildInterfacePage();
    QWidget* buildGraphPage();
    QWidget* buildFunctionPage();
    void fillSchemes();
    void selectFont(bool big);
    void showFont(bool big);
    void gridEdited(int row, int column);
    QString tr2(const Msg& m) const;
    // Runs a database write; a refusal is shown, and the dialog goes on.
    bool guarded(const std::function<void()>& fn);
    int64_t selectedScheme() const;

    Tdmm& dm_;
    UserMessages& boxes_;
    OptionsStore store_;
    std::unique_ptr<SetupBinding> binding_;
    QFont fontdialogSmall_, fontdialogBig_;
    int64_t fontSmallStored_ = 0,
            fontBigStored_ = 0;  // the fonts' colours as stored, kept as they are
    QImage imageFN_;
    QString gridColumn_;
    bool fillingGrid_ = false;
};

}  // namespace darvex
