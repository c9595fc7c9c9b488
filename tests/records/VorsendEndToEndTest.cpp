// The alert queue, its thread and the real sender program against a mail
// server on 127.0.0.1 that the test starts and stops: in plain text, with
// STARTTLS and with implicit TLS, the last two with certificates made by the
// test and trusted through CAFile.

#include "records/AlertEmailQueue.h"
#include "records/AlertEmailText.h"
#include "tools/vorsend/VorsendMail.h"

#include "platform/Clock.h"
#include "platform/CommandLine.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/Text.h"
#include "tests/records/MailServer.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vantorel::test::FastSenderTiming;
using vantorel::test::MailServer;
using vantorel::test::PythonProgram;
using vantorel::test::ReadBytes;
using vantorel::test::TempFolder;
using vantorel::test::TempHome;
using vantorel::test::TestCertificates;
using vantorel::test::UnusedLocalPort;
using vantorel::test::WriteSenderSettings;
using vantorel::test::WriteBytes;

namespace {

class Vorsend : public ::testing::Test {
protected:
    // Configures the queue without starting its thread. Tests either start the thread and post an
    // alert, or call SendAlertEmail or SendTestEmail and check the code that it returns.
    void SetUp() override {
        fs::create_directories(temp);
        settings.ToAddress[0] = "keeper@example.org";
        // The slots before this one stay empty; the message still has to name this address, so
        // gaps in the list are passed over.
        settings.CcAddress[2] = "vet@example.org";
        settings.ErrorLogPath = folder.Path() / "Email Alert Error Log.txt";
        queue.Configure(StationInfo{4, "Room 4", ""}, settings, temp);
        queue.SetSenderPath(VORSEND_PROGRAM);
        queue.SetTiming(FastSenderTiming(1500));  // 15 s at most
    }
    // Writes the sender's settings: extra holds further lines such as User or Password, and the
    // default mode gives rights to the owner alone, because the sender refuses a file that others
    // can read.
    void WriteSettings(int port, const std::string& extra = "", const char* security = "none",
                       const char* host = "127.0.0.1",
                       fs::perms mode = fs::perms::owner_read | fs::perms::owner_write) {
        WriteSenderSettings(port, extra, security, host, mode);
    }
    std::string Log() const {
        // A log that was not created reads as empty, so a test can expect "" for a send without
        // errors.
        return fs::exists(settings.ErrorLogPath) ? ReadBytes(settings.ErrorLogPath) : std::string();
    }
    // What the sender wrote of itself.
    std::string SenderLog() const {
        const fs::path path = queue.SenderProgressLogPath();
        return fs::exists(path) ? ReadBytes(path) : std::string();
    }
    // The values come back in the message body: MaxReached 81 as "81.0" and a Count of 60 as the
    // duration 00:01:00.
    AlertRecord NoiseAlert() const {
        AlertRecord r;
        r.Type = AlertTypeHighNoise;
        r.Time = platform::CurrentTime();
        r.Threshold = 70.0f;
        r.MaxReached = 81.0f;
        r.Count = 60;
        return r;
    }
    // The noise alert as the server took it: envelope, headers in order, and
    // the body byte for byte with CR LF line ends.
    void ExpectNoiseAlertMessage(const std::string& m, const AlertRecord& alert) const {
        // rfind with position 0 tests for a beginning. The Cc address stands in the envelope next
        // to the To address, since SMTP delivers to envelope recipients and not to header lines.
        EXPECT_EQ(m.rfind("MAIL FROM station@example.org\r\nRCPT TO keeper@example.org;vet@example.org\r\n", 0), 0u);
        EXPECT_NE(m.find("\r\n\r\nDate: "), std::string::npos);
        EXPECT_NE(m.find(" +0000\r\nFrom: station@example.org\r\nTo: keeper@example.org\r\nCc: vet@example.org\r\n"
                         "Subject: Vantorel High Noise Alert\r\nMessage-ID: <"),
                  std::string::npos);
        EXPECT_NE(m.find("\r\nSubject: Vantorel High Noise Alert\r\n"), std::string::npos);
        EXPECT_NE(m.find("\r\nTo: keeper@example.org\r\nCc: vet@example.org\r\n"), std::string::npos);
        EXPECT_NE(m.find("\r\n\r\n<< Vantorel ALERT >>\r\n\r\n   Date: "), std::string::npos);
        EXPECT_NE(m.find("   Max SPL Reached: 81.0\r\n   Duration: 00:01:00\r\n"), std::string::npos);
        const std::string headersEnd =
            "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n";
        // A fatal failure in this helper returns from the helper alone; the calling test goes on
        // with its next line.
        const std::size_t body = m.find(headersEnd);
        ASSERT_NE(body, std::string::npos) << m;
        // Compares up to the end of the message, so extra or missing bytes fail. The expected text
        // is built anew from the alert, so callers must pass the same record that they sent, with
        // the same time.
        EXPECT_EQ(m.substr(body + headersEnd.size()),
                  platform::ToCrLf(BuildStationAlertBody(alert, StationInfo{4, "Room 4", ""})));
    }

    // Order matters: temp is derived from folder, and members are destroyed in reverse, so the
    // queue ends before the folders that it writes to are removed.
    TempHome home;
    TempFolder folder;
    fs::path temp = folder.Path() / "Temp";
    EmailAlertSettings settings;
    AlertEmailQueue queue;
};

// The one test here that goes the whole way through the queue's thread: post, send by the sender
// program, receipt by the server, and the slot's final state.
TEST_F(Vorsend, QueuedAlertArrivesAtTheServer) {
    MailServer server(folder.Path(), "accept");
    ASSERT_TRUE(server.Ready());
    WriteSettings(server.Port());
    ASSERT_TRUE(queue.StartEmailThread());
    const AlertRecord alert = NoiseAlert();
    queue.PostAlert(alert);
    const std::vector<std::string> messages = server.Received(1);
    // The server may have the message before the queue has noted the sender's result, so the slot
    // is polled for 1000 steps of 10 ms, about 10 s. Stopping the thread first could leave the
    // slot short of AlertQueueSent.
    for (int i = 0; i < 1000 && queue.GetSlot(0).Status < AlertQueueSent; ++i) std::this_thread::sleep_for(10ms);
    queue.StopEmailThread();
    ASSERT_EQ(messages.size(), 1u);
    const std::string& m = messages[0];
    ExpectNoiseAlertMessage(m, alert);
    // The server appends how the client came: here without TLS and without a login.
    EXPECT_NE(m.find("\r\nTLS none\r\nLOGIN none\r\n\r\n"), std::string::npos);
    EXPECT_EQ(queue.GetSlot(0).Status, AlertQueueSent);
    EXPECT_EQ(queue.GetSlot(0).SendResult, 1);
    EXPECT_EQ(Log(), "");
    // Counts the entries left in the queue's temp folder; a second one would mean that the e-mail
    // file had stayed behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp), fs::directory_iterator()), 1);  // the e-mail file is gone
}

// SendTestEmail reports its result in a message box, so the recorder has to exist before the call.
// The progress text goes to the sender's own log.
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
    // Two recipients: the To address and the Cc address of the fixture.
    EXPECT_NE(progress.find("vorsend: sent to 2 recipient(s)\r\n"), std::string::npos);
    // Searches for the first part of the password, so a shortened copy in the log would be found
    // too.
    EXPECT_EQ(progress.find("s3cret"), std::string::npos);
}

// The server answers but refuses the recipients, which gives 201, unlike the 202 for a server that
// cannot be reached.
TEST_F(Vorsend, ServerThatRefusesTheRecipientsGives201AndALogLine) {
    MailServer server(folder.Path(), "reject");
    ASSERT_TRUE(server.Ready());
    WriteSettings(server.Port());
    EXPECT_EQ(queue.SendAlertEmail(NoiseAlert()), 201);
    // The first line is left out and the rest must match exactly, so a second entry would fail. If
    // the log has no line feed, find gives npos and substr throws, which also fails the test.
    const std::string log = Log();
    // The error log holds the one entry of the failed send and nothing of
    // the sender's own; that is in the sender's log.
    EXPECT_EQ(log.substr(log.find('\n')),
              "\nFailure on Vorsend(). ErrorCode: 201, ErrorMessage: Failure sending Email - error code 201. "
              "Please check that the email addresses are correctly formatted.\r\n")
        << log;
    EXPECT_EQ(log.find("vorsend:"), std::string::npos) << log;
    EXPECT_NE(SenderLog().find("vorsend: sending failed: "), std::string::npos);
}

TEST_F(Vorsend, NoServerListeningGives202) {
    // Nothing listens on this port, so the settings are valid and the connection itself is what
    // fails.
    WriteSettings(UnusedLocalPort());
    EXPECT_EQ(queue.SendAlertEmail(NoiseAlert()), 202);
    EXPECT_NE(Log().find("Failure on Vorsend(). ErrorCode: 202, ErrorMessage: Failure sending Email - error code 202. "
                         "Timed out - please check the internet connection.\r\n"),
              std::string::npos);
}

TEST_F(Vorsend, SettingsReadableByOthersAreRefused) {
    // The mode is 0644, readable by group and others. No server is started, because the sender has
    // to stop at the settings file.
    WriteSettings(25, "Password=s3cret-never-logged\n", "none", "127.0.0.1",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(queue.SendAlertEmail(NoiseAlert()), 103);
    const std::string log = SenderLog();
    EXPECT_NE(log.find("vorsend: refusing to send: the settings file "), std::string::npos) << log;
    EXPECT_NE(log.find("(chmod 600)\r\n"), std::string::npos);
    // The two logs differ: the station's error log gives just the general text for 103, while the
    // sender's log names the real reason.
    EXPECT_NE(Log().find("ErrorCode: 103, ErrorMessage: Missing Vantorel files\r\n"), std::string::npos);
    EXPECT_EQ(log.find("s3cret"), std::string::npos);
    EXPECT_EQ(Log().find("s3cret"), std::string::npos);
}

TEST_F(Vorsend, PlainTextToAServerNotNamedAsThisMachineIsRefusedBeforeConnecting) {
    // 127.1 reaches the server on 127.0.0.1, but only the names 127.0.0.1,
    // localhost and ::1 allow plain text: nothing may arrive.
    MailServer server(folder.Path(), "accept");
    ASSERT_TRUE(server.Ready());
    WriteSettings(server.Port(), "Password=s3cret-never-logged\n", "none", "127.1");
    EXPECT_EQ(queue.SendAlertEmail(NoiseAlert()), 103);
    const std::string log = SenderLog();
    EXPECT_NE(log.find("vorsend: refusing to send: Security must be starttls or tls (none only for a server on "
                       "this machine)\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(Log().find("ErrorCode: 103, ErrorMessage: Missing Vantorel files\r\n"), std::string::npos);
    EXPECT_EQ(log.find("s3cret"), std::string::npos);
    // The return code alone would not show whether a connection came first; the server's side is
    // asked as well.
    EXPECT_TRUE(server.NothingReceived());
}

// What a mail program makes of a received message (data/mail_parts.py, with
// Python's own e-mail parser): header names in order, the decoded subject
// and the decoded body.
struct MailParts {
    std::vector<std::string> headers;
    std::string subject;
    std::string body;
};

// Writes the message to a file, lets the script split it, and reads back the three files that the
// script leaves. The folder goes when the function returns, so the results are copied into
// strings. The exit code is checked with EXPECT because ASSERT cannot be used in a function that
// returns a value.
MailParts ReadMailParts(const std::string& message) {
    TempFolder folder;
    WriteBytes(folder.Path() / "msg.eml", message);
    EXPECT_EQ(platform::RunProgram({PythonProgram(), fs::path(VANTOREL_TEST_DATA_DIR) / "mail_parts.py",
                                    (folder.Path() / "msg.eml").string(), folder.Path().string()},
                                   platform::ProcessOptions{folder.Path() / "parse.log", std::nullopt}),
              0)
        << ReadBytes(folder.Path() / "parse.log");
    MailParts parts;
    const std::string names = ReadBytes(folder.Path() / "headers.txt");
    // Takes the names between line feeds: "Date\nFrom\n" gives "Date" from position 0 and "From"
    // from position 5. Text after the last line feed would be dropped.
    for (std::size_t at = 0, lf; (lf = names.find('\n', at)) != std::string::npos; at = lf + 1)
        parts.headers.push_back(names.substr(at, lf - at));
    parts.subject = ReadBytes(folder.Path() / "subject.txt");
    parts.body = ReadBytes(folder.Path() / "body.txt");
    return parts;
}

// Sends an e-mail file of our own making with the sender program.
int SendFile(const fs::path& folder, const std::string& subject, const std::string& to, const std::string& body) {
    const fs::path file = folder / "mail.txt";
    WriteBytes(file, subject + "\r\n" + to + "\r\n\r\n" + body + "\r\n");
    return platform::RunProgram({VORSEND_PROGRAM, file.string()},
                                platform::ProcessOptions{folder / "sender.log", std::nullopt});
}

TEST_F(Vorsend, LongSubjectAndLongBodyLinesArriveWhole) {
    MailServer server(folder.Path(), "accept");  // refuses lines over 1000 bytes, as mail servers do
    ASSERT_TRUE(server.Ready());
    WriteSettings(server.Port());
    std::string subject;
    // Grows the subject to at least 1500 bytes of words with a two-byte letter in UTF-8. The
    // literal is split after \xA4 because a following "f" would otherwise be read as part of the
    // hex escape.
    for (int i = 0; subject.size() < 1500; ++i) subject += "Room " + std::to_string(i) + " K\xC3\xA4" "fig ";
    subject += std::string(1200, 'x');  // a word no line can hold
    // Equals signs and blanks at a line's end are what quoted-printable has to escape, and 3000
    // characters are too long for one mail line. The 999 b's of the next line are one over the
    // limit of 998.
    const std::string notes = "Notes: " + std::string(3000, 'n') + " = end \t";
    const std::string body = "first line\r\n" + notes + "\r\n" + std::string(999, 'b') + "\r\nlast line";
    std::vector<std::string> to;
    std::string toLine;
    for (int i = 0; i < 10; ++i) {
        // An address is 220 bytes long (8 + 200 + 12), so ten of them with nine semicolons make a
        // To line of 2209 bytes, which has to be folded.
        to.push_back("keeper" + std::to_string(i) + "." + std::string(200, 'k') + "@example.org");
        toLine += (i ? ";" : "") + to.back();
    }
    ASSERT_EQ(SendFile(folder.Path(), subject, toLine, body), 1) << ReadBytes(folder.Path() / "sender.log");
    const std::vector<std::string> messages = server.Received(1);
    ASSERT_EQ(messages.size(), 1u);
    // The raw message is folded and encoded, so it is decoded by an independent parser before the
    // comparison.
    const MailParts parts = ReadMailParts(messages[0]);
    EXPECT_EQ(parts.subject, subject);
    // A plain truth test with a short excerpt keeps a failure from printing the whole long body.
    // The added CR LF is the line end that SendFile puts after the body.
    EXPECT_TRUE(parts.body == body + "\r\n") << parts.body.size() << " bytes:\n" << parts.body.substr(0, 100);
}

TEST_F(Vorsend, LineBreaksInHeaderValuesMakeNoHeaderLines) {
    MailServer server(folder.Path(), "accept");
    ASSERT_TRUE(server.Ready());
    WriteSettings(server.Port());
    // A bare CR, and a LF inside a CR LF, in the subject line of the file.
    ASSERT_EQ(SendFile(folder.Path(), "Hi\rBcc: x@example.net\rX-Evil: 1", "keeper@example.org", "body"), 1)
        << ReadBytes(folder.Path() / "sender.log");
    const std::vector<std::string> messages = server.Received(1);
    ASSERT_EQ(messages.size(), 1u);
    // The envelope names one recipient; the address inside the subject did not become a second.
    EXPECT_EQ(messages[0].rfind("MAIL FROM station@example.org\r\nRCPT TO keeper@example.org\r\n", 0), 0u);
    const MailParts parts = ReadMailParts(messages[0]);
    // The complete list of names is compared, so an extra Bcc or X-Evil header would fail wherever
    // it stood.
    EXPECT_EQ(parts.headers, (std::vector<std::string>{"Date", "From", "To", "Subject", "Message-ID", "MIME-Version",
                                                      "Content-Type", "Content-Transfer-Encoding"}));
    // The carriage returns are dropped and the words around them join up; the text itself stays in
    // the subject.
    EXPECT_EQ(parts.subject, "HiBcc: x@example.netX-Evil: 1");
}

// The TLS tests share one set of certificates.
class VorsendTls : public Vorsend {
protected:
    // GoogleTest calls this once for each suite built on this class, so the tests of one suite
    // share a set, and the next suite makes its own after the teardown has dropped the first.
    static void SetUpTestSuite() { s_certificates = std::make_unique<TestCertificates>(); }
    static void TearDownTestSuite() { s_certificates.reset(); }
    // The base set-up has to run too, as it configures the queue. A fatal failure here makes
    // GoogleTest skip the test body, so no test runs without certificates.
    void SetUp() override {
        Vorsend::SetUp();
        ASSERT_TRUE(s_certificates->Made()) << s_certificates->Output();
    }
    // The account that the sink requires, and the settings that trust the
    // test authority.
    void WriteTlsSettings(int port, const char* security) {
        // User and Password must match the --login values in SinkOptions, or the server would turn
        // the sender away. CAFile names the test authority, without which the certificates made
        // here would not verify.
        WriteSettings(port,
                      "User=station-user\nPassword=s3cret-never-logged\nCAFile=" +
                          s_certificates->Authority().string() + "\n",
                      security);
    }
    // Builds the server's arguments. With a null tlsOption the server offers no TLS and the
    // certificate argument is not used; the login is required in both cases.
    static std::vector<std::string> SinkOptions(const char* tlsOption, TestCertificates::Server server) {
        std::vector<std::string> options;
        if (tlsOption != nullptr) {
            // The sink's --starttls or --tls option with the server's certificate and key.
            options = {tlsOption, s_certificates->Certificate(server).string(), s_certificates->Key(server).string()};
        }
        options.insert(options.end(), {"--login", "station-user", "s3cret-never-logged"});
        return options;
    }

    static inline std::unique_ptr<TestCertificates> s_certificates;
};

// One way of encrypting: security and sinkOption must describe the same one, since a client that
// begins with TLS cannot talk to a server that waits for STARTTLS.
struct TlsCase {
    const char* name;
    const char* security;   // the sender's setting
    const char* sinkOption;  // how the server speaks TLS
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failure would print the raw bytes of the struct.
void PrintTo(const TlsCase& c, std::ostream* os) { *os << c.name; }

// The base is already a test fixture, so the parameter comes in through WithParamInterface and not
// through TestWithParam, which would bring in a second ::testing::Test.
class VorsendTlsSends : public VorsendTls, public ::testing::WithParamInterface<TlsCase> {};

TEST_P(VorsendTlsSends, AlertArrivesEncryptedAfterTheLogin) {
    const TlsCase& c = GetParam();
    MailServer server(folder.Path(), "accept", SinkOptions(c.sinkOption, TestCertificates::ForThisMachine));
    ASSERT_TRUE(server.Ready()) << ReadBytes(folder.Path() / "server.log");
    WriteTlsSettings(server.Port(), c.security);
    const AlertRecord alert = NoiseAlert();
    EXPECT_EQ(queue.SendAlertEmail(alert), 1) << Log();
    const std::vector<std::string> messages = server.Received(1);
    ASSERT_EQ(messages.size(), 1u);
    ExpectNoiseAlertMessage(messages[0], alert);
    // Matches a protocol such as TLSv1.2 or TLSv1.3 and leaves the exact version to the two sides;
    // "TLS none" would not match.
    EXPECT_NE(messages[0].find("\r\nTLS TLSv1."), std::string::npos);
    EXPECT_NE(messages[0].find("\r\nLOGIN station-user\r\n"), std::string::npos);
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(temp), fs::directory_iterator()), 1);  // the e-mail file is gone
}

// The last argument makes the case name the end of the test name, as in
// AlertArrivesEncryptedAfterTheLogin/Starttls. Such names must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Security, VorsendTlsSends,
                         ::testing::Values(TlsCase{"Starttls", "starttls", "--starttls"},
                                           TlsCase{"ImplicitTls", "tls", "--tls"}),
                         [](const auto& param) { return std::string(param.param.name); });

struct RefusedCase {
    const char* name;
    const char* security;
    const char* sinkOption;  // null: a server without TLS
    // Not used when sinkOption is null.
    TestCertificates::Server certificate;
    const char* reason;  // curl's words in the sender's log line
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class VorsendTlsRefuses : public VorsendTls, public ::testing::WithParamInterface<RefusedCase> {};

// Whatever the cause, the queue returns 203 and logs the same text; the cause can be told apart in
// the sender's log alone.
TEST_P(VorsendTlsRefuses, UntrustedServerGets203AndNothing) {
    const RefusedCase& c = GetParam();
    MailServer server(folder.Path(), "accept", SinkOptions(c.sinkOption, c.certificate));
    ASSERT_TRUE(server.Ready()) << ReadBytes(folder.Path() / "server.log");
    WriteTlsSettings(server.Port(), c.security);
    EXPECT_EQ(queue.SendAlertEmail(NoiseAlert()), 203);
    const std::string log = Log();
    EXPECT_NE(log.find("\r\nFailure on Vorsend(). ErrorCode: 203, ErrorMessage: Failure sending Email - error code "
                       "203. Azure exception - please check the internet connection\r\n"),
              std::string::npos)
        << log;
    const std::string senderLog = SenderLog();
    // The reason is the beginning of the library's message, so the words after it may vary. A new
    // curl or TLS library with other wording would fail here though the refusal still works.
    EXPECT_NE(senderLog.find(std::string("vorsend: sending failed: ") + c.reason), std::string::npos) << senderLog;
    EXPECT_EQ(senderLog.find("s3cret"), std::string::npos);
    EXPECT_EQ(log.find("s3cret"), std::string::npos);
    // Neither the message nor the account reached the server.
    EXPECT_TRUE(server.NothingReceived());
}

// Five cases: a certificate from another authority and one for another host, each with STARTTLS
// and with implicit TLS, and then a server that offers no TLS at all.
INSTANTIATE_TEST_SUITE_P(
    Security, VorsendTlsRefuses,
    ::testing::Values(
        RefusedCase{"StarttlsFromAnotherAuthority", "starttls", "--starttls", TestCertificates::FromAnotherAuthority,
                    "SSL certificate problem: unable to get local "},
        RefusedCase{"ImplicitTlsFromAnotherAuthority", "tls", "--tls", TestCertificates::FromAnotherAuthority,
                    "SSL certificate problem: unable to get local "},
        RefusedCase{"StarttlsForAnotherHost", "starttls", "--starttls", TestCertificates::ForAnotherHost,
                    "SSL: no alternative certificate subject name matches target host"},
        RefusedCase{"ImplicitTlsForAnotherHost", "tls", "--tls", TestCertificates::ForAnotherHost,
                    "SSL: no alternative certificate subject name matches target host"},
        // No fall-back to plain text when the server offers no STARTTLS.
        RefusedCase{"ServerWithoutStarttls", "starttls", nullptr, TestCertificates::ForThisMachine,
                    "STARTTLS not supported."}),
    [](const auto& param) { return std::string(param.param.name); });

// --help and --version answer and end with 0 before the e-mail file or the
// settings are read: with a server ready and a file that would go, nothing
// reaches the server.
TEST_F(Vorsend, HelpAndVersionAnswerAndSendNothing) {
    MailServer server(folder.Path(), "accept");
    ASSERT_TRUE(server.Ready());
    WriteSettings(server.Port());
    const fs::path mail = folder.Path() / "mail.txt";
    WriteBytes(mail, "Subject\r\nkeeper@example.org\r\n\r\nbody\r\n");
    const struct {
        std::vector<std::string> arguments;
        std::string answerStart;
    } cases[] = {
        {{mail.string(), "--help"}, "Usage: vorsend "},
        {{"-h"}, "Usage: vorsend "},
        {{"--version", mail.string()}, "vorsend " + std::string(platform::ProgramVersion()) + "\n"},
    };
    for (const auto& c : cases) {
        const fs::path output = folder.Path() / "answer.txt";
        // Removes the answer of the case before, so an old text cannot pass for a new one.
        fs::remove(output);
        std::vector<std::string> argv{VORSEND_PROGRAM};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        // 0 is distinct from the sender's 1 for a sent message, so the code also shows that
        // nothing was sent.
        EXPECT_EQ(platform::RunProgram(argv, platform::ProcessOptions{output, std::nullopt}), 0) << c.arguments[0];
        EXPECT_EQ(ReadBytes(output).rfind(c.answerStart, 0), 0u) << ReadBytes(output);
    }
    EXPECT_TRUE(server.NothingReceived());
    // The same file without them goes.
    EXPECT_EQ(platform::RunProgram({VORSEND_PROGRAM, mail.string()}), 1);
    // The counter-check: with the options gone the same file and settings do deliver, so the
    // silence before came from the options and not from a broken set-up.
    EXPECT_EQ(server.Received(1).size(), 1u);
}

// Walks through the exit codes in the order in which the sender finds the faults, mending one at a
// time. No server is needed, as each run ends before a message could be delivered.
TEST(VorsendProgram, FileCodes) {
    TempHome home;
    TempFolder folder;
    EXPECT_EQ(platform::RunProgram({VORSEND_PROGRAM}), 101);
    EXPECT_EQ(platform::RunProgram({VORSEND_PROGRAM, (folder.Path() / "missing.txt").string()}), 102);
    // The file is too short as well, yet the next run gives 103: the settings are judged before
    // the content. Once they are in place, the same file gives 104.
    WriteBytes(folder.Path() / "mail.txt", "Subject only\r\n");
    EXPECT_EQ(platform::RunProgram({VORSEND_PROGRAM, (folder.Path() / "mail.txt").string()}), 103);  // no settings
    const fs::path config = *platform::UserConfigFolder() / vorsend::kSettingsFileName;
    WriteBytes(config, "[Server]\nHost=127.0.0.1\nPort=25\nSecurity=none\nFrom=s@example.org\n");
    // Needed for the codes after this point; with wider rights the sender would refuse the
    // settings and return 103 again.
    fs::permissions(config, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(platform::RunProgram({VORSEND_PROGRAM, (folder.Path() / "mail.txt").string()}), 104);
    WriteBytes(folder.Path() / "mail.txt", "Subject\r\nnot-an-address\r\n\r\nbody\r\n\r\n");
    // The address has no @ and is refused as 201, the same code as for recipients that a server
    // refuses.
    EXPECT_EQ(platform::RunProgram({VORSEND_PROGRAM, (folder.Path() / "mail.txt").string()}), 201);
    // Plain text is allowed only for a server on this machine.
    WriteBytes(config, "[Server]\nHost=mail.example.org\nPort=25\nSecurity=none\nFrom=s@example.org\n");
    // The mail file still holds the bad address, but 103 comes first: the host and security check
    // precedes the address check.
    EXPECT_EQ(platform::RunProgram({VORSEND_PROGRAM, (folder.Path() / "mail.txt").string()}), 103);
}

// Works on BuildMessage directly, without a server, using values that are too long or contain line
// breaks, and then ordinary ones to show that these stay unencoded.
TEST(VorsendMessage, EveryLineFitsAndNoValueBreaksALine) {
    vorsend::Email email;
    email.Subject = "Alert\r\nBcc: x@y " + std::string(2000, 's') + " and more words to fold";
    // An address has 264 characters, so ten of them need more than two full lines.
    for (int i = 0; i < 10; ++i) email.To.push_back("k" + std::to_string(i) + std::string(250, 'k') + "@example.org");
    email.Body = "short\n" + std::string(5000, 'b') + "\nlone\rcarriage return\n";
    vorsend::Settings settings;
    settings.From = "station@example.org";
    // The time is passed in, so the result does not depend on the clock.
    const std::string m = vorsend::BuildMessage(email, settings, 1700000000);
    std::size_t at = 0;
    // Cuts the message at each CR LF. After the loop, at stands behind the last one, so any text
    // without a line end would leave it short of m.size().
    for (std::size_t crlf; (crlf = m.find("\r\n", at)) != std::string::npos; at = crlf + 2) {
        const std::string line = m.substr(at, crlf - at);
        // 998 bytes is the limit for a mail line without its CR LF.
        EXPECT_LE(line.size(), 998u) << line.substr(0, 60);
        // The cut took away the full CR LF pairs, so a CR or LF found here stands alone, like the
        // one put into the body above.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line.substr(0, 60);
    }
    EXPECT_EQ(at, m.size());  // the message ends with its last CR LF
    EXPECT_EQ(m.find("\r\nBcc:"), std::string::npos);
    // The line of 5000 characters forces this encoding; the short body below keeps 8bit.
    EXPECT_NE(m.find("\r\nContent-Transfer-Encoding: quoted-printable\r\n"), std::string::npos);

    // Short values and an ordinary body go as before.
    email = vorsend::Email{"Vantorel High Noise Alert", {"a@example.org"}, {}, "line 1\nline 2\n"};
    const std::string plain = vorsend::BuildMessage(email, settings, 1700000000);
    EXPECT_NE(plain.find("\r\nSubject: Vantorel High Noise Alert\r\n"), std::string::npos);
    // The body has plain line feeds inside the program and gets CR LF when the message is built.
    EXPECT_NE(plain.find("Content-Transfer-Encoding: 8bit\r\n\r\nline 1\r\nline 2\r\n"), std::string::npos);
}

TEST(VorsendMessage, AddressesAndFileParsing) {
    EXPECT_TRUE(vorsend::IsPlainAddress("a.b@example.org"));
    // An address becomes part of an SMTP command, where a line break would start a new command and
    // angle brackets would end the address early. The list also has a missing part on either side
    // of the @, a blank and a second @.
    for (const char* bad : {"", "a", "@x", "a@", "a b@x", "a@b@c", "a@x\r\nRCPT TO:<evil@x>", "<a@x>"}) {
        EXPECT_FALSE(vorsend::IsPlainAddress(bad)) << bad;
    }
    const auto email = vorsend::ParseEmailFile("Subj\r\na@x;b@y\r\n\r\nline 1\r\nline 2\r\n\r\n");
    ASSERT_TRUE(email);
    EXPECT_EQ(email->Subject, "Subj");
    EXPECT_EQ(email->To, (std::vector<std::string>{"a@x", "b@y"}));
    EXPECT_TRUE(email->Cc.empty());
    EXPECT_EQ(email->Body, "line 1\nline 2\n");
    // Two lines are too few, as the Cc line must be there even when it is empty.
    EXPECT_FALSE(vorsend::ParseEmailFile("Subj\r\nTo\r\n"));
}

TEST(VorsendSettings, ValuesAreReadWholeAndNumbersMustBeNumbers) {
    TempFolder folder;
    const fs::path path = folder.Path() / vorsend::kSettingsFileName;
    // 301 characters with a different last one, so a cut anywhere would show in the comparison.
    const std::string password = std::string(300, 'p') + "!";
    // 99999 is a whole number and passes the first check, but lies above the highest port, 65535,
    // so it is refused with the other text. Signs, units, exponents and an empty value are not
    // whole numbers.
    const struct {
        const char* extra;
        const char* refusal;  // null: accepted
    } cases[] = {
        {"Port=8025\nTimeout=30\n", nullptr},
        {"Port=8025abc\n", "Port must be a whole number, not \"8025abc\""},
        {"Port=\n", "Port must be a whole number, not \"\""},
        {"Port=-25\n", "Port must be a whole number, not \"-25\""},
        {"Port=99999\n", "needs Host, Port and From in [Server]"},
        {"Timeout=10s\n", "Timeout must be a whole number, not \"10s\""},
        {"Timeout=1e3\n", "Timeout must be a whole number, not \"1e3\""},
    };
    for (const auto& c : cases) {
        // Adds the case's lines to a failure message, which would otherwise not tell which turn of
        // the loop failed.
        SCOPED_TRACE(c.extra);
        // There is no Security line, and the first case is still accepted for a host elsewhere; an
        // empty Security value is refused, as the table further down shows.
        WriteBytes(path, "[Server]\nHost=mail.example.org\nFrom=s@example.org\nUser=u\nPassword=" + password + "\n" +
                             c.extra);
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        std::string reason;
        const std::optional<vorsend::Settings> settings = vorsend::ReadSettings(path, reason);
        if (c.refusal == nullptr) {
            ASSERT_TRUE(settings) << reason;
            EXPECT_EQ(settings->Password, password);  // not cut at 255
            EXPECT_EQ(settings->Port, 8025);
            EXPECT_EQ(settings->TimeoutSeconds, 30);
        } else {
            EXPECT_FALSE(settings);
            EXPECT_NE(reason.find(c.refusal), std::string::npos) << reason;
            // The reason quotes the faulty value, so it is checked that the password does not get
            // into the text.
            EXPECT_EQ(reason.find(password), std::string::npos);
        }
    }
}

struct SecurityCase {
    const char* host;
    const char* security;
    bool accepted;
};
// These cases have no name of their own and are numbered by GoogleTest, so this text is what
// identifies a failed one.
void PrintTo(const SecurityCase& c, std::ostream* os) { *os << "Host=" << c.host << " Security=" << c.security; }

class VorsendSecuritySetting : public ::testing::TestWithParam<SecurityCase> {};

TEST_P(VorsendSecuritySetting, PlainTextOnlyForAServerNamedAsThisMachine) {
    const SecurityCase& c = GetParam();
    TempFolder folder;
    const fs::path path = folder.Path() / vorsend::kSettingsFileName;
    WriteBytes(path, std::string("[Server]\nHost=") + c.host + "\nPort=25\nSecurity=" + c.security +
                         "\nFrom=s@example.org\nPassword=s3cret-never-logged\n");
    // Without the owner-only mode the file could be refused for its rights, and the test would not
    // reach the Security check.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    std::string reason;
    const std::optional<vorsend::Settings> settings = vorsend::ReadSettings(path, reason);
    EXPECT_EQ(settings.has_value(), c.accepted) << reason;
    if (!c.accepted) {
        // Compares the whole text, so a refusal for some other reason does not count as a pass.
        EXPECT_EQ(reason, "Security must be starttls or tls (none only for a server on this machine)");
    }
}

INSTANTIATE_TEST_SUITE_P(
    HostAndSecurity, VorsendSecuritySetting,
    ::testing::Values(SecurityCase{"127.0.0.1", "none", true}, SecurityCase{"localhost", "none", true},
                      SecurityCase{"::1", "none", true}, SecurityCase{"127.0.0.1", "NONE", true},
                      SecurityCase{"mail.example.org", "none", false}, SecurityCase{"192.0.2.25", "none", false},
                      // Other spellings of this machine, and names that only begin like it.
                      SecurityCase{"127.1", "none", false}, SecurityCase{"2130706433", "none", false},
                      SecurityCase{"localhost.example.org", "none", false},
                      SecurityCase{"127.0.0.1.example.org", "none", false},
                      SecurityCase{"mail.example.org", "starttls", true}, SecurityCase{"mail.example.org", "TLS", true},
                      SecurityCase{"mail.example.org", "ssl", false}, SecurityCase{"mail.example.org", "", false}));

}  // namespace
