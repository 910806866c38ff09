#pragma once
// What the options dialog reads and writes in the diagnostic database, through the window's
// own connection (the data module Tdmm): the setup record's fields, the colour schemes with
// their colours and fonts, and the cells of the function tables. Every value is a bound
// parameter. A write the database refuses (a read-only file, a lock held by another program)
// is a DatabaseError whose message says what was not saved and what to do; the stored data
// and the data sets are left as they were before the write.

#include <cstdint>
#include <string>
#include <vector>

#include "database/module.h"

namespace darvex {

// The six graph colours of a scheme as stored: 0x00BBGGRR, or a system colour reference
// (high byte 0xFF) kept as it is.
struct SchemeColours {
    int64_t bg = 0, grid = 0, ray = 0, title = 0, digits = 0, border = 0;
};

// One interface font of a scheme.
struct StoredFont {
    std::string name;
    int size = 0;  // points
    bool bold = false;
    int64_t colour = 0;
};

struct SchemeItem {
    int64_t id;
    std::string name;
};

class OptionsStore {
public:
    explicit OptionsStore(Tdmm& dm) : dm_(dm) {}

    // --- the setup record (one record; a database without it gets one when a field is set) ---
    DbValue setupValue(const std::string& field) const;
    void setSetupValue(const std::string& field, const DbValue& value);
    bool setupEditing() const;
    // Posts the setup record if it is being edited. On failure the edit stays pending, so
    // nothing the user chose is lost, and the error tells why it was not stored.
    void postSetup();
    // The setup record's value written at once (the reset of the sampling rate).
    void storeSetupValue(const std::string& field, const DbValue& value);

    // --- colour schemes ---
    std::vector<SchemeItem> schemes() const;
    // The scheme in use: the setup's Default_scheme (an unposted choice included).
    int64_t currentSchemeId() const;
    // Makes a scheme current: Default_scheme is set (posted when the dialog closes) and the
    // colour record follows.
    void chooseScheme(int64_t id);
    // Positions the scheme table on the scheme in use, so its colours and fonts can be read.
    void followCurrentScheme();
    // A new scheme with a copy of the current scheme's colours and fonts, made current.
    int64_t addScheme(const std::string& name);
    void renameScheme(int64_t id, const std::string& name);
    // Deletes the scheme record (its colour record stays); false when there is none.
    bool deleteScheme(int64_t id);

    // Colours and fonts of the scheme in use; a scheme without a colour record reads as
    // colour 0 and an empty font, size 0, not bold.
    SchemeColours readColors() const;
    // Writes the six colours; a scheme without a colour record gets one here.
    void saveColors(const SchemeColours& c);
    StoredFont readFont(bool big) const;
    void saveFont(bool big, const StoredFont& f);

    // --- function tables, column by column as stored ---
    std::vector<std::string> functionNames() const;
    // The column's cells in row order, at most 256; an empty cell gives 0.
    std::vector<int32_t> functionColumn(const std::string& name) const;
    std::vector<std::string> hexColumn() const;
    // The column's cells as texts, an empty cell as the empty text.
    std::vector<std::string> functionCells(const std::string& name) const;
    // Writes one cell (an empty value stores null, a gap).
    void setFunctionCell(int row, const std::string& column, const DbValue& value);

    const std::string& path() const { return path_; }
    void setPath(std::string p) { path_ = std::move(p); }

private:
    // Runs a write; a refusal cancels the data set's edit and names what was not saved.
    template <class Fn>
    void write(DataSet& ds, const char* what, Fn fn, bool keepPending = false);
    void ensureColorRecord();

    Tdmm& dm_;
    std::string path_;
};

// A stored colour as a number: integers as they are, whole-number texts read, anything
// else (null, garbage) 0.
int64_t StoredColour(const DbValue& v);

}  // namespace darvex
