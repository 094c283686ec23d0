// Entry point of the game.
#include "shell/qrt_main.h"

int main(int argc, char** argv) { return qrt_main(argc, argv); }
