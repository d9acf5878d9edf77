#pragma once
#include "app/RunOptions.h"

#include <string>
#include <vector>

namespace app {

struct ParseResult {
    enum class Kind { Run, Exit, Error } kind = Kind::Run;
    int exitCode = 0;    // for Exit and Error
    std::string message; // help or version text for Exit; one line for Error
    RunOptions options;
};

// Reads the command line into run options. Bad arguments and unreadable files are an Error with a
// one-line message (the caller prints it and exits with status 2); --help and --version are Exit.
ParseResult ParseCommandLine(const std::vector<std::string>& args);

// Where the game keeps its data when --data-dir is not given: $XDG_DATA_HOME/rumbo, else
// ~/.local/share/rumbo. The log goes to $XDG_STATE_HOME/rumbo (else ~/.local/state/rumbo).
std::filesystem::path DefaultDataDir();
std::filesystem::path DefaultLogDir();

} // namespace app
