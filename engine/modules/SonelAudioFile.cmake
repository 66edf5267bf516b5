cantora_add_module(SonelAudioFile SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/SonelAudioFile.cpp LIBS CantoraMedia)
