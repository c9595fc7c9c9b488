/*
 * Checks how a program answers a request for help or for its version before it does its own work.
 * A table of argument lists runs through one parameterized test: a recognised option gives exit
 * code 0 and some text, and anything else gives no code and no output, so that the program goes
 * on. Two further tests cover the form of the version and a usage line without arguments.
 */
#include "platform/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const platform::ProgramUsage kUsage{"vorsend", "[--progress] E-MAIL-FILE", "Sends one alert e-mail.\n"};

enum class Answer { None, Help, Version };

struct ArgumentsCase {
    const char* name;
    std::vector<std::string> arguments;
    Answer expected;
};

const ArgumentsCase kArgumentsCases[] = {
    {"NoArguments", {}, Answer::None},
    {"AFileKeepsItsMeaning", {"Station 2.cfg"}, Answer::None},
    {"AFileWhoseNameHoldsAnOption", {"/data/--help.cfg"}, Answer::None},
    {"OtherOptionsAreTheProgramsOwn", {"--progress", "mail.txt"}, Answer::None},
    {"NearMissesAreNotAnswered", {"--helpme", "-help", "--versions", "-v", "help"}, Answer::None},
    {"Help", {"--help"}, Answer::Help},
    {"ShortHelp", {"-h"}, Answer::Help},
    {"Version", {"--version"}, Answer::Version},
    {"AfterAnotherArgument", {"--progress", "--help"}, Answer::Help},
    {"TheFirstCounts", {"--version", "--help"}, Answer::Version},
    {"TheFirstCountsHelp", {"-h", "--version"}, Answer::Help},
};

// GoogleTest finds this by its name and uses it to print the case in a failure, instead of the raw
// bytes of the struct.
void PrintTo(const ArgumentsCase& c, std::ostream* os) { *os << c.name; }

class CommandLineAnswers : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(CommandLineAnswers, HelpAndVersionAreAnsweredOthersLeftAlone) {
    const ArgumentsCase& c = GetParam();
    std::ostringstream out;
    const std::optional<int> code = platform::AnswerHelpOrVersion(c.arguments, kUsage, out);
    switch (c.expected) {
        case Answer::None:
            EXPECT_EQ(code, std::nullopt);
            EXPECT_EQ(out.str(), "");
            break;
        case Answer::Help:
            EXPECT_EQ(code, 0);
            // rfind from position 0 can match only at the start, so the opening text is fixed
            // while the list of options after it may change.
            EXPECT_EQ(out.str().rfind("Usage: vorsend [--progress] E-MAIL-FILE\n\nSends one alert e-mail.\n", 0), 0u)
                << out.str();
            EXPECT_NE(out.str().find("--version"), std::string::npos);
            break;
        case Answer::Version:
            EXPECT_EQ(code, 0);
            EXPECT_EQ(out.str(), "vorsend " + std::string(platform::ProgramVersion()) + "\n");
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(CommandLine, CommandLineAnswers, ::testing::ValuesIn(kArgumentsCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(CommandLine, TheVersionIsDottedNumbers) {
    const std::string version(platform::ProgramVersion());
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
    EXPECT_NE(version.front(), '.');
}

TEST(CommandLine, AProgramWithoutArgumentsHasABareUsageLine) {
    std::ostringstream out;
    EXPECT_EQ(platform::AnswerHelpOrVersion({"--help"}, {"Tool", "", "Does one thing.\n"}, out), 0);
    // With no arguments to describe, the line must end right after the name, without a trailing
    // space.
    EXPECT_EQ(out.str().rfind("Usage: Tool\n\n", 0), 0u) << out.str();
}

}  // namespace
