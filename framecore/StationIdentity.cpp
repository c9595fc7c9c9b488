/*
 * Reads and writes the station's identity as registry text entries, with a pair of general string
 * functions underneath that also serve other entries. Each access opens the current user's store
 * anew, so no handle or cached value is shared between calls. Lengths are limited on the way in
 * and on the way out, and the dialog check changes the identity in memory without storing it.
 */
#include "framecore/StationIdentity.h"

#include "platform/Registry.h"
#include "platform/Text.h"
#include "platform/Trace.h"

#include <algorithm>
#include <optional>

namespace {

// Station names and companies are 80-character fields.
constexpr std::size_t kStationTextChars = 79;

std::string SubKey(std::string_view name) { return ProductRegistryKey() + "\\" + std::string(name); }

// Text entries end at their first zero byte: an entry written with its
// terminating zero reads as the same text (the ID's number stops there by
// itself).
std::string UpToFirstZero(std::string text) {
    // An entry stored as "Lab" plus a zero byte has four bytes and comes back as the three of
    // "Lab".
    const std::size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    return text;
}

}  // namespace

std::string ProductRegistryKey() {
    // Each edition has its own key, so an identity written by one is not seen by the other.
    return IsStationViewer() ? "HKEY_CURRENT_USER\\SOFTWARE\\Brackwen\\VantorelStationViewer"
                             : "HKEY_CURRENT_USER\\SOFTWARE\\Brackwen\\Vantorel";
}

bool ReadRegistryString(std::string_view name, std::string& out, std::size_t maxBytes) {
    const auto store = platform::RegistryStore::CurrentUser();
    // A value read means its sub-key, and so the product key, exists: only a
    // failed read searches the store again to tell which step failed.
    std::optional<std::string> value;
    if (store) value = store->GetValue(SubKey(name), "");
    // Both failures return false; the extra lookup just decides which trace line is written.
    if (!value && (!store || !store->KeyExists(ProductRegistryKey()))) {
        platform::Trace("Error opening key.\n");
        return false;
    }
    platform::Trace("Success opening key.\n");
    if (!value) {
        platform::Trace("Error reading from Registry.\n");
        return false;
    }
    platform::Trace("Success reading from Registry.\n");
    // out is assigned only on success, so callers can keep a default in it. Longer values are cut
    // to maxBytes, not refused.
    out = value->substr(0, std::min(value->size(), maxBytes));
    return true;
}

bool WriteRegistryString(std::string_view name, std::string_view value) {
    auto store = platform::RegistryStore::CurrentUser();
    if (!store) {
        platform::Trace("failure creating key.\n");
        return false;
    }
    // Only the product key is created explicitly; the entry's own sub-key is left to SetValue.
    if (!store->KeyExists(ProductRegistryKey())) {
        platform::Trace("Key not found - creating new key.\n");
        if (!store->CreateKey(ProductRegistryKey())) {
            platform::Trace("failure creating key.\n");
            return false;
        }
    }
    const bool ok = store->SetValue(SubKey(name), "", value);
    platform::Trace(ok ? "Success writing to Registry.\n" : "Error writing to Registry.\n");
    return ok;
}

void ReadStationInfo(StationInfo* info) {
    if (info == nullptr) return;
    std::string text;
    // A failed read sets the ID to 0, whereas name and company keep what they held. The shared
    // text buffer is used only after a successful read, so one entry cannot leak into the next.
    info->StationID = ReadRegistryString("SYSID", text, kStationTextChars) ? platform::ParseInt32(text) : 0;
    if (ReadRegistryString("SYSNAME", text, kStationTextChars)) info->Name = UpToFirstZero(text);
    if (ReadRegistryString("SYSCOMPANY", text, kStationTextChars)) info->Company = UpToFirstZero(text);
}

bool WriteStationInfo(const StationInfo& info) {
    // Each write is evaluated before && ok, so a failed entry does not stop the later ones.
    bool ok = WriteRegistryString("SYSID", platform::Format("%d", info.StationID));
    ok = WriteRegistryString("SYSNAME", platform::CutText(info.Name, kStationTextChars)) && ok;
    ok = WriteRegistryString("SYSCOMPANY", platform::CutText(info.Company, kStationTextChars)) && ok;
    return ok;
}

bool AcceptStationInfoFields(std::string_view idText, std::string_view name, std::string_view company,
                             StationInfo& info) {
    const std::int32_t id = platform::ParseInt32(idText.substr(0, std::min(idText.size(), kStationTextChars)));
    // The check precedes the first assignment, so a refused ID such as "0" or "-3" leaves info
    // wholly unchanged.
    if (id <= 0) return false;
    info.StationID = id;
    info.Name = platform::CutText(name, kStationTextChars);
    info.Company = platform::CutText(company, kStationTextChars);
    return true;
}
