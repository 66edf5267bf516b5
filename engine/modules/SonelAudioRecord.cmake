cantora_add_module(SonelAudioRecord SOURCES ${CMAKE_CURRENT_LIST_DIR}/SonelAudioRecord.cpp LIBS CantoraSound)
