#include "records/ZeverClient.h"

#include "tests/records/ZeverTestServer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <ctime>

using vantorel::test::MessageBoxRecorder;
using vantorel::test::ReadBytes;
using vantorel::test::TempFolder;
using vantorel::test::TraceRecorder;
using vantorel::test::ZeverSoapReply;
using vantorel::test::ZeverTestServer;

namespace {

constexpr const char* kUser = "animal.care";
constexpr const char* kPassword = "Pa55:word&more";

ZeverImportPackage SamplePackage(const std::string& stationName) {
    ZeverImportPackage package;
    package.ObjectType = "Location";
    package.ObjectIdentifier = stationName;
    package.TemplateName = "Vantorel Daily Report";
    package.DateOfEffectivity = "03 01, 2026";
    package.PersistentData = "<?xml version=\"1.0\" encoding=\"utf-8\"?><ExtrinsicVariablesReport><StationRoom>"
                             "Room &amp; 1</StationRoom></ExtrinsicVariablesReport>";
    return package;
}

// The header lines of a recorded request, without the request line.
std::vector<std::string> HeaderNames(const std::string& head) {
    std::vector<std::string> names;
    std::size_t start = head.find('\n') + 1;
    while (start < head.size()) {
        const std::size_t end = head.find('\n', start);
        const std::string line = head.substr(start, end - start);
        names.push_back(line.substr(0, line.find(':')));
        start = end + 1;
    }
    return names;
}

// No proxy from the environment stands between the client and 127.0.0.1.
class ZadurovClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
    }
};

TEST_F(ZadurovClientTest, RequestIsSentByteForByte) {
    ZeverTestServer server(ZeverSoapReply("true", ""));
    ASSERT_TRUE(server.Started());
    // "Zimmer Ü & <1>" in UTF-8 and, from an older day file, in Windows-1252.
    for (const std::string& name : {std::string("Zimmer \xC3\x9C & <1>"), std::string("Zimmer \xDC & <1>")}) {
        const ZeverPostResult result = PostImportPackage(kUser, kPassword, "127.0.0.1", kZeverServicePath,
                                                         SamplePackage(name), server.Options());
        EXPECT_TRUE(result.Success) << result.Message;
        EXPECT_EQ(result.Message, "Success");
    }
    ASSERT_EQ(server.RequestCount(), 2);

    const std::string expected =
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
        "<ImportPackage xmlns = \"" + std::string(kZeverServiceNamespace) +
        "\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><package>\r\n"
        "<PersistentData>&lt;?xml version=&quot;1.0&quot; encoding=&quot;utf-8&quot;?&gt;"
        "&lt;ExtrinsicVariablesReport&gt;&lt;StationRoom&gt;Room &amp;amp; 1&lt;/StationRoom&gt;"
        "&lt;/ExtrinsicVariablesReport&gt;</PersistentData>\r\n"
        "<ObjectType>Location</ObjectType>\r\n"
        "<ObjectIdentifier>Zimmer \xC3\x9C &amp; &lt;1&gt;</ObjectIdentifier>\r\n"
        "<DateOfEffectivity>03 01, 2026</DateOfEffectivity>\r\n"
        "<Template><TemplateId i:nil=\"true\"/>\r\n"
        "<TemplateName>Vantorel Daily Report</TemplateName>\r\n"
        "</Template></package></ImportPackage></s:Body></s:Envelope>";
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(server.RequestBody(n), expected);
        const std::string head = server.RequestHead(n);
        EXPECT_EQ(head.substr(0, head.find('\n')), std::string("POST ") + kZeverServicePath);
        const std::vector<std::string> names = HeaderNames(head);
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
                  (std::set<std::string>{"Host", "Authorization", "User-Agent", "Content-Type", "Content-Length"}));
        EXPECT_NE(head.find("\nUser-Agent: ImportPackage SOAP call\n"), std::string::npos);
        EXPECT_NE(head.find("\nContent-Type: text/xml; charset=utf-8\n"), std::string::npos);
        // base64 of "animal.care:Pa55:word&more"
        EXPECT_NE(head.find("\nAuthorization: Basic YW5pbWFsLmNhcmU6UGE1NTp3b3JkJm1vcmU=\n"), std::string::npos);
    }
}

TEST_F(ZadurovClientTest, RepliesAreJudgedByTheirBody) {
    struct Case {
        const char* what;
        std::string reply;
        bool success;
        std::string message;
    };
    const Case cases[] = {
        {"success", ZeverSoapReply("true", ""), true, "Success"},
        {"capital True", ZeverSoapReply("True", "Template unknown"), false, "Error: Template unknown"},
        {"false without text", ZeverSoapReply("false", ""), false, "Error: "},
        {"web page", "<html><head><title>Sign in to Zadu@rov</title></head><body><Success>true</Success></body></html>",
         false, "Error: Sign in to Zadu@rov"},
        {"not XML", "Service Unavailable", false, "Error: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZeverTestServer server(c.reply);
        ASSERT_TRUE(server.Started());
        const ZeverPostResult result = PostImportPackage(kUser, kPassword, "127.0.0.1", kZeverServicePath,
                                                         SamplePackage("Room 1"), server.Options());
        EXPECT_EQ(result.Success, c.success);
        EXPECT_EQ(result.Message, c.message);
    }
}

TEST_F(ZadurovClientTest, ServerThatNeverAnswersTimesOut) {
    ZeverTestServer server(ZeverSoapReply("true", ""), /*silent=*/true);
    ASSERT_TRUE(server.Started());
    ZeverConnectionOptions options = server.Options();
    options.TransferTimeoutMs = 1500;
    const ZeverPostResult result =
        PostImportPackage(kUser, kPassword, "127.0.0.1", kZeverServicePath, SamplePackage("Room 1"), options);
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(result.Message.rfind("Error: WinHttpReceiveResponse failed: 28 ", 0), 0u) << result.Message;
    EXPECT_EQ(server.RequestCount(), 1);
}

TEST_F(ZadurovClientTest, ServerOfAnUntrustedAuthorityGetsNothing) {
    ZeverTestServer server(ZeverSoapReply("true", ""));
    ASSERT_TRUE(server.Started());
    ZeverConnectionOptions options = server.Options();
    options.CaFile = vantorel::test::ZeverTestCertificates::Get()->OtherCaFile;
    const ZeverPostResult result =
        PostImportPackage(kUser, kPassword, "127.0.0.1", kZeverServicePath, SamplePackage("Room 1"), options);
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(result.Message.rfind("Error: WinHttpSendRequest failed - invalid URL or endpoint: 60 ", 0), 0u)
        << result.Message;
    EXPECT_EQ(server.RequestCount(), 0);
}

TEST_F(ZadurovClientTest, ClosedPortFailsAtTheSendStep) {
    ZeverConnectionOptions options;
    options.Port = vantorel::test::UnusedLocalPort();
    options.ConnectTimeoutMs = 5000;
    const ZeverPostResult result =
        PostImportPackage(kUser, kPassword, "127.0.0.1", kZeverServicePath, SamplePackage("Room 1"), options);
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(result.Message, "Error: WinHttpSendRequest failed - invalid URL or endpoint: 7 Couldn't connect to server");
}

TEST_F(ZadurovClientTest, HostSettingMustBeAHostName) {
    for (const char* host : {"zadurov.example.org", "127.0.0.1", "localhost", "a-b.c1", "Zadurov.Example.ORG"}) {
        EXPECT_TRUE(IsValidZeverHost(host)) << host;
    }
    for (const char* host : {"", "a@b", "b/x?", "user:pw@127.0.0.1", "127.0.0.1:8443", "zadurov.example.org/path",
                             "https://zadurov.example.org", "host name", "-a.b", "a-.b", "a..b", ".a", "a.",
                             "a#b", "a\r\nb", "[::1]", "a%2eb"}) {
        EXPECT_FALSE(IsValidZeverHost(host)) << host;
    }
    // The credentials would reach 127.0.0.1 if the text were a URL.
    ZeverTestServer server(ZeverSoapReply("true", ""));
    ASSERT_TRUE(server.Started());
    for (const char* host : {"evil@127.0.0.1", "127.0.0.1/x?"}) {
        const ZeverPostResult result = PostImportPackage(kUser, kPassword, host, kZeverServicePath,
                                                         SamplePackage("Room 1"), server.Options());
        EXPECT_FALSE(result.Success);
        EXPECT_EQ(result.Message, "Error: WinHttpConnect failed: 22 Invalid argument");
    }
    EXPECT_EQ(server.RequestCount(), 0);
}

TEST_F(ZadurovClientTest, CredentialsNeverReachTraceOrLog) {
    TempFolder folder;
    TraceRecorder trace;
    setenv("VANTOREL_TRACE", "1", 1);
    ZeverTestServer server("<html><title>Denied</title></html>");
    ASSERT_TRUE(server.Started());
    ZeverConnectionOptions closed;
    closed.Port = vantorel::test::UnusedLocalPort();
    for (const ZeverConnectionOptions& options : {server.Options(), closed}) {
        const ZeverPostResult result =
            PostImportPackage(kUser, kPassword, "127.0.0.1", kZeverServicePath, SamplePackage("Room 1"), options);
        LogZeverTransaction(folder.Path(), 0, 5, "Room 1", result.Success, result.Message);
        EXPECT_EQ(result.Message.find(kPassword), std::string::npos);
        TestZeverConnection(kUser, kPassword, "127.0.0.1", kZeverServicePath, options);
    }
    unsetenv("VANTOREL_TRACE");
    const std::string log = ReadBytes(folder.Path() / kZeverTransactionLogName);
    EXPECT_NE(log.find("Denied"), std::string::npos);
    for (const std::string& secret : {std::string(kPassword), std::string(kUser)}) {
        EXPECT_EQ(trace.Text().find(secret), std::string::npos);
        EXPECT_EQ(log.find(secret), std::string::npos);
    }
}

TEST_F(ZadurovClientTest, ConnectionTestShowsTheOutcome) {
    struct Case {
        const char* what;
        std::string reply;  // empty: nothing listens
        const char* host;
        const char* message;
        int requests = 1;
    };
    const Case cases[] = {
        {"service page", "<html><head><title>\r\n\tDataPackageImport Web Service\r\n</title></head></html>",
         "127.0.0.1", kZeverMessageConnected},
        {"service page, other blanks", "<html><title>DataPackageImport Web Service</title></html>", "127.0.0.1",
         kZeverMessageBadAccount},
        {"sign-in page", "<html><title>Sign in</title></html>", "127.0.0.1", kZeverMessageBadAccount},
        {"no listener", "", "127.0.0.1", kZeverMessageNoConnection},
        {"not a host name", "<html><title>Sign in</title></html>", "a@127.0.0.1", kZeverMessageNoConnection, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<ZeverTestServer> server;
        ZeverConnectionOptions options;
        options.Port = vantorel::test::UnusedLocalPort();
        if (!c.reply.empty()) {
            server.emplace(c.reply);
            ASSERT_TRUE(server->Started());
            options = server->Options();
        }
        ZeverSettings edited;
        edited.URL = c.host;
        edited.UserName = kUser;
        edited.Password = kPassword;
        MessageBoxRecorder boxes;
        std::atomic<bool> inProgress{false};
        RunZeverConnectionTest(edited, inProgress, options);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, c.message);
        EXPECT_EQ(boxes.Shown()[0].caption, "Vantorel");
        EXPECT_EQ(boxes.Shown()[0].icon, platform::MessageBoxIcon::Information);
        EXPECT_FALSE(inProgress);
        if (server && c.requests == 0) {
            EXPECT_EQ(server->RequestCount(), 0);
        }
        if (server && c.requests == 1) {
            ASSERT_EQ(server->RequestCount(), 1);
            const std::string head = server->RequestHead(1);
            EXPECT_EQ(head.substr(0, head.find('\n')), std::string("GET ") + kZeverServicePath);
            const std::vector<std::string> names = HeaderNames(head);
            EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
                      (std::set<std::string>{"Host", "Authorization", "User-Agent"}));
        }
    }
}

TEST_F(ZadurovClientTest, ConnectionTestLeavesAnUploadsFlagSet) {
    ZeverSettings edited;
    edited.URL = "127.0.0.1";
    ZeverConnectionOptions options;
    options.Port = vantorel::test::UnusedLocalPort();
    MessageBoxRecorder boxes;
    std::atomic<bool> inProgress{true};  // an upload is running
    RunZeverConnectionTest(edited, inProgress, options);
    EXPECT_TRUE(inProgress);
    // The test still runs and shows its outcome: nothing listens there.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, kZeverMessageNoConnection);
    EXPECT_EQ(boxes.Shown()[0].caption, "Vantorel");
    EXPECT_EQ(boxes.Shown()[0].icon, platform::MessageBoxIcon::Information);
}

TEST(ZadurovXmlTest, ElementTextIsTakenExactly) {
    struct Case {
        const char* text;
        const char* element;
        const char* expected;
    };
    for (const Case c : {Case{"<a><Success>true</Success></a>", "Success", "true"},
                         Case{"<Success>one</Success><Success>two</Success>", "Success", "one"},
                         Case{"<Success a=\"1\">true</Success>", "Success", ""},
                         Case{"<s:Success>true</s:Success>", "Success", ""},
                         Case{"<success>true</success>", "Success", ""},
                         Case{"<Success>true", "Success", ""},
                         Case{"</Success>x<Success>&amp;</Success>", "Success", "&amp;"},
                         Case{"<title></title>", "title", ""}}) {
        EXPECT_EQ(ExtractXmlElementText(c.text, c.element), c.expected) << c.text;
    }
}

TEST(ZadurovXmlTest, ReplyIsJudgedByTitleThenSuccess) {
    const ZeverPostResult ok = JudgeImportPackageReply("<r><Success>true</Success><ErrorMessage/></r>");
    EXPECT_TRUE(ok.Success);
    EXPECT_EQ(ok.Message, "Success");
    const ZeverPostResult page = JudgeImportPackageReply("<title>Sign In</title><Success>true</Success>");
    EXPECT_FALSE(page.Success);
    EXPECT_EQ(page.Message, "Error: Sign In");
    const ZeverPostResult refused =
        JudgeImportPackageReply("<Success>True</Success><ErrorMessage>No such object</ErrorMessage>");
    EXPECT_FALSE(refused.Success);
    EXPECT_EQ(refused.Message, "Error: No such object");
    EXPECT_EQ(JudgeImportPackageReply("").Message, "Error: ");
}

TEST(ZadurovXmlTest, AnsiTextBecomesUtf8) {
    EXPECT_EQ(ZeverTextToUtf8("Stra\xDF" "e \x80"), "Stra\xC3\x9F" "e \xE2\x82\xAC");
    EXPECT_EQ(ZeverTextToUtf8("Stra\xC3\x9F" "e"), "Stra\xC3\x9F" "e");
    EXPECT_EQ(ZeverTextToUtf8("\xC3"), "\xC3\x83");            // cut sequence
    EXPECT_EQ(ZeverTextToUtf8("\xC0\x80"), "\xC3\x80\xE2\x82\xAC");  // overlong zero
}

class ZadurovTransactionLogTest : public ::testing::Test {
protected:
    vantorel::test::ScopedTimeZone timeZone{"EST5EDT,M3.2.0,M11.1.0"};
    TempFolder folder;
};

TEST_F(ZadurovTransactionLogTest, LinesAreAppendedWithCrLf) {
    const std::int64_t march1 = 1772341200 + 3600;  // 2026-03-01 01:00 EST
    LogZeverTransaction(folder.Path(), march1, 12, "Room 1", true, "Success");
    LogZeverTransaction(folder.Path(), march1, 12, "Room 1", false, "Error: Template unknown");
    LogZeverTransaction(folder.Path(), 0, 12, "Room 1", false, "Error: x");
    EXPECT_EQ(ReadBytes(folder.Path() / "ZadurovTransactionLog.txt"),
              "Success: March 01, 2026 StationID: 12, Station Name: Room 1\r\n"
              "Error: Error: Template unknown  March 01, 2026 StationID: 12, Station Name: Room 1\r\n"
              "Error: Error: x   StationID: 12, Station Name: Room 1\r\n");
}

}  // namespace
