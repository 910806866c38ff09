// The owner of the test programs' precompiled header (tests/CMakeLists.txt): no tests of its own.
