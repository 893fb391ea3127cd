// Runs the corvantis executable as a shell script would, without a shell in between.
#pragma once

#include <string>
#include <vector>

namespace corvantis::test {

struct TCorvantisRun {
    int exitCode = -1;   // -1 when the program did not end by itself
    std::string out;     // standard output
    std::string err;     // standard error
};

// Every argument reaches the program whole, blanks and quotes included. The environment is the
// test's own with the given "NAME=value" entries put in; a bare "NAME" removes that variable.
TCorvantisRun RunCorvantis(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment = {});

// The same on a pseudo-terminal, as a person at a terminal would start it: `err` holds everything
// the terminal showed (standard output and error together, line ends as CR LF).
TCorvantisRun RunCorvantisOnTerminal(const std::vector<std::string>& arguments,
                                     const std::vector<std::string>& environment = {});

}  // namespace corvantis::test
