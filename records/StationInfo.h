#pragma once
// The station's identity, kept in the registry (SYSID, SYSNAME, SYSCOMPANY)
// and copied by value into the alert queue.

#include <cstdint>
#include <string>

struct StationInfo {
    std::int32_t StationID = 0;  // greater than 0 when set; 0 means not set
    std::string Name;            // name or location, at most 79 characters
    std::string Company;         // at most 79 characters

    bool operator==(const StationInfo&) const = default;
};
