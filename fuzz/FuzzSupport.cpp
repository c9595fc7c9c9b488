/*
 * Holds the set-up that lasts across inputs, and the file writing and number parsing the targets
 * share. Quieting and the scratch folder sit in function-local statics, made on first use and
 * kept, so targets overwrite the same paths input after input. A failed file operation ends the
 * process through Fail.
 */
#include "fuzz/FuzzSupport.h"

#include "platform/MessageBox.h"
#include "platform/Trace.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace fuzz {
namespace {

// In $TMPDIR when it is set (scripts/fuzz gives each run its own, as
// libFuzzer ends without the clean-up below), else in /dev/shm.
fs::path MakeScratchFolder() {
    std::error_code ec;
    fs::path base = "/dev/shm";
    const char* tmpdir = std::getenv("TMPDIR");
    if (tmpdir != nullptr && *tmpdir != '\0') {
        base = tmpdir;
    } else if (!fs::is_directory(base, ec) || ::access(base.c_str(), W_OK) != 0) {
        base = fs::temp_directory_path();
    }
    std::string pattern = (base / "vantorel-fuzz-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer ending in a zero
    // byte.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) Fail("cannot create the scratch folder", __FILE__, __LINE__);
    return fs::path(buffer.data());
}

struct Scratch {
    fs::path folder = MakeScratchFolder();
    ~Scratch() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

}  // namespace

void Quiet(bool trace, bool boxes) {
    static const bool quiet = [&] {
        if (boxes) {
            platform::SetMessageBoxHandler([](const platform::MessageBoxRequest&) { return platform::MessageBoxResult::Ok; });
        }
        if (trace) platform::SetTraceSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;
}

const fs::path& ScratchFolder() {
    static const Scratch scratch;
    return scratch.folder;
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the check below also sees a late write error.
    out.close();
    if (!out) Fail("cannot write a scratch file", __FILE__, __LINE__);
}

long long FieldReader::Number(long long fallback) {
    const std::string_view text = Field();
    long long value = fallback;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // from_chars takes a minus sign but no plus: "+12" gives 12 only because of this skip.
    if (begin != end && *begin == '+') ++begin;
    // Trailing bytes are ignored ("12ab" gives 12); an empty or overflowing field gives the
    // fallback.
    if (std::from_chars(begin, end, value).ec != std::errc()) return fallback;
    return value;
}

}  // namespace fuzz
