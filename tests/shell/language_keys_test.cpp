// The shipped language files must hold every key the program looks up: the lookup key of each
// prefixed component of every form (its designHint when the form sets one, else its design
// text) and every literal passed to TRANSWORD in the sources.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "shell/language_file.h"

using namespace darvex;

namespace {

// Must expand to a string literal from the build; the tests below read the shipped language files
// under data/ and the forms and sources under src/ beneath it.
const QString kSource = QStringLiteral(DARVEX_SOURCE_DIR);

// The kind prefixes in the pass's order (lower case).
const char* const kPrefixes[] = {
    "mainmenu_", "menuitem_", "label_",    "navpanpg_",   "bitbtnhint_", "tabsheet_",
    "groupbox_", "checkbox_", "dbchckbx_", "toolbutton_", "taction_",    "radiogroup_",
    "button_",   "radiobtn_", "bitbttn_",  "spdbtn_",     "panel_"};

// Returns the first prefix, in kPrefixes order, found anywhere in the lower-cased name, not only
// at its start. For example, "BitBtnHint_R" gives "bitbtnhint_", and "ToolButton_X" gives
// "toolbutton_" because that prefix comes before "button_". A name with no prefix gives an empty
// string.
QString PrefixOf(const QString& name) {
    const QString lower = name.toLower();
    for (const char* p : kPrefixes)
        if (lower.contains(QLatin1String(p))) return QString::fromLatin1(p);
    return {};
}

// One widget or action of a form, with its property names mapped to their string values. Attribute
// names carry a "tab:" prefix.
struct Component {
    QString name;
    QMap<QString, QString>
        props;  // text, title, toolTip, designHint, windowTitle, and the tab's title
};

// Every widget and action of a form with the string properties set directly on it (not those of
// its combo-box items or table columns).
QList<Component> ReadForm(const QByteArray& xml, QString* error) {
    // One entry per open element, so the list mirrors the XML nesting. Each end tag pops exactly
    // one entry.
    struct Open {
        int index;      // the component the element belongs to, -1 for none
        bool property;  // a property or attribute directly under that component
    };
    QList<Component> out;
    QList<Open> open;
    QString pending;  // name of the property or attribute being read
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const QString tag = r.name().toString();
            // Only properties whose parent element is the widget or action itself count. The
            // properties of an <item> or <column> sit under a -1 entry and are skipped.
            const bool underComponent =
                !open.isEmpty() && open.last().index >= 0 && !open.last().property;
            // Components are appended in document order, so index 0 is the form's top widget.
            if (tag == "widget" || tag == "action") {
                out.append({r.attributes().value("name").toString(), {}});
                open.append({static_cast<int>(out.size() - 1), false});
            } else if ((tag == "property" || tag == "attribute") && underComponent) {
                // A "title" attribute of a tab page is stored as "tab:title", which LookupKey
                // reads for tab sheets.
                pending =
                    (tag == "attribute" ? "tab:" : "") + r.attributes().value("name").toString();
                open.append({open.last().index, true});
            } else if (tag == "string" && !open.isEmpty() && open.last().property &&
                       !pending.isEmpty()) {
                // readElementText also reads the end tag, so no entry is pushed for <string> and
                // the stack stays balanced.
                out[open.last().index].props[pending] =
                    r.readElementText();  // consumes its end tag
            } else {
                // Every other element still pushes an entry, so that its end tag has one to pop.
                open.append({-1, false});
            }
        } else if (r.isEndElement() && !open.isEmpty()) {
            if (open.last().property) pending.clear();
            open.removeLast();
        }
    }
    // A parse error is reported only when error is non-null. The components read before the error
    // are still returned.
    if (r.hasError() && error) *error = r.errorString();
    return out;
}

// The key the translation pass looks up for a component; empty when it looks up nothing.
QString LookupKey(const Component& c, bool isWindow) {
    // A designHint wins for any component, the form itself included.
    if (!c.props.value("designHint").isEmpty()) return c.props.value("designHint");
    // The form's own key is its windowTitle, and only for names containing "fvex_" in any case.
    // For example, "fVEX_Demo" gives "Demo".
    if (isWindow)
        return c.name.contains("fvex_", Qt::CaseInsensitive) ? c.props.value("windowTitle")
                                                             : QString();
    const QString p = PrefixOf(c.name);
    if (p.isEmpty()) return {};
    if (p == "bitbtnhint_") return c.props.value("toolTip");
    if (p == "tabsheet_" || p == "navpanpg_") return c.props.value("tab:title");
    // Menus set a title rather than a text, so "menuitem_File" gives "&File". A component with
    // neither property gives an empty key and is skipped.
    return c.props.value("text", c.props.value("title"));
}

// Looking up the dummy key "-" makes the cache load the whole file. The first entry of LangTextEn
// is the file's path, so mid(1) drops it. An unreadable file yields an empty list.
QStringList Keys(const QString& iniPath) {
    LanguageCache cache;
    cache.TRANSWORD(iniPath, "-");
    return cache.LangTextEn().mid(1);
}

// Compares without regard to letter case, so the key "demo" satisfies a lookup of "Demo".
bool Holds(const QStringList& keys, const QString& key) {
    for (const QString& k : keys)
        if (k.compare(key, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// "name: key" for each lookup key of the form that keys lacks.
QStringList MissingFormKeys(const QByteArray& xml, const QStringList& keys, QString* error) {
    QStringList missing;
    const QList<Component> form = ReadForm(xml, error);
    for (int i = 0; i < form.size(); ++i) {
        // Only index 0, the first component in document order, is treated as the window.
        const QString key = LookupKey(form[i], i == 0);
        if (!key.isEmpty() && !Holds(keys, key)) missing << form[i].name + ": " + key;
        // Every accessible name is looked up too, whatever the component's name.
        const QString name = form[i].props.value("accessibleName");
        if (!name.isEmpty() && !Holds(keys, name)) missing << form[i].name + ": " + name;
    }
    return missing;
}

// A backslash followed by n becomes a newline. Any other escaped character is kept without its
// backslash. A lone trailing backslash is kept as it is.
QString Unescape(const QString& s) {
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            ++i;
            out += s[i] == 'n' ? QChar('\n') : s[i];
        } else {
            out += s[i];
        }
    }
    return out;
}

// Texts passed to TRANSWORD or set as an accessible name (which the translation pass looks up):
// literals at the call, or a k-named constant of the same file.
QStringList TranswordKeys(const QString& code) {
    // Takes the first string literal argument, optionally wrapped in QStringLiteral(, QString( or
    // tr(. The capture allows escaped quotes.
    static const QRegularExpression literal(
        R"re((?:TRANSWORD|setAccessibleName)\(\s*(?:QStringLiteral\(|QString\(|tr\()?\s*"((?:[^"\\]|\\.)*)")re");
    // Matches only a single identifier argument: k followed by an upper-case letter.
    static const QRegularExpression named(R"re(TRANSWORD\(\s*(k[A-Z]\w*)\s*\))re");
    QStringList keys;
    for (auto it = literal.globalMatch(code); it.hasNext();)
        keys << Unescape(it.next().captured(1));
    for (auto it = named.globalMatch(code); it.hasNext();) {
        const QString constant = it.next().captured(1);
        // Finds the first definition of the form "kName =" or "kName[] =" in the same text. The
        // value may be wrapped in QStringLiteral(.
        const QRegularExpression def(
            "\\b" + constant +
            R"re(\s*(?:\[\])?\s*=\s*(?:QStringLiteral\()?"((?:[^"\\]|\\.)*)")re");
        // An undefined constant yields a placeholder key that no language file holds, so the check
        // reports it instead of passing silently.
        const QRegularExpressionMatch m = def.match(code);
        if (m.hasMatch())
            keys << Unescape(m.captured(1));
        else
            keys << "<constant " + constant + " not found>";
    }
    return keys;
}

const QString kLanguages[] = {"en", "ru"};

}  // namespace

TEST(LanguageKeys, CheckerFindsMissingKeys) {
    const QByteArray form = R"(<ui version="4.0"><widget class="QDialog" name="fVEX_Demo">
      <property name="windowTitle"><string>Demo</string></property>
      <widget class="QTabWidget" name="tabs"><widget class="QWidget" name="tabsheet_One">
        <attribute name="title"><string>One</string></attribute>
        <widget class="QLabel" name="Label_a"><property name="text"><string>Alpha</string></property></widget>
        <widget class="QLabel" name="plain"><property name="text"><string>Unprefixed</string></property></widget>
        <widget class="QListWidget" name="list"><property name="accessibleName"><string>Codes</string></property></widget>
        <widget class="QComboBox" name="Label_combo"><item><property name="text"><string>Item</string></property></item></widget>
        <widget class="QToolButton" name="SpdBtn_New">
          <property name="text"><string>Add</string></property>
          <property name="designHint" stdset="0"><string>Добавить</string></property></widget>
        <widget class="QPushButton" name="BitBtnHint_R">
          <property name="text"><string>R</string></property>
          <property name="toolTip"><string>Read</string></property></widget>
      </widget></widget>
      <widget class="QMenu" name="menuitem_File"><property name="title"><string>&amp;File</string></property>
        <addaction name="menuitem_Exit"/></widget>
      <action name="menuitem_Exit"><property name="text"><string>Exit</string></property></action>
    </widget></ui>)";
    QString error;
    // The combo item, the unprefixed "plain", the prefixless "tabs" and Label_combo (which has no
    // direct text) give no key. Missing keys are listed in document order.
    EXPECT_EQ(MissingFormKeys(form, {}, &error),
              (QStringList{"fVEX_Demo: Demo", "tabsheet_One: One", "Label_a: Alpha", "list: Codes",
                           "SpdBtn_New: Добавить", "BitBtnHint_R: Read", "menuitem_File: &File",
                           "menuitem_Exit: Exit"}));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // Different letter case ("demo", "ONE") still passes, because Holds ignores case.
    EXPECT_TRUE(
        MissingFormKeys(
            form, {"demo", "ONE", "Alpha", "Codes", "Добавить", "Read", "&File", "Exit"}, &error)
            .isEmpty());

    // All literal matches come before the named ones. That is why "Codes" precedes the caption
    // even though kCaption appears earlier in the text.
    EXPECT_EQ(TranswordKeys("a = TRANSWORD(\"Darvex demo ver.%s\"); b = TRANSWORD(kCaption);\n"
                            "list->setAccessibleName(\"Codes\");\n"
                            "constexpr const char* kCaption = \"Say \\\"hi\\\"\";"),
              (QStringList{"Darvex demo ver.%s", "Codes", "Say \"hi\""}));
}

TEST(LanguageKeys, FormsAndCodeLookUpsAreInBothFiles) {
    QMap<QString, QStringList> keys;
    for (const QString& l : kLanguages) {
        keys[l] = Keys(LanguageFilePath(kSource + "/data/", l));
        ASSERT_FALSE(keys[l].isEmpty()) << l.toStdString();
    }
    int forms = 0;
    for (QDirIterator it(kSource + "/src", {"*.ui"}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray xml = f.readAll();
        ++forms;
        for (const QString& l : kLanguages) {
            QString error;
            const QStringList missing = MissingFormKeys(xml, keys[l], &error);
            EXPECT_TRUE(error.isEmpty()) << path.toStdString() << ": " << error.toStdString();
            // The message lists each missing key as "name: key", one per line.
            EXPECT_TRUE(missing.isEmpty())
                << path.toStdString() << " needs in " << l.toStdString() << ":\n"
                << missing.join('\n').toStdString();
        }
    }
    for (QDirIterator it(kSource + "/src", {"*.cpp", "*.h"}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        for (const QString& key : TranswordKeys(QString::fromUtf8(f.readAll())))
            for (const QString& l : kLanguages)
                EXPECT_TRUE(Holds(keys[l], key))
                    << path.toStdString() << " looks up \"" << key.toStdString()
                    << "\", missing in " << l.toStdString();
    }
    // Records the number of forms seen, so a run that found none shows up in the test output.
    RecordProperty("forms", forms);
}

TEST(LanguageKeys, BothFilesHoldTheSameKeys) {
    const QStringList en = Keys(LanguageFilePath(kSource + "/data/", "en"));
    const QStringList ru = Keys(LanguageFilePath(kSource + "/data/", "ru"));
    for (const QString& k : en)
        if (!k.isEmpty() && !k.startsWith('#')) {
            EXPECT_TRUE(Holds(ru, k)) << "ru lacks " << k.toStdString();
        }
    for (const QString& k : ru)
        if (!k.isEmpty() && !k.startsWith('#')) {
            EXPECT_TRUE(Holds(en, k)) << "en lacks " << k.toStdString();
        }
}
