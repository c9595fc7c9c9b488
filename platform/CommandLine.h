#pragma once
// The arguments every program answers the way Linux programs do: --help
// (or -h) prints how to call it and --version its version, and the program
// then ends with exit code 0 before it opens a window, takes a lock or sends
// anything. Every other argument keeps the program's own meaning.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What a program says of itself.
struct ProgramUsage {
    std::string_view name;         // the program file's name, "vorsend"
    std::string_view arguments;    // after the name on the usage line, "[--progress] E-MAIL-FILE"
    std::string_view description;  // the rest of the help text, lines ended by "\n"
};

// The version of this build.
std::string_view ProgramVersion();

// When one of arguments (those after the program's name) is --help, -h or
// --version, writes the answer to out and returns the exit code 0; the first
// of them counts. nullopt otherwise: the arguments are the program's own.
std::optional<int> AnswerHelpOrVersion(const std::vector<std::string>& arguments, const ProgramUsage& usage,
                                       std::ostream& out);

// The same for the arguments of main(), answered on standard output.
std::optional<int> AnswerHelpOrVersion(int argc, const char* const* argv, const ProgramUsage& usage);

}  // namespace platform
