/*
 * Runs a Python HTTPS server as a child process and talks to it through files in a temporary
 * folder. The constructor writes the reply there, starts the script with the shared certificates
 * and waits for a file that holds the port number. The request accessors then read the numbered
 * files kept for each request. Each early return leaves the port at 0, so a test checks Started()
 * before it uses the server.
 */
#include "tests/records/ZeverTestServer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace fs = std::filesystem;

namespace vantorel::test {

const ZeverTestCertificates* ZeverTestCertificates::Get() {
    // Both statics are set on the first call and kept to the end of the program, so later calls
    // share one set. This one stands first because the lambda below reads it.
    static const TestCertificates certificates;
    static const std::optional<ZeverTestCertificates> made = []() -> std::optional<ZeverTestCertificates> {
        if (!certificates.Made()) return std::nullopt;
        return ZeverTestCertificates{certificates.Authority(), certificates.Certificate(TestCertificates::ForThisMachine),
                                     certificates.Key(TestCertificates::ForThisMachine), certificates.OtherAuthority()};
    }();
    // A failed set is remembered too: each later call records the failure again in the test then
    // running and returns null.
    if (!made) {
        ADD_FAILURE() << "the test certificates could not be made with the openssl tool";
        return nullptr;
    }
    return &*made;
}

ZeverTestServer::ZeverTestServer(const std::string& reply, bool silent) {
    const ZeverTestCertificates* certificates = ZeverTestCertificates::Get();
    if (certificates == nullptr) return;
    const fs::path replyFile = m_folder.Path() / "reply.bin";
    WriteBytes(replyFile, reply);
    std::vector<std::string> argv{PythonProgram(), std::string(VANTOREL_SOURCE_DIR) + "/tests/records/ZadurovTestServer.py",
                                  "--cert", certificates->ServerCert.string(), "--key", certificates->ServerKey.string(),
                                  "--folder", m_folder.Path().string(), "--reply", replyFile.string(),
                                  "--namespace", kZeverServiceNamespace,
                                  "--lifetime", "60"};
    if (silent) argv.push_back("--silent");
    platform::ProcessOptions options;
    options.outputLog = m_folder.Path() / "server.log";
    m_process = platform::ChildProcess::Start(argv, options);
    if (!m_process) {
        ADD_FAILURE() << "python3 could not be started";
        return;
    }
    const fs::path portFile = m_folder.Path() / "port";
    // Waiting on the process doubles as the 10 ms pause, so a script that dies ends the loop at
    // once. Otherwise it gives up after 1500 rounds, about 15 seconds.
    for (int attempt = 0; attempt < 1500 && !fs::exists(portFile); ++attempt) {
        if (m_process->Wait(std::chrono::milliseconds(10))) break;  // ended early
    }
    if (!fs::exists(portFile)) {
        ADD_FAILURE() << "the test server did not start";
        return;
    }
    m_port = std::stol(ReadBytes(portFile));
}

ZeverTestServer::~ZeverTestServer() {
    // The wait after the kill lets the process end before m_folder, where its log and request
    // files lie, is destroyed.
    if (m_process) {
        m_process->Kill();
        m_process->Wait(std::chrono::seconds(10));
    }
}

ZeverConnectionOptions ZeverTestServer::Options() const {
    ZeverConnectionOptions options;
    options.Port = m_port;
    options.ConnectTimeoutMs = 10000;
    options.TransferTimeoutMs = 20000;
    if (const auto* certificates = ZeverTestCertificates::Get()) options.CaFile = certificates->CaFile;
    return options;
}

int ZeverTestServer::RequestCount() const {
    // Counts up from 1 to the first gap: with heads 1 and 2 on disk and no 3 the result is 2.
    int n = 0;
    while (fs::exists(m_folder.Path() / ("request-" + std::to_string(n + 1) + ".head"))) ++n;
    return n;
}

std::string ZeverTestServer::RequestHead(int n) const {
    return ReadBytes(m_folder.Path() / ("request-" + std::to_string(n) + ".head"));
}

std::string ZeverTestServer::RequestBody(int n) const {
    return ReadBytes(m_folder.Path() / ("request-" + std::to_string(n) + ".body"));
}

// Both texts go into the XML as they are, so a caller passes them already escaped.
std::string ZeverSoapReply(const std::string& success, const std::string& errorMessage) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
           "<ImportPackageResponse xmlns=\"" + std::string(kZeverServiceNamespace) + "\"><ImportPackageResult>"
           "<Success>" + success + "</Success><ErrorMessage>" + errorMessage + "</ErrorMessage>"
           "</ImportPackageResult></ImportPackageResponse></soap:Body></soap:Envelope>";
}

}  // namespace vantorel::test
