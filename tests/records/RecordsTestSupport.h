#pragma once
// What the records suites share: a settable clock put in place for one
// test, the alert sender's waits shortened for tests, and what
// the tests against local servers need: a free port, the Python that runs the
// servers and certificates for TLS.

#include "platform/Clock.h"
#include "platform/Process.h"
#include "records/AlertEmailQueue.h"
#include "tests/support/TestSupport.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace vantorel::test {

// Seconds since 1970 of a UTC wall-clock time.
inline std::int64_t UtcTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t = WallClock(year, month, day, hour, minute, second);
    return static_cast<std::int64_t>(::timegm(&t));
}

// A settable clock that the platform reads for the life of this object.
class InstalledClock {
public:
    explicit InstalledClock(std::int64_t seconds) : m_clock(seconds), m_installed(m_clock) {}
    InstalledClock(const InstalledClock&) = delete;
    InstalledClock& operator=(const InstalledClock&) = delete;
    void Set(std::int64_t seconds) { m_clock.Set(seconds); }
    // Wall time and the monotonic count move on by ms milliseconds.
    void Advance(std::int64_t ms) { m_clock.Advance(ms); }

private:
    platform::SettableClock m_clock;
    platform::ScopedClock m_installed;  // after m_clock: uninstalled before it goes
};

// The sender's waits cut to 10 ms steps: no first wait, polls of 10 ms, at
// most `polls` of them before a send counts as timed out (202).
inline SenderTiming FastSenderTiming(int polls) {
    using namespace std::chrono_literals;
    SenderTiming timing;
    timing.FirstWait = 0ms;
    timing.ShownSenderExtra = 0ms;
    timing.PollInterval = 10ms;
    timing.Polls = polls;
    timing.ScanInterval = 10ms;
    timing.AfterSend = 0ms;
    return timing;
}

// A port on 127.0.0.1 on which nothing listens (bound and closed again); 0
// when none could be had.
inline int UnusedLocalPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(s);
    return port;
}

// Debian's Python, which has the packages the test servers use (aiosmtpd),
// even when another python3 comes first in PATH.
inline std::string PythonProgram() {
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// Certificates made with the openssl program for the TLS tests, in a folder
// removed with this object: an authority that the client is told to trust,
// an unrelated one, and server certificates of P-256 keys valid for two days.
class TestCertificates {
public:
    enum Server { ForThisMachine, ForAnotherHost, FromAnotherAuthority };

    TestCertificates() {
        WriteBytes(m_folder.Path() / "openssl.cnf", kConfig);
        m_made = MakeAuthority("trusted-ca", "Vantorel Test CA") && MakeAuthority("other-ca", "Other Test CA") &&
                 MakeServer(ForThisMachine, "trusted-ca", "127.0.0.1", "this_machine") &&
                 MakeServer(ForAnotherHost, "trusted-ca", "mail.example.org", "another_host") &&
                 MakeServer(FromAnotherAuthority, "other-ca", "127.0.0.1", "this_machine");
    }
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    bool Made() const { return m_made; }
    // What openssl said, for a failure message.
    std::string Output() const { return ReadBytes(m_folder.Path() / "openssl.log"); }
    std::filesystem::path Authority() const { return m_folder.Path() / "trusted-ca.pem"; }
    std::filesystem::path OtherAuthority() const { return m_folder.Path() / "other-ca.pem"; }
    // A server's certificate and its key.
    std::filesystem::path Certificate(Server server) const {
        return m_folder.Path() / (std::string(kServerNames[server]) + ".pem");
    }
    std::filesystem::path Key(Server server) const {
        return m_folder.Path() / (std::string(kServerNames[server]) + ".key");
    }

private:
    static constexpr const char* kServerNames[] = {"this-machine", "another-host", "another-authority"};
    // Extensions of an authority, and of server certificates for this
    // machine or for another host only.
    static constexpr const char* kConfig =
        "[req]\ndistinguished_name = name\n[name]\n"
        "[authority]\nbasicConstraints = critical, CA:TRUE\nkeyUsage = critical, keyCertSign, cRLSign\n"
        "subjectKeyIdentifier = hash\n"
        "[this_machine]\nbasicConstraints = critical, CA:FALSE\nkeyUsage = critical, digitalSignature\n"
        "extendedKeyUsage = serverAuth\nsubjectAltName = IP:127.0.0.1, DNS:localhost\n"
        "[another_host]\nbasicConstraints = critical, CA:FALSE\nkeyUsage = critical, digitalSignature\n"
        "extendedKeyUsage = serverAuth\nsubjectAltName = DNS:mail.example.org\n";

    bool Openssl(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), "openssl");
        const platform::ProcessOptions output{m_folder.Path() / "openssl.log", std::nullopt};
        return platform::RunProgram(arguments, output) == 0;
    }
    std::string In(const std::string& name) const { return (m_folder.Path() / name).string(); }
    bool MakeAuthority(const std::string& name, const std::string& commonName) const {
        return Openssl({"req", "-x509", "-new", "-config", In("openssl.cnf"), "-extensions", "authority", "-newkey",
                        "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-noenc", "-keyout", In(name + ".key"),
                        "-out", In(name + ".pem"), "-days", "2", "-subj", "/CN=" + commonName});
    }
    bool MakeServer(Server server, const std::string& authority, const std::string& commonName,
                    const char* extensions) {
        const std::string name = kServerNames[server];
        return Openssl({"req", "-new", "-config", In("openssl.cnf"), "-newkey", "ec", "-pkeyopt",
                        "ec_paramgen_curve:prime256v1", "-noenc", "-keyout", In(name + ".key"), "-out",
                        In(name + ".csr"), "-subj", "/CN=" + commonName}) &&
               Openssl({"x509", "-req", "-in", In(name + ".csr"), "-CA", In(authority + ".pem"), "-CAkey",
                        In(authority + ".key"), "-set_serial", std::to_string(++m_serial), "-days", "2", "-extfile",
                        In("openssl.cnf"), "-extensions", extensions, "-out", In(name + ".pem")});
    }

    TempFolder m_folder;
    int m_serial = 1;
    bool m_made = false;
};

}  // namespace vantorel::test
