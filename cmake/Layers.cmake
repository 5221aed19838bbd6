# The program's layers, written once. src/CMakeLists.txt links each module library to the modules
# listed for it here, and the layer check (tests/layers/check_layers.cmake, run by ctest) fails
# when a file includes a header of a module its own module cannot reach through this table.
#
# Bottom to top:
#   platform_os      files, processes, fonts, image codecs, printing, configuration
#   platform_window  the window, its input, textures, the toolkit, GTK dialogs, the clipboard
#   pdf              the document core
#   text, organise, annotations, services     features of the document
#   inserts, objects, forms                   features built on the annotations
#   view → controls → dialogs → app          the window, each using only those before it
# A module may use peers of its own row only as listed (never in a cycle), and never a row above.

set(ZOXA_MODULES platform_os platform_window pdf text organise annotations services inserts objects forms
  view controls dialogs app)

# Both platform parts live in src/platform/ (one include prefix, "platform/"): these files, by
# name without extension, make up the window part; every other file there is the OS part.
set(ZOXA_PLATFORM_WINDOW_FILES window window_requests input input_collector imgui_input imgui_keys
  toolkit_fonts texture opaque_fills renderer_warm_up gl_driver_pin frame_pacer gtk_session
  native_dialogs clipboard_image)

# ZOXA_USES_<module>: the modules it may use directly; what those use is reachable too.
set(ZOXA_USES_platform_os "")
set(ZOXA_USES_platform_window platform_os)
set(ZOXA_USES_pdf platform_os)
set(ZOXA_USES_text pdf)
set(ZOXA_USES_organise pdf)
# Annotation appearances measure and lay out text as the text blocks do.
set(ZOXA_USES_annotations pdf text)
# The document services measure text as the text module does.
set(ZOXA_USES_services pdf text)
# Stamps and formulas are annotations.
set(ZOXA_USES_inserts annotations)
# Page-element operations move, turn and delete annotations (a formula moved is typeset again)
# and remove page objects as the text blocks do.
set(ZOXA_USES_objects annotations inserts text)
# Form fields reuse the annotations' object-model helpers (page Annots, text strings, resources).
set(ZOXA_USES_forms annotations)

set(ZOXA_WINDOW_LIBRARIES view controls dialogs app)
set(ZOXA_WINDOW_FEATURES text organise annotations services objects forms inserts)
# The page view and the window support every window library shares: it uses nothing of the window
# above it (what it needs from there comes in through the page view's host).
set(ZOXA_USES_view platform_window ${ZOXA_WINDOW_FEATURES})
set(ZOXA_USES_controls platform_window ${ZOXA_WINDOW_FEATURES} view)
set(ZOXA_USES_dialogs platform_window ${ZOXA_WINDOW_FEATURES} view controls)
set(ZOXA_USES_app platform_window ${ZOXA_WINDOW_FEATURES} view controls dialogs)

# Headers of the window stack (GLFW, OpenGL, EGL, ImGui, GTK/GDK): only the window part of the
# platform and the window libraries include them, so that the document layers build, link and run
# their tests without a window.
set(ZOXA_WINDOW_STACK_HEADERS "^(GLFW|GL|GLES[0-9]*|EGL|gtk|gdk|epoxy)/|^imgui|^backends/imgui|^imgui_impl")
set(ZOXA_WINDOW_STACK_MODULES platform_window ${ZOXA_WINDOW_LIBRARIES})

# The modules `module` may include: itself and everything reachable through the table.
function(zoxa_reachable_modules module out)
  set(reached ${module})
  set(pending ${ZOXA_USES_${module}})
  while(pending)
    list(POP_FRONT pending next)
    if(NOT next IN_LIST reached)
      list(APPEND reached ${next})
      list(APPEND pending ${ZOXA_USES_${next}})
    endif()
  endwhile()
  set(${out} ${reached} PARENT_SCOPE)
endfunction()

# The module a file belongs to, from its path relative to src/ ("" for a file of no module).
function(zoxa_module_of_file relative out)
  string(REGEX MATCH "^[a-z_]+/" folder "${relative}")
  string(REGEX REPLACE "/$" "" folder "${folder}")
  if(folder STREQUAL "platform")
    get_filename_component(stem "${relative}" NAME_WE)
    if(stem IN_LIST ZOXA_PLATFORM_WINDOW_FILES)
      set(folder platform_window)
    else()
      set(folder platform_os)
    endif()
  elseif(NOT folder IN_LIST ZOXA_MODULES)
    set(folder "")
  endif()
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()
