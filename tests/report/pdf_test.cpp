// Reports as PDF: laid out on pages and read back as text; a file that cannot be written.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

#include "support/message_boxes.h"
#include "report/report_pdf.h"
#include "report/report_printer.h"

namespace darvex {
namespace {

// Runs a shell command and returns all it wrote to standard output, read in 4096-byte chunks until
// fread returns 0. If the process cannot be started the result is empty, so a caller sees no text
// or zero pages rather than an exception.
std::string Run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// Pulls the text of one page: -f and -l both set to `page` limit pdftotext to that page, -layout
// keeps a row's columns on one line, and the final "-" sends the text to standard output for Run
// to capture.
std::string PageText(const QString& pdf, int page) {
    return Run("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) +
               " '" + pdf.toStdString() + "' -");
}

// Takes the count from pdfinfo's "Pages:" line: substr(p + 6) starts just past the six-character
// label and stoi skips the spaces, so "Pages:     3" gives 3. Gives 0 when there is no such line,
// as for a missing file.
int Pages(const QString& pdf) {
    const std::string info = Run("pdfinfo '" + pdf.toStdString() + "'");
    const auto p = info.find("Pages:");
    return p == std::string::npos ? 0 : std::stoi(info.substr(p + 6));
}

// The shipped parameter report, in `lang`, with `rows` rows, prepared for `file`.
struct PdfFixture {
    // Message boxes the printer would show are recorded here instead of appearing, so tests can
    // read them.
    RecordedBoxes boxes;
    // Filled by WritePdf when the write fails; tests print it with failed assertions and search it
    // for the expected message.
    std::string error;
    // Set only inside the viewer callback, so it stays false when the printer never reaches the
    // viewer.
    bool written = false;
    // The viewer step is replaced by WritePdf, so the report goes to `file` instead of a window.
    // Row i is "Parameter number i" with value i*10 plus ".5" in kPa: row 3 gives "30.5", row 100
    // gives "1000.5". True only when PrintParams succeeds and the viewer wrote the file.
    bool print(const std::string& lang, int rows, const QString& file) {
        ReportPrinter printer(boxes, lang, QStringLiteral(DARVEX_SOURCE_DIR "/data/Reports"));
        // A fixed moment lets the header's date and time be matched against known text.
        printer.setMoment(QDateTime(QDate(2026, 12, 13), QTime(14, 30)));
        printer.setViewer([&](const Report& r) { written = WritePdf(r, file, lang, error); });
        std::vector<PrintParamRow> list;
        for (int i = 1; i <= rows; ++i)
            list.push_back(
                {"Parameter number " + std::to_string(i), std::to_string(i * 10) + ".5", "kPa"});
        return printer.PrintParams(list, "E43A") && written;
    }
};

TEST(PdfReport, LongReportContinuesWithTheHeaderRepeated) {
    QTemporaryDir dir;
    const QString file = dir.filePath("long.pdf");
    PdfFixture f;
    ASSERT_TRUE(f.print("en", 100, file)) << f.error;
    const int pages = Pages(file);
    // A hundred rows must overflow one page; at least two pages proves the table is broken across
    // pages.
    ASSERT_GE(pages, 2);
    const std::string first = PageText(file, 1), second = PageText(file, 2);
    EXPECT_NE(first.find("Vehicle diagnostic result"), std::string::npos);
    EXPECT_NE(first.find("E43A"), std::string::npos);
    EXPECT_NE(first.find("2026-12-13"), std::string::npos);
    EXPECT_NE(first.find("14:30"), std::string::npos);
    // The trailing space keeps "Parameter number 1" from matching inside "Parameter number 10" and
    // the like.
    EXPECT_NE(first.find("Parameter number 1 "), std::string::npos);
    for (const std::string& page : {first, second}) {
        EXPECT_NE(page.find("Description"), std::string::npos);
        EXPECT_NE(page.find("Value"), std::string::npos);
        EXPECT_NE(page.find("Unit"), std::string::npos);
    }
    // The footer total is compared with pdfinfo's count, so these checks also confirm the stated
    // total.
    EXPECT_NE(first.find("page 1 of " + std::to_string(pages)), std::string::npos);
    EXPECT_NE(second.find("page 2 of " + std::to_string(pages)), std::string::npos);
    // Every row once, on some page, none lost at a page break.
    std::string all;
    for (int p = 1; p <= pages; ++p) all += PageText(file, p);
    for (int i = 1; i <= 100; ++i) {
        const std::string row = "Parameter number " + std::to_string(i) + " ";
        const auto at = all.find(row);
        EXPECT_NE(at, std::string::npos) << row;
        // A second search starting one past the first hit must fail, so a row repeated across a
        // page break is caught as well as a lost one.
        EXPECT_EQ(all.find(row, at + 1), std::string::npos) << row;
    }
    // The value of row 100, the last row, shows the table ran to its end.
    EXPECT_NE(all.find("1000.5"), std::string::npos);
}

TEST(PdfReport, RussianReport) {
    QTemporaryDir dir;
    const QString file = dir.filePath("ru.pdf");
    PdfFixture f;
    // Three rows make the last value "30.5"; the expected texts put the date in day.month.year
    // order.
    ASSERT_TRUE(f.print("ru", 3, file)) << f.error;
    const std::string text = PageText(file, 1);
    for (const char* s :
         {"Результат диагностики автомобиля", "Дата", "Время", "ECU ID", "13.12.2026", "Кол-во",
          "Список параметров", "Значение", "Ед. Изм.", "30.5", "kPa"})
        EXPECT_NE(text.find(s), std::string::npos) << s;
}

// The trouble-code report lists the line number and the code as the list shows it: no
// value or unit columns, which a trouble code does not have.
TEST(PdfReport, TroubleCodeReportHasTheLineAndTheCodeOnly) {
    // For each language, the texts that must be on the page and the parameter report's headings
    // that must not be.
    const struct {
        std::string lang;
        std::vector<std::string> shown, absent;
    } cases[] = {
        {"en", {"No.", "Trouble code", "P0130 Oxygen sensor"}, {"Description", "Value", "Unit"}},
        {"ru",
         {"№", "Код неисправности", "P0130 Oxygen sensor"},
         {"Кол-во", "Список параметров", "Значение", "Ед. Изм."}},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString file = dir.filePath("dtc.pdf");
        RecordedBoxes boxes;
        std::string error;
        bool written = false;
        ReportPrinter printer(boxes, c.lang, QStringLiteral(DARVEX_SOURCE_DIR "/data/Reports"));
        printer.setViewer([&](const Report& r) { written = WritePdf(r, file, c.lang, error); });
        ASSERT_TRUE(printer.PrintDTC({"P0130 Oxygen sensor", "P0300 Misfire"}, "E43A") && written)
            << error;
        // The pattern matches "<th" followed by whitespace or ">", so <thead> is not counted; two
        // header cells mean a line-number column and a code column only.
        EXPECT_EQ(
            printer.frxReport().templ().text.count(QRegularExpression(QStringLiteral("<th[\\s>]"))),
            2)
            << c.lang;
        const std::string text = PageText(file, 1);
        for (const std::string& s : c.shown)
            EXPECT_NE(text.find(s), std::string::npos) << c.lang << ": " << s;
        for (const std::string& s : c.absent)
            EXPECT_EQ(text.find(s), std::string::npos) << c.lang << ": " << s;
    }
}

TEST(PdfReport, FileThatCannotBeWrittenIsNamedAndLeftAbsent) {
    QTemporaryDir dir;
    // Three ways the write can fail: a missing parent folder, a file system that refuses writes,
    // and a path that is already a folder.
    const QString cases[] = {
        dir.filePath("missing/folder/report.pdf"),  // a folder that does not exist
        QStringLiteral("/proc/darvex-report.pdf"),  // a file system nobody may write to
        dir.path(),                                 // a folder in the file's place
    };
    for (const QString& file : cases) {
        PdfFixture f;
        // WritePdf reports the failure, so written stays false and print returns false.
        EXPECT_FALSE(f.print("en", 3, file)) << file.toStdString();
        // absoluteFilePath turns the expected path into the full form the message is matched
        // against.
        EXPECT_NE(f.error.find("The PDF file cannot be written: " +
                               QFileInfo(file).absoluteFilePath().toStdString()),
                  std::string::npos)
            << f.error;
        // The folder case already exists as the temporary folder itself, so existence says nothing
        // there.
        if (file != dir.path()) {
            EXPECT_FALSE(QFileInfo::exists(file));
        }
    }
    // The temporary folder must still be empty: no partial file and no "missing/folder" created
    // along the way.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

}  // namespace
}  // namespace darvex
