#pragma once
// The room's personal protective equipment and the day's special notes
// ([PPE]); the notes also go into every day file.

#include <array>
#include <cstdint>
#include <string>

struct PPESettings {
    std::array<std::uint8_t, 10> Require{};  // per PPE item id 0..9; non-zero = required
    std::string GenericLabel;                // the user's name for item 9, at most 15 characters
    std::array<std::string, 10> NotesLine;   // at most 79 characters each
    std::array<std::string, 2> ContactLine;  // at most 79 characters each

    bool operator==(const PPESettings&) const = default;
};
