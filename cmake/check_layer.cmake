# cmake -DLAYER=<library> -DALLOWED=<layer>,... -DFILES=<file>,...
#       -DWINDOW_HEADERS=<folder/name.h>=<layer>,... [-DSTAMP=<file>] -P check_layer.cmake
# Fails when one of FILES includes a project header ("folder/name.h") of a layer not in ALLOWED:
# the layers a library may see are its own and those it links, directly or through others
# (cmake/layers.cmake). A header of a folder's windows belongs to the layer <folder>_widgets,
# every other header to the layer <folder>.
cmake_minimum_required(VERSION 3.16)
string(REPLACE "," ";" allowed "${ALLOWED}")
string(REPLACE "," ";" files "${FILES}")
string(REPLACE "," ";" window_headers "${WINDOW_HEADERS}")
set(faults)
foreach(f ${files})
  file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[A-Za-z0-9_]+/")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"(([A-Za-z0-9_]+)/[^\"]*)\".*" "\\1;\\2"
           parts "${line}")
    list(GET parts 0 header)
    list(GET parts 1 layer)
    foreach(w ${window_headers})
      if(w MATCHES "^${header}=(.*)$")
        set(layer ${CMAKE_MATCH_1})
      endif()
    endforeach()
    if(NOT layer IN_LIST allowed)
      list(APPEND faults "  ${f} includes ${header} (layer ${layer})")
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "${LAYER} may include headers of the layers ${ALLOWED} only "
                      "(docs/ARCHITECTURE.md, \"Layers\"); against the direction:\n${text}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
