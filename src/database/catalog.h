#pragma once
// What the diagnostic database knows, loaded once into memory: the session engine looks
// records up here and never touches SQL.

#include <string>
#include <vector>

#include "protocol/function_tables.h"
#include "protocol/records.h"

namespace darvex {

struct SetupRecord {
    int Default_scheme = 0;
    int OscRate = 0;
    bool OscTypePoint = false;
    bool OscTypeSquare = false;
    std::string language;  // "English" or "Русский"
    std::string allid;     // <ID>E43A</ID><ID>...</ID>
};

// ID_ECU: one unit family.
struct FamilyRecord {
    std::string ID;  // ENGINE, AT, ABS, IMMO, SCI
    std::string NUM_DTC, NUM_DATA, NUM_TEST;
};

// Data_ECU: one data-stream parameter.
struct DataRecord {
    double NUM = 0;
    std::string SEND;
    std::string DATA_EN, DATA_RU;
    double MIN = 0, MAX = 0, SING = 0;
    std::string UNIT, CALC, BIT_PARAM;
    // DATA_EN or DATA_RU by language code ("en", "ru").
    const std::string& name(const std::string& lang) const {
        return lang == "ru" ? DATA_RU : DATA_EN;
    }
};

// Test_ECU: one actuator test.
struct TestRecord {
    std::string NUM;  // as text, like DtcRecord::Num (protocol/records.h)
    std::string SEND;
    std::string TEST_EN, TEST_RU;
    const std::string& name(const std::string& lang) const {
        return lang == "ru" ? TEST_RU : TEST_EN;
    }
};

struct Catalog {
    SetupRecord setup;
    std::vector<FamilyRecord> families;  // table order
    std::vector<DataRecord> data;        // table order
    std::vector<DtcRecord> dtc;          // ordered by SEND
    std::vector<TestRecord> tests;       // table order
    FunctionTables functions;

    // Locate: the first record whose key equals the value (whole value, case-sensitive).
    const FamilyRecord* locateFamily(const std::string& id) const;
    const DataRecord* locateData(long num) const;
    // Keys given as text; a number key matches its numeric text too ("3" finds 3.0).
    const DtcRecord* locateDtcByNum(const std::string& num) const;
    const TestRecord* locateTest(const std::string& num) const;
};

}  // namespace darvex
