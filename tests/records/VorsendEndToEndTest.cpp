// The alert queue, its thread and the real sender program against a mail
// server on 127.0.0.1 that the test starts and stops.

#include "records/AlertEmailQueue.h"
#include "tools/vorsend/VorsendMail.h"

#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vantorel::test::ReadBytes;
using vantorel::test::TempFolder;
using vantorel::test::TempHome;
using vantorel::test::WriteBytes;

namespace {

int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Debian's Python, which has python3-aiosmtpd, even when another python3
// comes first in PATH.
std::string Python() { return fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

// The mail server, stopped at destruction.
class MailServer {
public:
    MailServer(const fs::path& folder, const char* mode) : m_out(folder / "received"), m_port(FreePort()) {
        fs::create_directories(m_out);
        const fs::path ready = folder / "server-ready";
        m_process = platform::ChildProcess::Start({Python(), fs::path(VANTOREL_TEST_DATA_DIR) / "smtp_sink.py",
                                                   std::to_string(m_port), m_out.string(), mode, ready.string()},
                                                  platform::ProcessOptions{folder / "server.log", std::nullopt});
        for (int i = 0; i < 1000 && m_process && !fs::exists(ready); ++i) std::this_thread::sleep_for(10ms);
        m_ready = fs::exists(ready);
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
            for (const auto& entry : fs::directory_iterator(m_out)) {
                if (entry.path().extension() == ".eml") messages.push_back(ReadBytes(entry.path()));
            }
            if (messages.size() >= count) break;
            std::this_thread::sleep_for(10ms);
        }
        return messages;
    }

private:
    fs::path m_out;
    int m_port;
    std::optional<platform::ChildProcess> m_process;
    bool m_ready = false;
};

class Vorsend : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(temp);
        settings.ToAddress[0] = "keeper@example.org";
        settings.CcAddress[2] = "vet@example.org";
        settings.ErrorLogPath = folder.Path() / "Email Alert Error Log.txt";
        queue.Configure(StationInfo{4, "Room 4", ""}, settings, temp);
        queue.SetSenderPath(VORSEND_PROGRAM);
        SenderTiming timing;
        timing.FirstWait = 0ms;
        timing.ShownSenderExtra = 0ms;
        timing.PollInterval = 10ms;
        timing.Polls = 1500;  // 15 s at most
        timing.ScanInterval = 10ms;
        timing.AfterSend = 0ms;
        queue.SetTiming(timing);
    }
    void WriteSettings(int port, const char* extra = "", fs::perms mode = fs::perms::owner_read | fs::perms::owner_write) {
        const fs::path config = *platform::UserConfigFolder() / vorsend::kSettingsFileName;
        WriteBytes(config, "[Server]\nHost=127.0.0.1\nPort=" + std::to_string(port) +
                               "\nSecurity=none\nFrom=station@example.org\nTimeout=5\n" + extra);
        fs::permissions(config, mode);
    }
    std::string Log() const {
        return fs::exists(settings.ErrorLogPath) ? ReadBytes(settings.ErrorLogPath) : std::string();
    }
    AlertRecord NoiseAlert() const {
        AlertRecord r;
        r.Type = AlertTypeHighNoise;
        r.Time = platform::CurrentTime();
        r.Threshold = 70.0f;
        r.MaxReached = 81.0f;
        r.Count = 60;
        return r;
    }

    TempHome home;
    TempFolder folder;
    fs::path temp = folder.Path() / "Temp";
    EmailAlertSettings settings;
    AlertEmailQueue queue;
};

TEST_F(Vorsend, QueuedAlertArrivesAtTheServer) {
    MailServer server(folder.Path(), "accept");
    ASSERT_TRUE(server.Ready());
    WriteSettings(server.Port());
    ASSERT_TRUE(queue.StartEmailThread());
    queue.PostAlert(NoiseAlert());
    const std::vector<std::string> messages = server.Received(1);
    for (int i = 0; i < 1000 && queue.GetSlot(0).Status < AlertQueueSent; ++i) std::this_thread::sleep_for(10ms);
    queue.StopEmailThread();
    ASSERT_EQ(messages.size(), 1u);
    const std::string& m = messages[0];
    EXPECT_EQ(m.rfind("MAIL FROM station@example.org\r\nRCPT TO keeper@example.org;vet@example.org\r\n", 0), 0u);
    EXPECT_NE(m.find("\r\nSubject: Vantorel High Noise Alert\r\n"), std::string::npos);
    EXPECT_NE(m.find("\r\nTo: keeper@example.org\r\nCc: vet@example.org\r\n"), std::string::npos);
    EXPECT_NE(m.find("\r\n\r\n<< Vantorel ALERT >>\r\n\r\n   Date: "), std::string::npos);
    EXPECT_NE(m.find("   Max SPL Reached: 81.0\r\n   Duration: 00:01:00\r\n"), std::string::npos);
    EXPECT_EQ(queue.GetSlot(0).Status, AlertQueueSent);
    EXPECT_EQ(queue.GetSlot(0).SendResult, 1);
    EXPECT_EQ(Log(), "");
    EXPECT_TRUE(fs::is_empty(temp));  // the e-mail file is gone
}

TEST_F(Vorsend, ShownSenderWritesItsProgressToTheTempLog) {
    MailServer server(folder.Path(), "accept");
    ASSERT_TRUE(server.Ready());
    WriteSettings(server.Port(), "User=\nPassword=s3cret-never-logged\n");
    vantorel::test::MessageBoxRecorder boxes;
    AlertRecord test;
    test.Type = AlertTypeTest;
    test.Time = platform::CurrentTime();
    test.ShowSender = 1;
    EXPECT_EQ(queue.SendTestEmail(test), 1);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Test email sent successfully!");
    const std::string progress = ReadBytes(queue.SenderProgressLogPath());
    EXPECT_NE(progress.find("vorsend: connecting to smtp://127.0.0.1:"), std::string::npos);
    EXPECT_NE(progress.find("vorsend: sent to 2 recipient(s)\r\n"), std::string::npos);
    EXPECT_EQ(progress.find("s3cret"), std::string::npos);
}

TEST_F(Vorsend, ServerThatRefusesTheRecipientsGives201AndALogLine) {
    MailServer server(folder.Path(), "reject");
    ASSERT_TRUE(server.Ready());
    WriteSettings(server.Port());
    EXPECT_EQ(queue.SendAlertEmail(NoiseAlert()), 201);
    const std::string log = Log();
    EXPECT_NE(log.find("Failure on Vorsend(). ErrorCode: 201, ErrorMessage: Failure sending Email - error code 201. "
                       "Please check that the email addresses are correctly formatted.\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("vorsend: sending failed: "), std::string::npos);
}

TEST_F(Vorsend, NoServerListeningGives202) {
    WriteSettings(FreePort());
    EXPECT_EQ(queue.SendAlertEmail(NoiseAlert()), 202);
    EXPECT_NE(Log().find("Failure on Vorsend(). ErrorCode: 202, ErrorMessage: Failure sending Email - error code 202. "
                         "Timed out - please check the internet connection.\r\n"),
              std::string::npos);
}

TEST_F(Vorsend, SettingsReadableByOthersAreRefused) {
    WriteSettings(25, "Password=s3cret-never-logged\n",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(queue.SendAlertEmail(NoiseAlert()), 103);
    const std::string log = Log();
    EXPECT_NE(log.find("vorsend: refusing to send: the settings file "), std::string::npos) << log;
    EXPECT_NE(log.find("(chmod 600)\r\n"), std::string::npos);
    EXPECT_NE(log.find("ErrorCode: 103, ErrorMessage: Missing Vantorel files\r\n"), std::string::npos);
    EXPECT_EQ(log.find("s3cret"), std::string::npos);
}

TEST(VorsendProgram, FileCodes) {
    TempHome home;
    TempFolder folder;
    EXPECT_EQ(platform::RunProgram({VORSEND_PROGRAM}), 101);
    EXPECT_EQ(platform::RunProgram({VORSEND_PROGRAM, (folder.Path() / "missing.txt").string()}), 102);
    WriteBytes(folder.Path() / "mail.txt", "Subject only\r\n");
    EXPECT_EQ(platform::RunProgram({VORSEND_PROGRAM, (folder.Path() / "mail.txt").string()}), 103);  // no settings
    const fs::path config = *platform::UserConfigFolder() / vorsend::kSettingsFileName;
    WriteBytes(config, "[Server]\nHost=127.0.0.1\nPort=25\nSecurity=none\nFrom=s@example.org\n");
    fs::permissions(config, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(platform::RunProgram({VORSEND_PROGRAM, (folder.Path() / "mail.txt").string()}), 104);
    WriteBytes(folder.Path() / "mail.txt", "Subject\r\nnot-an-address\r\n\r\nbody\r\n\r\n");
    EXPECT_EQ(platform::RunProgram({VORSEND_PROGRAM, (folder.Path() / "mail.txt").string()}), 201);
    // Plain text is allowed only for a server on this machine.
    WriteBytes(config, "[Server]\nHost=mail.example.org\nPort=25\nSecurity=none\nFrom=s@example.org\n");
    EXPECT_EQ(platform::RunProgram({VORSEND_PROGRAM, (folder.Path() / "mail.txt").string()}), 103);
}

TEST(VorsendMessage, AddressesAndFileParsing) {
    EXPECT_TRUE(vorsend::IsPlainAddress("a.b@example.org"));
    for (const char* bad : {"", "a", "@x", "a@", "a b@x", "a@b@c", "a@x\r\nRCPT TO:<evil@x>", "<a@x>"}) {
        EXPECT_FALSE(vorsend::IsPlainAddress(bad)) << bad;
    }
    const auto email = vorsend::ParseEmailFile("Subj\r\na@x;b@y\r\n\r\nline 1\r\nline 2\r\n\r\n");
    ASSERT_TRUE(email);
    EXPECT_EQ(email->Subject, "Subj");
    EXPECT_EQ(email->To, (std::vector<std::string>{"a@x", "b@y"}));
    EXPECT_TRUE(email->Cc.empty());
    EXPECT_EQ(email->Body, "line 1\nline 2\n");
    EXPECT_FALSE(vorsend::ParseEmailFile("Subj\r\nTo\r\n"));
}

}  // namespace
