/*
 * Reads and writes the options dialog's data through Tdmm's data sets: the single setup record,
 * the colour-scheme table with its linked colour record, and the function table. Reads go through
 * field(), so a missing column yields null, and toInt turns null and unreadable text into 0. Each
 * write runs inside write(), which cancels the data set's pending edit on a DatabaseError unless
 * told to keep it, then rethrows with a label naming what was not saved. Scheme changes end by
 * setting the scheme table's position and the colour record again through followCurrentScheme.
 */
#include "presentation/options_store.h"

#include <cmath>
#include <cstdlib>

namespace darvex {

namespace {
// Doubles round half away from zero (2.5 -> 3) and non-finite doubles give 0. Text counts only
// when the whole string is a base-10 integer: "12" -> 12, but "12a" or "" -> 0. Any other kind of
// value gives 0.
int64_t toInt(const DbValue& v) {
    if (auto i = std::get_if<int64_t>(&v)) return *i;
    if (auto d = std::get_if<double>(&v))
        return std::isfinite(*d) ? static_cast<int64_t>(std::llround(*d)) : 0;
    if (auto s = std::get_if<std::string>(&v)) {
        char* end = nullptr;
        const long long n = std::strtoll(s->c_str(), &end, 10);
        return !s->empty() && end && *end == '\0' ? n : 0;
    }
    return 0;
}

// A column the data set may lack reads as null, like an empty value.
DbValue field(const DataSet& ds, const std::string& name) {
    const int k = ds.findField(name);
    return k < 0 ? DbValue{} : ds.fieldByIndex(k);
}

// The names follow the order of SchemeColours' members. readColors and saveColors index these
// names and their own arrays by the same k, so both must stay in step.
const char* const kColourFields[6] = {"col_bg",    "col_linegrid", "col_oscill",
                                      "col_title", "col_digits",   "col_border"};
}  // namespace

int64_t StoredColour(const DbValue& v) {
    return toInt(v);
}

// The rethrown message is prefixed with what, as in "The colours: " followed by the database's
// text. With keepPending the data set stays in edit, so a later post can retry.
template <class Fn>
void OptionsStore::write(DataSet& ds, const char* what, Fn fn, bool keepPending) {
    try {
        fn();
    } catch (const DatabaseError& e) {
        if (!keepPending) ds.Cancel();
        throw DatabaseError(std::string(what) + ": " + e.what());
    }
}

// --- setup ---

DbValue OptionsStore::setupValue(const std::string& name) const {
    return field(dm_.setup(), name);
}

void OptionsStore::setSetupValue(const std::string& name, const DbValue& value) {
    DataSet& ds = dm_.setup();
    // A record is opened only from browse state: an empty table gets a new record, otherwise the
    // first record is edited. While an edit is pending, further values join it, so several fields
    // can be set before one post.
    if (ds.state() == DataSet::State::Browse) {
        if (ds.recordCount() == 0) {
            ds.Append();
        } else {
            ds.first();
            ds.Edit();
        }
    }
    ds.SetValue(name, value);
}

bool OptionsStore::setupEditing() const {
    return dm_.setup().state() != DataSet::State::Browse;
}

void OptionsStore::postSetup() {
    DataSet& ds = dm_.setup();
    // With nothing pending there is nothing to store. The true argument keeps the edit open when
    // the post fails.
    if (ds.state() == DataSet::State::Browse) return;
    write(
        ds, "The settings", [&] { ds.Post(); }, true);
}

void OptionsStore::storeSetupValue(const std::string& name, const DbValue& value) {
    setSetupValue(name, value);
    postSetup();
}

// --- schemes ---

std::vector<SchemeItem> OptionsStore::schemes() const {
    const DataSet& ds = dm_.colorsScheme();
    // A table without sch_id yields no items. A table without sch_name gives each item an empty
    // name.
    const int id = ds.findField("sch_id"), name = ds.findField("sch_name");
    std::vector<SchemeItem> out;
    if (id < 0) return out;
    for (const DataSet::Row& r : ds.rows())
        out.push_back({toInt(r[static_cast<std::size_t>(id)]),
                       name < 0 ? std::string() : ValueText(r[static_cast<std::size_t>(name)])});
    return out;
}

int64_t OptionsStore::currentSchemeId() const {
    return toInt(setupValue("Default_scheme"));
}

void OptionsStore::followCurrentScheme() {
    if (dm_.SelectScheme(currentSchemeId())) return;
    // No scheme with that key: the colour record follows whatever the table is on.
    DataSet& s = dm_.colorsScheme();
    // A cursor past the end is put on the first record before the colour record follows, so it
    // follows a real scheme whenever the table has one.
    if (s.eof()) s.first();
    dm_.FollowMaster();
}

void OptionsStore::chooseScheme(int64_t id) {
    // Not posted here: the choice stays a pending edit of the setup record, which currentSchemeId
    // reads back.
    setSetupValue("Default_scheme", id);
    followCurrentScheme();
}

int64_t OptionsStore::addScheme(const std::string& name) {
    // The new scheme starts as a copy of the one in use, so making it current changes nothing
    // on screen: a scheme without colours would paint the graph black on black.
    int64_t id = 0;
    // If AddScheme fails, write rethrows, so chooseScheme is never reached and the current scheme
    // is unchanged.
    write(dm_.colorsScheme(), "The new colour scheme", [&] { id = dm_.AddScheme(name); });
    chooseScheme(id);
    return id;
}

void OptionsStore::renameScheme(int64_t id, const std::string& name) {
    DataSet& ds = dm_.colorsScheme();
    // An id that is not in the table does nothing and raises no error.
    if (!ds.Locate("sch_id", id)) return;
    write(ds, "The scheme's new name", [&] {
        ds.Edit();
        ds.SetValue("sch_name", name);
        ds.Post();
    });
    followCurrentScheme();
}

bool OptionsStore::deleteScheme(int64_t id) {
    DataSet& ds = dm_.colorsScheme();
    // An empty table and an unknown id both return false before anything is deleted.
    if (ds.recordCount() == 0 || !ds.Locate("sch_id", id)) return false;
    write(ds, "The deletion of the colour scheme", [&] { ds.Delete(); });
    // The scheme in use is gone: the one now under the cursor takes its place, so the graph
    // is not left without colours.
    if (id == currentSchemeId() && ds.recordCount() > 0) {
        // If the cursor is at the end after the delete, it is moved onto the last record so that a
        // real sch_id is read. With three schemes and the third deleted, it moves to index 1.
        if (ds.eof()) ds.moveTo(ds.recordCount() - 1);
        // When no scheme is left, the else branch runs instead, and followCurrentScheme falls back
        // to the table's first position.
        chooseScheme(toInt(field(ds, "sch_id")));
    } else {
        followCurrentScheme();
    }
    return true;
}

// --- colours and fonts ---

SchemeColours OptionsStore::readColors() const {
    const DataSet& ds = dm_.colorsData();
    SchemeColours c;
    // Pointers in the order of kColourFields, so entry k is read from column k.
    int64_t* out[6] = {&c.bg, &c.grid, &c.ray, &c.title, &c.digits, &c.border};
    for (int k = 0; k < 6; ++k) *out[k] = StoredColour(field(ds, kColourFields[k]));
    return c;
}

void OptionsStore::ensureColorRecord() {
    DataSet& ds = dm_.colorsData();
    // An edit already pending is left as it is, and the caller's values join it.
    if (ds.state() != DataSet::State::Browse) return;
    if (ds.recordCount() == 0) {
        // A new colour record is tied through id_master to the scheme under the scheme cursor;
        // otherwise the first record is edited in place.
        ds.Append();
        ds.SetValue("id_master", field(dm_.colorsScheme(), "sch_id"));
    } else {
        ds.first();
        ds.Edit();
    }
}

void OptionsStore::saveColors(const SchemeColours& c) {
    DataSet& ds = dm_.colorsData();
    const int64_t values[6] = {c.bg, c.grid, c.ray, c.title, c.digits, c.border};
    write(ds, "The colours", [&] {
        ensureColorRecord();
        for (int k = 0; k < 6; ++k) ds.SetValue(kColourFields[k], values[k]);
        ds.Post();
    });
}

StoredFont OptionsStore::readFont(bool big) const {
    const DataSet& ds = dm_.colorsData();
    // Field names are built from this prefix, for example font_big_size for the big font's size.
    const std::string p = big ? "font_big_" : "font_small_";
    StoredFont f;
    f.name = ValueText(field(ds, p + "name"));
    f.size = static_cast<int>(toInt(field(ds, p + "size")));
    // toInt reads "True" as 0, so the text is checked separately; a non-zero number or exactly
    // "True" means bold.
    f.bold = toInt(field(ds, p + "bold")) != 0 || ValueText(field(ds, p + "bold")) == "True";
    f.colour = StoredColour(field(ds, p + "color"));
    return f;
}

void OptionsStore::saveFont(bool big, const StoredFont& f) {
    DataSet& ds = dm_.colorsData();
    const std::string p = big ? "font_big_" : "font_small_";
    write(ds, "The font", [&] {
        ensureColorRecord();
        ds.SetValue(p + "name", f.name);
        ds.SetValue(p + "size", static_cast<int64_t>(f.size));
        ds.SetValue(p + "bold", static_cast<int64_t>(f.bold ? 1 : 0));
        ds.SetValue(p + "color", f.colour);
        ds.Post();
    });
}

// --- function tables ---

std::vector<std::string> OptionsStore::functionNames() const {
    const DataSet& ds = dm_.functions();
    std::vector<std::string> names;
    // Column 0, which hexColumn reads, is skipped. At most kFunctionCount names are taken, from
    // columns 1 up to kFunctionCount.
    for (int k = 1; k < ds.fieldCount() && k <= kFunctionCount; ++k)
        names.push_back(ds.fieldName(k));
    return names;
}

std::vector<int32_t> OptionsStore::functionColumn(const std::string& name) const {
    const DataSet& ds = dm_.functions();
    std::vector<int32_t> out;
    const int k = ds.findField(name);
    if (k < 0) return out;
    for (const DataSet::Row& r : ds.rows()) {
        // Stops after kFunctionRows values, even if the table has more rows.
        if (out.size() == kFunctionRows) break;
        out.push_back(static_cast<int32_t>(toInt(r[static_cast<std::size_t>(k)])));
    }
    return out;
}

std::vector<std::string> OptionsStore::hexColumn() const {
    const DataSet& ds = dm_.functions();
    std::vector<std::string> out;
    for (const DataSet::Row& r : ds.rows()) {
        if (out.size() == kFunctionRows) break;
        // A row with no cells gives the empty text, so indices stay aligned with the table's rows.
        out.push_back(r.empty() ? std::string() : ValueText(r[0]));
    }
    return out;
}

std::vector<std::string> OptionsStore::functionCells(const std::string& name) const {
    const DataSet& ds = dm_.functions();
    std::vector<std::string> out;
    const int k = ds.findField(name);
    if (k < 0) return out;
    for (const DataSet::Row& r : ds.rows()) {
        if (out.size() == kFunctionRows) break;
        out.push_back(ValueText(r[static_cast<std::size_t>(k)]));
    }
    return out;
}

void OptionsStore::setFunctionCell(int row, const std::string& column, const DbValue& value) {
    DataSet& ds = dm_.functions();
    // findField < 1 rejects both unknown columns (-1) and column 0. A row outside the table does
    // nothing.
    if (row < 0 || row >= ds.recordCount() || ds.findField(column) < 1) return;
    KeepPosition keep(ds);
    ds.moveTo(row);
    write(ds, "The function table's value", [&] {
        ds.Edit();
        ds.SetValue(column, value);
        ds.Post();
    });
}

}  // namespace darvex
