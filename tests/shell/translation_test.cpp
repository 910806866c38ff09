/*
 * Checks TranslateAllInterface, which walks a window and its components and replaces each shown
 * text through a lookup function from key to text. Options builds a dialog shaped like a designed
 * form. Files writes English and Russian language files into a temporary folder and returns a
 * lookup that reads the current language's file through LanguageCache. The tests show that a
 * component whose name prefix does not fit its kind is skipped. They also show that the design
 * text is kept in kHintProperty as the key for later passes, and that a tool button's hint is
 * shown when no file answers.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include "shell/language_file.h"
#include "shell/translation.h"
#include "qt_app.h"

using namespace darvex;

namespace {

// Creates a child of parent and gives it the name whose prefix the pass reads. It is added to the
// parent's layout when there is one, so children come in creation order.
template <class T>
T* Make(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(name);
    if (parent && parent->layout()) parent->layout()->addWidget(w);
    return w;
}

// The options dialog's shape: tabs, group boxes, labels, check boxes, scheme buttons whose
// design hints are their keys, plus a few odd components.
struct Options {
    QDialog dlg;
    QTabWidget* tabs;
    QWidget *system, *graph;
    QGroupBox* lang;
    QLabel *font, *bg, *plain;
    QCheckBox* points;
    QToolButton *add, *del, *ren;
    QPushButton *wrongKind, *hinted;
    QLabel* afterWrong;

    Options() {
        dlg.setObjectName("TformParameters");
        new QVBoxLayout(&dlg);
        tabs = Make<QTabWidget>(&dlg, "PageControl1");
        // The tab pages are made without a parent, and addTab reparents them under the tab widget,
        // which is how the pass reaches them.
        system = new QWidget;
        system->setObjectName("tabsheet_System");
        graph = new QWidget;
        graph->setObjectName("tabsheet_Graph");
        tabs->addTab(system, "System");
        tabs->addTab(graph, "Graphics");
        new QVBoxLayout(system);
        lang = Make<QGroupBox>(system, "groupbox_Language");
        lang->setTitle("Language");
        new QVBoxLayout(lang);
        font = Make<QLabel>(lang, "label_Font");
        font->setText("Caption");
        plain = Make<QLabel>(lang, "LabelNoPrefix");
        plain->setText("Caption");
        new QVBoxLayout(graph);
        bg = Make<QLabel>(graph, "Label_bg");
        bg->setText("Background:");
        points = Make<QCheckBox>(graph, "dbchckbx_ShowPoint");
        points->setText("Show points");
        add = Make<QToolButton>(graph, "SpdBtn_New");
        add->setText("Add");
        // The hint is the Russian word and serves as the key in both files; the English text "Add"
        // shows only until the first pass.
        add->setProperty(kHintProperty, QString("Добавить"));
        del = Make<QToolButton>(graph, "SpdBtn_Delete");
        del->setText("Delete");
        del->setProperty(kHintProperty, QString("Удалить"));
        ren = Make<QToolButton>(graph, "SpdBtn_Rename");
        ren->setText("Rename");
        ren->setProperty(kHintProperty, QString("Переименовать"));
        wrongKind = Make<QPushButton>(graph, "Label_NotALabel");  // a design error
        wrongKind->setText("Caption");
        afterWrong = Make<QLabel>(graph, "label_Dark");
        afterWrong->setText("Dark");
        // Only the tool tip is looked up for this button, so its text stays "R" in every language.
        hinted = Make<QPushButton>(graph, "BitBtnHint_Read");
        hinted->setText("R");
        hinted->setToolTip("Read");
    }
};

// Each line is key=text, and the keys are design texts. The three Russian keys are the tool button
// hints, and "Read" maps to a longer text, so a tool tip's result can differ from its key.
const char* kEn =
    "System=System\nGraphics=Graphics\nLanguage=Language\nCaption=Caption\nBackground:=Background:"
    "\n"
    "Show points=Show points\nДобавить=Add\nУдалить=Delete\nПереименовать=Rename\nDark=Dark\n"
    "Read=Read codes\n";
const char* kRu =
    "System=Система\nGraphics=График\nLanguage=Язык\nCaption=Заголовок\nBackground:=Фон:\n"
    "Show points=Показывать "
    "точки\nДобавить=Добавить\nУдалить=Удалить\nПереименовать=Переименовать\n"
    "Dark=Тёмный\nRead=Прочесть коды\n";

// With write false the folder stays empty, so no language file exists for any lookup.
struct Files {
    QTemporaryDir dir;
    LanguageCache cache;
    QString lang = "en";
    Files(bool write) {
        if (!write) return;
        QDir(dir.path()).mkpath("Language");
        for (auto [code, text] : {std::pair{"en", kEn}, std::pair{"ru", kRu}}) {
            QFile f(LanguageFilePath(dir.path() + "/", code));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
    }
    // The lookup reads lang when it is called, not when it is made, so changing lang between
    // passes switches the language without a new function.
    std::function<QString(const QString&)> transword() {
        return [this](const QString& key) {
            return cache.TRANSWORD(LanguageFilePath(dir.path() + "/", lang), key);
        };
    }
};

}  // namespace

TEST(TranslateAllInterface, SwitchingLanguagesBackAndForth) {
    App();
    Options o;
    Files files(true);
    // Going back to Russian after English shows that each pass starts from the stored design text,
    // not from what the last pass left on screen.
    for (const char* lang : {"ru", "en", "ru"}) {
        files.lang = lang;
        TranslateAllInterface(&o.dlg, files.transword());
        const bool ru = QString(lang) == "ru";
        EXPECT_EQ(o.tabs->tabText(0), ru ? "Система" : "System") << lang;
        EXPECT_EQ(o.tabs->tabText(1), ru ? "График" : "Graphics") << lang;
        EXPECT_EQ(o.lang->title(), ru ? "Язык" : "Language") << lang;
        EXPECT_EQ(o.font->text(), ru ? "Заголовок" : "Caption") << lang;
        EXPECT_EQ(o.bg->text(), ru ? "Фон:" : "Background:") << lang;
        EXPECT_EQ(o.points->text(), ru ? "Показывать точки" : "Show points") << lang;
        EXPECT_EQ(o.add->text(), ru ? "Добавить" : "Add") << lang;
        EXPECT_EQ(o.del->text(), ru ? "Удалить" : "Delete") << lang;
        EXPECT_EQ(o.ren->text(), ru ? "Переименовать" : "Rename") << lang;
        EXPECT_EQ(o.hinted->toolTip(), ru ? "Прочесть коды" : "Read codes") << lang;
        EXPECT_EQ(o.hinted->text(), "R");
        // A component of the wrong kind is left alone and the pass goes on past it.
        EXPECT_EQ(o.wrongKind->text(), "Caption");
        EXPECT_EQ(o.afterWrong->text(), ru ? "Тёмный" : "Dark") << lang;
        // Without a prefix the design text is translated too, where the file has it.
        EXPECT_EQ(o.plain->text(), ru ? "Заголовок" : "Caption") << lang;
    }
    // A text the program set since the last pass is the program's: the next pass leaves it.
    o.plain->setText("12.5 V");
    files.lang = "en";
    TranslateAllInterface(&o.dlg, files.transword());
    EXPECT_EQ(o.plain->text(), "12.5 V");
    // The stored key stays the design text: "Caption" for the label, the hint for the tool button,
    // and the first tool tip for the hinted button.
    EXPECT_EQ(o.font->property(kHintProperty).toString(), "Caption");
    EXPECT_EQ(o.add->property(kHintProperty).toString(), "Добавить");
    EXPECT_EQ(o.hinted->property(kHintProperty).toString(), "Read");
}

// With no language file, the tool buttons fall back to their hints and the other components keep
// their design text.
TEST(TranslateAllInterface, WithoutFilesShowsDesignHints) {
    App();
    Options o;
    Files files(false);
    TranslateAllInterface(&o.dlg, files.transword());
    EXPECT_EQ(o.add->text(), "Добавить");
    EXPECT_EQ(o.del->text(), "Удалить");
    EXPECT_EQ(o.ren->text(), "Переименовать");
    EXPECT_EQ(o.tabs->tabText(0), "System");
    EXPECT_EQ(o.font->text(), "Caption");
}

TEST(TranslateAllInterface, WindowTitleMenusActionsAndOrder) {
    App();
    QMainWindow w;
    w.setObjectName("fVEX_Main");
    w.setWindowTitle("Darvex");
    // The key keeps the ampersand, so the shortcut marker is part of the looked-up text.
    QMenu* file = w.menuBar()->addMenu("&File");
    file->setObjectName("menuitem_File1");
    QAction* exit = file->addAction("Exit");
    exit->setObjectName("menuitem_Exit");
    // Reparenting puts this action directly under the window, as act is made below.
    exit->setParent(&w);
    auto* central = new QWidget(&w);
    w.setCentralWidget(central);
    new QVBoxLayout(central);
    auto* title = Make<QLabel>(central, "Label_Title");
    title->setText("Notice");
    auto* empty = Make<QLabel>(central, "label_Empty");
    auto* act = new QAction("Print", &w);
    act->setObjectName("TAction_Print");
    auto* btn = Make<QPushButton>(central, "BUTTON_Ok");  // prefixes match in any case
    btn->setText("Ok");
    // A dialog owned by the window is a window of its own and is not part of this pass.
    QDialog child(&w);
    auto* childLabel = Make<QLabel>(&child, "Label_port");
    childLabel->setText("COM-port");

    QStringList asked;
    // Records every key asked for and answers in capitals, so the checks can see both what was
    // translated and in what order.
    auto upper = [&](const QString& key) {
        asked << key;
        return key.toUpper();
    };
    TranslateAllInterface(&w, upper);
    EXPECT_EQ(w.windowTitle(), "DARVEX");
    EXPECT_EQ(file->title(), "&FILE");
    EXPECT_EQ(exit->text(), "EXIT");
    EXPECT_EQ(title->text(), "NOTICE");
    EXPECT_EQ(act->text(), "PRINT");
    EXPECT_EQ(btn->text(), "OK");
    EXPECT_EQ(empty->text(), "");
    EXPECT_EQ(childLabel->text(), "COM-port");
    // The window first, then its components in tree order; empty texts are not looked up.
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.first(), "Darvex");
    EXPECT_TRUE(asked.contains("&File") && asked.contains("Exit") && asked.contains("Notice"));
    EXPECT_LT(asked.indexOf("Notice"), asked.indexOf("Ok"));
    EXPECT_FALSE(asked.contains(""));
    EXPECT_FALSE(asked.contains("COM-port"));

    // An empty result keeps the text; later passes look up the stored design text.
    TranslateAllInterface(&w, [](const QString&) { return QString(); });
    EXPECT_EQ(title->text(), "NOTICE");
    asked.clear();
    TranslateAllInterface(&w, upper);
    EXPECT_TRUE(asked.contains("Notice"));
    EXPECT_FALSE(asked.contains("NOTICE"));
}
