#pragma once

namespace app {

// Runs the program with its command line; returns the process exit code.
int run(int argc, char** argv);

}  // namespace app
