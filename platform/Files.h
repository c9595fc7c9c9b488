#pragma once
// Whole-file reads and writes. A file that the program rewrites is written to a
// temporary file in the same folder and renamed over the old one, so a crash or
// a full disk leaves the old file whole.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The permissions a newly created file gets: 0666 less the process's umask.
std::filesystem::perms NewFileMode();

// The file's bytes; nullopt when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);

// The file's text with CR LF turned into LF; nullopt when it cannot be read.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path);

// Replaces the file with bytes: a temporary file created exclusively in the
// same folder, written, flushed to disk and renamed over path. With mode the
// new file gets exactly those permissions (for example owner read and write
// only). Returns false, leaving any old file untouched, when any step fails.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::optional<std::filesystem::perms> mode = std::nullopt);

// WriteFileAtomically of the text with its line ends turned into CR LF.
bool WriteTextFileAtomically(const std::filesystem::path& path, std::string_view text);

// Appends the text, line ends turned into CR LF, creating the file when
// missing. For logs. Returns false when the file cannot be written.
bool AppendTextFile(const std::filesystem::path& path, std::string_view text);

}  // namespace platform
