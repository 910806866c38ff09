// The options dialog's handlers: setup fields, colour schemes, colours, fonts, zoom and tone.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "presentation/colour_box.h"
#include "presentation/graph_geometry.h"
#include "presentation/options_messages.h"
#include "presentation/selectpar.h"
#include "presentation/setup_binding.h"

namespace darvex {

namespace {
constexpr int kSchemeNameMax = 20;  // characters the scheme's name field holds
const QString kFunctionsCaption = QString::fromUtf8("Функции");
}  // namespace

// Only index 1 gives "ru". Index 0, and -1 with nothing selected, give "en".
QString TformParameters::GetLanguagePrefix() const {
    return dbLang->currentIndex() == 1 ? "ru" : "en";
}

// Messages follow the combo's current language, including a change that is not yet posted.
QString TformParameters::tr2(const Msg& m) const {
    return QString::fromStdString(StringTranslate(GetLanguagePrefix().toStdString(), m));
}

// Only DatabaseError is caught; it is reported as Error with NotSaved formatted with e.what(), and
// the result is false. Any other exception passes through.
bool TformParameters::guarded(const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const DatabaseError& e) {
        boxes_.MErr(
            tr2(msg::Error).toStdString(),
            Format(StringTranslate(GetLanguagePrefix().toStdString(), msg::NotSaved), e.what()));
        return false;
    }
}

// The order bg, grid, ray, title, digits, border matches GraphColours.
GraphColours TformParameters::graphColours() const {
    return {colorBG->colour().rgb(),    colorGrid->colour().rgb(),   colorRay->colour().rgb(),
            colorTitle->colour().rgb(), colorDigits->colour().rgb(), colorBorder->colour().rgb()};
}

int TformParameters::zoom() const {
    return seZoomX->value();
}

void TformParameters::setZoom(int z) {
    seZoomX->setValue(z);
}

// Returns -1 when nothing is selected; otherwise the scheme id kept as item data.
int64_t TformParameters::selectedScheme() const {
    return list_color->currentIndex() < 0 ? -1 : list_color->currentData().toLongLong();
}

// The list is rebuilt and the store's current scheme selected. If that id is not listed, findData
// gives -1, which leaves no selection, and selectedScheme then returns -1.
void TformParameters::fillSchemes() {
    list_color->clear();
    for (const SchemeItem& s : store_.schemes())
        list_color->addItem(QString::fromStdString(s.name), QVariant::fromValue<qlonglong>(s.id));
    list_color->setCurrentIndex(
        list_color->findData(QVariant::fromValue<qlonglong>(store_.currentSchemeId())));
}

// Ok starts disabled because the boxes show the stored colours. The settings are read before the
// translation pass and the colour boxes are named last.
void TformParameters::FormShow() {
    PageControl->setCurrentIndex(0);
    bSave->setEnabled(false);
    ReadSettings();
    FillFunctions();
    PageControl->setCurrentWidget(tabsheet_System);
    if (translate) translate(this);
    if (lookup) PageControl->setTabText(PageControl->indexOf(TabSheet3), lookup(kFunctionsCaption));
    nameColours();
}

void TformParameters::nameColours() {
    const std::string language = GetLanguagePrefix().toStdString();
    for (ColourBox* box : {colorBG, colorGrid, colorRay, colorTitle, colorDigits, colorBorder})
        box->setLanguage(language);
}

void TformParameters::ReadSettings() {
    // The store follows its current scheme first, so fillSchemes selects it; a refusal is shown
    // and reading goes on.
    guarded([this] { store_.followCurrentScheme(); });
    fillSchemes();
    binding_->load();
    ReadFont();
    ReadColors();
}

// All six boxes are set before a single coloursChanged carries the whole set.
void TformParameters::ReadColors() {
    const SchemeColours c = store_.readColors();
    colorBG->setStoredValue(c.bg);
    colorGrid->setStoredValue(c.grid);
    colorRay->setStoredValue(c.ray);
    colorTitle->setStoredValue(c.title);
    colorDigits->setStoredValue(c.digits);
    colorBorder->setStoredValue(c.border);
    Q_EMIT coloursChanged(graphColours());
}

void TformParameters::SaveColors() {
    const SchemeColours c{colorBG->storedValue(),     colorGrid->storedValue(),
                          colorRay->storedValue(),    colorTitle->storedValue(),
                          colorDigits->storedValue(), colorBorder->storedValue()};
    // bSaveClick has already disabled Ok, so a refused write enables it again to show the colours
    // are still unsaved.
    if (!guarded([&] { store_.saveColors(c); })) bSave->setEnabled(true);  // still to be saved
}

void TformParameters::bSaveClick() {
    bSave->setEnabled(false);
    SaveColors();
}

// The small font is read first, then the big one. A size of 0 or less keeps the current size, and
// the stored colour is only kept, so selectFont can write it back unchanged.
void TformParameters::ReadFont() {
    for (bool big : {false, true}) {
        const StoredFont s = store_.readFont(big);
        QFont& f = big ? fontdialogBig_ : fontdialogSmall_;
        f.setFamily(QString::fromStdString(s.name));
        if (s.size > 0) f.setPointSize(s.size);
        if (s.bold) f.setBold(true);  // a false flag leaves the style as it is
        (big ? fontBigStored_ : fontSmallStored_) = s.colour;
        showFont(big);
    }
}

// The sample shows the font in the window's own text colour: a scheme's stored font colour
// is kept as it is but neither chosen nor applied (the sample's Classic scheme stores silver
// and lime, unreadable on the window's white lists).
void TformParameters::showFont(bool big) {
    QLineEdit* ed = big ? edFontBig : edFontSmall;
    ed->setFont(big ? fontdialogBig_ : fontdialogSmall_);
    ed->setText(tr2(msg::Example));
}

void TformParameters::selectFont(bool big) {
    const auto chosen = askFont ? askFont(big ? fontdialogBig_ : fontdialogSmall_) : std::nullopt;
    if (!chosen) return;
    (big ? fontdialogBig_ : fontdialogSmall_) = *chosen;
    showFont(big);
    StoredFont s;
    s.name = chosen->family().toStdString();
    // pointSize() is -1 for a pixel-sized font; storing 0 makes ReadFont keep the size as it is.
    s.size = chosen->pointSize() > 0 ? chosen->pointSize() : 0;
    // Bold is stored only when the style is bold alone.
    s.bold = chosen->bold() && !chosen->italic() && !chosen->underline() && !chosen->strikeOut();
    s.colour = big ? fontBigStored_ : fontSmallStored_;
    guarded([&] { store_.saveFont(big, s); });
    // The font is applied and announced even when the write was refused.
    Q_EMIT fontsChanged();
}

// Cancel returns silently and a blank name is reported. A 25-character name keeps its first 20
// characters. The list is refilled either way, but fonts and colours are reread only after a
// successful add.
void TformParameters::SpdBtn_NewClick() {
    const auto name =
        askText ? askText(tr2(msg::NewScheme), tr2(msg::InputName), QString()) : std::nullopt;
    if (!name) return;
    if (name->trimmed().isEmpty()) {
        boxes_.MErr(tr2(msg::Error).toStdString(), tr2(msg::NameEmpty).toStdString());
        return;
    }
    const bool added = guarded([&] { store_.addScheme(name->left(kSchemeNameMax).toStdString()); });
    fillSchemes();
    if (!added) return;
    // The new scheme holds the same colours and fonts: the dialog shows it as stored.
    ReadFont();
    ReadColors();
}

void TformParameters::SpdBtn_RenameClick() {
    const int64_t id = selectedScheme();
    // With no scheme selected there is nothing to rename.
    if (id < 0) return;
    const auto name =
        askText ? askText(tr2(msg::RenameScheme), tr2(msg::InputNewName), list_color->currentText())
                : std::nullopt;
    if (!name) return;
    if (name->trimmed().isEmpty()) {
        boxes_.MErr(tr2(msg::Error).toStdString(), tr2(msg::NameEmpty).toStdString());
        return;
    }
    guarded([&] { store_.renameScheme(id, name->left(kSchemeNameMax).toStdString()); });
    fillSchemes();
}

void TformParameters::SpdBtn_DeleteClick() {
    if (!boxes_.ConfirmMsg(tr2(msg::Confirm).toStdString(), tr2(msg::DeleteScheme).toStdString()))
        return;
    // Colours are reread only when the delete moved the store's current scheme.
    const int64_t before = store_.currentSchemeId();
    guarded([&] { store_.deleteScheme(selectedScheme()); });
    fillSchemes();
    if (store_.currentSchemeId() != before) ReadColors();
}

void TformParameters::list_colorCloseUp(int index) {
    if (index < 0) return;
    const int64_t id = list_color->itemData(index).toLongLong();
    // The colours are reread even after a refusal, showing what the store still reports.
    guarded([&] { store_.chooseScheme(id); });
    ReadColors();
}

void TformParameters::trackColorInterFaceChange(int p) {
    QPalette pal = palette();
    // A level of 128 gives window grey (128, 128, 128). autoFillBackground makes the dialog paint
    // that role.
    pal.setColor(QPalette::Window, QColor(p, p, p));
    setPalette(pal);
    setAutoFillBackground(true);
}

void TformParameters::bDefaultZoomClick() {
    if (boxes_.ConfirmMsg(tr2(msg::ZoomTitle).toStdString(), tr2(msg::ResetDefault).toStdString()))
        seZoomX->setValue(graph::kDefaultZoom);
}

void TformParameters::bHzDefaultClick() {
    if (!boxes_.ConfirmMsg(tr2(msg::FrequencyTitle).toStdString(),
                           tr2(msg::ResetDefault).toStdString()))
        return;
    // After writing 10, the edit is refilled from the store, so it shows what was kept even if the
    // write was refused.
    guarded([this] { store_.storeSetupValue("OscRate", int64_t{10}); });
    DBEdit1->setText(QString::fromStdString(ValueText(store_.setupValue("OscRate"))));
}

void TformParameters::dbLangChange() {
    const QString code = GetLanguagePrefix();
    // The language is announced, the colour boxes renamed and the notice given in the new
    // language.
    Q_EMIT languageChanged(code);  // CurrentLanguage, at once
    nameColours();
    boxes_.MInfo(StringTranslate(code.toStdString(), msg::LanguageNotice));
}

void TformParameters::FormCloseQuery() {
    // Text still in a bound control is pushed into the record first; posting happens only while
    // the record is being edited.
    binding_->finishEdits();
    if (store_.setupEditing()) guarded([this] { store_.postSetup(); });
}

void TformParameters::refuseEntry(const QString& typed) {
    boxes_.MErr(tr2(msg::Error).toStdString(),
                Format(StringTranslate(GetLanguagePrefix().toStdString(), msg::NotWholeNumber),
                       typed.toStdString()));
}

void TformParameters::FormClose() {
    // The setup is reloaded before its flags are read, so the graph gets the values just posted.
    dm_.tSetupAfterOpen();
    const GraphFlags f = dm_.graphFlags();
    Q_EMIT graphFlagsChanged(f.OscTypePoint, f.OscTypeSquare);
}

void TformParameters::bCloseClick() {
    accept();
}

}  // namespace darvex
