cantora_add_module(SonelAudioPlayer SOURCES ${CMAKE_CURRENT_LIST_DIR}/SonelAudioPlayer.cpp LIBS CantoraSound)
