// The client's entry: everything happens in the start-up of the shell.
#include "shell/Startup.h"

int main(int argc, char **argv) { return Startup::run(argc, argv); }
