# The layer check, run by ctest as `cmake -DSOURCE_DIR=<repo> -P check_layers.cmake`: fails when the
# table of cmake/Layers.cmake has a cycle, when a file of src/ includes a header of a module its own
# module may not use, or when a file below the window includes a header of the window stack. With
# -DPROGRAMS=<file>,<file>…, it also fails when one of those programs is linked to a library of the
# window stack.
cmake_minimum_required(VERSION 3.25)

include("${SOURCE_DIR}/cmake/Layers.cmake")

set(faults "")
foreach(module IN LISTS ZOXA_MODULES)
  zoxa_reachable_modules(${module} reachable_${module})
endforeach()

# No cycle in the table.
foreach(module IN LISTS ZOXA_MODULES)
  foreach(used IN LISTS ZOXA_USES_${module})
    if(module IN_LIST reachable_${used})
      list(APPEND faults "cmake/Layers.cmake: ${module} uses ${used}, which uses ${module}")
    endif()
  endforeach()
endforeach()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
foreach(file IN LISTS files)
  zoxa_module_of_file("${file}" module)
  if(NOT module)
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/src/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" header "${line}")
    zoxa_module_of_file("${header}" used)
    if(used AND NOT used IN_LIST reachable_${module})
      list(APPEND faults "src/${file} (${module}) includes ${header} (${used})")
    elseif(NOT used AND NOT module IN_LIST ZOXA_WINDOW_STACK_MODULES AND header MATCHES "${ZOXA_WINDOW_STACK_HEADERS}")
      list(APPEND faults "src/${file} (${module}) includes ${header} (the window stack)")
    endif()
  endforeach()
endforeach()

# The window stack as shared libraries name it. PROGRAMS is a comma-separated list of files.
string(REPLACE "," ";" programs "${PROGRAMS}")
foreach(program IN LISTS programs)
  execute_process(COMMAND readelf -d "${program}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
  if(failed)
    list(APPEND faults "readelf cannot read ${program}")
    continue()
  endif()
  string(REGEX MATCHALL "\\[lib(glfw|GL|OpenGL|EGL|GLX|gtk|gdk-3|imgui)[^]]*\\]" window_libraries "${dynamic}")
  if(window_libraries)
    get_filename_component(name "${program}" NAME)
    list(JOIN window_libraries " " window_libraries)
    list(APPEND faults "${name} is linked to the window stack: ${window_libraries}")
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Layer faults:\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "${count} files keep to their layers")
