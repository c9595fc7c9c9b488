/*
 * Turns what is typed into the settings dialogs into values that fit their stored limits, and
 * stored values back into text to show. The functions keep no state of their own: a label list is
 * read from the profile, changed by RememberActivityLabel in the caller's copy, and reaches the
 * profile again only through WriteActivityLabels. Labels and PPE texts share CutText, so both are
 * limited in bytes without splitting a character.
 */
#include "records/ActivityDialogs.h"

#include "platform/Profile.h"
#include "platform/Text.h"

#include <algorithm>

std::optional<std::int32_t> ReadRevertTimeout(std::string_view text) {
    const std::int32_t seconds = platform::ParseInt32(text);
    // Too small is refused, too large is only held: 9 gives no value, while 100000 gives 86400.
    if (seconds < kMinRevertToActivitySecs) return std::nullopt;
    return std::min(seconds, kMaxRevertToActivitySecs);
}

ActivityLabelList ReadActivityLabels(const std::filesystem::path& profile) {
    const platform::ProfileSnapshot snapshot(profile);
    ActivityLabelList labels;
    for (int k = 0; k < kActivityLabelSlots; ++k) {
        labels[k] = snapshot.Read(kActivityLabelsSection, std::to_string(k + 1), "", kActivityLabelChars);
    }
    return labels;
}

bool WriteActivityLabels(const std::filesystem::path& profile, const ActivityLabelList& labels) {
    bool written = true;
    for (int k = 0; k < kActivityLabelSlots; ++k) {
        // The write stands before "&& written", so one failed key does not keep the later keys
        // from being written.
        written = platform::WriteProfileString(profile, kActivityLabelsSection, std::to_string(k + 1),
                                               std::string_view(labels[k])) &&
                  written;
    }
    return written;
}

std::vector<ActivityLabelChoice> ActivityLabelChoices(std::string_view current, const ActivityLabelList& stored) {
    std::vector<ActivityLabelChoice> choices{{std::string(current), 0}};
    for (int k = 0; k < kActivityLabelSlots; ++k) {
        // Letter case counts here, so with "Feeding" current a stored "feeding" is still offered.
        if (stored[k].empty() || stored[k] == current) continue;
        choices.push_back({stored[k], k + 1});
    }
    return choices;
}

std::optional<std::string> ReadActivityLabel(std::string_view text) {
    std::string label = CutText(text, kActivityLabelChars);
    if (label.empty()) return std::nullopt;
    return label;
}

bool RememberActivityLabel(ActivityLabelList& labels, std::string_view label) {
    for (const std::string& stored : labels) {
        if (platform::EqualsNoCase(stored, label)) return false;
    }
    // Moving from the back keeps a label from being overwritten before it has moved on.
    std::move_backward(labels.begin(), labels.end() - 1, labels.end());
    labels[0] = std::string(label);
    return true;
}

std::string JoinNotesLines(const PPESettings& ppe) {
    std::string notes;
    for (const std::string& line : ppe.NotesLine) {
        // A line stored as one blank is not empty, so a blank line within the notes survives the
        // join.
        if (line.empty()) continue;
        if (!notes.empty()) notes += "\r\n";
        notes += line;
    }
    return CutText(notes, kNotesTextChars);
}

std::string JoinContactLines(const PPESettings& ppe) {
    std::string contact = ppe.ContactLine[0];
    if (!ppe.ContactLine[1].empty()) contact += "\r\n" + ppe.ContactLine[1];
    return contact;
}

PpeDialogResult ApplyPpeDialog(const PpeDialogFields& fields) {
    PpeDialogResult result;
    PPESettings& ppe = result.Settings;
    for (int i = 0; i < 10; ++i) ppe.Require[i] = fields.Required[i] ? 1 : 0;
    ppe.GenericLabel = CutText(fields.GenericLabel, kGenericLabelChars);

    const std::vector<std::string> notes = SplitEditLines(fields.Notes);
    // Twelve lines set the flag, and the first ten are still stored.
    result.TooManyNotesLines = notes.size() > static_cast<std::size_t>(kNotesLines);
    const std::size_t n = std::min(notes.size(), static_cast<std::size_t>(kNotesLines));
    for (std::size_t k = 0; k < n; ++k) {
        ppe.NotesLine[k] = notes[k].empty() ? std::string(" ") : CutText(notes[k], kNotesLineChars);
    }

    const std::vector<std::string> contact = SplitEditLines(fields.Contact);
    for (std::size_t k = 0; k < std::min<std::size_t>(contact.size(), 2); ++k) {
        ppe.ContactLine[k] = CutText(contact[k], kNotesLineChars);
    }
    return result;
}

std::string CutText(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // text[end] is the first byte left out, and it exists because the text is longer than
    // maxBytes. With a limit of 15 and a two-byte character at bytes 14 and 15, end steps from 15
    // to 14 and the whole character is dropped.
    std::size_t end = maxBytes;
    // Step back over continuation bytes (10xxxxxx) to the start of the
    // character that would be split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

// "a\r\n\r\nb\n" gives "a", an empty line and "b": lines in the middle are kept even when empty.
std::vector<std::string> SplitEditLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}
