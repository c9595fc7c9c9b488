#pragma once
// A mail server on 127.0.0.1 for the tests that send through the real sender
// program, and the sender's settings pointing at it.

#include "platform/Folders.h"
#include "platform/Process.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/vorsend/VorsendMail.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vantorel::test {

// The mail server (data/smtp_sink.py), stopped at destruction. options are
// the sink's own: --starttls or --tls with a certificate and key, --login.
class MailServer {
public:
    MailServer(const std::filesystem::path& folder, const char* mode, const std::vector<std::string>& options = {})
        : m_out(folder / "received"), m_port(UnusedLocalPort()) {
        std::filesystem::create_directories(m_out);
        const std::filesystem::path ready = folder / "server-ready";
        std::vector<std::string> argv{PythonProgram(),
                                      std::filesystem::path(VANTOREL_TEST_DATA_DIR) / "smtp_sink.py",
                                      std::to_string(m_port),
                                      m_out.string(),
                                      mode,
                                      ready.string()};
        argv.insert(argv.end(), options.begin(), options.end());
        m_process = platform::ChildProcess::Start(argv, platform::ProcessOptions{folder / "server.log", std::nullopt});
        for (int i = 0; i < 1000 && m_process && !std::filesystem::exists(ready); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        m_ready = std::filesystem::exists(ready);
    }
    ~MailServer() {
        if (m_process) m_process->Kill();
    }
    bool Ready() const { return m_ready; }
    int Port() const { return m_port; }
    // The received messages, waiting up to 10 s for count of them.
    std::vector<std::string> Received(std::size_t count) const {
        std::vector<std::string> messages;
        for (int i = 0; i < 1000; ++i) {
            messages.clear();
            for (const auto& entry : std::filesystem::directory_iterator(m_out)) {
                if (entry.path().extension() == ".eml") messages.push_back(ReadBytes(entry.path()));
            }
            if (messages.size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return messages;
    }
    // No message and no login attempt reached the server. Meaningful once the
    // sender has ended: the server writes before it answers.
    bool NothingReceived() const { return std::filesystem::is_empty(m_out); }

private:
    std::filesystem::path m_out;
    int m_port;
    std::optional<platform::ChildProcess> m_process;
    bool m_ready = false;
};

// The sender's settings file in the user's configuration folder: the server
// at host:port, sending as station@example.org, 5 s time-out; extra lines
// after the others.
inline void WriteSenderSettings(int port, const std::string& extra = "", const char* security = "none",
                                const char* host = "127.0.0.1",
                                std::filesystem::perms mode = std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_write) {
    const std::filesystem::path config = *platform::UserConfigFolder() / vorsend::kSettingsFileName;
    WriteBytes(config, "[Server]\nHost=" + std::string(host) + "\nPort=" + std::to_string(port) +
                           "\nSecurity=" + security + "\nFrom=station@example.org\nTimeout=5\n" + extra);
    std::filesystem::permissions(config, mode);
}

}  // namespace vantorel::test
