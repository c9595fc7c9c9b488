#pragma once
// What every fuzz target shares: the failed-check stop, a quiet trace and
// message boxes, a scratch folder for the files a target writes, and a reader
// that splits an input into fields.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

// Stops the run when a property does not hold: libFuzzer keeps the input,
// the replay test fails.
[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, file, line);
    std::fflush(stderr);
    std::abort();
}

#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::fuzz::Fail(#condition, __FILE__, __LINE__))

// Silences the trace and answers every message box with Ok, as asked; only
// the first call in a process does anything.
void Quiet(bool trace, bool boxes);

// A folder of this process for the target's files: in $TMPDIR, else on the
// memory file system /dev/shm when there is one (the writers flush to disk on
// every save). Removed when the process ends through exit().
const std::filesystem::path& ScratchFolder();

// Replaces the file's contents with bytes.
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);

// The input as fields separated by the byte 0x1F; the last field runs to the
// end of the input, separators included.
class FieldReader {
public:
    static constexpr char kSeparator = '\x1f';

    FieldReader(const std::uint8_t* data, std::size_t size)
        : m_rest(reinterpret_cast<const char*>(data), size) {}

    // The bytes up to the next separator (or the end), which is consumed.
    std::string_view Field() {
        const std::size_t at = m_rest.find(kSeparator);
        const std::string_view field = m_rest.substr(0, at);
        m_rest.remove_prefix(at == std::string_view::npos ? m_rest.size() : at + 1);
        return field;
    }
    // A field read as a decimal integer (none: fallback).
    long long Number(long long fallback = 0);
    std::string_view Rest() const { return m_rest; }

private:
    std::string_view m_rest;
};

}  // namespace fuzz
