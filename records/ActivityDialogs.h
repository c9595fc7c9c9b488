#pragma once
// What the Activities screen's settings dialogs check and store, apart from
// their windows: the automatic return to the screen, the label of activity 32
// with its list of recently used labels, and the PPE requirements with the
// special notes and the emergency contact.

#include "records/PPESettings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The caption of the Activities screen's message boxes.
inline constexpr const char* kActivityScreenMessageCaption = "Vantorel";

// --- Activity Screen Options ---

inline constexpr const char* kMinimumTimeoutText = "The minimum time out is 10 seconds.";
inline constexpr std::int32_t kMinRevertToActivitySecs = 10;
// One day. Far below the 2147483 s whose milliseconds still fit the 32-bit
// timer interval.
inline constexpr std::int32_t kMaxRevertToActivitySecs = 86400;

// The time-out typed into the dialog, read as a decimal number (a non-number
// reads as 0). Seconds when it is at least 10, held to one day; none when it
// is refused with kMinimumTimeoutText.
std::optional<std::int32_t> ReadRevertTimeout(std::string_view text);

// --- Activity Label ---

// Longest label of activity 32, in bytes (never cut inside a UTF-8 character).
inline constexpr std::size_t kActivityLabelChars = 15;
inline constexpr int kActivityLabelSlots = 8;
inline constexpr const char* kActivityLabelsSection = "ActivityCustomLabels";
inline constexpr const char* kEmptyActivityLabelText = "Please enter a label for this activity.";
// The prompt over the label box, whose list holds the labels used before.
inline constexpr const char* kActivityLabelPrompt = "Label of this activity (at most 15 characters):";

// The recently used labels: keys "1" (the most recent) to "8" of the paths
// profile's [ActivityCustomLabels]; a missing key is empty.
using ActivityLabelList = std::array<std::string, kActivityLabelSlots>;
ActivityLabelList ReadActivityLabels(const std::filesystem::path& profile);
// Writes all eight keys; false when the profile cannot be written.
bool WriteActivityLabels(const std::filesystem::path& profile, const ActivityLabelList& labels);

// One entry of the label box: the text and its key (0 for the current label).
struct ActivityLabelChoice {
    std::string Text;
    int Key = 0;
    bool operator==(const ActivityLabelChoice&) const = default;
};
// The current label first, then the stored labels that differ from it
// (letter case counts), in key order. Empty slots are left out.
std::vector<ActivityLabelChoice> ActivityLabelChoices(std::string_view current, const ActivityLabelList& stored);

// The label typed into the box, cut to 15 bytes; none when it is empty
// (refused with kEmptyActivityLabelText).
std::optional<std::string> ReadActivityLabel(std::string_view text);
// Records label as the most recent one: when it matches a stored label
// ignoring letter case the list stays as it is (false); otherwise labels 1..7
// move to 2..8, the eighth is dropped and label becomes "1" (true).
bool RememberActivityLabel(ActivityLabelList& labels, std::string_view label);

// --- Setup PPE requirements ---

inline constexpr const char* kTooManyNotesLinesText =
    "You have entered more than 10 lines of special notes.  The additional lines will be ignored.";
inline constexpr int kNotesLines = 10;
inline constexpr std::size_t kNotesLineChars = 79;      // bytes of one stored line
inline constexpr std::size_t kNotesTextChars = 3000;    // the notes box
inline constexpr std::size_t kGenericLabelChars = 15;

// The notes as shown: the non-empty lines joined with CR LF, at most 3000
// bytes. Used by the PPE dialog and the Activities screen.
std::string JoinNotesLines(const PPESettings& ppe);
// The contact as shown: line 1, then CR LF and line 2 when that is not empty.
std::string JoinContactLines(const PPESettings& ppe);

// What the PPE dialog holds when OK is pressed.
struct PpeDialogFields {
    std::array<bool, 10> Required{};
    std::string GenericLabel;
    std::string Notes;    // LF or CR LF between lines
    std::string Contact;
};
struct PpeDialogResult {
    PPESettings Settings;
    bool TooManyNotesLines = false;  // kTooManyNotesLinesText is to be shown
};
// The record the dialog stores: the required items, the generic label (15
// bytes), the first 10 note lines (79 bytes each; an empty line stored as one
// blank so that the day file keeps it) and the first two contact lines (79
// bytes each). A newline that ends the text starts no further line.
PpeDialogResult ApplyPpeDialog(const PpeDialogFields& fields);

// --- shared ---

// text cut to at most maxBytes bytes, never inside a UTF-8 character.
std::string CutText(std::string_view text, std::size_t maxBytes);
// The lines of an edit box's text: split on LF (a CR before it dropped); a
// newline that ends the text starts no further line; empty text has none.
std::vector<std::string> SplitEditLines(std::string_view text);
