#pragma once
// The SQL of every table the data module opens, empty: the start of each test database and of
// the database fuzz targets' inputs.

namespace darvex::testing {

// Every table the data module opens, empty.
constexpr const char* kSchema = R"sql(
CREATE TABLE setup (Default_scheme INTEGER, OscRate SMALLINT, OscTypePoint BOOLEAN,
  OscTypeSquare BOOLEAN, ComPort VARCHAR(6), BaudRate INTEGER, language VARCHAR(20), allid TEXT);
CREATE TABLE ID_ECU (IDENG REAL, ID VARCHAR(50), NUM_DTC TEXT, NUM_DATA TEXT, NUM_TEST TEXT);
CREATE TABLE Data_ECU (NUM REAL, SEND VARCHAR(2), DATA_EN VARCHAR(50), DATA_RU VARCHAR(50),
  MIN REAL, MAX REAL, SING REAL, UNIT VARCHAR(16), CALC VARCHAR(90), BIT_PARAM VARCHAR(50));
CREATE TABLE DTC_ECU (Num VARCHAR(10), SEND VARCHAR(2), DTC_EN TEXT, DTC_RU TEXT);
CREATE TABLE Test_ECU (NUM REAL, SEND VARCHAR(50), TEST_EN VARCHAR(50), TEST_RU VARCHAR(50));
CREATE TABLE colors_scheme (sch_id INTEGER PRIMARY KEY AUTOINCREMENT, sch_name VARCHAR(20));
CREATE TABLE colors_data (id_master INTEGER, col_bg INTEGER, col_linegrid INTEGER,
  col_oscill INTEGER, col_title INTEGER, col_digits INTEGER, col_border INTEGER,
  font_small_name VARCHAR(64), font_small_size SMALLINT, font_small_bold BOOLEAN,
  font_small_color INTEGER, font_big_name VARCHAR(64), font_big_bold BOOLEAN,
  font_big_size SMALLINT, font_big_color INTEGER, col_interface INTEGER);
CREATE TABLE functions (hex VARCHAR(2), motor INTEGER);
)sql";

}  // namespace darvex::testing
