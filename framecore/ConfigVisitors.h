#pragma once
// One description per configuration section serves three purposes: reading a
// parsed file into the settings, writing the settings as text, and setting
// fields to their key defaults. Each section is a function template over a
// visitor with these operations (the key, the field, the key's default text,
// and a rule), so that the order, the keys and the defaults are written once.

#include "framecore/ConfigFile.h"
#include "platform/Text.h"
#include "records/PlotSettings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

enum KeyRule : unsigned {
    KeyReadWrite = 0,
    KeyWriteOnly = 1,      // written from the field, never read back
    KeyNotForSpecies = 2,  // not read from a species file
};

// Reads keys from a parsed file. Values are converted as the file format says:
// integers as atoi with 32-bit saturation (narrow fields keep the low bits),
// flags as 1 for any non-zero integer, reals as atof, texts cut to their
// field, colours as integers, dates as 32-bit integers widened with their sign.
class ConfigKeyReader {
public:
    static constexpr bool kAssigns = true;  // stores into the fields
    static constexpr bool kApplyReadRules = true;  // applies the rules that follow a read

    ConfigKeyReader(const ConfigTable& table, bool isSpeciesFile) : m_table(table), m_isSpeciesFile(isSpeciesFile) {}

    bool IsSpeciesFile() const { return m_isSpeciesFile; }

    // Starts a section; with KeyNotForSpecies none of its keys is read from a
    // species file.
    void Section(std::string_view name, unsigned rule = KeyReadWrite) {
        m_section = std::string(name);
        m_sectionRule = rule;
    }

    template <class Int>
    void Integer(std::string_view key, Int& field, const char* defaultText, unsigned rule = KeyReadWrite) {
        static_assert(std::is_integral_v<Int>);
        if (Skip(rule)) return;
        field = static_cast<Int>(platform::ParseInt32(Lookup(key, defaultText)));
    }
    void Flag(std::string_view key, std::uint8_t& field, const char* defaultText, unsigned rule = KeyReadWrite) {
        if (Skip(rule)) return;
        field = platform::ParseInt32(Lookup(key, defaultText)) != 0 ? 1 : 0;
    }
    void Real(std::string_view key, float& field, const char* defaultText, unsigned rule = KeyReadWrite) {
        if (Skip(rule)) return;
        field = static_cast<float>(platform::ParseDouble(Lookup(key, defaultText)));
    }
    // A text field of fieldSize characters holds at most fieldSize - 1.
    void Text(std::string_view key, std::string& field, std::size_t fieldSize, const char* defaultText,
              unsigned rule = KeyReadWrite) {
        if (Skip(rule)) return;
        field = Lookup(key, defaultText);
        if (field.size() > fieldSize - 1) field.resize(fieldSize - 1);
    }
    template <std::size_t N>
    void Text(std::string_view key, char (&field)[N], const char* defaultText, unsigned rule = KeyReadWrite) {
        if (Skip(rule)) return;
        const std::string value = Lookup(key, defaultText);
        const std::size_t n = value.size() < N - 1 ? value.size() : N - 1;
        for (std::size_t i = 0; i < N; ++i) field[i] = i < n ? value[i] : '\0';
    }
    void Colour(std::string_view key, COLORREF& field, const char* defaultText, unsigned rule = KeyReadWrite) {
        if (Skip(rule)) return;
        field = static_cast<COLORREF>(platform::ParseInt32(Lookup(key, defaultText)));
    }
    void Date(std::string_view key, std::int64_t& field, const char* defaultText, unsigned rule = KeyReadWrite) {
        if (Skip(rule)) return;
        field = platform::ParseInt32(Lookup(key, defaultText));
    }

private:
    bool Skip(unsigned rule) const {
        if (rule & KeyWriteOnly) return true;
        return m_isSpeciesFile && ((rule | m_sectionRule) & KeyNotForSpecies);
    }
    std::string Lookup(std::string_view key, const char* defaultText) const {
        return ConfigLookup(m_section, key, defaultText ? defaultText : "", kConfigValueSize, m_table);
    }

    const ConfigTable& m_table;
    bool m_isSpeciesFile;
    std::string m_section;
    unsigned m_sectionRule = KeyReadWrite;
};

// Writes every key, read or not, as its type is written: integers and flags
// "%d", reals "%f", colours as decimal integers, dates as their low 32 bits.
class ConfigKeyWriter {
public:
    static constexpr bool kAssigns = false;
    static constexpr bool kApplyReadRules = false;

    bool IsSpeciesFile() const { return false; }
    void Section(std::string_view name, unsigned = KeyReadWrite) { m_section = std::string(name); }

    template <class Int>
    void Integer(std::string_view key, const Int& field, const char*, unsigned = KeyReadWrite) {
        static_assert(std::is_integral_v<Int>);
        Write(key, platform::Format("%lld", static_cast<long long>(field)));
    }
    void Flag(std::string_view key, const std::uint8_t& field, const char*, unsigned = KeyReadWrite) {
        Write(key, platform::Format("%d", field));
    }
    void Real(std::string_view key, const float& field, const char*, unsigned = KeyReadWrite) {
        Write(key, platform::Format("%f", static_cast<double>(field)));
    }
    void Text(std::string_view key, const std::string& field, std::size_t, const char*, unsigned = KeyReadWrite) {
        Write(key, field);
    }
    template <std::size_t N>
    void Text(std::string_view key, const char (&field)[N], const char*, unsigned = KeyReadWrite) {
        std::size_t n = 0;
        while (n < N && field[n] != '\0') ++n;
        Write(key, std::string_view(field, n));
    }
    // "%ld" of a 32-bit long: a colour with its top bit set is written
    // negative, which is how the reader's 32-bit conversion takes it back.
    void Colour(std::string_view key, const COLORREF& field, const char*, unsigned = KeyReadWrite) {
        Write(key, platform::Format("%d", static_cast<std::int32_t>(field)));
    }
    void Date(std::string_view key, const std::int64_t& field, const char*, unsigned = KeyReadWrite) {
        Write(key, platform::Format("%d", static_cast<std::int32_t>(static_cast<std::uint32_t>(field))));
    }

    const std::string& Text() const { return m_writer.Text(); }

private:
    void Write(std::string_view key, std::string_view value) { m_writer.WriteConfigLine(m_section, key, value); }

    ConfigTextWriter m_writer;
    std::string m_section;
};

// Sets every key that has a default to that default, converted as a read
// would convert it; keys without one are left alone. No read rule is applied.
class ConfigKeyDefaults {
public:
    static constexpr bool kAssigns = true;
    static constexpr bool kApplyReadRules = false;

    ConfigKeyDefaults() : m_reader(m_empty, false) {}

    bool IsSpeciesFile() const { return false; }
    void Section(std::string_view name, unsigned = KeyReadWrite) { m_reader.Section(name); }

    template <class Int>
    void Integer(std::string_view key, Int& field, const char* defaultText, unsigned = KeyReadWrite) {
        if (defaultText) m_reader.Integer(key, field, defaultText);
    }
    void Flag(std::string_view key, std::uint8_t& field, const char* defaultText, unsigned = KeyReadWrite) {
        if (defaultText) m_reader.Flag(key, field, defaultText);
    }
    void Real(std::string_view key, float& field, const char* defaultText, unsigned = KeyReadWrite) {
        if (defaultText) m_reader.Real(key, field, defaultText);
    }
    void Text(std::string_view key, std::string& field, std::size_t fieldSize, const char* defaultText,
              unsigned = KeyReadWrite) {
        if (defaultText) m_reader.Text(key, field, fieldSize, defaultText);
    }
    template <std::size_t N>
    void Text(std::string_view key, char (&field)[N], const char* defaultText, unsigned = KeyReadWrite) {
        if (defaultText) m_reader.Text(key, field, defaultText);
    }
    void Colour(std::string_view key, COLORREF& field, const char* defaultText, unsigned = KeyReadWrite) {
        if (defaultText) m_reader.Colour(key, field, defaultText);
    }
    void Date(std::string_view key, std::int64_t& field, const char* defaultText, unsigned = KeyReadWrite) {
        if (defaultText) m_reader.Date(key, field, defaultText);
    }

private:
    ConfigTable m_empty;
    ConfigKeyReader m_reader;
};
