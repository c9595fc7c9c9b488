// What the Zadu@rov service sends back and what the station keeps of its
// account: the reply judge (ExtractXmlElementText and the rules of
// JudgeImportPackageReply), the text conversion and escaping of the request,
// and the stored account values deciphered from the registry store.
//
// Input: an element name, then the reply (also taken as request values and
// as a stored account value), separated by 0x1F. What must hold besides no
// crash:
// - an element's text is what lies between its first start tag and the
//   first end tag after it, and holds no end tag;
// - a reply is judged a success exactly when it has no title and its
//   Success element is "true"; every other reply gives "Error: " and the
//   title or the error message;
// - converted text is valid UTF-8, and valid UTF-8 stays as it is;
// - a request value stays inside its element, escaped;
// - a stored value of any bytes deciphers to at most 511 bytes without a
//   zero byte, and a text enciphered deciphers to itself.

#include "fuzz/FuzzSupport.h"
#include "records/ZeverAccount.h"
#include "records/ZeverClient.h"
#include "records/ZeverReport.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Well-formed UTF-8 as RFC 3629 defines it.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t n = 0;
        std::uint32_t point = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            n = 1;
            point = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            point = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            point = c & 0x07;
        } else {
            return false;
        }
        if (text.size() - i <= n) return false;
        for (std::size_t k = 1; k <= n; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            point = point << 6 | (next & 0x3F);
        }
        static constexpr std::uint32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
        if (point < kSmallest[n] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

void CheckElementText(std::string_view text, std::string_view element) {
    const std::string found = ExtractXmlElementText(text, element);
    const std::string start = "<" + std::string(element) + ">";
    const std::string end = "</" + std::string(element) + ">";
    const std::size_t open = text.find(start);
    if (found.empty()) {
        // No start tag, no end tag after it, or nothing between them.
        if (open == std::string_view::npos) return;
        const std::size_t close = text.find(end, open + start.size());
        FUZZ_CHECK(close == std::string_view::npos || close == open + start.size());
        return;
    }
    FUZZ_CHECK(open != std::string_view::npos);
    FUZZ_CHECK(text.substr(open + start.size(), found.size()) == found);
    FUZZ_CHECK(text.substr(open + start.size() + found.size(), end.size()) == end);
    FUZZ_CHECK(found.find(end) == std::string::npos);
}

void CheckJudge(std::string_view reply) {
    const ZeverPostResult result = JudgeImportPackageReply(reply);
    const std::string title = ExtractXmlElementText(reply, "title");
    const bool success = title.empty() && ExtractXmlElementText(reply, "Success") == "true";
    FUZZ_CHECK(result.Success == success);
    if (success) {
        FUZZ_CHECK(result.Message == "Success");
    } else if (!title.empty()) {
        FUZZ_CHECK(result.Message == "Error: " + title);
    } else {
        FUZZ_CHECK(result.Message == "Error: " + ExtractXmlElementText(reply, "ErrorMessage"));
    }
}

void CheckRequest(std::string_view value) {
    FUZZ_CHECK(IsUtf8(ZeverTextToUtf8(value)));
    if (IsUtf8(value)) FUZZ_CHECK(ZeverTextToUtf8(value) == value);

    ZeverImportPackage package;
    package.ObjectType = "Location";
    package.ObjectIdentifier = std::string(value);
    package.TemplateName = "Vantorel Daily Report";
    package.DateOfEffectivity = "2019-05-04";
    package.PersistentData = std::string(value);
    const std::string body = BuildImportPackageBody(package);
    FUZZ_CHECK(IsUtf8(body));
    const std::string escaped = EscapeXmlText(ZeverTextToUtf8(value));
    FUZZ_CHECK(escaped.find_first_of("<>\"'") == std::string::npos);
    FUZZ_CHECK(ExtractXmlElementText(body, "PersistentData") == escaped);
    FUZZ_CHECK(ExtractXmlElementText(body, "ObjectIdentifier") == escaped);
    FUZZ_CHECK(ExtractXmlElementText(body, "ObjectType") == "Location");
    FUZZ_CHECK(ExtractXmlElementText(body, "TemplateName") == "Vantorel Daily Report");
}

void CheckAccount(std::string_view stored) {
    ZeverCipherKey key;
    for (std::size_t i = 0; i < key.Key.size() - 1; ++i) key.Key[i] = static_cast<std::uint8_t>('A' + i % 26);
    for (std::size_t i = 0; i < key.IV.size() - 1; ++i) key.IV[i] = static_cast<std::uint8_t>('a' + i % 26);

    const std::string text = DecryptZeverAccountValue(key, stored);
    FUZZ_CHECK(text.size() <= kZeverAccountValueMaxBytes);
    FUZZ_CHECK(text.find('\0') == std::string::npos);

    std::string_view plain = stored.substr(0, stored.find('\0'));
    plain = plain.substr(0, kZeverAccountValueMaxBytes);
    const std::string enciphered = EncryptZeverAccountValue(key, plain);
    FUZZ_CHECK(enciphered.size() % 16 == 0 && enciphered.size() <= kZeverAccountBlockBytes);
    FUZZ_CHECK(enciphered.empty() == plain.empty());
    FUZZ_CHECK(DecryptZeverAccountValue(key, enciphered) == plain);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FieldReader input(data, size);
    const std::string element(input.Field());
    const std::string_view reply = input.Rest();

    CheckElementText(reply, element);
    for (const char* name : {"title", "Success", "ErrorMessage"}) CheckElementText(reply, name);
    CheckJudge(reply);
    CheckRequest(reply);
    CheckAccount(reply);
    return 0;
}
