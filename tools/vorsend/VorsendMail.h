#pragma once
// The sender's parts: its settings file, the e-mail text file and the SMTP
// send. Exit codes are those the station knows: 1 sent, 101 no file name,
// 102 no e-mail file, 103 settings missing or unsafe, 104 bad e-mail file,
// 201 bad address, 202 no connection in time, 203 any other send failure.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorsend {

// vorsend.conf in the user's configuration folder: [Server] Host, Port,
// Security ("starttls", "tls", or "none" for a server on 127.0.0.1 only),
// From, User, Password, CAFile (optional: trust this authority), Timeout
// (seconds). Readable by its owner only.
struct Settings {
    std::string Host;
    int Port = 587;
    std::string Security = "starttls";
    std::string From;
    std::string User;
    std::string Password;  // never logged
    std::string CAFile;
    int TimeoutSeconds = 10;
};

inline constexpr const char* kSettingsFileName = "vorsend.conf";

// Reads the settings, each value whole; nullopt with a reason (never the
// password) when the file is missing, readable by others, incomplete, or
// holds a Port or Timeout that is not a whole number.
std::optional<Settings> ReadSettings(const std::filesystem::path& path, std::string& reason);

struct Email {
    std::string Subject;
    std::vector<std::string> To;
    std::vector<std::string> Cc;
    std::string Body;  // lines separated by "\n"
};

// Parses the e-mail text file (CR LF or LF). nullopt when it has fewer than
// three lines.
std::optional<Email> ParseEmailFile(const std::string& text);

// A plain address: local@domain, no blanks, brackets, quotes or line breaks.
bool IsPlainAddress(const std::string& address);

// The message as sent: headers and the body with CR LF line ends. Header
// values lose any CR and LF and are folded (or, with a run of text too long
// for a line, sent as encoded words); a body with a line over 998 bytes or a
// CR of its own goes as quoted-printable, any other as 8-bit text.
std::string BuildMessage(const Email& email, const Settings& settings, long long now);

// Sends the e-mail; returns the exit code. progress gets one line per step.
int Send(const Email& email, const Settings& settings, const std::function<void(const std::string&)>& progress);

// The whole program: arguments after the program name. --help and --version
// answer on standard output and return 0 before anything else is read.
int Run(const std::vector<std::string>& arguments);

}  // namespace vorsend
