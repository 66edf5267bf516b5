#include "program/Cantorec.h"

int main(int argc, char** argv) { return CantorecMain(argc, argv); }
