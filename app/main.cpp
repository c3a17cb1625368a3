// upsling: the game, its headless runs and the designers' tools.
#include <cstdio>
#include <string>

#include "app/Cli.h"
#include "app/Windowed.h"

int main(int argc, char** argv) {
    upsling::processStart = std::chrono::steady_clock::now();
    return upsling::RunCli(argc, argv);
}
