#pragma once
// A local HTTPS stand-in for the Zadu@rov service (ZadurovTestServer.py) on
// 127.0.0.1, with a test certificate authority made at test time. The client
// trusts that authority through ZeverConnectionOptions::CaFile.

#include "records/ZeverClient.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/support/TestSupport.h"
#include "platform/Process.h"

#include <filesystem>
#include <optional>
#include <string>

namespace vantorel::test {

// Made once per test program (TestCertificates): a test authority, a server
// certificate it signed for 127.0.0.1 and localhost, and a second, unrelated
// authority.
struct ZeverTestCertificates {
    std::filesystem::path CaFile;
    std::filesystem::path ServerCert;
    std::filesystem::path ServerKey;
    std::filesystem::path OtherCaFile;

    // Fails the current test (and returns null) when they cannot be made.
    static const ZeverTestCertificates* Get();
};

// One server process, stopped when this object goes. reply is sent to every
// request; a silent server reads requests and never answers.
class ZeverTestServer {
public:
    explicit ZeverTestServer(const std::string& reply, bool silent = false);
    ~ZeverTestServer();
    ZeverTestServer(const ZeverTestServer&) = delete;
    ZeverTestServer& operator=(const ZeverTestServer&) = delete;

    bool Started() const { return m_port != 0; }
    long Port() const { return m_port; }
    // Options that reach this server and trust the test authority, with
    // time-outs short enough for a test.
    ZeverConnectionOptions Options() const;

    int RequestCount() const;
    // Request n (from 1): "METHOD path\n" then "Name: value\n" per header.
    std::string RequestHead(int n) const;
    std::string RequestBody(int n) const;

private:
    TempFolder m_folder;
    std::optional<platform::ChildProcess> m_process;
    long m_port = 0;
};

// The standard SOAP replies of the service.
std::string ZeverSoapReply(const std::string& success, const std::string& errorMessage);

}  // namespace vantorel::test
