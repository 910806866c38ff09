# The AddressSanitizer+UBSan tree (build-address/), with clang, for the engine's tests and the
# libFuzzer targets at once: cmake -C cmake/address.cmake (scripts/test, scripts/fuzz).
set(CMAKE_CXX_COMPILER clang++ CACHE STRING "")
set(CMAKE_BUILD_TYPE Debug CACHE STRING "")
# -O1, as the sanitizers and libFuzzer advise: far more executions than -O0 for little compile time.
# Line tables only: a report's stack names every file and line, and the tree compiles a third
# faster than with full debug information.
set(CMAKE_CXX_FLAGS_DEBUG "-gline-tables-only -O1" CACHE STRING "")
set(DARVEX_SANITIZE address CACHE STRING "")
set(DARVEX_FUZZ ON CACHE BOOL "")
set(DARVEX_BENCH OFF CACHE BOOL "")
# Each library's files compile in batches: the Qt 6 tree compiles each alone.
set(DARVEX_UNITY_SOURCES ON CACHE BOOL "")
