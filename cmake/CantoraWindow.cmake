# cantora_window_library(<target> <sources>...): a static library of windows.
# Its windows inherit their generated layouts, so the layout headers are part
# of the library's interface: they go to a folder of the library's own that its
# users see.
function(cantora_window_library target)
  add_library(${target} STATIC ${ARGN})
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set_target_properties(${target} PROPERTIES AUTOGEN_BUILD_DIR ${generated})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${generated}/include)
endfunction()
