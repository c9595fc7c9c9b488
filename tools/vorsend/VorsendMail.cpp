#include "tools/vorsend/VorsendMail.h"

#include "platform/CommandLine.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Profile.h"
#include "platform/Text.h"

#include <curl/curl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string_view>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vorsend {
namespace {

// Log lines end in CR LF like every text file of the station, whose logs
// receive them.
void Line(const std::string& text) { std::fprintf(stderr, "vorsend: %s\r\n", text.c_str()); }

bool IsLoopback(const std::string& host) { return host == "127.0.0.1" || host == "localhost" || host == "::1"; }

struct Upload {
    const std::string* data;
    std::size_t offset = 0;
};

// A whole decimal number of the settings (blanks are already trimmed), or
// nullopt for anything else: "8025abc", "", "-1", "+25", a number past int.
std::optional<int> WholeNumber(const std::string& text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The longest header line the message gets where blanks allow it, and the
// longest any line of a message may be (without its CR LF).
constexpr std::size_t kFoldAt = 78;
constexpr std::size_t kLongestLine = 998;

std::string Base64(std::string_view bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (i + 1 < bytes.size()) group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[(group >> 18) & 63];
        out += kDigits[(group >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
    }
    return out;
}

// "Name: value" CR LF, folded where the value has blanks so that no line
// passes 78 characters where that can be done (unfolding gives the value
// back). A value with a run of text too long for one line goes as encoded
// words of UTF-8 instead, each on its own line.
std::string HeaderLines(std::string_view name, std::string_view value) {
    std::string out = std::string(name) + ": ";
    std::size_t line = out.size();  // length of the line being filled
    bool tooLong = false;
    for (std::size_t at = 0; at < value.size();) {
        // The next piece: its blanks, then text up to the next blank. A line
        // is folded only before blanks, which begin the next line.
        std::size_t end = at;
        while (end < value.size() && value[end] == ' ') ++end;
        while (end < value.size() && value[end] != ' ') ++end;
        const std::string_view piece = value.substr(at, end - at);
        if (at > 0 && line + piece.size() > kFoldAt) {
            out += "\r\n";
            line = 0;
        }
        out += piece;
        line += piece.size();
        tooLong = tooLong || line > kLongestLine;
        at = end;
    }
    if (!tooLong) return out + "\r\n";

    // Encoded words of at most 45 bytes of text, never splitting a
    // character (72 characters each with their frame).
    out = std::string(name) + ":";
    for (std::size_t at = 0; at < value.size();) {
        const std::string word = platform::CutText(value.substr(at), 45);
        const std::size_t taken = word.empty() ? 1 : word.size();
        out += " =?UTF-8?B?" + Base64(value.substr(at, taken)) + "?=\r\n";
        at += taken;
    }
    return out;
}

// The value without its line breaks: a CR or LF in a header value would end
// the header line and start another (a "Bcc:" of the sender's choosing).
std::string WithoutLineBreaks(std::string_view value) {
    std::string out;
    for (const char c : value) {
        if (c != '\r' && c != '\n') out += c;
    }
    return out;
}

// Whether the body (LF line ends) can go as 8-bit text: no line over 998
// bytes and no CR of its own, which SMTP would take as part of a line end.
bool FitsEightBit(std::string_view body) {
    std::size_t line = 0;
    for (const char c : body) {
        if (c == '\r') return false;
        line = c == '\n' ? 0 : line + 1;
        if (line > kLongestLine) return false;
    }
    return true;
}

// The body (LF line ends) in quoted-printable with CR LF line ends: lines of
// at most 76 characters, longer ones continued after a soft line break, bytes
// outside printable ASCII, '=' and blanks before a line end as =XX.
std::string QuotedPrintable(std::string_view body) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    std::size_t line = 0;
    auto put = [&](std::string_view text) {
        if (line + text.size() > 75) {
            out += "=\r\n";
            line = 0;
        }
        out += text;
        line += text.size();
    };
    for (std::size_t i = 0; i < body.size(); ++i) {
        const auto c = static_cast<unsigned char>(body[i]);
        if (c == '\n') {
            out += "\r\n";
            line = 0;
            continue;
        }
        const bool lineEnds = i + 1 == body.size() || body[i + 1] == '\n';
        const bool plain = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !lineEnds);
        if (plain) {
            put(std::string_view(&body[i], 1));
        } else {
            const char encoded[3] = {'=', kHex[c >> 4], kHex[c & 15]};
            put(std::string_view(encoded, 3));
        }
    }
    return out;
}

std::size_t ReadMessage(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    const std::size_t room = size * count;
    const std::size_t left = upload->data->size() - upload->offset;
    const std::size_t n = left < room ? left : room;
    std::memcpy(buffer, upload->data->data() + upload->offset, n);
    upload->offset += n;
    return n;
}

}  // namespace

std::optional<Settings> ReadSettings(const fs::path& path, std::string& reason) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        reason = "the settings file " + path.string() + " does not exist";
        return std::nullopt;
    }
    if ((info.st_mode & 077) != 0 || info.st_uid != ::geteuid()) {
        reason = "the settings file " + path.string() +
                 " may be read by other users; it must belong to you and be readable by you only (chmod 600)";
        return std::nullopt;
    }
    const platform::ProfileSnapshot profile(path);
    // Values are read whole: a long password cut short would only fail at
    // the server.
    auto read = [&profile](const char* key, const char* defaultValue) {
        return profile.Read("Server", key, defaultValue, std::string::npos);
    };
    Settings s;
    s.Host = read("Host", "");
    s.Security = platform::ToLowerAscii(read("Security", "starttls"));
    s.From = read("From", "");
    s.User = read("User", "");
    s.Password = read("Password", "");
    s.CAFile = read("CAFile", "");
    for (const auto& [key, defaultValue, field] :
         {std::tuple{"Port", "587", &s.Port}, std::tuple{"Timeout", "10", &s.TimeoutSeconds}}) {
        const std::string text = read(key, defaultValue);
        const std::optional<int> number = WholeNumber(text);
        if (!number) {
            reason = "the settings file " + path.string() + ": " + key + " must be a whole number, not \"" + text + "\"";
            return std::nullopt;
        }
        *field = *number;
    }
    if (s.Host.empty() || s.From.empty() || s.Port <= 0 || s.Port > 65535) {
        reason = "the settings file " + path.string() + " needs Host, Port and From in [Server]";
        return std::nullopt;
    }
    if (s.Security != "starttls" && s.Security != "tls" && !(s.Security == "none" && IsLoopback(s.Host))) {
        reason = "Security must be starttls or tls (none only for a server on this machine)";
        return std::nullopt;
    }
    if (s.TimeoutSeconds <= 0) s.TimeoutSeconds = 10;
    return s;
}

std::optional<Email> ParseEmailFile(const std::string& raw) {
    const std::string text = platform::FromCrLf(raw);
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at <= text.size() && lines.size() < 3) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (lines.size() < 3) return std::nullopt;
    auto split = [](const std::string& joined) {
        std::vector<std::string> out;
        std::size_t from = 0;
        while (from <= joined.size()) {
            const std::size_t end = joined.find(';', from);
            const std::string part = joined.substr(from, end == std::string::npos ? std::string::npos : end - from);
            if (!part.empty()) out.push_back(part);
            if (end == std::string::npos) break;
            from = end + 1;
        }
        return out;
    };
    Email email;
    email.Subject = lines[0];
    email.To = split(lines[1]);
    email.Cc = split(lines[2]);
    email.Body = text.substr(at);
    // The file ends its body with one more line end.
    if (!email.Body.empty() && email.Body.back() == '\n') email.Body.pop_back();
    return email;
}

bool IsPlainAddress(const std::string& address) {
    const std::size_t atSign = address.find('@');
    if (atSign == std::string::npos || atSign == 0 || atSign + 1 >= address.size()) return false;
    if (address.find('@', atSign + 1) != std::string::npos) return false;
    for (const char c : address) {
        if (static_cast<unsigned char>(c) <= ' ' || c == '<' || c == '>' || c == '"' || c == ',' || c == ';' ||
            c == '(' || c == ')' || c == '\\' || c == 127) {
            return false;
        }
    }
    return true;
}

std::string BuildMessage(const Email& email, const Settings& settings, long long now) {
    auto join = [](const std::vector<std::string>& list) {
        std::string out;
        for (const std::string& a : list) out += (out.empty() ? "" : ", ") + a;
        return out;
    };
    std::tm utc{};
    const std::time_t t = static_cast<std::time_t>(now);
    ::gmtime_r(&t, &utc);
    std::string m;
    m += "Date: " + platform::FormatTime("%a, %d %b %Y %H:%M:%S +0000", utc) + "\r\n";
    m += HeaderLines("From", WithoutLineBreaks(settings.From));
    if (!email.To.empty()) m += HeaderLines("To", WithoutLineBreaks(join(email.To)));
    if (!email.Cc.empty()) m += HeaderLines("Cc", WithoutLineBreaks(join(email.Cc)));
    m += HeaderLines("Subject", WithoutLineBreaks(email.Subject));
    m += platform::Format("Message-ID: <%lld.%d@vorsend>\r\n", now, static_cast<int>(::getpid()));
    m += "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n";
    // Lines too long for SMTP, or a CR of the body's own, go in an encoding
    // that keeps them.
    if (FitsEightBit(email.Body)) {
        m += "Content-Transfer-Encoding: 8bit\r\n\r\n";
        m += platform::ToCrLf(email.Body);
    } else {
        m += "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
        m += QuotedPrintable(email.Body);
    }
    if (m.size() < 2 || m.compare(m.size() - 2, 2, "\r\n") != 0) m += "\r\n";
    return m;
}

int Send(const Email& email, const Settings& settings, const std::function<void(const std::string&)>& progress) {
    std::vector<std::string> recipients = email.To;
    recipients.insert(recipients.end(), email.Cc.begin(), email.Cc.end());
    if (recipients.empty()) {
        Line("the e-mail names no recipient");
        return 201;
    }
    for (const std::string& r : recipients) {
        if (!IsPlainAddress(r)) {
            Line("not an e-mail address: " + r);
            return 201;
        }
    }
    if (!IsPlainAddress(settings.From)) {
        Line("the sender address in the settings is not an e-mail address");
        return 201;
    }
    const std::string message = BuildMessage(email, settings, static_cast<long long>(std::time(nullptr)));

    CURL* curl = curl_easy_init();
    if (curl == nullptr) return 203;
    const std::string scheme = settings.Security == "tls" ? "smtps://" : "smtp://";
    const std::string url = scheme + settings.Host + ":" + std::to_string(settings.Port);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    if (settings.Security == "starttls") curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    if (!settings.CAFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, settings.CAFile.c_str());
    if (!settings.User.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, settings.User.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, settings.Password.c_str());
    }
    const std::string from = "<" + settings.From + ">";
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
    curl_slist* rcpt = nullptr;
    for (const std::string& r : recipients) rcpt = curl_slist_append(rcpt, ("<" + r + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    Upload upload{&message};
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadMessage);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(settings.TimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(settings.TimeoutSeconds) * 3);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);

    progress("connecting to " + url);
    const CURLcode code = curl_easy_perform(curl);
    long response = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    if (code == CURLE_OK) {
        progress("sent to " + std::to_string(recipients.size()) + " recipient(s)");
        return 1;
    }
    Line(std::string("sending failed: ") + (error[0] != '\0' ? error : curl_easy_strerror(code)) +
         " (server reply " + std::to_string(response) + ")");
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
            return 202;
        default:
            // A rejected recipient is answered with 550..553 to RCPT TO.
            return response >= 550 && response <= 553 ? 201 : 203;
    }
}

int Run(const std::vector<std::string>& arguments) {
    static constexpr platform::ProgramUsage kUsage{
        "vorsend", "[--progress] E-MAIL-FILE",
        "Sends one alert e-mail of the Vantorel station over SMTP. E-MAIL-FILE holds the\n"
        "subject, the To line and the cc line (addresses separated by ';'), then the body.\n"
        "The server and account come from ~/.config/Vantorel/vorsend.conf, readable by\n"
        "its owner only. Exit codes: 1 sent, 101 no file named, 102 file not readable,\n"
        "103 settings missing or unsafe, 104 not an e-mail file, 201 bad address,\n"
        "202 no connection in time, 203 any other failure (see vorsend(1)).\n"
        "\n"
        "  --progress     also report each step on standard error\n"};
    if (const std::optional<int> answered = platform::AnswerHelpOrVersion(arguments, kUsage, std::cout)) {
        return *answered;
    }
    bool showProgress = false;
    std::string file;
    for (const std::string& a : arguments) {
        if (a == "--progress") {
            showProgress = true;
        } else {
            file = a;
        }
    }
    auto progress = [showProgress](const std::string& text) {
        if (showProgress) Line(text);
    };
    if (file.empty()) {
        Line("no e-mail file was named");
        return 101;
    }
    progress("reading " + file);
    const std::optional<std::string> text = platform::ReadFileBytes(file);
    if (!text) {
        Line("the e-mail file " + file + " cannot be read");
        return 102;
    }
    const std::optional<fs::path> config = platform::UserConfigFolder();
    std::string reason = "no configuration folder";
    const std::optional<Settings> settings =
        config ? ReadSettings(*config / kSettingsFileName, reason) : std::optional<Settings>();
    if (!settings) {
        Line("refusing to send: " + reason);
        return 103;
    }
    const std::optional<Email> email = ParseEmailFile(*text);
    if (!email) {
        Line("the e-mail file " + file + " is not an e-mail file (subject, To and cc lines, then the body)");
        return 104;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const int result = Send(*email, *settings, progress);
    curl_global_cleanup();
    return result;
}

}  // namespace vorsend
