/*
 * Tests the options dialog against its own fresh copy of the sample database. Each test builds the
 * file in SetUp, opens a module and the dialog through open(), and then drives the dialog through
 * its click handlers and the signals its widgets would emit. What the dialog wrote is read back
 * through a separate connection with Query. What it said is read from the RecordedBoxes it was
 * given, whose answer field also decides every yes/no question. Several tests call open() a second
 * time to see what a fresh module reads from the file.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

#include "options_test_support.h"
#include "presentation/colour_box.h"

using namespace darvex;
using namespace darvex::testing;

namespace {

// Bases are built before members, so WithApplication creates the QApplication before any widget or
// font member needs it.
class OptionsTest : public ::testing::Test, public WithApplication {
protected:
    // Every test gets a new file in its own temporary directory, so schemes, triggers or deleted
    // rows from one test never reach another.
    void SetUp() override {
        file = dir.file("vex.abs");
        BuildDatabase(DARVEX_SAMPLE_SQL, file, kTestPassword);
    }
    // Opens the module and the dialog as shown; names and fonts are answered from here.
    void open() {
        // The old dialog goes first because it was made on the old module, which the next line
        // frees.
        dlg.reset();
        dm = OpenModule(file);
        dlg = std::make_unique<TformParameters>(*dm, boxes);
        // The name prompt returns nextName, and std::nullopt answers as a cancel. It also keeps
        // the text the dialog offered, so the rename test can check that the current name was
        // proposed.
        dlg->askText = [this](const QString&, const QString&,
                              const QString& start) -> std::optional<QString> {
            lastStartText = start;
            return nextName;
        };
        // The font prompt returns whatever nextFont holds at the moment of the click.
        dlg->askFont = [this](const QFont&) { return nextFont; };
        // FormShow makes the dialog load the module's schemes, setup and functions, as it does
        // when shown.
        dlg->FormShow();
    }
    // The value is set and then changed is emitted, as a user's choice would emit it. That
    // emission makes the dialog enable bSave (checked just after the first pick).
    void pick(ColourBox* box, int64_t stored) {
        box->setStoredValue(stored);
        Q_EMIT box->changed();
    }
    TempDir dir;
    std::string file;
    RecordedBoxes boxes;
    std::unique_ptr<Tdmm> dm;
    std::unique_ptr<TformParameters> dlg;
    std::optional<QString> nextName;
    QString lastStartText;
    std::optional<QFont> nextFont;
};

// 65280 is 0x00FF00, the ray colour stored for Classic in the sample database.
TEST_F(OptionsTest, SchemeRoundTripAddRenameSaveColoursAndFontsDelete) {
    open();
    ASSERT_EQ(dlg->list_color->count(), 2);
    EXPECT_EQ(dlg->list_color->currentText(), "Classic");
    EXPECT_EQ(dlg->colorRay->storedValue(), 65280);

    nextName = "Night";
    dlg->SpdBtn_NewClick();
    ASSERT_EQ(dlg->list_color->count(), 3);
    EXPECT_EQ(dlg->list_color->currentText(), "Night");
    EXPECT_EQ(dlg->colorRay->storedValue(), 65280);  // adding leaves the boxes as they were
    // The new scheme's id is taken from the file so that its colors_data row can be addressed in
    // later queries.
    const std::string id = Query(file, "SELECT sch_id FROM colors_scheme WHERE sch_name = 'Night'");

    pick(dlg->colorBG, 0x0000FF);
    EXPECT_TRUE(dlg->bSave->isEnabled());
    dlg->bSaveClick();
    EXPECT_FALSE(dlg->bSave->isEnabled());
    // The colour picked as 0x0000FF is stored as the decimal integer 255.
    EXPECT_EQ(Query(file, ("SELECT col_bg FROM colors_data WHERE id_master = " + id).c_str()),
              "255");

    QFont boldItalic("DejaVu Sans", 11);
    boldItalic.setBold(true);
    boldItalic.setItalic(true);
    nextFont = boldItalic;
    dlg->bSelectFont1Click();
    QFont bold("Liberation Sans", 15);
    bold.setBold(true);
    nextFont = bold;
    dlg->bSelectFont2Click();

    nextName = "It's \"quoted\"";
    dlg->SpdBtn_RenameClick();
    EXPECT_EQ(lastStartText, "Night");
    dlg->bCloseClick();
    // The streamed front() is evaluated only when the expectation fails, so an empty list is never
    // dereferenced.
    EXPECT_TRUE(boxes.errors().empty()) << boxes.errors().front();

    EXPECT_EQ(Query(file, ("SELECT sch_name FROM colors_scheme WHERE sch_id = " + id).c_str()),
              "It's \"quoted\"");
    EXPECT_EQ(
        Query(file, ("SELECT font_small_name FROM colors_data WHERE id_master = " + id).c_str()),
        "DejaVu Sans");
    EXPECT_EQ(
        Query(file, ("SELECT font_small_size FROM colors_data WHERE id_master = " + id).c_str()),
        "11");
    EXPECT_EQ(
        Query(file, ("SELECT font_small_bold FROM colors_data WHERE id_master = " + id).c_str()),
        "0");
    EXPECT_EQ(
        Query(file, ("SELECT font_big_bold FROM colors_data WHERE id_master = " + id).c_str()),
        "1");
    // Exactly one colour record exists for the scheme after adding, saving and closing.
    EXPECT_EQ(Query(file, ("SELECT count(*) FROM colors_data WHERE id_master = " + id).c_str()),
              "1");
    // The scheme current at close becomes setup's Default_scheme.
    EXPECT_EQ(Query(file, "SELECT Default_scheme FROM setup"), id);

    // Shown again on a fresh module: the renamed scheme is current with its colours, and the
    // small font is not made bold.
    open();
    EXPECT_EQ(dlg->list_color->currentText(), "It's \"quoted\"");
    EXPECT_EQ(dlg->colorBG->storedValue(), 0x0000FF);
    EXPECT_FALSE(dlg->fontSmall().bold());
    EXPECT_TRUE(dlg->fontBig().bold());

    // The delete asks first. A "no" leaves all three schemes, and the "yes" that follows removes
    // the current one.
    boxes.answer = false;
    dlg->SpdBtn_DeleteClick();
    EXPECT_EQ(dlg->list_color->count(), 3);
    boxes.answer = true;
    dlg->SpdBtn_DeleteClick();
    EXPECT_EQ(dlg->list_color->count(), 2);
    EXPECT_FALSE(dlg->list_color->currentText().isEmpty());  // another scheme takes its place
    dlg->bCloseClick();
    EXPECT_EQ(Query(file, ("SELECT count(*) FROM colors_scheme WHERE sch_id = " + id).c_str()),
              "0");
    EXPECT_EQ(Query(file, ("SELECT count(*) FROM colors_data WHERE id_master = " + id).c_str()),
              "1");
    EXPECT_NE(Query(file, "SELECT Default_scheme FROM setup"), id);
}

// All of a scheme's colour record, as one text.
std::string SchemeRecord(const std::string& file, const std::string& id) {
    return Query(
        file,
        ("SELECT col_bg||','||col_linegrid||','||col_oscill||','||col_title||','||col_digits||','||"
         "col_border||','||font_small_name||','||font_small_size||','||font_big_name||','||"
         "font_big_size FROM colors_data WHERE id_master = " +
         id)
            .c_str());
}

TEST_F(OptionsTest, AnAddedSchemeIsACopyOfTheOneInUseAndNothingChangesOnScreen) {
    open();
    const std::string classic = Query(file, "SELECT Default_scheme FROM setup");
    const GraphColours before = dlg->graphColours();
    const QFont small = dlg->fontSmall(), big = dlg->fontBig();
    std::vector<GraphColours> shown;  // what the graph is given
    QObject::connect(dlg.get(), &TformParameters::coloursChanged,
                     [&](const GraphColours& c) { shown.push_back(c); });

    nextName = "Night";
    dlg->SpdBtn_NewClick();
    ASSERT_TRUE(boxes.errors().empty()) << boxes.errors().front();
    const std::string id = Query(file, "SELECT sch_id FROM colors_scheme WHERE sch_name = 'Night'");
    EXPECT_EQ(Query(file, ("SELECT count(*) FROM colors_data WHERE id_master = " + id).c_str()),
              "1");
    EXPECT_EQ(SchemeRecord(file, id), SchemeRecord(file, classic));
    EXPECT_NE(SchemeRecord(file, id), "<no row>");
    // Whatever coloursChanged emitted while adding must carry the old background and trace. If
    // nothing was emitted, the loop checks nothing.
    for (const GraphColours& c : shown) {
        EXPECT_EQ(c.bg, before.bg);
        EXPECT_EQ(c.ray, before.ray);
    }
    dlg->bCloseClick();
    EXPECT_EQ(Query(file, "SELECT Default_scheme FROM setup"), id);

    // The next start reads the new scheme: the same colours and fonts.
    open();
    EXPECT_EQ(dlg->list_color->currentText(), "Night");
    const GraphColours after = dlg->graphColours();
    EXPECT_EQ(after.bg, before.bg);
    EXPECT_EQ(after.ray, before.ray);
    EXPECT_EQ(after.border, before.border);
    EXPECT_EQ(dlg->fontSmall().family(), small.family());
    EXPECT_EQ(dlg->fontBig().family(), big.family());
    EXPECT_EQ(dlg->fontBig().pointSize(), big.pointSize());
}

// The trigger lets the colors_scheme insert through and aborts the colors_data insert. The test
// then expects no trace of "Night" in the file, the list or the boxes, and Default_scheme still
// "1".
TEST_F(OptionsTest, AnAddedSchemeIsStoredWholeOrNotAtAll) {
    // The colour record is refused after the scheme record went in: neither stays.
    RunSql(file,
           "CREATE TRIGGER refuse BEFORE INSERT ON colors_data BEGIN SELECT RAISE(ABORT, "
           "'refused'); END");
    open();
    nextName = "Night";
    dlg->SpdBtn_NewClick();
    ASSERT_EQ(boxes.errors().size(), 1u);
    EXPECT_NE(boxes.errors()[0].find("refused"), std::string::npos) << boxes.errors()[0];
    EXPECT_EQ(Query(file, "SELECT count(*) FROM colors_scheme"), "2");
    EXPECT_EQ(dlg->list_color->count(), 2);
    EXPECT_EQ(dlg->list_color->currentText(), "Classic");
    EXPECT_EQ(dlg->colorRay->storedValue(), 65280);
    dlg->bCloseClick();
    EXPECT_EQ(Query(file, "SELECT Default_scheme FROM setup"), "1");
}

TEST_F(OptionsTest, SetupFieldsAreSavedOnCloseAndTheGraphFollowsTheLineStyle) {
    open();
    TformGR graph;
    QObject::connect(dlg.get(), &TformParameters::graphFlagsChanged, &graph, &TformGR::setFlags);
    QObject::connect(dlg.get(), &TformParameters::coloursChanged, &graph, &TformGR::setColours);
    QSignalSpy language(dlg.get(), &TformParameters::languageChanged);

    // Only textEdited is emitted here, with no setText, yet the file holds 25 after close.
    Q_EMIT dlg->DBEdit1->textEdited("25");
    dlg->dbchckbx_Square->setChecked(true);
    dlg->dbLang->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the user's choice is emitted by hand. The
    // language switches at once, while the database write waits for close.
    Q_EMIT dlg->dbLang->activated(1);
    EXPECT_EQ(dlg->GetLanguagePrefix(), "ru");  // before anything is posted
    ASSERT_EQ(language.count(), 1);
    EXPECT_EQ(language.at(0).at(0).toString(), "ru");
    ASSERT_EQ(boxes.infos().size(), 1u);
    EXPECT_EQ(
        boxes.infos()[0],
        "Интерфейс переключён на русский. Названия из базы данных сменятся со следующего сеанса.");
    // Setup fields are written only by bCloseClick, so the stored rate is still the sample's 10.
    EXPECT_EQ(Query(file, "SELECT OscRate FROM setup"), "10");  // not yet

    graph.setColours(kTestColours);
    dlg->bCloseClick();
    EXPECT_EQ(Query(file, "SELECT OscRate FROM setup"), "25");
    EXPECT_EQ(Query(file, "SELECT OscTypeSquare FROM setup"), "1");
    EXPECT_EQ(Query(file, "SELECT language FROM setup"), "Русский");
    EXPECT_TRUE(graph.OscTypeSquare);

    graph.setColours(kTestColours);
    SetChannels(graph, {Channel(1, 100, 0)});
    // On a 0..100 scale, 0 lands on row 128 and 100 on row 32 or 33. With square lines set, the
    // move between them is drawn straight down column 0, so row 80 in that column holds trace.
    Cycle(graph, {0});
    Cycle(graph, {100});
    EXPECT_EQ(graph.GR().pixel(0, 80), kTestColours.ray);  // a step: straight down column 0

    boxes.answer = true;
    // Unlike the other setup fields, the default rate is written as soon as the question is
    // answered yes, and the edit shows 10.
    dlg->bHzDefaultClick();
    EXPECT_EQ(Query(file, "SELECT OscRate FROM setup"), "10");  // at once
    EXPECT_EQ(dlg->DBEdit1->text(), "10");
}

// A sampling rate that is not a whole number is refused aloud and the last whole number
// stays, when the edit is left and when the dialog closes with the edit still in it.
TEST_F(OptionsTest, ASamplingRateThatIsNotAWholeNumberIsRefusedAndTheOldValueKept) {
    // A refused text restores the last accepted one. " 30 " is taken with its spaces kept in the
    // edit, and the language row picks the message's language.
    const struct {
        const char* typed;
        int language;         // the language list's row: 0 English, 1 Russian
        const char* refused;  // the message, or nothing when taken
        const char* kept;     // the edit afterwards
    } cases[] = {
        {"25", 0, nullptr, "25"},
        {"25x", 0, "Not a whole number: 25x", "25"},
        {"12.5", 0, "Not a whole number: 12.5", "25"},
        {" 30 ", 0, nullptr, " 30 "},
        {"abc", 1, "Не целое число: abc", "30"},
    };
    open();
    for (const auto& c : cases) {
        // Clearing before each case makes errors() count only that case's messages.
        boxes.boxes.clear();
        dlg->dbLang->setCurrentIndex(c.language);
        dlg->DBEdit1->setText(c.typed);
        Q_EMIT dlg->DBEdit1->textEdited(c.typed);
        // editingFinished is what triggers the check, as leaving the edit would.
        Q_EMIT dlg->DBEdit1->editingFinished();
        if (c.refused) {
            ASSERT_EQ(boxes.errors().size(), 1u) << c.typed;
            EXPECT_EQ(boxes.errors()[0], c.refused);
        } else {
            EXPECT_TRUE(boxes.errors().empty()) << c.typed;
        }
        EXPECT_EQ(dlg->DBEdit1->text(), c.kept) << c.typed;
    }
    boxes.boxes.clear();
    dlg->dbLang->setCurrentIndex(0);
    dlg->DBEdit1->setText("7 Hz");
    Q_EMIT dlg->DBEdit1->textEdited("7 Hz");
    // Closing with an unchecked text in the edit still checks it. The text is refused and the file
    // keeps 30, the last accepted rate.
    dlg->bCloseClick();  // closed straight from the edit
    ASSERT_EQ(boxes.errors().size(), 1u);
    EXPECT_EQ(boxes.errors()[0], "Not a whole number: 7 Hz");
    EXPECT_EQ(Query(file, "SELECT OscRate FROM setup"), "30");
}

// The scheme's font colours are kept as stored but not shown: the samples use the dialog's own
// text colour (Classic stores silver and lime, unreadable on white).
TEST_F(OptionsTest, FontSamplesShowTheWindowsOwnTextColour) {
    open();
    const QColor own = QLineEdit().palette().color(QPalette::Text);
    EXPECT_EQ(dlg->edFontSmall->palette().color(QPalette::Text), own);
    EXPECT_EQ(dlg->edFontBig->palette().color(QPalette::Text), own);
    const std::string stored =
        Query(file, "SELECT font_small_color FROM colors_data WHERE id_master = 1");
    QFont f("DejaVu Sans", 11);
    nextFont = f;
    dlg->bSelectFont1Click();
    EXPECT_EQ(Query(file, "SELECT font_small_color FROM colors_data WHERE id_master = 1"), stored);
}

// The two signal connections link the dialog and the graph in both directions. The default zoom is
// 4, so one zoom-in gives 5. A "no" to the reset question keeps 9, and a "yes" returns to 4.
TEST_F(OptionsTest, ZoomResetAndTheGraphsZoomKeysMeetInOneValue) {
    open();
    TformGR graph;
    QObject::connect(dlg.get(), &TformParameters::zoomChanged, &graph, &TformGR::setZoom);
    QObject::connect(&graph, &TformGR::zoomChanged, dlg.get(), &TformParameters::setZoom);
    graph.aZoomInExecute();
    EXPECT_EQ(dlg->zoom(), 5);
    dlg->setZoom(9);
    EXPECT_EQ(graph.zoom(), 9);
    boxes.answer = false;
    dlg->bDefaultZoomClick();
    EXPECT_EQ(graph.zoom(), 9);
    boxes.answer = true;
    dlg->bDefaultZoomClick();
    EXPECT_EQ(graph.zoom(), 4);
}

TEST_F(OptionsTest, ColourFieldsWithSystemReferencesOrGarbage) {
    // 4278190095 is 0xFF00000F. -16777201 is the same 32 bits read as signed, since 4294967296 -
    // 16777201 = 4278190095.
    RunSql(file,
           "UPDATE colors_data SET col_bg = 'garbage', col_linegrid = 4278190095, "
           "col_oscill = -16777201 WHERE id_master = 1");
    open();
    EXPECT_EQ(dlg->colorBG->storedValue(), 0);  // read as black, like an empty value
    EXPECT_EQ(dlg->colorGrid->storedValue(), 0xFF00000FLL);
    EXPECT_EQ(dlg->colorRay->storedValue(), 0xFF00000FLL);  // the same reference, read signed
    EXPECT_TRUE(IsSystemColour(dlg->colorGrid->storedValue()));
    // Saving writes the reference back in its unsigned form, and the unreadable background as 0.
    dlg->bSaveClick();
    EXPECT_EQ(Query(file, "SELECT col_linegrid FROM colors_data WHERE id_master = 1"),
              "4278190095");
    EXPECT_EQ(Query(file, "SELECT col_bg FROM colors_data WHERE id_master = 1"), "0");
}

TEST_F(OptionsTest, NamesEmptyLongOrQuotedAndALockedDatabase) {
    open();
    nextName = "";
    // An empty name is refused with a message. The cancel that follows adds nothing and says
    // nothing, so the table keeps its two schemes.
    dlg->SpdBtn_NewClick();
    ASSERT_EQ(boxes.errors().size(), 1u);
    EXPECT_EQ(boxes.errors()[0], "Name must be not empty");
    nextName = std::nullopt;  // cancel
    dlg->SpdBtn_NewClick();
    EXPECT_EQ(Query(file, "SELECT count(*) FROM colors_scheme"), "2");

    // A 1000-character name beginning with a quote, a double quote and a semicolon is stored cut
    // to 20 characters, with those first three characters unchanged.
    nextName = QString(1000, 'x').replace(0, 3, "'\";");
    dlg->SpdBtn_NewClick();
    EXPECT_EQ(Query(file, "SELECT count(*) FROM colors_scheme"), "3");
    EXPECT_EQ(Query(file, "SELECT length(sch_name) FROM colors_scheme ORDER BY sch_id DESC"), "20");
    EXPECT_EQ(Query(file, "SELECT substr(sch_name, 1, 3) FROM colors_scheme ORDER BY sch_id DESC"),
              "'\";");

    // Another program holds the database: the colours are not saved, the user is told, and
    // "Ok" stays enabled to try again.
    boxes.boxes.clear();
    Connection other = OpenKeyed(file, kTestPassword, Connection::Mode::ReadWrite);
    // An exclusive transaction on a second connection keeps the dialog from writing until the
    // ROLLBACK.
    other.exec("BEGIN EXCLUSIVE");
    pick(dlg->colorBG, 0x00FF00);
    dlg->bSaveClick();
    ASSERT_EQ(boxes.errors().size(), 1u);
    EXPECT_NE(boxes.errors()[0].find("locked"), std::string::npos) << boxes.errors()[0];
    EXPECT_TRUE(dlg->bSave->isEnabled());
    other.exec("ROLLBACK");
    dlg->bSaveClick();
    EXPECT_EQ(boxes.errors().size(), 1u);
    // Three colour records: the sample's two plus the long-named scheme's.
    EXPECT_EQ(Query(file, "SELECT count(*) FROM colors_data"), "3");  // the new scheme's record
}

TEST_F(OptionsTest, ASetupRecordThatIsMissingIsMadeWhenTheDialogCloses) {
    RunSql(file, "DELETE FROM setup");
    open();
    // With no setup row, no language is selected and the prefix falls back to "en".
    EXPECT_EQ(dlg->dbLang->currentIndex(), -1);
    EXPECT_EQ(dlg->GetLanguagePrefix(), "en");
    Q_EMIT dlg->DBEdit1->textEdited("12");
    dlg->bCloseClick();
    EXPECT_TRUE(boxes.errors().empty());
    EXPECT_EQ(Query(file, "SELECT OscRate FROM setup"), "12");
}

TEST_F(OptionsTest, FunctionPagePlotsAndWritesTheGrid) {
    open();
    ASSERT_EQ(dlg->listFunctions->count(), 2);
    EXPECT_EQ(dlg->listFunctions->item(0)->text(), "coolant");
    dlg->TabSheet3Show();
    // Counts pixels of exactly 0xFF00FF00 over the 257 by 257 function image.
    auto green = [&] {
        int n = 0;
        for (int y = 0; y < 257; ++y)
            for (int x = 0; x < 257; ++x) n += dlg->imageFN().pixel(x, y) == 0xFF00FF00;
        return n;
    };
    // With interpolation, all 256 hex entries get one green point, the gaps at their interpolated
    // values.
    EXPECT_EQ(green(), 256);  // every entry, gaps at their interpolated values
    EXPECT_EQ(dlg->grdHEX->rowCount(), 256);
    EXPECT_EQ(dlg->grdHEX->item(0, 0)->text(), "00");
    EXPECT_EQ(dlg->grdHEX->item(0, 1)->text(), "158");
    dlg->chInterpol->setChecked(false);
    const int given = green();
    EXPECT_GT(given, 20);
    EXPECT_LT(given, 40);  // the given points alone

    // A grid edit is written to the functions table at once, with no save or close.
    dlg->grdHEX->item(1, 1)->setText("150");
    EXPECT_EQ(Query(file, "SELECT coolant FROM functions WHERE hex = '01'"), "150");
    // A text that is not a number is refused with one message. The cell is emptied and the stored
    // value becomes empty.
    dlg->grdHEX->item(2, 1)->setText("abc");
    ASSERT_EQ(boxes.errors().size(), 1u);
    EXPECT_EQ(dlg->grdHEX->item(2, 1)->text(), "");
    EXPECT_EQ(Query(file, "SELECT coolant FROM functions WHERE hex = '02'"), "");
}

TEST_F(OptionsTest, AnEmptyFunctionTableShowsNothing) {
    RunSql(file, "DELETE FROM functions");
    open();
    dlg->TabSheet3Show();
    EXPECT_EQ(dlg->grdHEX->rowCount(), 0);
    // With no rows, selecting and drawing a function must finish without any error message.
    dlg->listFunctions->setCurrentRow(0);
    dlg->listFunctionsClick();
    dlg->DrawOscillogram();
    EXPECT_TRUE(boxes.errors().empty());
}

}  // namespace
