// upsling: the game, its headless runs and the designers' tools.
#include <cstdio>
#include <string>

#include "app/Cli.h"

int main(int argc, char** argv) { return upsling::RunCli(argc, argv); }
