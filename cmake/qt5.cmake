# The Qt 5.15 tree of the test command (build-qt5/): cmake -C cmake/qt5.cmake (scripts/test). It
# shows that everything compiles and passes against Qt 5, so it is compiled for the speed of
# compiling: no optimisation and line tables only, with the same NDEBUG and QT_NO_DEBUG as the
# Qt 6 tree. The benchmarks are left out: they measure, they test nothing.
# clang: unoptimised, it compiles this tree in about half of GCC's time, and its warnings then
# cover every file, the windows' too; the Qt 6 tree stays with GCC.
set(CMAKE_CXX_COMPILER clang++ CACHE STRING "")
set(DARVEX_QT_VERSION 5 CACHE STRING "")
set(DARVEX_BENCH OFF CACHE BOOL "")
set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O0 -g1 -DNDEBUG" CACHE STRING "")
# Each library's files compile in batches. A missing include still fails in the Qt 6 tree, which
# compiles each file alone with Qt 6's leaner headers; a file with code for Qt 5 only compiles alone
# here too (cmake/layers.cmake).
set(DARVEX_UNITY_SOURCES ON CACHE BOOL "")
