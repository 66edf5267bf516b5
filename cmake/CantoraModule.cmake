# A control module: a loadable shared object named as the control's "DLL"
# (SonelAudioFile.so, ...) in the program folder. It exports the entry points
# of platform/ModuleAbi.h (defined by engine/modules/ModuleExport.h). The
# global property CANTORA_MODULES lists them all, for the program to build.
function(cantora_add_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${CANTORA_PROGRAM_DIR})
  target_link_libraries(${name} PRIVATE CantoraModuleExport CantoraControls CantoraPlatform ${ARG_LIBS})
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
  set_property(GLOBAL APPEND PROPERTY CANTORA_MODULES ${name})
endfunction()
