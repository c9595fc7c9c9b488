#pragma once
// The subject and body of an alert e-mail, built from one AlertRecord. Fixed
// English texts; numbers always with a decimal point, dates with English
// month names, whatever the process locale.

#include "records/AlertRecord.h"
#include "records/StationInfo.h"

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t kMaxAlertSubjectChars = 255;
inline constexpr std::size_t kMaxAlertBodyChars = 65535;

// The subject line; the composite form when stationViewer and the record is
// Composite; empty for a Type without one.
std::string GetAlertSubject(const AlertRecord& record, bool stationViewer);

// The body of a station alert (station edition), with the station's ID and
// name.
std::string BuildStationAlertBody(const AlertRecord& record, const StationInfo& station);

// The body of a composite record; empty in the station edition or when the
// record is not Composite.
std::string BuildCompositeAlertBody(const AlertRecord& record, bool stationViewer);

// "%B %d %Y %H:%M:%S" of t in local time: the time of an alert, and of an
// entry in an error log.
std::string FormatAlertDate(std::int64_t t);
// count seconds as "%H:%M:%S" of a time span; whole days are not shown.
std::string FormatAlertDuration(std::int32_t count);
