// The options dialog's controls, laid out as designed (a fixed client area of 637 x 415).

#include "presentation/selectpar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "presentation/colour_box.h"
#include "presentation/graph_geometry.h"
#include "presentation/setup_binding.h"

namespace darvex {

namespace {
// Sets only the object name and hands back the same pointer with its own type, so a widget can be
// created, named and stored in one expression without a cast.
template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(name);
    return w;
}

// Every ".." button is a plain tool button with that caption. The reset buttons and the two font
// pickers are all made here.
QToolButton* dots(const char* name) {
    auto* b = named(new QToolButton, name);
    b->setText("..");
    return b;
}

// The group box has no layout yet; each caller installs one by constructing a layout with the
// group as its parent.
QGroupBox* group(const char* name, const char* caption) {
    auto* g = named(new QGroupBox(caption), name);
    return g;
}

// A group with one value and its ".." button that resets it.
QGroupBox* valueWithReset(const char* name, const char* caption, QWidget* value,
                          QToolButton* reset) {
    // Constructing the layout with g as parent makes it the group's layout, and adding the widgets
    // moves them into the group. The trailing stretch keeps the value and its button together at
    // the left.
    auto* g = group(name, caption);
    auto* row = new QHBoxLayout(g);
    row->addWidget(value);
    row->addWidget(reset);
    row->addStretch();
    return g;
}
}  // namespace

// Members are initialised in their declaration order, not the order written here. store_ is
// declared before binding_, so the binding is always built on a constructed store_; reordering
// those declarations would hand SetupBinding an unbuilt store.
TformParameters::TformParameters(Tdmm& dm, UserMessages& boxes, QWidget* parent)
    : QDialog(parent),
      dm_(dm),
      boxes_(boxes),
      store_(dm),
      binding_(std::make_unique<SetupBinding>(store_)),
      imageFN_(257, 257, QImage::Format_RGB32) {
    setObjectName("formParameters");
    setWindowTitle("Options");
    // The image is filled before build(), because buildFunctionPage copies it into the label's
    // pixmap. Unfilled, a fresh RGB32 image holds undefined pixels.
    imageFN_.fill(Qt::black);
    // build() calls binding_->bindEdit and the other bind calls, so it must run after binding_
    // exists in the initialiser list.
    build();
    // The size is fixed after the pages are built, so the layouts are squeezed into 637 x 415
    // rather than growing to their content.
    setFixedSize(637, 415);

    // Cancelling gives nullopt, which is distinct from an empty string. The scheme handlers rely
    // on that: a cancel returns silently, while an empty name is reported as an error.
    askText = [this](const QString& title, const QString& prompt,
                     const QString& text) -> std::optional<QString> {
        bool ok = false;
        const QString s = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, text, &ok);
        if (!ok) return std::nullopt;
        return s;
    };
    // The current font is preselected in the dialog; cancelling yields nullopt, and selectFont
    // then leaves both the font and the store untouched.
    askFont = [this](const QFont& start) -> std::optional<QFont> {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, start, this);
        if (!ok) return std::nullopt;
        return f;
    };
}

TformParameters::~TformParameters() = default;

// The tabs take indexes 0 to 3 in this order; FormShow relies on System being index 0.
void TformParameters::build() {
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(4, 4, 4, 4);
    PageControl = named(new QTabWidget, "PageControl");
    top->addWidget(PageControl, 1);
    PageControl->addTab(buildSystemPage(), "System");
    PageControl->addTab(buildInterfacePage(), "Interface");
    PageControl->addTab(buildGraphPage(), "Graphics");
    PageControl->addTab(buildFunctionPage(), QString::fromUtf8("Функции"));
    // The page is recognised by its widget pointer rather than its index, so TabSheet3Show still
    // fires if tabs are inserted or reordered. It runs each time the function tab becomes current.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int i) {
        if (PageControl->widget(i) == TabSheet3) TabSheet3Show();
    });

    auto* bottom = named(new QWidget, "Panel1");
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    bClose = named(new QPushButton("OK"), "bClose");
    row->addWidget(bClose);
    top->addWidget(bottom);
    // bCloseClick calls accept(), which ends in the done() override below, so pending edits are
    // posted on this path too.
    connect(bClose, &QPushButton::clicked, this, [this] { bCloseClick(); });
}

QWidget* TformParameters::buildSystemPage() {
    tabsheet_System = named(new QWidget, "tabsheet_System");
    auto* page = new QVBoxLayout(tabsheet_System);

    DBEdit1 = named(new QLineEdit, "DBEdit1");
    DBEdit1->setMaximumWidth(120);
    bHzDefault = dots("bHzDefault");
    // The rate edit is only placed here; it is bound to the "OscRate" field further down.
    page->addWidget(valueWithReset("groupbox_Freq", "Discretization, Hz", DBEdit1, bHzDefault));

    auto* lang = group("groupbox_Language", "Language");
    auto* l = new QHBoxLayout(lang);
    dbLang = named(new QComboBox, "dbLang");
    dbLang->addItems({"English", QString::fromUtf8("Русский")});
    dbLang->setMinimumWidth(160);
    dbLang->setAccessibleName("Language");
    l->addWidget(dbLang);
    l->addStretch();
    page->addWidget(lang);

    auto* polling = group("groupbox_Polling", "Polling");
    auto* p = new QVBoxLayout(polling);
    checkbox_FastPolling =
        named(new QCheckBox("Fast polling: the next request as soon as the answer is in"),
              "checkbox_FastPolling");
    p->addWidget(checkbox_FastPolling);
    page->addWidget(polling);
    page->addStretch();

    // DBEdit1 is tied to the setup field "OscRate". When the binding rejects typed text, the
    // refused signal routes it to refuseEntry, which shows the error box.
    binding_->bindEdit(DBEdit1, "OscRate");
    connect(binding_.get(), &SetupBinding::refused, this,
            [this](const QString& typed) { refuseEntry(typed); });
    // The combo is bound by its text, but GetLanguagePrefix reads its index. The items must
    // therefore stay with English at index 0 and the Russian entry at index 1.
    binding_->bindListText(dbLang, "language");
    connect(bHzDefault, &QToolButton::clicked, this, [this] { bHzDefaultClick(); });
    // activated is emitted only on a user's choice, so binding_->load setting the combo never
    // announces a language change.
    connect(dbLang, qOverload<int>(&QComboBox::activated), this, [this](int) { dbLangChange(); });
    return tabsheet_System;
}

QWidget* TformParameters::buildInterfacePage() {
    tabsheet_Interface = named(new QWidget, "tabsheet_Interface");
    auto* page = new QVBoxLayout(tabsheet_Interface);

    auto* scheme = group("groupbox_GroupBox3", "Interface scheme");
    auto* s = new QHBoxLayout(scheme);
    list_color = named(new QComboBox, "list_color");
    list_color->setMinimumWidth(220);
    list_color->setAccessibleName("Interface scheme");
    s->addWidget(list_color);
    SpdBtn_New = named(new QToolButton, "SpdBtn_New");
    SpdBtn_Delete = named(new QToolButton, "SpdBtn_Delete");
    SpdBtn_Rename = named(new QToolButton, "SpdBtn_Rename");
    // These three arrays run in parallel by k. The English caption is shown, while the Russian
    // text serves both as the tooltip and as the designHint translation key.
    const char* captions[3] = {"Add", "Delete", "Rename"};
    const char* hints[3] = {"Добавить", "Удалить", "Переименовать"};
    QToolButton* buttons[3] = {SpdBtn_New, SpdBtn_Delete, SpdBtn_Rename};
    for (int k = 0; k < 3; ++k) {
        buttons[k]->setText(captions[k]);
        buttons[k]->setToolTip(QString::fromUtf8(hints[k]));
        buttons[k]->setProperty("designHint", QString::fromUtf8(hints[k]));  // the translation key
        s->addWidget(buttons[k]);
    }
    s->addStretch();
    page->addWidget(scheme);

    auto* details = group("groupbox_GroupBox10", "Details of scheme");
    auto* d = new QHBoxLayout(details);
    auto* font = group("groupbox_GroupBox8", "Font");
    auto* g = new QGridLayout(font);
    edFontSmall = named(new QLineEdit, "edFontSmall");
    edFontBig = named(new QLineEdit, "edFontBig");
    edFontSmall->setReadOnly(true);
    edFontBig->setReadOnly(true);
    bSelectFont1 = dots("bSelectFont1");
    bSelectFont2 = dots("bSelectFont2");
    g->addWidget(named(new QLabel("Caption"), "label_Font"), 0, 0);
    g->addWidget(edFontSmall, 0, 1);
    g->addWidget(bSelectFont1, 0, 2);
    g->addWidget(named(new QLabel("List of parameters"), "label_List"), 1, 0);
    g->addWidget(edFontBig, 1, 1);
    g->addWidget(bSelectFont2, 1, 2);
    d->addWidget(font, 2);

    auto* tone = group("groupbox_GroupBox9", "Tone of scheme");
    auto* t = new QHBoxLayout(tone);
    trackColorInterFace = named(new QSlider(Qt::Horizontal), "trackColorInterFace");
    // The slider gives a grey level from 0 to 255. setValue(128) happens before the connect below,
    // so building the page does not repaint the window.
    trackColorInterFace->setRange(0, 255);
    trackColorInterFace->setTickInterval(10);
    trackColorInterFace->setTickPosition(QSlider::TicksBelow);
    trackColorInterFace->setValue(128);
    t->addWidget(named(new QLabel("Dark"), "label_Dark"));
    t->addWidget(trackColorInterFace, 1);
    t->addWidget(named(new QLabel("Bright"), "label_Bright"));
    d->addWidget(tone, 1);
    page->addWidget(details);
    page->addStretch();

    // Using activated means fillSchemes repopulating and reselecting the list never switches the
    // stored scheme; only a user's pick reaches list_colorCloseUp.
    connect(list_color, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { list_colorCloseUp(i); });
    connect(SpdBtn_New, &QToolButton::clicked, this, [this] { SpdBtn_NewClick(); });
    connect(SpdBtn_Delete, &QToolButton::clicked, this, [this] { SpdBtn_DeleteClick(); });
    connect(SpdBtn_Rename, &QToolButton::clicked, this, [this] { SpdBtn_RenameClick(); });
    connect(bSelectFont1, &QToolButton::clicked, this, [this] { bSelectFont1Click(); });
    connect(bSelectFont2, &QToolButton::clicked, this, [this] { bSelectFont2Click(); });
    connect(trackColorInterFace, &QSlider::valueChanged, this,
            [this](int p) { trackColorInterFaceChange(p); });
    return tabsheet_Interface;
}

// The grid holds the zoom at row 0 and the oscillogram box at row 1 in column 0. The colours span
// rows 0 to 2 in column 1, and row 2 takes the spare height.
QWidget* TformParameters::buildGraphPage() {
    tabsheet_Graph = named(new QWidget, "tabsheet_Graph");
    auto* page = new QGridLayout(tabsheet_Graph);

    seZoomX = named(new QSpinBox, "seZoomX");
    seZoomX->setRange(graph::kMinZoom, graph::kMaxZoom);
    // The default is set before valueChanged is connected, so it emits no zoomChanged.
    seZoomX->setValue(graph::kDefaultZoom);
    bDefaultZoom = dots("bDefaultZoom");
    page->addWidget(valueWithReset("groupbox_zoomx", "Zoom by X", seZoomX, bDefaultZoom), 0, 0);

    auto* osc = group("groupbox_oscill", "Oscillogram");
    auto* o = new QVBoxLayout(osc);
    dbchckbx_ShowPoint = named(new QCheckBox("Show points"), "dbchckbx_ShowPoint");
    dbchckbx_Square = named(new QCheckBox("Rectangle type of line"), "dbchckbx_Square");
    o->addWidget(dbchckbx_ShowPoint);
    o->addWidget(dbchckbx_Square);
    page->addWidget(osc, 1, 0);

    auto* params = group("groupbox_parameters", "Parameters");
    auto* p = new QGridLayout(params);
    // Each row carries the address of the member to fill. The loop thus assigns colorBG through
    // colorBorder in the same order as GraphColours' fields.
    struct Row {
        ColourBox** box;
        const char* name;
        const char* label;
        const char* caption;
    } rows[6] = {{&colorBG, "colorBG", "Label_bg", "Background:"},
                 {&colorGrid, "colorGrid", "Label_grid", "Grid:"},
                 {&colorRay, "colorRay", "Label_ray", "Ray:"},
                 {&colorTitle, "colorTitle", "Label_Title", "Title:"},
                 {&colorDigits, "colorDigits", "Label_info", "Info:"},
                 {&colorBorder, "colorBorder", "label_Border", "Border:"}};
    for (int k = 0; k < 6; ++k) {
        *rows[k].box = named(new ColourBox, rows[k].name);
        auto* label = named(new QLabel(rows[k].caption), rows[k].label);
        // The buddy lets the label's mnemonic move focus to its colour box.
        label->setBuddy(*rows[k].box);
        p->addWidget(label, k, 0);
        p->addWidget(*rows[k].box, k, 1);
        // Any colour edit enables Ok, since colours are stored only by bSaveClick, and sends the
        // full set so the graph redraws at once. The lambda reads bSave when it runs, so bSave
        // must be assigned before any box can report a change.
        connect(*rows[k].box, &ColourBox::changed, this, [this] {
            bSave->setEnabled(true);  // colorBGChange
            Q_EMIT coloursChanged(graphColours());
        });
    }
    bSave = named(new QPushButton("Ok"), "bSave");
    p->addWidget(bSave, 6, 1, Qt::AlignRight);
    page->addWidget(params, 0, 1, 3, 1);
    page->setRowStretch(2, 1);

    // Both boxes are tied to setup fields and posted with the rest of the record when the dialog
    // closes; the graph gets them through FormClose.
    binding_->bindCheck(dbchckbx_ShowPoint, "OscTypePoint");
    binding_->bindCheck(dbchckbx_Square, "OscTypeSquare");
    // valueChanged also fires on setValue with a new value, so setZoom and the default-zoom reset
    // both emit zoomChanged. Setting the value it already holds emits nothing.
    connect(seZoomX, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int v) { Q_EMIT zoomChanged(v); });
    connect(bDefaultZoom, &QToolButton::clicked, this, [this] { bDefaultZoomClick(); });
    connect(bSave, &QPushButton::clicked, this, [this] { bSaveClick(); });
    return tabsheet_Graph;
}

QWidget* TformParameters::buildFunctionPage() {
    TabSheet3 = named(new QWidget, "TabSheet3");
    auto* page = new QHBoxLayout(TabSheet3);

    auto* formulas = named(new QGroupBox(QString::fromUtf8("Формулы")), "GroupBox6");
    auto* f = new QVBoxLayout(formulas);
    listFunctions = named(new QListWidget, "listFunctions");
    listFunctions->setAccessibleName("Formulas");
    chInterpol = named(new QCheckBox(QString::fromUtf8("Интерполяция")), "chInterpol");
    // Interpolation starts on. Toggling it redraws only when a formula row is selected
    // (currentRow() >= 0); with none selected there is nothing to plot.
    chInterpol->setChecked(true);
    f->addWidget(listFunctions);
    f->addWidget(chInterpol);
    page->addWidget(formulas);

    auto* plot = named(new QGroupBox(QString::fromUtf8("График функции")), "GroupBox7");
    auto* p = new QHBoxLayout(plot);
    imageFNLabel = named(new QLabel, "imageFN");
    // The label is given the same 257 x 257 size as imageFN_, so the plot is shown unscaled.
    imageFNLabel->setFixedSize(257, 257);
    imageFNLabel->setPixmap(QPixmap::fromImage(imageFN_));
    grdHEX = named(new QTableWidget(0, 2), "grdHEX");
    grdHEX->setHorizontalHeaderLabels({"HEX", QString::fromUtf8("Значение")});
    grdHEX->setAccessibleName("Function values");
    grdHEX->setColumnWidth(0, 35);
    grdHEX->setColumnWidth(1, 76);
    grdHEX->verticalHeader()->setVisible(false);
    grdHEX->verticalHeader()->setDefaultSectionSize(18);
    // The fixed width is 35 + 76 + 24 = 135 pixels: the two columns plus 24 pixels to spare.
    grdHEX->setFixedWidth(35 + 76 + 24);
    p->addWidget(imageFNLabel, 0, Qt::AlignTop);
    p->addWidget(grdHEX);
    page->addWidget(plot, 1);

    connect(listFunctions, &QListWidget::itemClicked, this, [this] { listFunctionsClick(); });
    connect(chInterpol, &QCheckBox::toggled, this, [this] {
        if (listFunctions->currentRow() >= 0) listFunctionsClick();
    });
    // Every cell change goes to gridEdited, including the changes made when the table is filled.
    connect(grdHEX, &QTableWidget::cellChanged, this, [this](int r, int c) { gridEdited(r, c); });
    return TabSheet3;
}

// FormShow runs before the base event, so the controls hold the stored values before the dialog
// appears.
void TformParameters::showEvent(QShowEvent* e) {
    FormShow();
    QDialog::showEvent(e);
}

// Both accept and reject end here. Edits are finished and posted before the dialog closes, and
// FormClose reloads the setup afterwards, so the emitted graph flags are the posted ones.
void TformParameters::done(int r) {
    FormCloseQuery();
    QDialog::done(r);
    FormClose();
}

}  // namespace darvex
