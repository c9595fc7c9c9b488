/*
 * Both overloads end in one loop that compares each argument as a whole and answers the first
 * match, so "--version --help" prints the version. The caller must exit with the returned value
 * when there is one.
 */
#include "platform/CommandLine.h"

#include <iostream>

namespace platform {

std::string_view ProgramVersion() { return VANTOREL_VERSION; }

std::optional<int> AnswerHelpOrVersion(const std::vector<std::string>& arguments, const ProgramUsage& usage,
                                       std::ostream& out) {
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            // The space is added only when arguments has text, so the usage line never ends in a
            // stray blank.
            out << "Usage: " << usage.name << (usage.arguments.empty() ? "" : " ") << usage.arguments << "\n\n"
                << usage.description << "\n"
                << "  -h, --help     show this help and exit\n"
                << "      --version  show the version and exit\n";
            out.flush();
            return 0;
        }
        if (argument == "--version") {
            out << usage.name << " " << ProgramVersion() << "\n";
            out.flush();
            return 0;
        }
    }
    return std::nullopt;
}

std::optional<int> AnswerHelpOrVersion(int argc, const char* const* argv, const ProgramUsage& usage) {
    std::vector<std::string> arguments;
    // Starts at 1 to skip the program's name; an argc of 0 or 1 leaves the list empty and yields
    // nullopt.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return AnswerHelpOrVersion(arguments, usage, std::cout);
}

}  // namespace platform
