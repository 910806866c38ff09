# The layers of src/: one static library per folder, linked only downwards (docs/ARCHITECTURE.md,
# "Layers"). All folders share the one include root src/, so the include directories cannot keep a
# folder from naming a header above it; instead each library checks, as part of its build, that
# its files include headers only of its own folder and of the folders it links (directly or
# through them). An include against the direction fails the build with the file and the header.

# What every layer uses: the include root, the compile definitions, Qt Core and threads.
add_library(darvex_base INTERFACE)
target_include_directories(darvex_base INTERFACE ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(darvex_base INTERFACE SQLITE_HAS_CODEC QT_NO_KEYWORDS)
target_link_libraries(darvex_base INTERFACE Qt::Core Threads::Threads)

# DARVEX_UNITY_SOURCES: each library compiles its files in batches of twelve. The test command
# sets it for the Qt 5 and sanitizer trees only: the Qt 6 tree, whose leaner headers make it the
# stricter, compiles every file alone, so a missing include still fails there.
option(DARVEX_UNITY_SOURCES "Compile each library's files in batches" OFF)

# darvex_layer(<folder> [WIDGETS] [LINKS <layer>...]): the library darvex_<folder> (or, with
# WIDGETS, darvex_<folder>_widgets: the folder's windows, .ui forms and their classes, which only
# the window layer links). A layer is named by its folder, or <folder>_widgets. Its sources are
# added by src/<folder>/CMakeLists.txt.
function(darvex_layer folder)
  cmake_parse_arguments(L "WIDGETS" "" "LINKS" ${ARGN})
  set(layer ${folder})
  if(L_WIDGETS)
    set(layer ${folder}_widgets)
  endif()
  set(name darvex_${layer})
  add_library(${name} STATIC)
  set_target_properties(${name} PROPERTIES AUTOMOC ON UNITY_BUILD ${DARVEX_UNITY_SOURCES}
                        UNITY_BUILD_BATCH_SIZE 12)
  target_link_libraries(${name} PUBLIC darvex_base)
  set(allowed ${folder} ${layer})
  foreach(dep ${L_LINKS})
    target_link_libraries(${name} PUBLIC darvex_${dep})
    get_property(below GLOBAL PROPERTY darvex_layer_allowed_${dep})
    list(APPEND allowed ${below})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  if(L_WIDGETS)
    # The forms' generated headers, for the tests that press the windows' buttons too.
    set_target_properties(${name} PROPERTIES AUTOUIC ON)
    target_link_libraries(${name} PUBLIC Qt::Gui Qt::Widgets)
    target_include_directories(${name} PUBLIC
      ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/include)
  endif()
  set_property(GLOBAL PROPERTY darvex_layer_allowed_${layer} ${allowed})
  set_property(GLOBAL APPEND PROPERTY darvex_layers ${layer})
  set_property(TARGET ${name} PROPERTY DARVEX_FOLDER ${folder})
endfunction()

# Called once every folder has added its sources: each layer library gets its include check.
# A folder's files (its programs' main files included) belong to its core library, except the
# sources of its windows library and their headers, which only a library that links the windows
# library may include.
function(darvex_layer_checks)
  get_property(layers GLOBAL PROPERTY darvex_layers)
  set(window_headers)
  foreach(layer ${layers})
    if(layer MATCHES "^(.*)_widgets$")
      set(folder ${CMAKE_MATCH_1})
      get_target_property(sources darvex_${layer} SOURCES)
      foreach(s ${sources})
        get_filename_component(stem ${s} NAME_WE)
        if(EXISTS ${CMAKE_SOURCE_DIR}/src/${folder}/${stem}.h)
          list(APPEND window_headers ${folder}/${stem}.h=${layer})
        endif()
      endforeach()
    endif()
  endforeach()
  string(REPLACE ";" "," window_headers "${window_headers}")
  foreach(layer ${layers})
    set(name darvex_${layer})
    get_target_property(folder ${name} DARVEX_FOLDER)
    set(dir ${CMAKE_SOURCE_DIR}/src/${folder})
    set(window_files)
    if(TARGET darvex_${folder}_widgets)
      get_target_property(sources darvex_${folder}_widgets SOURCES)
      foreach(s ${sources})
        get_filename_component(s ${s} ABSOLUTE BASE_DIR ${dir})
        get_filename_component(stem ${s} NAME_WE)
        get_filename_component(sdir ${s} DIRECTORY)
        list(APPEND window_files ${s} ${sdir}/${stem}.h)
      endforeach()
    endif()
    if(layer STREQUAL folder)
      file(GLOB files CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
      if(window_files)
        list(REMOVE_ITEM files ${window_files})
      endif()
    else()
      set(files)
      foreach(f ${window_files})
        if(EXISTS ${f} AND f MATCHES "\\.(cpp|h)$")
          list(APPEND files ${f})
        endif()
      endforeach()
    endif()
    get_property(allowed GLOBAL PROPERTY darvex_layer_allowed_${layer})
    set(stamp ${CMAKE_BINARY_DIR}/layer_checks/${name}.ok)
    string(REPLACE ";" "," allowed_arg "${allowed}")
    string(REPLACE ";" "," files_arg "${files}")
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -DLAYER=${name} "-DALLOWED=${allowed_arg}" "-DFILES=${files_arg}"
              "-DWINDOW_HEADERS=${window_headers}"
              -DSTAMP=${stamp} -P ${CMAKE_SOURCE_DIR}/cmake/check_layer.cmake
      DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/check_layer.cmake
      COMMENT "Checking the includes of ${name}"
      VERBATIM)
    add_custom_target(${name}_includes DEPENDS ${stamp})
    add_dependencies(${name} ${name}_includes)
    # A file with code for one Qt version only compiles alone even in a unity build: that code is
    # compiled in one tree only, and a missing include in it must not hide behind its neighbours.
    if(DARVEX_UNITY_SOURCES)
      foreach(f ${files})
        if(f MATCHES "\\.cpp$")
          file(STRINGS ${f} version_lines REGEX "QT_VERSION")
          if(version_lines)
            set_source_files_properties(${f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
          endif()
        endif()
      endforeach()
    endif()
  endforeach()
endfunction()

# The targets a program links, all the way down (libraries named in link lines, not generator
# expressions).
function(darvex_link_closure target out)
  set(seen)
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(aliased ${t} ALIASED_TARGET)
    if(aliased)
      list(APPEND todo ${aliased})
    endif()
    get_target_property(type ${t} TYPE)
    set(props INTERFACE_LINK_LIBRARIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND props LINK_LIBRARIES)
    endif()
    foreach(p ${props})
      get_target_property(libs ${t} ${p})
      if(libs)
        foreach(l ${libs})
          string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
          list(APPEND todo ${l})
        endforeach()
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()
