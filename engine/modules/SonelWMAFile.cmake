cantora_add_module(SonelWMAFile SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/SonelWMAFile.cpp LIBS CantoraMedia)
