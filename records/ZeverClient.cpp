/*
 * Talks to the Zadurov web service over HTTPS and turns what happened into texts for the user and
 * the transaction log. PostImportPackage sends a SOAP body and TestZeverConnection a GET without
 * one; both go through RunExchange, which records in an Exchange how far the request got. Replies
 * are judged by their content, through ExtractXmlElementText, and not by the HTTP status.
 * RunZeverConnectionTest wraps the test for interactive use, holding the in-progress flag
 * meanwhile and choosing a message box by the outcome text. Requests share nothing but libcurl's
 * one-time initialisation.
 */
#include "records/ZeverClient.h"

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "platform/Trace.h"
#include "records/ZeverReport.h"

#include <curl/curl.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <system_error>

namespace {

constexpr const char* kUserAgent = "ImportPackage SOAP call";
constexpr const char* kContentTypeHeader = "Content-Type: text/xml; charset=utf-8";
constexpr const char* kSoapEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* kSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
// A reply longer than this is no SOAP reply of this service.
constexpr std::size_t kReplyMaxBytes = 4u << 20;

// Names of the steps, as the transaction log has always shown them.
constexpr const char* kStageOpen = "WinHttOpen failed: ";
// RunZeverConnectionTest searches the outcome for the words of this text before the colon, so a
// change here must be made there too.
constexpr const char* kStageConnect = "WinHttpConnect failed: ";
constexpr const char* kStageOpenRequest = "WinHttpOpenRequest failed: ";
constexpr const char* kStageCredentials = "WinHttpOpenRequest failed";
constexpr const char* kStageAddHeader = "WinHttpAddRequestHeaders failed: ";
constexpr const char* kStageSend = "WinHttpSendRequest failed - invalid URL or endpoint: ";
constexpr const char* kStageReceive = "WinHttpReceiveResponse failed: ";
constexpr const char* kStageQueryData = "WinHttpQueryDataAvailable failed: ";

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// curl_global_init has to finish before the first handle is made and is not thread-safe in every
// libcurl build. call_once makes threads that arrive together wait for the one that runs it.
void InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Where an exchange ended.
struct Exchange {
    // Must point to one of the kStage constants themselves: TestZeverConnection compares the
    // pointers, not the characters.
    const char* stage = kStageOpen;  // the step that failed, when one did
    // Starts as true so that the early returns of RunExchange report a failure without setting it;
    // only a completed transfer clears it.
    bool failed = true;
    bool replyStarted = false;  // a response arrived (its body may be cut short)
    int errorCode = 0;          // 0 when none
    std::string errorText;
    std::string reply;
};

struct ReplyBuffer {
    std::string* text;
};

// libcurl calls this for each piece of the body. A piece that would take the reply past the limit
// is refused whole, which makes curl_easy_perform fail; what came before stays in the reply. As
// the response has begun by then, the exchange ends at kStageQueryData.
size_t AppendReply(char* data, size_t size, size_t count, void* user) {
    auto* buffer = static_cast<ReplyBuffer*>(user);
    const size_t bytes = size * count;
    if (buffer->text->size() + bytes > kReplyMaxBytes) return CURL_WRITEFUNC_ERROR;
    buffer->text->append(data, bytes);
    return bytes;
}

// libcurl calls this during the transfer, also while it waits, and a result other than 0 aborts
// the request. The pointer arrives as void*, so options.Cancel must really point to a
// std::atomic<bool>.
int CheckCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel != nullptr && cancel->load(std::memory_order_acquire) ? 1 : 0;
}

void SetCurlError(Exchange& exchange, CURLcode code) {
    exchange.errorCode = static_cast<int>(code);
    exchange.errorText = curl_easy_strerror(code);
}

// System codes and libcurl codes share the errorCode field, so the number alone is ambiguous and
// the text beside it tells which kind it is.
void SetSystemError(Exchange& exchange, int code) {
    exchange.errorCode = code;
    exchange.errorText = std::generic_category().message(code);
}

// One request over a fresh handle: nothing (connection, cookies) carries over.
// body null: GET without a body and without the content type.
Exchange RunExchange(const std::string& userName, const std::string& password, const std::string& host,
                     const std::string& path, const std::string* body, const ZeverConnectionOptions& options) {
    Exchange exchange;
    InitialiseCurlOnce();
    exchange.stage = kStageOpen;
    CurlHandle curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        // curl_easy_init gives no reason when it fails, so out of memory is reported in its place.
        SetSystemError(exchange, ENOMEM);
        return exchange;
    }
    CURL* h = curl.get();

    exchange.stage = kStageConnect;
    // Host and path are pasted into the URL as they are, so they are checked first. A slash, colon
    // or @ in the host would change where the request goes, a blank or line break would spoil the
    // request line, and a # would begin a fragment, which is not sent to a server.
    if (!IsValidZeverHost(host) || path.empty() || path.front() != '/' ||
        path.find_first_of(" \t\r\n#") != std::string::npos) {
        SetSystemError(exchange, EINVAL);
        return exchange;
    }

    exchange.stage = kStageOpenRequest;
    const std::string url = "https://" + host + ":" + std::to_string(options.Port) + path;
    // libcurl keeps this pointer rather than a copy, so the buffer and the exchange behind it must
    // live until the transfer is over. Text options such as the URL are copied by libcurl.
    ReplyBuffer replyBuffer{&exchange.reply};
    // The options are all set before the first failure among them is looked for. Redirects are not
    // followed, so body and credentials go to the checked host only and a redirect's own page is
    // taken as the reply. CURLOPT_NOSIGNAL keeps timeouts from using signals, which matters on
    // worker threads. CheckCancel is called only while CURLOPT_NOPROGRESS is 0, hence the switch
    // on options.Cancel.
    const CURLcode setup[] = {
        curl_easy_setopt(h, CURLOPT_URL, url.c_str()),
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https"),
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L),
        curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)),
        curl_easy_setopt(h, CURLOPT_USERAGENT, kUserAgent),
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L),
        curl_easy_setopt(h, CURLOPT_VERBOSE, 0L),
        curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L),
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L),
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L),
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, options.ConnectTimeoutMs),
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, options.TransferTimeoutMs),
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &AppendReply),
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &replyBuffer),
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &CheckCancel),
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, options.Cancel),
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, options.Cancel != nullptr ? 0L : 1L),
        options.CaFile.empty() ? CURLE_OK : curl_easy_setopt(h, CURLOPT_CAINFO, options.CaFile.c_str()),
        body != nullptr ? curl_easy_setopt(h, CURLOPT_POST, 1L) : curl_easy_setopt(h, CURLOPT_HTTPGET, 1L),
    };
    for (CURLcode code : setup) {
        if (code != CURLE_OK) {
            SetCurlError(exchange, code);
            return exchange;
        }
    }

    exchange.stage = kStageCredentials;
    // With Basic as the one permitted scheme libcurl sends the name and password with the first
    // request, instead of waiting for the server to ask.
    for (CURLcode code : {curl_easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC)),
                          curl_easy_setopt(h, CURLOPT_USERNAME, userName.c_str()),
                          curl_easy_setopt(h, CURLOPT_PASSWORD, password.c_str())}) {
        if (code != CURLE_OK) {
            SetCurlError(exchange, code);
            return exchange;
        }
    }

    // The only headers besides Host, Authorization, User-Agent and
    // Content-Length: libcurl's own "Accept" and "Expect: 100-continue" are
    // removed.
    exchange.stage = kStageAddHeader;
    HeaderList headers(nullptr, &curl_slist_free_all);
    // A name with nothing after its colon tells libcurl to leave that header out. The null entry
    // skips the content type for a GET.
    for (const char* line : {body != nullptr ? kContentTypeHeader : nullptr, "Accept:", "Expect:"}) {
        if (line == nullptr) continue;
        curl_slist* extended = curl_slist_append(headers.get(), line);
        if (extended == nullptr) {
            SetSystemError(exchange, ENOMEM);
            return exchange;
        }
        // Appending to a list that is not empty returns the same head that headers already owns.
        // Without the release, reset would free the very list it is about to hold. When appending
        // fails, headers still owns the old list and frees it.
        headers.release();
        headers.reset(extended);
    }
    // The list is not copied by libcurl and must live until curl_easy_perform returns.
    if (const CURLcode code = curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get()); code != CURLE_OK) {
        SetCurlError(exchange, code);
        return exchange;
    }

    exchange.stage = kStageSend;
    if (body != nullptr) {
        // The size is given because libcurl would otherwise measure the body up to its first zero
        // byte. CURLOPT_POSTFIELDS keeps the caller's pointer, so the body must stay unchanged
        // until the transfer ends.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body->data());
    }
    const CURLcode result = curl_easy_perform(h);
    long status = 0;
    // The code stays 0 until a response has arrived. A timeout in the middle of the body therefore
    // leaves replyStarted true, a refused connection leaves it false.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    exchange.replyStarted = status != 0;
    if (result == CURLE_OK) {
        exchange.failed = false;
        return exchange;
    }
    SetCurlError(exchange, result);
    if (exchange.replyStarted) {
        exchange.stage = kStageQueryData;
    } else {
        // Separates a request that did not get out from one that got no answer. With a body of
        // 2000 bytes, a break after 1200 stays at kStageSend, and a timeout after all 2000 becomes
        // kStageReceive. For a GET bodyBytes is 0, so the sent headers alone decide.
        long requestBytes = 0;
        curl_off_t bodyBytesSent = 0;
        curl_easy_getinfo(h, CURLINFO_REQUEST_SIZE, &requestBytes);
        curl_easy_getinfo(h, CURLINFO_SIZE_UPLOAD_T, &bodyBytesSent);
        const curl_off_t bodyBytes = body != nullptr ? static_cast<curl_off_t>(body->size()) : 0;
        // Sent whole and no answer: the wait for the response failed.
        if (requestBytes > 0 && bodyBytesSent >= bodyBytes) exchange.stage = kStageReceive;
    }
    platform::TraceF("Zadurov request to %s failed: %s\n", host.c_str(), exchange.errorText.c_str());
    return exchange;
}

// Three bytes are enough, as the highest code point that ZeverTextToUtf8 passes is 0x2122. 0xE9
// becomes C3 A9, and 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

// Windows-1252 0x80..0x9F; the five unassigned bytes map to their C1 codes.
constexpr std::uint16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Code 0 leaves out both the number and its text. The connect stage with EINVAL reads "Error:
// WinHttpConnect failed: 22 Invalid argument" on Linux.
std::string ErrorMessage(std::string_view text, int code, std::string_view codeText) {
    std::string message = "Error: ";
    message += text;
    if (code != 0) {
        message += std::to_string(code);
        message += ' ';
        message += codeText;
    }
    return message;
}

}  // namespace

// Accepts a bare host name: labels of 1 to 63 letters, digits and inner hyphens, joined by dots. A
// scheme, port, path, user name or underscore is refused; a dotted IPv4 address passes.
bool IsValidZeverHost(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    std::size_t labelStart = 0;
    // The comparison includes the end so that a trailing dot is caught. For "a.b." the third round
    // starts at 4, the size, and finds an empty label. After a last label without a dot labelStart
    // is size + 1 and the loop stops.
    while (labelStart <= host.size()) {
        std::size_t labelEnd = host.find('.', labelStart);
        if (labelEnd == std::string_view::npos) labelEnd = host.size();
        const std::string_view label = host.substr(labelStart, labelEnd - labelStart);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (char c : label) {
            const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
            if (!ok) return false;
        }
        labelStart = labelEnd + 1;
    }
    return true;
}

std::string ZeverTextToUtf8(std::string_view text) {
    // The choice is made for the text as a whole: one invalid sequence makes all its bytes count
    // as Windows-1252. Valid UTF-8 passes unchanged, so converting a text twice does no harm.
    if (platform::IsValidUtf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Outside 0x80 to 0x9F a Windows-1252 byte equals its code point, so the table is needed
        // for those 32 only.
        AppendUtf8(out, byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte);
    }
    return out;
}

std::string BuildImportPackageBody(const ZeverImportPackage& package) {
    // The package's field values pass through here. Conversion comes before escaping, so that the
    // escaped text is in the UTF-8 that the content type header announces.
    const auto value = [](const std::string& text) { return EscapeXmlText(ZeverTextToUtf8(text)); };
    std::string body;
    body += "<s:Envelope xmlns:s=\"";
    body += kSoapEnvelopeNamespace;
    body += "\">";
    body += "<s:Body>";
    body += "<ImportPackage xmlns = \"";
    body += kZeverServiceNamespace;
    body += "\" xmlns:i=\"";
    body += kSchemaInstanceNamespace;
    body += "\">";
    body += "<package>\r\n";
    body += "<PersistentData>" + value(package.PersistentData) + "</PersistentData>\r\n";
    body += "<ObjectType>" + value(package.ObjectType) + "</ObjectType>\r\n";
    body += "<ObjectIdentifier>" + value(package.ObjectIdentifier) + "</ObjectIdentifier>\r\n";
    body += "<DateOfEffectivity>" + value(package.DateOfEffectivity) + "</DateOfEffectivity>\r\n";
    body += "<Template>";
    // The template goes by its name; its ID is sent as an explicit null, which uses the i prefix
    // declared on ImportPackage above.
    body += "<TemplateId i:nil=\"true\"/>\r\n";
    body += "<TemplateName>" + value(package.TemplateName) + "</TemplateName>\r\n";
    body += "</Template>";
    body += "</package>";
    body += "</ImportPackage>";
    body += "</s:Body>";
    body += "</s:Envelope>";
    return body;
}

ZeverPostResult PostImportPackage(const std::string& userName, const std::string& password, const std::string& host,
                                  const std::string& path, const ZeverImportPackage& package,
                                  const ZeverConnectionOptions& options) {
    const std::string body = BuildImportPackageBody(package);
    const Exchange exchange =
        RunExchange(ZeverTextToUtf8(userName), ZeverTextToUtf8(password), host, path, &body, options);
    // A reply that broke off is a failure here even if part of it arrived, unlike in
    // TestZeverConnection.
    if (exchange.failed) {
        ZeverPostResult result;
        result.Message = ErrorMessage(exchange.stage, exchange.errorCode, exchange.errorText);
        return result;
    }
    return JudgeImportPackageReply(exchange.reply);
}

// The order matters: a title settles the matter before the SOAP elements are looked at. Success
// must read exactly "true"; anything else takes the text of ErrorMessage, and a reply without that
// element gives just "Error: ".
ZeverPostResult JudgeImportPackageReply(std::string_view reply) {
    ZeverPostResult result;
    // The status code is not looked at: a sign-in or error page has a title,
    // a SOAP reply has none.
    const std::string title = ExtractXmlElementText(reply, "title");
    if (!title.empty()) {
        result.Message = ErrorMessage(title, 0, {});
        return result;
    }
    if (ExtractXmlElementText(reply, "Success") == "true") {
        result.Success = true;
        result.Message = "Success";
        return result;
    }
    result.Message = ErrorMessage(ExtractXmlElementText(reply, "ErrorMessage"), 0, {});
    return result;
}

// Returns one of the kZeverTest texts, or the text of the stage where the request ended before it
// was sent.
std::string TestZeverConnection(const std::string& userName, const std::string& password, const std::string& host,
                                const std::string& path, const ZeverConnectionOptions& options) {
    const Exchange exchange =
        RunExchange(ZeverTextToUtf8(userName), ZeverTextToUtf8(password), host, path, nullptr, options);
    // A page that was cut short is still examined, since its title may lie in the part that
    // arrived.
    if (exchange.failed && !exchange.replyStarted) {
        if (exchange.stage == kStageSend || exchange.stage == kStageReceive) {
            if (exchange.stage == kStageReceive) platform::Trace("Invalid URL\n");
            return kZeverTestInvalidUrl;
        }
        return exchange.stage;
    }
    // Only the service page's own title proves that the account was let in. Any other reply,
    // whatever its status, counts as a refused account.
    if (ExtractXmlElementText(exchange.reply, "title") == kZeverServicePageTitle) {
        platform::Trace("SUCCESS\n");
        return kZeverTestValid;
    }
    platform::Trace("User or Pwd FAILURE \n");
    return kZeverTestInvalidAccount;
}

void RunZeverConnectionTest(const ZeverSettings& edited, std::atomic<bool>& inProgress,
                            const ZeverConnectionOptions& options) {
    // An upload that already holds the flag keeps it: only the one who set
    // it clears it.
    const bool setHere = !inProgress.exchange(true, std::memory_order_acq_rel);
    // The URL field is passed as the host, so it must hold a bare host name; IsValidZeverHost
    // refuses one with a scheme or path. The call blocks until the exchange ends.
    const std::string outcome = TestZeverConnection(edited.UserName, edited.Password, edited.URL, kZeverServicePath,
                                                    options);
    // Cleared before the message box opens, so the flag covers the request only and not the time
    // the user takes to answer.
    if (setHere) inProgress.store(false, std::memory_order_release);

    // Stays null, and no box appears, when the outcome is another stage's text. A host refused by
    // the check ends at the connect stage and so shares the message for no connection.
    const char* message = nullptr;
    if (outcome.find("WinHttpConnect failed") != std::string::npos || outcome.find(kZeverTestInvalidUrl) != std::string::npos) {
        message = kZeverMessageNoConnection;
    } else if (outcome.find(kZeverTestInvalidAccount) != std::string::npos) {
        message = kZeverMessageBadAccount;
    } else if (outcome.find(kZeverTestValid) != std::string::npos) {
        message = kZeverMessageConnected;
    }
    if (message != nullptr) {
        platform::ShowMessageBox(message, kZeverMessageCaption, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Information);
    }
}

// A plain text search, not an XML parser: it takes the first start tag with exactly this name and
// letter case, without attributes or prefix, and leaves entities as they are. A missing, unclosed
// or empty element gives an empty text in each case.
std::string ExtractXmlElementText(std::string_view text, std::string_view element) {
    const std::string start = "<" + std::string(element) + ">";
    const std::string end = "</" + std::string(element) + ">";
    const std::size_t open = text.find(start);
    if (open == std::string_view::npos) return {};
    const std::size_t contentStart = open + start.size();
    // Searching from the content on keeps an end tag that stands earlier in the text from being
    // matched.
    const std::size_t close = text.find(end, contentStart);
    if (close == std::string_view::npos) return {};
    return std::string(text.substr(contentStart, close - contentStart));
}

void LogZeverTransaction(const std::filesystem::path& dataFolder, std::int64_t date, std::int32_t stationID,
                         std::string_view stationName, bool success, std::string_view message) {
    // A date of 0 stands for none and leaves its place in the line empty; others read like "March
    // 01, 2026" in the C locale.
    const std::string dateText = date == 0 ? std::string() : platform::FormatTime("%B %d, %Y", platform::LocalTime(date));
    // A string_view need not end in a zero byte, which %s requires, hence the copy. The message is
    // copied for the same reason and used only in the error line.
    const std::string name(stationName);
    const std::string line =
        success ? platform::Format("Success: %s StationID: %d, Station Name: %s\n", dateText.c_str(), stationID,
                                   name.c_str())
                : platform::Format("Error: %s  %s StationID: %d, Station Name: %s\n", std::string(message).c_str(),
                                   dateText.c_str(), stationID, name.c_str());
    // A log that cannot be written is only traced; the caller gets no sign of it.
    if (!platform::AppendTextFile(dataFolder / kZeverTransactionLogName, line)) {
        platform::Trace("Zadurov transaction log cannot be written\n");
    }
}
