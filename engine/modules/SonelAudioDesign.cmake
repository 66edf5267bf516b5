cantora_add_module(SonelAudioDesign SOURCES ${CMAKE_CURRENT_LIST_DIR}/SonelAudioDesign.cpp LIBS CantoraViews)
