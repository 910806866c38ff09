// The print command: which report, which records, which template, which messages.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <fstream>

#include "support/message_boxes.h"
#include "report/print_command.h"
#include "report/print_data.h"
#include "report/report_printer.h"

namespace darvex {
namespace {

// The templates shipped in the source tree, the default folder for PrintFixture.
const QString kShipped = QStringLiteral(DARVEX_SOURCE_DIR "/data/Reports");

// What the viewer callback was handed: how many times it ran, which template file was used, and
// the report body as HTML.
struct Printed {
    int shown = 0;
    QString templatePath;
    QString body;
};

struct PrintFixture {
    // Declared before printer so it is built first: printer is constructed with a reference to it.
    RecordedBoxes boxes;
    Printed printed;
    ReportPrinter printer;
    explicit PrintFixture(const std::string& lang = "en", const QString& dir = kShipped)
        : printer(boxes, lang, dir) {
        // The callback captures `this`, so the fixture must stay where it was built; a copy would
        // still write into the original.
        printer.setViewer([this](const Report& r) {
            ++printed.shown;
            printed.templatePath = r.templ().path;
            printed.body = r.BodyHtml();
        });
    }
};

TEST(PrintCommand, ChoosesTheReportByThePageShown) {
    // The pop-up entry of the offered list runs the same command: on the data-stream page it
    // prints the polled list.
    const struct {
        int page;
        ReportKind kind;
    } cases[] = {{0, ReportKind::Dtc},
                 {1, ReportKind::Params},
                 {2, ReportKind::None},
                 {-1, ReportKind::None}};
    // Page 0 gives the trouble-code report and page 1 the parameter report; any other page,
    // negative included, gives none.
    for (const auto& c : cases) EXPECT_EQ(ReportForPage(c.page), c.kind) << c.page;
}

TEST(PrintCommand, PrintsWhatTheVisiblePageShows) {
    // Both lists are filled so each case shows that only the list of the active page is printed.
    PrintSources shown;
    shown.codeLines = {"11 Oxygen sensor"};
    shown.polledRows = {{"Engine speed", "781.3", "rpm"}};
    shown.memoId = "E43A";
    const struct {
        int page;
        ReportKind printed;
        const char* templ;
    } cases[] = {{0, ReportKind::Dtc, "dtc.fr3"},
                 {1, ReportKind::Params, "params.fr3"},
                 {2, ReportKind::None, ""}};
    for (const auto& c : cases) {
        PrintFixture f;
        shown.activePage = c.page;
        EXPECT_EQ(aPrintExecute(f.printer, shown), c.printed) << c.page;
        EXPECT_EQ(f.printed.shown, c.printed == ReportKind::None ? 0 : 1) << c.page;
        // section('/', -1) keeps what follows the last slash; when nothing was printed the path
        // stays empty and matches "".
        EXPECT_EQ(f.printed.templatePath.section('/', -1), c.templ) << c.page;
        EXPECT_TRUE(f.boxes.boxes.empty()) << c.page;  // the graph page: nothing at all
    }
}

TEST(PrintCommand, FillsOneRecordPerRowOfTheList) {
    PrintFixture dtc;
    ASSERT_TRUE(
        dtc.printer.PrintDTC({"11 Oxygen sensor", "13 Intake air", "25 Barometer"}, "E43A"));
    const auto& codes = dtc.printer.memPrint().records();
    ASSERT_EQ(codes.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Records are numbered from 1 in list order.
        EXPECT_EQ(codes[i].dtc_id, i + 1);
        // A trouble-code record carries only its name; value and unit stay empty.
        EXPECT_EQ(codes[i].dtc_value, "");
        EXPECT_EQ(codes[i].dtc_unit, "");
    }
    EXPECT_EQ(codes[2].dtc_name, "25 Barometer");
    // With an English interface and an en subfolder in the shipped folder, its template is used.
    EXPECT_TRUE(dtc.printed.templatePath.endsWith("/en/dtc.fr3"));
    EXPECT_EQ(dtc.printed.shown, 1);
    EXPECT_TRUE(dtc.boxes.boxes.empty());

    PrintFixture params;
    ASSERT_TRUE(params.printer.PrintParams(
        {{"Engine speed", "781.3", "rpm"}, {"Battery voltage", "13.9", "V"}}, "E43A"));
    // A parameter row fills name, value and unit of its record in the same order as PrintParamRow.
    const auto& values = params.printer.memPrint().records();
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[1].dtc_name, "Battery voltage");
    EXPECT_EQ(values[1].dtc_value, "13.9");
    EXPECT_EQ(values[1].dtc_unit, "V");
    EXPECT_TRUE(params.printed.templatePath.endsWith("/en/params.fr3"));
    EXPECT_TRUE(params.printed.body.contains("781.3"));
    EXPECT_TRUE(params.printed.body.contains("E43A"));
}

TEST(PrintCommand, NothingToPrintOrNoTemplate) {
    const struct {
        std::string lang;
        bool dtc;
        QString dir;
        std::string message;
    } cases[] = {
        {"en", true, kShipped, "No DT codes"},
        {"ru", true, kShipped, "Нет кодов для печати"},
        {"en", false, kShipped, "DataStream is not available"},
        {"ru", false, kShipped, "Список параметров недоступен"},
    };
    // An empty list gives one error box in the interface language, and the check comes before any
    // template is loaded.
    for (const auto& c : cases) {
        PrintFixture f(c.lang, c.dir);
        EXPECT_FALSE(c.dtc ? f.printer.PrintDTC({}, "E43A") : f.printer.PrintParams({}, "E43A"));
        ASSERT_EQ(f.boxes.boxes.size(), 1u);
        EXPECT_EQ(f.boxes.boxes[0].kind, "error");
        EXPECT_EQ(f.boxes.boxes[0].text, c.message);
        EXPECT_FALSE(f.printer.frxReport().loaded());  // no template loaded
        EXPECT_EQ(f.printed.shown, 0);
    }

    QTemporaryDir program;
    // The program folder is empty, so the Reports folder below it has no templates; the expected
    // message shows English falling back to the top-level path when there is no en subfolder.
    const QString reports = ReportPrinter::ReportsFolder(program.path());
    for (const std::string lang : {"en", "ru"}) {
        PrintFixture f(lang, reports);
        EXPECT_FALSE(f.printer.PrintDTC({"11 Oxygen sensor"}, "E43A"));
        ASSERT_EQ(f.boxes.boxes.size(), 1u);
        const std::string expected =
            (lang == "ru" ? "Файл отчета не найден: " : "Print impossible: ") +
            program.path().toStdString() + "/Reports/dtc.fr3";
        EXPECT_EQ(f.boxes.boxes[0].text, expected);
        EXPECT_EQ(f.printed.shown, 0);
        // The missing template is also kept as printer state, apart from the message box.
        EXPECT_TRUE(f.printer.templateFailed());
    }
}

TEST(PrintCommand, EmptyIdentifierShowsAll) {
    for (const auto& [lang, all] :
         {std::pair<std::string, QString>{"en", "All"}, {"ru", QStringLiteral("Все")}}) {
        PrintFixture f(lang);
        ASSERT_TRUE(f.printer.PrintDTC({"11 Oxygen sensor"}, ""));
        // With an empty identifier the memECU span holds the word for "all" in the interface
        // language.
        EXPECT_TRUE(f.printed.body.contains(QStringLiteral("id=\"memECU\">") + all + "</span>"))
            << lang;
    }
}

TEST(PrintCommand, TemplateWithoutIdentifierObjectStillPrints) {
    QTemporaryDir dir;
    // A hand-made template with a data band row using [Line] and the DTC_Name field, but no
    // element with id memECU.
    std::ofstream(dir.filePath("dtc.fr3").toStdString())
        << "<html><body><p>ECU: <span id=\"other\"></span></p><table>"
           "<tr "
           "data-band=\"data\"><td>[Line]</td><td>[frxDBDataset.\"DTC_Name\"]</td></tr></table></"
           "body></html>";
    PrintFixture f("en", dir.path());
    ASSERT_TRUE(f.printer.PrintDTC({"11 Oxygen sensor"}, "E43A"));
    // The missing identifier element gives an info box, not an error: the report still prints,
    // only without the identifier.
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].kind, "info");
    EXPECT_EQ(f.boxes.boxes[0].text, "Object not found: memECU");
    EXPECT_EQ(f.printed.shown, 1);
    EXPECT_TRUE(f.printed.body.contains("11 Oxygen sensor"));
    EXPECT_FALSE(f.printed.body.contains("E43A"));
}

TEST(PrintData, LongTextsAreCutToTheirFields) {
    const std::string cyrillic300 = [] {
        std::string s;
        for (int i = 0; i < 300; ++i) s += "ж";
        return s;
    }();
    PrintDataSet set;
    // Names are cut to 255 and values and units to 24: 300 'a' become 255, 30 '1' and 25 'u'
    // become 24 each.
    set.Append(std::string(300, 'a'), std::string(30, '1'), std::string(25, 'u'));
    // The value is 23 digits, one character of several bytes, then "5": the cut at 24 keeps that
    // character whole and drops the "5".
    set.Append(cyrillic300,
               "12345678901234567890123\xF0\x9F\x94\xA7"
               "5",
               "");
    const auto& r = set.records();
    EXPECT_EQ(r[0].dtc_name.size(), 255u);
    EXPECT_EQ(r[0].dtc_value, std::string(24, '1'));
    EXPECT_EQ(r[0].dtc_unit, std::string(24, 'u'));
    EXPECT_EQ(QString::fromStdString(r[1].dtc_name).size(), 255);  // characters, not bytes
    // Each of these Cyrillic letters takes two bytes in UTF-8, so 255 characters take 510 bytes.
    EXPECT_EQ(r[1].dtc_name.size(), 510u);
    EXPECT_EQ(r[1].dtc_value,
              "12345678901234567890123\xF0\x9F\x94\xA7");  // a wide character kept whole
    // A text under the limit comes back unchanged.
    EXPECT_EQ(CutText("short", 24), "short");
}

// An English interface takes the en subfolder when there is one; Russian takes the top level.
TEST(PrintData, EnglishUsesItsOwnFolderWhenThereIsOne) {
    RecordedBoxes boxes;
    EXPECT_TRUE(ReportPrinter(boxes, "en", kShipped)
                    .TemplatePath("dtc.fr3")
                    .endsWith("/Reports/en/dtc.fr3"));
    EXPECT_TRUE(
        ReportPrinter(boxes, "ru", kShipped).TemplatePath("dtc.fr3").endsWith("/Reports/dtc.fr3"));
    QTemporaryDir dir;  // an English interface with a folder holding only the Russian set
    std::ofstream(dir.filePath("dtc.fr3").toStdString()) << "x";
    // Without an en template, English falls back to the top-level file.
    EXPECT_EQ(ReportPrinter(boxes, "en", dir.path()).TemplatePath("dtc.fr3"),
              dir.filePath("dtc.fr3"));
}

// A workshop's own templates go in templates/ of the user data folder (templates/<lang>/ for
// one language). In a build tree or an unpacked copy the data folder and the user data folder
// are one and the same: Reports/ and templates/ lie side by side in it.
TEST(PrintData, AWorkshopsTemplatesComeFirstInEitherLanguage) {
    // The cases show the order of search: for English templates/en, templates, Reports/en,
    // Reports; for Russian templates/ru, templates, Reports. Only a file with the asked name
    // counts, and when none exists the shipped top-level path is still returned.
    const struct {
        std::vector<const char*> files;  // below the one folder
        const char* en;                  // the template taken, in English and in Russian
        const char* ru;
    } cases[] = {
        {{"Reports/dtc.fr3", "Reports/en/dtc.fr3"}, "Reports/en/dtc.fr3", "Reports/dtc.fr3"},
        {{"Reports/dtc.fr3", "Reports/en/dtc.fr3", "templates/dtc.fr3"},
         "templates/dtc.fr3",
         "templates/dtc.fr3"},
        {{"Reports/dtc.fr3", "Reports/en/dtc.fr3", "templates/dtc.fr3", "templates/en/dtc.fr3"},
         "templates/en/dtc.fr3",
         "templates/dtc.fr3"},
        {{"Reports/dtc.fr3", "Reports/en/dtc.fr3", "templates/ru/dtc.fr3"},
         "Reports/en/dtc.fr3",
         "templates/ru/dtc.fr3"},
        {{"Reports/dtc.fr3", "templates/params.fr3"}, "Reports/dtc.fr3", "Reports/dtc.fr3"},
        {{}, "Reports/dtc.fr3", "Reports/dtc.fr3"},  // none: the shipped path, for the message
    };
    RecordedBoxes boxes;
    for (const auto& c : cases) {
        QTemporaryDir folder;
        // All subfolders are made in every case, so only which files exist decides the choice.
        QDir(folder.path()).mkpath("Reports/en");
        QDir(folder.path()).mkpath("templates/en");
        QDir(folder.path()).mkpath("templates/ru");
        for (const char* f : c.files) std::ofstream(folder.filePath(f).toStdString()) << "x";
        // Both folders come from the same root, as in a build tree where Reports/ and templates/
        // lie side by side.
        const QString reports = ReportPrinter::ReportsFolder(folder.path());
        const QString user = ReportPrinter::UserTemplatesFolder(folder.path());
        EXPECT_EQ(ReportPrinter(boxes, "en", reports, user).TemplatePath("dtc.fr3"),
                  folder.filePath(c.en))
            << c.en;
        EXPECT_EQ(ReportPrinter(boxes, "ru", reports, user).TemplatePath("dtc.fr3"),
                  folder.filePath(c.ru))
            << c.ru;
    }

    // A workshop's template is printed, in English too.
    QTemporaryDir folder;
    QDir(folder.path()).mkpath("templates");
    std::ofstream(folder.filePath("templates/dtc.fr3").toStdString())
        << "<html><body><p>Workshop</p><table><tr "
           "data-band=\"data\"><td>[frxDBDataset.\"DTC_Name\"]</td></tr>"
           "</table></body></html>";
    RecordedBoxes shownBoxes;
    // The fourth argument gives the user templates folder, with the shipped templates as the
    // second choice.
    ReportPrinter printer(shownBoxes, "en", kShipped,
                          ReportPrinter::UserTemplatesFolder(folder.path()));
    QString body;
    printer.setViewer([&](const Report& r) { body = r.BodyHtml(); });
    ASSERT_TRUE(printer.PrintDTC({"P0130 Oxygen sensor"}, "E43A"));
    // "Workshop" appears only in the user template, so it shows that template was printed instead
    // of the shipped one.
    EXPECT_TRUE(body.contains("Workshop"));
    EXPECT_TRUE(body.contains("P0130 Oxygen sensor"));
}

}  // namespace
}  // namespace darvex
