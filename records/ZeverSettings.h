#pragma once
// The Zadu@rov settings: the upload switch and the last manual range from the
// configuration file ([Zever]), the account from the registry (enciphered).

#include <cstdint>
#include <string>

struct ZeverSettings {
    std::uint8_t AutoUpload = 0;  // upload yesterday's summary every night
    std::int64_t startDate = 0;   // 0 = never chosen
    std::int64_t stopDate = 0;
    // Deciphered account values, at most 511 characters each. Never traced,
    // logged or written in the clear.
    std::string URL;  // host name only: no scheme, no path
    std::string UserName;
    std::string Password;

    bool operator==(const ZeverSettings&) const = default;
};
