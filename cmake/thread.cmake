# The ThreadSanitizer tree (build-thread/), for the programs that start threads (label threads):
# cmake -C cmake/thread.cmake (scripts/test).
set(CMAKE_BUILD_TYPE Debug CACHE STRING "")
set(DARVEX_SANITIZE thread CACHE STRING "")
set(DARVEX_BENCH OFF CACHE BOOL "")
