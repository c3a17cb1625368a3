#pragma once
// The command line: parses arguments, sets up paths, logging, seeds and the
// preference store, then runs the chosen mode. Exit codes: 0 normal end,
// 1 problems found (validate-packs), 2 bad usage, 3 missing or damaged data.

namespace upsling {

int RunCli(int argc, char** argv);

}  // namespace upsling
