#pragma once
// The client of Zadu@rov's DataPackageImport web service: the ImportPackage
// request (SOAP 1.1 over HTTPS with Basic authentication), the account test
// against the service page, and the transaction log of uploads.
//
// Credentials are never traced, logged or shown. Certificates are always
// checked; the service's certificate must chain to a trusted authority.

#include "records/ZeverSettings.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// Default namespace of the service's ImportPackage element.
inline constexpr const char* kZeverServiceNamespace = "http://tempuri.org/";
// Path of the service on the Zadu@rov host.
inline constexpr const char* kZeverServicePath = "/zadurov_win/WebServices/DataPackage/DataPackageImport.asmx";
// Title of the service's own description page, as the service writes it.
inline constexpr const char* kZeverServicePageTitle = "\r\n\tDataPackageImport Web Service\r\n";
inline constexpr const char* kZeverTransactionLogName = "ZadurovTransactionLog.txt";

// Outcomes of TestZeverConnection.
inline constexpr const char* kZeverTestValid = "Valid Credentials";
inline constexpr const char* kZeverTestInvalidAccount = "Invalid Username or Password";
inline constexpr const char* kZeverTestInvalidUrl = "Invalid URL";

// Messages of the connection test.
inline constexpr const char* kZeverMessageCaption = "Vantorel";
inline constexpr const char* kZeverMessageNoConnection = "Invalid URL or a problem with your internet connection";
inline constexpr const char* kZeverMessageBadAccount = "Invalid account information (username or password)";
inline constexpr const char* kZeverMessageConnected = "Connection test successful!";

// How the service is reached. The defaults are those of a station; tests
// point the client at a local server with its own certificate authority.
struct ZeverConnectionOptions {
    long Port = 443;
    long ConnectTimeoutMs = 60000;   // TCP and TLS set-up
    long TransferTimeoutMs = 300000; // whole exchange, set-up included
    // Extra certificate authorities to trust (PEM file), instead of the
    // system's; empty = the system's.
    std::filesystem::path CaFile;
    // When it turns true the exchange ends at once as failed (shutdown).
    const std::atomic<bool>* Cancel = nullptr;
};

// The outcome of one request.
struct ZeverPostResult {
    std::string Message;  // "Success", or "Error: " and the failure's text
    bool Success = false;
};

// The texts of one ImportPackage request; UTF-8, or ANSI text (Windows-1252)
// where a value is not valid UTF-8.
struct ZeverImportPackage {
    std::string ObjectType;
    std::string ObjectIdentifier;
    std::string TemplateName;
    std::string DateOfEffectivity;
    std::string PersistentData;
};

// Whether host is a plain host name or IPv4 address: labels of letters,
// digits and hyphens, 1 to 63 characters each, not starting or ending with a
// hyphen, separated by single dots, at most 253 characters. Anything else
// (user information, a port, a path, a query, blanks) could send the request
// and its credentials to another server.
bool IsValidZeverHost(std::string_view host);

// text as UTF-8: valid UTF-8 unchanged, otherwise read as Windows-1252.
std::string ZeverTextToUtf8(std::string_view text);

// The request body (UTF-8), CR LF only after "<package>", the PersistentData,
// ObjectType, ObjectIdentifier, DateOfEffectivity, TemplateId and
// TemplateName elements. Every value is escaped.
std::string BuildImportPackageBody(const ZeverImportPackage& package);

// Sends one ImportPackage request to host and judges the reply: success only
// when the reply has no title and its Success element is exactly "true".
// Never shows a message; every failure is in the result. Blocks the calling
// thread for at most the options' time-outs; any thread.
ZeverPostResult PostImportPackage(const std::string& userName, const std::string& password, const std::string& host,
                                  const std::string& path, const ZeverImportPackage& package,
                                  const ZeverConnectionOptions& options = {});

// Judges the reply of an ImportPackage request: success ("Success") only
// when the reply has no title and its Success element is exactly "true";
// otherwise "Error: " and the title, or the ErrorMessage element.
ZeverPostResult JudgeImportPackageReply(std::string_view reply);

// Requests the service page with the credentials: kZeverTestValid when the
// service page answered, kZeverTestInvalidAccount for another page,
// kZeverTestInvalidUrl when the exchange failed, or the stage text of a
// set-up failure ("WinHttpConnect failed: " for a host that is not a host
// name). Nothing is uploaded.
std::string TestZeverConnection(const std::string& userName, const std::string& password, const std::string& host,
                                const std::string& path, const ZeverConnectionOptions& options = {});

// The "Test Connection..." button: tests the account being edited and shows
// the outcome's message (caption "Vantorel", information icon), or none for
// a set-up failure. While it runs, inProgress keeps uploads out; it is
// cleared afterwards only when this test set it. Window thread.
void RunZeverConnectionTest(const ZeverSettings& edited, std::atomic<bool>& inProgress,
                            const ZeverConnectionOptions& options = {});

// The text between the first start tag of element and the first end tag of
// it after that; empty when either is missing. Exact tags, no entity decoding.
std::string ExtractXmlElementText(std::string_view text, std::string_view element);

// Appends one line to kZeverTransactionLogName in dataFolder: "Success: <date>
// StationID: ..." or "Error: <message>  <date> StationID: ...", the date as
// "%B %d, %Y" of the local date (empty for 0). Nothing when the file cannot be
// written. Any thread; each line is one write.
void LogZeverTransaction(const std::filesystem::path& dataFolder, std::int64_t date, std::int32_t stationID,
                         std::string_view stationName, bool success, std::string_view message);
