#include "tests/records/ZeverTestServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vantorel::test {
namespace {

bool Openssl(const std::vector<std::string>& arguments, const fs::path& log) {
    std::vector<std::string> argv{"openssl"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    platform::ProcessOptions options;
    options.outputLog = log;
    return platform::RunProgram(argv, options) == 0;
}

bool MakeAuthority(const fs::path& folder, const std::string& name, const fs::path& log) {
    return Openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                    "-keyout", (folder / (name + ".key")).string(), "-out", (folder / (name + ".pem")).string(),
                    "-days", "2", "-subj", "/CN=Vantorel " + name, "-addext",
                    "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"},
                   log);
}

}  // namespace

const ZeverTestCertificates* ZeverTestCertificates::Get() {
    static TempFolder folder;
    static const std::optional<ZeverTestCertificates> made = []() -> std::optional<ZeverTestCertificates> {
        const fs::path f = folder.Path();
        const fs::path log = f / "openssl.log";
        WriteBytes(f / "server.ext",
                   "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                   "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n");
        const bool ok =
            MakeAuthority(f, "TestCA", log) && MakeAuthority(f, "OtherCA", log) &&
            Openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                     (f / "server.key").string(), "-out", (f / "server.csr").string(), "-subj", "/CN=127.0.0.1"},
                    log) &&
            Openssl({"x509", "-req", "-in", (f / "server.csr").string(), "-CA", (f / "TestCA.pem").string(), "-CAkey",
                     (f / "TestCA.key").string(), "-CAcreateserial", "-out", (f / "server.pem").string(), "-days", "2",
                     "-extfile", (f / "server.ext").string()},
                    log);
        if (!ok) return std::nullopt;
        return ZeverTestCertificates{f / "TestCA.pem", f / "server.pem", f / "server.key", f / "OtherCA.pem"};
    }();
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
    std::vector<std::string> argv{fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3", std::string(VANTOREL_SOURCE_DIR) + "/tests/records/ZadurovTestServer.py",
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

long UnusedLocalPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    long port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(s);
    return port;
}

std::string ZeverSoapReply(const std::string& success, const std::string& errorMessage) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
           "<ImportPackageResponse xmlns=\"" + std::string(kZeverServiceNamespace) + "\"><ImportPackageResult>"
           "<Success>" + success + "</Success><ErrorMessage>" + errorMessage + "</ErrorMessage>"
           "</ImportPackageResult></ImportPackageResponse></soap:Body></soap:Envelope>";
}

}  // namespace vantorel::test
