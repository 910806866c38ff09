# The ThreadSanitizer tree (build-thread/), for the programs that start threads (label threads):
# cmake -C cmake/thread.cmake (scripts/test). With clang, which compiles it in four fifths of GCC's
# time.
set(CMAKE_CXX_COMPILER clang++ CACHE STRING "")
set(CMAKE_BUILD_TYPE Debug CACHE STRING "")
# -O1 as the sanitizer advises; line tables only (-g1): a report names every file and line.
set(CMAKE_CXX_FLAGS_DEBUG "-g1 -O1" CACHE STRING "")
set(DARVEX_SANITIZE thread CACHE STRING "")
set(DARVEX_BENCH OFF CACHE BOOL "")
# Each library's files compile in batches: the Qt 6 tree compiles each alone.
set(DARVEX_UNITY_SOURCES ON CACHE BOOL "")
