#pragma once
// Builds wave file bytes by hand for the wave file tests, independently of
// the code under test.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace wavebytes {

inline std::string Le16(std::uint16_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

inline std::string Le32(std::uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

inline std::string F32(float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    return Le32(v);
}

// A chunk with a four-character or numeric id; size defaults to the body's,
// and an odd body gets its pad byte.
inline std::string Chunk(std::string_view id, std::string_view body, std::int64_t size = -1) {
    std::string s(id);
    s += Le32(size < 0 ? static_cast<std::uint32_t>(body.size()) : static_cast<std::uint32_t>(size));
    s += body;
    if (body.size() % 2) s += '\0';
    return s;
}

inline std::string NumericId(std::uint32_t id) { return Le32(id); }

// A "fmt " body: PCM, with extra zero bytes for the longer layouts.
inline std::string FmtBody(std::uint16_t channels, std::uint32_t rate, std::uint16_t bytesPerSample,
                           std::size_t extra = 0) {
    const auto align = static_cast<std::uint16_t>(channels * bytesPerSample);
    std::string s = Le16(1) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) +
                    Le16(static_cast<std::uint16_t>(8 * bytesPerSample));
    s += std::string(extra, '\0');
    return s;
}

// "RIFF" form of type "WAVE" around inner chunks (RIFF size from them unless given).
inline std::string RiffWave(std::string_view inner, std::int64_t size = -1) {
    return "RIFF" + Le32(size < 0 ? static_cast<std::uint32_t>(4 + inner.size()) : static_cast<std::uint32_t>(size)) +
           "WAVE" + std::string(inner);
}

inline std::uint32_t ReadLe32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at + i))) << (8 * i);
    return v;
}

inline std::uint16_t ReadLe16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(at)) |
                                      static_cast<unsigned char>(bytes.at(at + 1)) << 8);
}

}  // namespace wavebytes
