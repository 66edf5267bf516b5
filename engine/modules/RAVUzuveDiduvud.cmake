cantora_add_module(RAVUzuveDiduvud SOURCES ${CMAKE_CURRENT_LIST_DIR}/RAVUzuveDiduvud.cpp LIBS CantoraViews)
