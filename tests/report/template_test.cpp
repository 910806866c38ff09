// Templates are data: what a sound one fills in, and what a bad one is refused with.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <iterator>

#include "support/message_boxes.h"
#include "report/report.h"
#include "report/report_printer.h"

namespace darvex {
namespace {

// Concatenates s n times; an n of zero or less gives an empty string, which lets the tests build
// deep nests cheaply.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Wraps a body in a full page. Its meta asks for A5 landscape with margins 5 6 7 8, and its style
// rule holds bracketed text, so tests can check that page setup is read and that style sheets are
// not taken for fields.
std::string Template(const std::string& body) {
    return "<html><head><meta name=\"darvex-page\" content=\"size=A5; orientation=landscape; "
           "margins=5 6 7 8\">"
           "<style>td[data-band] { color: red; }</style></head><body>" +
           body + "</body></html>";
}

// A minimal sound data band. Most bad cases append it so they are refused for their own fault, not
// for lacking a band; it also counts as one table level in the nesting cases.
const std::string kRow =
    "<table><tr "
    "data-band=\"data\"><td>[Line]</td><td>[frxDBDataset.\"DTC_Name\"]</td></tr></table>";

TEST(Template, BadTemplatesAreRefusedWithTheReasonAndTheFile) {
    // The reason only has to appear somewhere in the box text. The binary content is built with an
    // explicit length of 9 (six for <html> plus three bytes), so its embedded NUL is kept rather
    // than ending the string.
    const struct {
        std::string what;
        std::string content;
        std::string reason;
    } cases[] = {
        {"empty", "", "is empty"},
        {"blank", "  \n\t ", "is empty"},
        {"binary", std::string("<html>\0\x01\x02", 9), "not a text file"},
        {"not UTF-8", "<html>\xC0\xC1\xFE</html>" + kRow, "not a text file"},
        {"another engine's layout",
         "<?xml version=\"1.0\"?><TfrxReport><TfrxMasterData Name=\"MasterData1\"/></TfrxReport>",
         "no data band"},
        {"script element", Template("<script>alert(1)</script>" + kRow), "script"},
        {"event attribute", Template("<p onclick=\"x()\">a</p>" + kRow), "script"},
        {"script link", Template("<a href=\"javascript:x()\">a</a>" + kRow), "script"},
        {"embedded object", Template("<object data=\"x.swf\"></object>" + kRow), "script"},
        {"refresh", Template("<meta http-equiv=\"refresh\" content=\"0; url=x\">" + kRow),
         "script"},
        {"unknown fields",
         Template("<p>[Price] [IIF(1,2)]</p><table><tr "
                  "data-band=\"data\"><td>[frxDBDataset.\"DTC_Cost\"]</td></tr></table>"),
         "names unknown fields: " + std::string("/")},
        // The layout's cost is exponential in tables inside tables; any deep nest is refused
        // before it reaches the layout, closed or not.
        {"tables 7 deep",
         Template(Repeat("<table><tr><td>", 6) + kRow + Repeat("</td></tr></table>", 6)),
         "nests too deep to lay out: "},
        {"3000 unclosed tables", Template(kRow + Repeat("<table><tr><td>", 3000)),
         "tables inside tables 7 deep"},
        {"50000 nested lists", Template(kRow + Repeat("<ul><li>", 25000)), "elements 49 deep"},
        {"many tables", Template(Repeat("<table><tr><td>x</td></tr></table>", 100) + kRow),
         "more than 100 tables"},
        {"deep divs", Template(Repeat("<div>", 49) + kRow + Repeat("</div>", 49)),
         "a template may nest 48"},
        // The body is laid out without its footer, and so without the end tags inside it.
        {"a footer closing the body's tables",
         Template(Repeat("<table><tr><td>", 5) + "<div data-band=\"page-footer\">" +
                  Repeat("</td></tr></table>", 5) + "</div><table><tr><td>" + kRow +
                  "</td></tr></table>"),
         "tables inside tables 7 deep"},
    };
    // A fresh temporary directory per case, so no file from an earlier case is read.
    for (const auto& c : cases) {
        QTemporaryDir dir;
        // The temporary stream is destroyed at the end of the statement, flushing the file before
        // the printer reads it. Binary mode writes the bytes unchanged.
        std::ofstream(dir.filePath("dtc.fr3").toStdString(), std::ios::binary) << c.content;
        RecordedBoxes boxes;
        ReportPrinter printer(boxes, "en", dir.path());
        int shown = 0;
        // The viewer only counts calls; a refused template must never reach display.
        printer.setViewer([&](const Report&) { ++shown; });
        EXPECT_FALSE(printer.PrintDTC({"11 Oxygen sensor"}, "E43A")) << c.what;
        // Asserting exactly one box stops the case before boxes[0] is read when none or several
        // came.
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        EXPECT_NE(boxes.boxes[0].text.find(c.reason), std::string::npos)
            << c.what << ": " << boxes.boxes[0].text;
        // The refusal must also name the full path of the file it came from.
        EXPECT_NE(boxes.boxes[0].text.find(dir.filePath("dtc.fr3").toStdString()),
                  std::string::npos)
            << c.what;
        // All three unknown fields are listed in the order they appear, including the data-band
        // field, inside parentheses and separated by commas.
        if (c.what == "unknown fields") {
            EXPECT_NE(
                boxes.boxes[0].text.find("([Price], [IIF(1,2)], [frxDBDataset.\"DTC_Cost\"])"),
                std::string::npos);
        }
        EXPECT_EQ(shown, 0) << c.what;
        // The printer keeps the refusal as state after the call.
        EXPECT_TRUE(printer.templateFailed());
    }
}

// The shipped templates, and what an editor leaves of a long list or table (end tags left
// out), stay within the bounds; so do tables as deep as the bound.
TEST(Template, NestingWithinTheBoundsIsKept) {
    for (const char* name : {"dtc.fr3", "params.fr3", "en/dtc.fr3", "en/params.fr3"}) {
        // The source-directory macro is a string literal joined to the next literal at compile
        // time.
        std::ifstream in(std::string(DARVEX_SOURCE_DIR "/data/Reports/") + name);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        // The stream is not checked, so a missing file reads as empty; this check keeps an absent
        // template from passing trivially.
        ASSERT_FALSE(text.empty()) << name;
        EXPECT_EQ(NestingProblem(QString::fromStdString(text)), QString()) << name;
    }
    // Five tables plus kRow's own make six, one below the seven refused above. Thousands of
    // unclosed li, p and table cells count as siblings, not as nesting. Tags inside an HTML
    // comment are not counted.
    for (const std::string& body :
         {Repeat("<table><tr><td>", 5) + kRow + Repeat("</td></tr></table>", 5),
          "<ul>" + Repeat("<li>item", 5000) + "</ul>" + Repeat("<p>para<br/>", 5000) + kRow,
          "<table>" + Repeat("<tr><td>a<td>b<th>c", 5000) + "</table><!-- <div><div><div> -->" +
              kRow})
        EXPECT_EQ(NestingProblem(QString::fromStdString(Template(body))), QString())
            << body.substr(0, 60);
}

// The 10 MB of filler far exceeds the 1 MB bound, so the size alone must refuse the file before
// its contents are parsed.
TEST(Template, HugeTemplateIsRefusedBeforeItIsRead) {
    QTemporaryDir dir;
    {
        // The inner scope closes the stream so the whole file is on disk before the printer opens
        // it.
        std::ofstream f(dir.filePath("dtc.fr3").toStdString());
        f << Template(kRow);
        const std::string filler(1024, ' ');
        for (int i = 0; i < 10 * 1024; ++i) f << filler;  // 10 MB
    }
    RecordedBoxes boxes;
    ReportPrinter printer(boxes, "en", dir.path());
    EXPECT_FALSE(printer.PrintReprt("dtc.fr3", false));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("larger than 1 MB"), std::string::npos);
}

// Fields, the dataset prefix and object ids match in any case, and spaces inside brackets are
// allowed.
TEST(Template, FieldsAnyCaseObjectsAndPageSetup) {
    Report r;
    ASSERT_EQ(r.LoadFromText(
                   QString::fromStdString(Template(
                       "<p>[DATE] [time] <b id=\"MEMecu\">old</b></p><table><tr data-band=\"data\">"
                       "<td>[line]</td><td>[FRXDBDATASET.\"dtc_name\"]</"
                       "td><td>[frxDBDataset.\"Dtc_Value\"]</td>"
                       "<td>[ frxDBDataset.\"DTC_UNIT\" ]</td></tr></table>")),
                   "t.fr3")
                  .error,
              TemplateError::None);
    // The element with id MEMecu is found under the name memECU.
    EXPECT_TRUE(r.FindObject("memECU"));
    EXPECT_FALSE(r.FindObject("memOther"));
    // Object lines replace the element's old content, with their markup escaped: E4<3A> becomes
    // E4&lt;3A&gt;.
    r.SetObjectLines("memECU", {"E4<3A>"});
    r.SetDataSet({{1, "Knock [Date] <b>sum</b>", "2", "count"}, {2, "Speed", "0", "km/h"}});
    // With "ru" the moment fills [DATE] and [time] as 13.12.2026 and 09:05, which the space
    // between them joins into the string checked below.
    r.SetMoment(QDateTime(QDate(2026, 12, 13), QTime(9, 5)), "ru");
    const QString html = r.BodyHtml();
    EXPECT_TRUE(html.contains("13.12.2026 09:05"));
    EXPECT_TRUE(html.contains("<b id=\"MEMecu\">E4&lt;3A&gt;</b>"));
    // Data are text: markup and brackets in a value are shown as they are, never read.
    EXPECT_TRUE(html.contains(
        "<td>1</td><td>Knock [Date] &lt;b&gt;sum&lt;/b&gt;</td><td>2</td><td>count</td>"));
    EXPECT_TRUE(html.contains("<td>2</td><td>Speed</td><td>0</td><td>km/h</td>"));
    // The style rule keeps its brackets, so style sheets are not scanned for fields.
    EXPECT_TRUE(html.contains("td[data-band]"));  // style sheets are not fields

    // The meta content gives A5 landscape, with margins read in the order left 5, top 6, right 7
    // and bottom 8.
    const QPageLayout page = r.templ().page.layout();
    EXPECT_EQ(page.pageSize().id(), QPageSize::A5);
    EXPECT_EQ(page.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(page.margins(), QMarginsF(5, 6, 7, 8));

    // What an HTML editor writes into a page is no reason to refuse it.
    ASSERT_EQ(
        r.LoadFromText(QString::fromStdString(
                           "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                           "charset=utf-8\"></head><body>" +
                           kRow + "</body></html>"),
                       "d.fr3")
            .error,
        TemplateError::None);
    EXPECT_EQ(r.templ().page.layout().pageSize().id(),
              QPageSize::A4);  // A4 portrait, 10 mm by default
    EXPECT_EQ(r.templ().page.layout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(r.templ().page.layout().margins(), QMarginsF(10, 10, 10, 10));
}

}  // namespace
}  // namespace darvex
