#pragma once
// The station's identity and the Zadu@rov account live in the current user's
// registry store, under the product key of the edition; every entry is the
// default value of a sub-key named after it (SYSID, SYSNAME, SYSCOMPANY,
// ZEVER_URL, ZEVER_USR, ZEVER_PWD).

#include "platform/Edition.h"
#include "records/StationInfo.h"

#include <cstddef>
#include <string>
#include <string_view>

// "HKEY_CURRENT_USER\SOFTWARE\Brackwen\Vantorel", or
// "...\VantorelStationViewer" in the Station Viewer.
std::string ProductRegistryKey();

// Reads the entry's bytes, exactly as written, at most maxBytes of them.
// Returns false, leaving out unchanged, when the entry cannot be read.
bool ReadRegistryString(std::string_view name, std::string& out, std::size_t maxBytes = 255);

// Writes the entry (the bytes of value, zero bytes included), creating the
// product key and the sub-key when missing. Returns whether it was written.
bool WriteRegistryString(std::string_view name, std::string_view value);

// Fills the identity from the store: the ID from SYSID (0 when it cannot be
// read; the leading decimal integer of the text otherwise, saturated), the
// name and the company from SYSNAME and SYSCOMPANY (at most 79 characters
// each; a field that cannot be read keeps its value). Nothing for null.
void ReadStationInfo(StationInfo* info);

// Writes SYSID ("%d"), SYSNAME and SYSCOMPANY. Returns whether all three were
// written.
bool WriteStationInfo(const StationInfo& info);

// The station information dialog's OK: the ID text's leading integer (up to
// 79 characters read, "12abc" is 12) must be greater than zero; the name and
// the company keep at most 79 characters. False, info unchanged, when the ID
// is refused (the dialog then shows kStationIdNotPositiveText).
inline constexpr const char* kStationIdNotPositiveText = "The Station ID must be greater than zero";
bool AcceptStationInfoFields(std::string_view idText, std::string_view name, std::string_view company,
                             StationInfo& info);
