-- Darvex sample diagnostic database: the source of vex.abs.
-- Built by darvex-dbbuild (the build does it: target sample_database); checked by
-- `darvex-cli db check`. Every fact carries its source key from the MUT protocol notes
-- (mut-facts.md) in a comment: [EVOECU-REQ], [KKL-DOC] and so on.
--
-- The engine unit described is the 1998 EU Eclipse 2.0 4G63, identifier E4 3A [KKL-README];
-- where a request byte means different things on different units, the E4 3A meaning is used.
--
-- Data_ECU: NUM -> SEND
--    1 21 engine speed            13 1C engine load              25 1D acceleration enrichment
--    2 20 engine speed (idle)     14 1F engine load, previous    26 29 injector pulse width
--    3 24 target idle speed       15 04 timing, interpolated     27 2F vehicle speed
--    4 14 battery voltage         16 06 ignition timing          28 00 throttle closed (bit)
--    5 10 coolant temperature     17 0C LTFT low                 29 AC throttle above 29 % (bit)
--    6 07 coolant sensor (table)  18 0D LTFT mid                 30 71 sensor errors (bits)
--    7 11 intake air temperature  19 0E LTFT high                31 A8 air-flow pulses (bit)
--    8 3A intake air sensor (tbl) 20 0F O2 feedback trim         32 02 A/C switch (bit)
--    9 17 throttle position       21 15 barometric pressure      33 02 power steering (bit)
--   10 13 front O2 sensor         22 16 ISC stepper position     34 02 park/neutral (bit)
--   11 3C rear O2 sensor          23 25 ISC target position      35 03 test-mode terminal (bit)
--   12 1A air-flow frequency      24 26 knock sum
-- DTC_ECU: Num -> SEND: 1 40, 2 41 (active), 3 45, 4 46 (stored), 5 71 (code list, illustrative)
-- Test_ECU: NUM -> SEND: 1 D8, 2 D5, 3 D7, 4 DA, 5 DB, 6 DC, 7 DD, 8 FC,FA, 9 D6, 10 D3, 11 D9

------------------------------------------------------------------------------------------
-- Schema
------------------------------------------------------------------------------------------

CREATE TABLE setup (
  Default_scheme INTEGER,
  OscRate SMALLINT,
  OscTypePoint BOOLEAN,
  OscTypeSquare BOOLEAN,
  ComPort VARCHAR(6),
  BaudRate INTEGER,
  language VARCHAR(20),
  allid TEXT
);

CREATE TABLE ID_ECU (
  IDENG REAL,
  ID VARCHAR(50),
  NUM_DTC TEXT,
  NUM_DATA TEXT,
  NUM_TEST TEXT
);

CREATE TABLE Data_ECU (
  NUM REAL,
  SEND VARCHAR(2),
  DATA_EN VARCHAR(50),
  DATA_RU VARCHAR(50),
  MIN REAL,
  MAX REAL,
  SING REAL,
  UNIT VARCHAR(16),
  CALC VARCHAR(90),
  BIT_PARAM VARCHAR(50)
);

-- Num is kept as text: it is located with the text pieces of NUM_DTC.
CREATE TABLE DTC_ECU (
  Num VARCHAR(10),
  SEND VARCHAR(2),
  DTC_EN TEXT,
  DTC_RU TEXT
);

CREATE TABLE Test_ECU (
  NUM REAL,
  SEND VARCHAR(50),
  TEST_EN VARCHAR(50),
  TEST_RU VARCHAR(50)
);

CREATE TABLE colors_scheme (
  sch_id INTEGER PRIMARY KEY AUTOINCREMENT,
  sch_name VARCHAR(20)
);

-- Colours are 0x00BBGGRR values.
CREATE TABLE colors_data (
  id_master INTEGER,
  col_bg INTEGER,
  col_linegrid INTEGER,
  col_oscill INTEGER,
  col_title INTEGER,
  col_digits INTEGER,
  col_border INTEGER,
  font_small_name VARCHAR(64),
  font_small_size SMALLINT,
  font_small_bold BOOLEAN,
  font_small_color INTEGER,
  font_big_name VARCHAR(64),
  font_big_bold BOOLEAN,
  font_big_size SMALLINT,
  font_big_color INTEGER,
  col_interface INTEGER
);
CREATE INDEX IndexName ON colors_data (id_master);

-- One row per raw value 0..255 in table order; each further column is one function. An
-- empty cell is a gap that the program fills by linear interpolation.
CREATE TABLE functions (
  hex VARCHAR(2),
  coolant INTEGER,
  intake_air INTEGER
);

------------------------------------------------------------------------------------------
-- Setup record
------------------------------------------------------------------------------------------

-- allid: every identifier (answers to FE then FF) the database knows [mut-facts section 5]:
-- E4 3A 1998 EU Eclipse engine [KKL-README]; E0 22 / E0 23 1G-DSM Federal / California [E932];
-- E4 B3 Evo example session [EVOECU-PROTO]; B1 01 the EU Eclipse module at address 04
-- [KKL-README]. Only E4 3A has lists below.
INSERT INTO setup VALUES (1, 10, 0, 0, 'COM1', 15625, 'English',
  '<ID>E43A</ID><ID>E022</ID><ID>E023</ID><ID>E4B3</ID><ID>B101</ID>');

------------------------------------------------------------------------------------------
-- Unit families
------------------------------------------------------------------------------------------

INSERT INTO ID_ECU VALUES (1, 'ENGINE',
  '1`2`3`4`5`',
  '1`2`3`4`5`6`7`8`9`10`11`12`13`14`15`16`17`18`19`20`21`22`23`24`25`26`27`28`29`30`31`32`33`34`35`',
  '1`2`3`4`5`6`7`8`9`10`11`');
-- No public request tables for these units: their lists stay empty.
INSERT INTO ID_ECU VALUES (2, 'AT', NULL, NULL, NULL);
INSERT INTO ID_ECU VALUES (3, 'ABS', NULL, NULL, NULL);
INSERT INTO ID_ECU VALUES (4, 'IMMO', NULL, NULL, NULL);
INSERT INTO ID_ECU VALUES (5, 'SCI', NULL, NULL, NULL);

------------------------------------------------------------------------------------------
-- Data-stream parameters of the engine (NUM, SEND, EN, RU, MIN, MAX, SING, UNIT, CALC, BIT_PARAM)
------------------------------------------------------------------------------------------

-- [EVOECU-REQ] [MMCD] [LIBMUT-H] [E932] [EVOM-MUT]: 31.25 rpm per count, all sources agree.
INSERT INTO Data_ECU VALUES (1, '21', 'Engine speed', 'Обороты двигателя',
  0, 8000, 0, 'rpm', '31.25*[value]', NULL);
-- [E932] [KKL-DOC]: 7.8125 rpm per count, confirmed on E4 3A. EvoEcu lists 31.25x for 20:
-- the E4 3A reading is used.
INSERT INTO Data_ECU VALUES (2, '20', 'Engine speed (idle resolution)', 'Обороты двигателя (ХХ)',
  0, 2000, 0, 'rpm', '7.8125*[value]', NULL);
-- [E932] [KKL-DOC] 7.8125x; EvoEcu [EVOECU-REQ] rounds to 7.8x: the exact factor is used.
INSERT INTO Data_ECU VALUES (3, '24', 'Target idle speed', 'Заданные обороты ХХ',
  0, 2000, 0, 'rpm', '7.8125*[value]', NULL);
-- [EVOECU-REQ] [MMCD] [LIBMUT-H]
INSERT INTO Data_ECU VALUES (4, '14', 'Battery voltage', 'Напряжение бортсети',
  0, 19, 1, 'V', '0.07333*[value]', NULL);
-- [EVOECU-REQ] (given in degF), [KKL-DOC] confirmed in degC on E4 3A.
INSERT INTO Data_ECU VALUES (5, '10', 'Coolant temperature', 'Температура ОЖ',
  -40, 140, 0, '°C', '[value]-40', NULL);
-- [E932] [KKL-DOC]: raw sensor value through the coolant table below. EvoEcu reads 07 as
-- degC already; the E4 3A reading (135 raw at 18 degC) fits the table.
INSERT INTO Data_ECU VALUES (6, '07', 'Coolant temperature sensor', 'Датчик температуры ОЖ',
  -60, 160, 0, '°C', '@coolant', NULL);
-- [EVOECU-REQ] [KKL-DOC]
INSERT INTO Data_ECU VALUES (7, '11', 'Intake air temperature', 'Температура воздуха на впуске',
  -40, 100, 0, '°C', '[value]-40', NULL);
-- [E932] [MMCD] [KKL-DOC]: raw sensor value through the intake-air table below.
INSERT INTO Data_ECU VALUES (8, '3A', 'Intake air temperature sensor', 'Датчик температуры воздуха',
  -60, 190, 0, '°C', '@intake_air', NULL);
-- [EVOECU-REQ] [MMCD] [LIBMUT-H]
INSERT INTO Data_ECU VALUES (9, '17', 'Throttle position', 'Положение дроссельной заслонки',
  0, 100, 1, '%', '100*[value]/255', NULL);
-- [EVOECU-REQ] 0.01952x; [MMCD] rounds to 0.0195x: the finer factor is used.
INSERT INTO Data_ECU VALUES (10, '13', 'Front oxygen sensor', 'Датчик кислорода передний',
  0, 5, 2, 'V', '0.01952*[value]', NULL);
-- [EVOECU-REQ]
INSERT INTO Data_ECU VALUES (11, '3C', 'Rear oxygen sensor', 'Датчик кислорода задний',
  0, 5, 2, 'V', '0.01952*[value]', NULL);
-- [EVOECU-REQ] [E932] 6.25x; [MMCD] [LIBMUT-H] give 6.29x: 6.25x is used.
INSERT INTO Data_ECU VALUES (12, '1A', 'Air flow sensor frequency', 'Частота датчика расхода воздуха',
  0, 1600, 0, 'Hz', '6.25*[value]', NULL);
-- [EVOECU-REQ] [LIBMUT-H]
INSERT INTO Data_ECU VALUES (13, '1C', 'Engine load', 'Нагрузка двигателя',
  0, 160, 0, 'load', '0.625*[value]', NULL);
-- [EVOECU-REQ oldid=818]
INSERT INTO Data_ECU VALUES (14, '1F', 'Engine load, previous', 'Нагрузка двигателя, предыдущая',
  0, 160, 0, 'load', '0.625*[value]', NULL);
-- [EVOECU-REQ oldid=818] [KKL-DOC]
INSERT INTO Data_ECU VALUES (15, '04', 'Ignition timing (interpolated)', 'УОЗ (интерполированный)',
  -20, 60, 0, '°', '[value]-20', NULL);
-- [EVOECU-REQ] [LIBMUT-XML]: x-20 on MUT-II; the 1G-DSM units use x-10 [E932].
INSERT INTO Data_ECU VALUES (16, '06', 'Ignition timing', 'Угол опережения зажигания',
  -20, 60, 0, '°', '[value]-20', NULL);
-- [EVOECU-REQ] (x-128)/5; libmut 0.1961x-25 and 1G 0.78x differ: EvoEcu is used.
INSERT INTO Data_ECU VALUES (17, '0C', 'Long-term fuel trim, low airflow', 'Долговременная коррекция, малый расход',
  -26, 26, 1, '%', '([value]-128)/5', NULL);
-- [EVOECU-REQ]
INSERT INTO Data_ECU VALUES (18, '0D', 'Long-term fuel trim, mid airflow', 'Долговременная коррекция, средний расход',
  -26, 26, 1, '%', '([value]-128)/5', NULL);
-- [EVOECU-REQ]
INSERT INTO Data_ECU VALUES (19, '0E', 'Long-term fuel trim, high airflow', 'Долговременная коррекция, большой расход',
  -26, 26, 1, '%', '([value]-128)/5', NULL);
-- [EVOECU-REQ]
INSERT INTO Data_ECU VALUES (20, '0F', 'Oxygen feedback trim', 'Кратковременная коррекция по O2',
  -26, 26, 1, '%', '([value]-128)/5', NULL);
-- [EVOECU-REQ]
INSERT INTO Data_ECU VALUES (21, '15', 'Barometric pressure', 'Атмосферное давление',
  0, 125, 0, 'kPa', '0.49*[value]', NULL);
-- [EVOECU-REQ] [MMCD]
INSERT INTO Data_ECU VALUES (22, '16', 'ISC stepper position', 'Положение регулятора ХХ',
  0, 255, 0, 'steps', '[value]', NULL);
-- [E932] [KKL-DOC]
INSERT INTO Data_ECU VALUES (23, '25', 'ISC target position', 'Заданное положение регулятора ХХ',
  0, 255, 0, 'steps', '[value]', NULL);
-- [EVOECU-REQ] [MMCD] [LIBMUT-H]
INSERT INTO Data_ECU VALUES (24, '26', 'Knock sum', 'Детонация, сумма',
  0, 255, 0, 'count', '[value]', NULL);
-- [MMCD] [LIBMUT-XML] 100x/255; EvoEcu gives 200x/255 as airflow per revolution: the first is used.
INSERT INTO Data_ECU VALUES (25, '1D', 'Acceleration enrichment', 'Обогащение при ускорении',
  0, 100, 0, '%', '100*[value]/255', NULL);
-- [MMCD] [LIBMUT-H] [E932]: high byte of the pulse width, 0.256 ms per count.
INSERT INTO Data_ECU VALUES (26, '29', 'Injector pulse width', 'Длительность впрыска',
  0, 66, 1, 'ms', '0.256*[value]', NULL);
-- [LIBMUT-H] [EVOM-MUT] [EVOECU-REQ]: 2 km/h per count; not confirmed on E4 3A [KKL-DOC].
INSERT INTO Data_ECU VALUES (27, '2F', 'Vehicle speed', 'Скорость автомобиля',
  0, 250, 0, 'km/h', '2*[value]', NULL);
-- [KKL-DOC]: byte 00, mask 80 = throttle closed on E4 3A.
INSERT INTO Data_ECU VALUES (28, '00', 'Throttle closed (idle)', 'Дроссель закрыт (ХХ)',
  0, 1, 0, '', '0,0,0,0,0,0,0,ON,=OFF', 'OFF=0,ON=1');
-- [KKL-DOC]: byte AC, mask 80 = throttle above about 29 %.
INSERT INTO Data_ECU VALUES (29, 'AC', 'Throttle above 29 %', 'Дроссель открыт более 29 %',
  0, 1, 0, '', '0,0,0,0,0,0,0,YES,=NO', 'NO=0,YES=1');
-- [KKL-DOC]: byte 71, mask 02 = intake-air sensor error, mask 40 = throttle sensor error.
INSERT INTO Data_ECU VALUES (30, '71', 'Sensor errors', 'Ошибки датчиков',
  0, 2, 0, '', '0,IAT,0,0,0,0,TPS,0,=OK', 'OK=0,IAT=1,TPS=2');
-- [KKL-DOC]: byte A8, mask 40 = air-flow sensor pulses arriving.
INSERT INTO Data_ECU VALUES (31, 'A8', 'Air flow sensor pulses', 'Импульсы датчика расхода воздуха',
  0, 1, 0, '', '0,0,0,0,0,0,PULSE,0,=NONE', 'NONE=0,PULSE=1');
-- [E932] [MMCD]: byte 02, mask 10 = A/C switch, inverted (a set bit means A/C not requested).
INSERT INTO Data_ECU VALUES (32, '02', 'A/C switch', 'Выключатель кондиционера',
  0, 1, 0, '', '0,0,0,0,OFF,0,0,0,=ON', 'OFF=0,ON=1');
-- [E932] [MMCD]: byte 02, mask 08 = power-steering pressure switch on.
INSERT INTO Data_ECU VALUES (33, '02', 'Power steering switch', 'Выключатель ГУР',
  0, 1, 0, '', '0,0,0,ON,0,0,0,0,=OFF', 'OFF=0,ON=1');
-- [E932] [MMCD]: byte 02, mask 20 = park/neutral (inhibitor) switch of an A/T car.
INSERT INTO Data_ECU VALUES (34, '02', 'Park/neutral switch', 'Выключатель P/N',
  0, 1, 0, '', '0,0,0,0,0,ON,0,0,=OFF', 'OFF=0,ON=1');
-- [E932]: byte 03, mask 08 = test-mode terminal grounded.
INSERT INTO Data_ECU VALUES (35, '03', 'Test-mode terminal', 'Вывод режима самодиагностики',
  0, 1, 0, '', '0,0,0,GROUNDED,0,0,0,0,=OPEN', 'OPEN=0,GROUNDED=1');

------------------------------------------------------------------------------------------
-- Trouble-code requests (Num, SEND, DTC_EN, DTC_RU)
------------------------------------------------------------------------------------------

-- [KKL-DTC] [KKL-DOC]: on E4 3A the active codes are in 40/41 and the stored ones in 45/46
-- (the Evo layout of EvoScan puts stored codes in 40/41; the E4 3A layout is used).
-- Bit order [E932] [MMCD] [KKL-DTC]: first byte bits 0-7 = 11 12 13 14 15 21 22 23, second
-- byte = 24 25 31 41 42 43 44 36. Bits 11 and 12 follow E932/MMCd (41 injector, 42 fuel
-- pump); [KKL-DTC] guesses 32 and 36 there, unverified.
-- Meanings: [CHARM] [3000GT-SM].
-- The shown text is what follows an entry's first "-": it repeats the two-digit code, which
-- is what a technician looks up in the service manual.
INSERT INTO DTC_ECU VALUES ('1', '40',
  '11 - 11 Oxygen sensor,12 - 12 Air flow sensor,13 - 13 Intake air temperature sensor,14 - 14 Throttle position sensor,15 - 15 ISC motor position sensor,21 - 21 Engine coolant temperature sensor,22 - 22 Crank angle sensor,23 - 23 TDC sensor',
  '11 - 11 Датчик кислорода,12 - 12 Датчик расхода воздуха,13 - 13 Датчик температуры воздуха,14 - 14 Датчик положения дроссельной заслонки,15 - 15 Датчик положения мотора ХХ,21 - 21 Датчик температуры ОЖ,22 - 22 Датчик положения коленвала,23 - 23 Датчик ВМТ');
INSERT INTO DTC_ECU VALUES ('2', '41',
  '24 - 24 Vehicle speed sensor,25 - 25 Barometric pressure sensor,31 - 31 Knock sensor,41 - 41 Injector circuit,42 - 42 Fuel pump,43 - 43 EGR system,44 - 44 Ignition coil / power transistor,36 - 36 Ignition timing adjustment signal',
  '24 - 24 Датчик скорости автомобиля,25 - 25 Датчик атмосферного давления,31 - 31 Датчик детонации,41 - 41 Цепь форсунок,42 - 42 Топливный насос,43 - 43 Система EGR,44 - 44 Катушка зажигания / силовой транзистор,36 - 36 Сигнал регулировки УОЗ');
INSERT INTO DTC_ECU VALUES ('3', '45',
  '11 - 11 Oxygen sensor (stored),12 - 12 Air flow sensor (stored),13 - 13 Intake air temperature sensor (stored),14 - 14 Throttle position sensor (stored),15 - 15 ISC motor position sensor (stored),21 - 21 Engine coolant temperature sensor (stored),22 - 22 Crank angle sensor (stored),23 - 23 TDC sensor (stored)',
  '11 - 11 Датчик кислорода (в памяти),12 - 12 Датчик расхода воздуха (в памяти),13 - 13 Датчик температуры воздуха (в памяти),14 - 14 Датчик положения дроссельной заслонки (в памяти),15 - 15 Датчик положения мотора ХХ (в памяти),21 - 21 Датчик температуры ОЖ (в памяти),22 - 22 Датчик положения коленвала (в памяти),23 - 23 Датчик ВМТ (в памяти)');
INSERT INTO DTC_ECU VALUES ('4', '46',
  '24 - 24 Vehicle speed sensor (stored),25 - 25 Barometric pressure sensor (stored),31 - 31 Knock sensor (stored),41 - 41 Injector circuit (stored),42 - 42 Fuel pump (stored),43 - 43 EGR system (stored),44 - 44 Ignition coil / power transistor (stored),36 - 36 Ignition timing adjustment signal (stored)',
  '24 - 24 Датчик скорости автомобиля (в памяти),25 - 25 Датчик атмосферного давления (в памяти),31 - 31 Датчик детонации (в памяти),41 - 41 Цепь форсунок (в памяти),42 - 42 Топливный насос (в памяти),43 - 43 Система EGR (в памяти),44 - 44 Катушка зажигания / силовой транзистор (в памяти),36 - 36 Сигнал регулировки УОЗ (в памяти)');
-- Illustrative code list, not a documented trouble-code request: byte 71 carries the
-- intake-air (02) and throttle (40) sensor error flags on E4 3A [KKL-DOC]; read here as a
-- list of whole answer values.
INSERT INTO DTC_ECU VALUES ('5', '71',
  '@02h - Intake air temperature sensor error,40h - Throttle position sensor error,42h - Intake air temperature and throttle position sensor errors',
  '@02h - Ошибка датчика температуры воздуха,40h - Ошибка датчика положения дроссельной заслонки,42h - Ошибки датчиков температуры воздуха и положения дроссельной заслонки');

------------------------------------------------------------------------------------------
-- Actuator tests (NUM, SEND, TEST_EN, TEST_RU)
------------------------------------------------------------------------------------------

-- Commands of the Evo MUT-II table [EVOECU-CMD] [EVOM-CMDS]. On 1G-DSM units F9-FC cut
-- injectors instead [E932]: this list belongs to MUT-II units only.
INSERT INTO Test_ECU VALUES (1, 'D8', 'Fuel pump', 'Топливный насос');
INSERT INTO Test_ECU VALUES (2, 'D5', 'EGR solenoid', 'Клапан EGR');
INSERT INTO Test_ECU VALUES (3, 'D7', 'Purge solenoid', 'Клапан продувки адсорбера');
INSERT INTO Test_ECU VALUES (4, 'DA', 'Injector 1 off', 'Отключение форсунки 1');
INSERT INTO Test_ECU VALUES (5, 'DB', 'Injector 2 off', 'Отключение форсунки 2');
INSERT INTO Test_ECU VALUES (6, 'DC', 'Injector 3 off', 'Отключение форсунки 3');
INSERT INTO Test_ECU VALUES (7, 'DD', 'Injector 4 off', 'Отключение форсунки 4');
-- [EVOECU-CMD]: FC clears the active faults, FA active and stored ones; both answer 00.
INSERT INTO Test_ECU VALUES (8, 'FC,FA', 'Fault memory reset', 'Сброс памяти неисправностей');
-- [EVOECU-CMD]
INSERT INTO Test_ECU VALUES (9, 'D6', 'Fuel pressure solenoid', 'Клапан регулятора давления топлива');
INSERT INTO Test_ECU VALUES (10, 'D3', 'Boost control solenoid', 'Клапан управления наддувом');
INSERT INTO Test_ECU VALUES (11, 'D9', 'Fix ignition timing at 5°', 'Фиксация УОЗ на 5°');

------------------------------------------------------------------------------------------
-- Colour schemes
------------------------------------------------------------------------------------------

INSERT INTO colors_scheme (sch_id, sch_name) VALUES (1, 'Classic');
INSERT INTO colors_scheme (sch_id, sch_name) VALUES (2, 'Paper');
-- Classic: black screen, grey grid, green trace, white title, yellow digits.
INSERT INTO colors_data VALUES (1, 0, 4210752, 65280, 16777215, 65535, 8421504,
  'Tahoma', 8, 0, 12632256, 'Arial', 1, 14, 65280, 15790320);
-- Paper: white screen, silver grid, navy trace, black title, maroon digits.
INSERT INTO colors_data VALUES (2, 16777215, 12632256, 8388608, 0, 128, 8421504,
  'Tahoma', 8, 0, 0, 'Arial', 1, 14, 0, 16777215);

------------------------------------------------------------------------------------------
-- Function tables
------------------------------------------------------------------------------------------

-- 256 rows, raw values 00 to FF in order, all cells empty to start with.
INSERT INTO functions (hex)
  WITH RECURSIVE raw(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM raw WHERE x < 255)
  SELECT printf('%02X', x) FROM raw ORDER BY x;

-- Coolant (07) and intake-air (3A) sensor curves in whole degC, every 8th raw value of the
-- E931/E932 table [E932] (from MMCd [MMCD]); the gaps are interpolated, which stays within
-- about 1 degC of the full table. Cross-check on E4 3A: raw 135 reads 18 degC [KKL-DOC].
-- The curve stays at -59 degC from F0 up (open circuit). No entry is exactly 0 degC, which
-- could not be stored (0 marks a gap).
UPDATE functions SET coolant = 158, intake_air = 184 WHERE hex = '00';
UPDATE functions SET coolant = 132, intake_air = 144 WHERE hex = '08';
UPDATE functions SET coolant = 110, intake_air = 116 WHERE hex = '10';
UPDATE functions SET coolant = 93, intake_air = 98 WHERE hex = '18';
UPDATE functions SET coolant = 80, intake_air = 85 WHERE hex = '20';
UPDATE functions SET coolant = 71, intake_air = 76 WHERE hex = '28';
UPDATE functions SET coolant = 64, intake_air = 68 WHERE hex = '30';
UPDATE functions SET coolant = 58, intake_air = 62 WHERE hex = '38';
UPDATE functions SET coolant = 52, intake_air = 56 WHERE hex = '40';
UPDATE functions SET coolant = 47, intake_air = 51 WHERE hex = '48';
UPDATE functions SET coolant = 43, intake_air = 46 WHERE hex = '50';
UPDATE functions SET coolant = 39, intake_air = 42 WHERE hex = '58';
UPDATE functions SET coolant = 35, intake_air = 38 WHERE hex = '60';
UPDATE functions SET coolant = 31, intake_air = 34 WHERE hex = '68';
UPDATE functions SET coolant = 28, intake_air = 30 WHERE hex = '70';
UPDATE functions SET coolant = 24, intake_air = 26 WHERE hex = '78';
UPDATE functions SET coolant = 21, intake_air = 23 WHERE hex = '80';
UPDATE functions SET coolant = 18, intake_air = 20 WHERE hex = '88';
UPDATE functions SET coolant = 15, intake_air = 16 WHERE hex = '90';
UPDATE functions SET coolant = 12, intake_air = 12 WHERE hex = '98';
UPDATE functions SET coolant = 8, intake_air = 9 WHERE hex = 'A0';
UPDATE functions SET coolant = 5, intake_air = 6 WHERE hex = 'A8';
UPDATE functions SET coolant = 1, intake_air = 2 WHERE hex = 'B0';
UPDATE functions SET coolant = -3, intake_air = -2 WHERE hex = 'B8';
UPDATE functions SET coolant = -7, intake_air = -7 WHERE hex = 'C0';
UPDATE functions SET coolant = -12, intake_air = -12 WHERE hex = 'C8';
UPDATE functions SET coolant = -16, intake_air = -17 WHERE hex = 'D0';
UPDATE functions SET coolant = -21, intake_air = -22 WHERE hex = 'D8';
UPDATE functions SET coolant = -29, intake_air = -31 WHERE hex = 'E0';
UPDATE functions SET coolant = -44, intake_air = -45 WHERE hex = 'E8';
UPDATE functions SET coolant = -59, intake_air = -59 WHERE hex = 'F0';
UPDATE functions SET coolant = -59, intake_air = -59 WHERE hex = 'F8';
UPDATE functions SET coolant = -59, intake_air = -59 WHERE hex = 'FF';
