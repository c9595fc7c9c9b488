#pragma once
// Internal to the ALSA sound backend: the sample layouts a PCM may take and
// their conversion to and from the sound seam's samples (32-bit integers in
// the range of 2 or 3 bytes per sample, see SoundDevices.h).

#include <cstddef>
#include <cstdint>

namespace platform {

// A device's sample layout, interleaved, in the machine's byte order except
// the packed 24-bit one, which ALSA gives little-endian.
enum class AlsaSampleLayout {
    S16,        // 16-bit
    S24Packed,  // 24-bit in 3 bytes
    S24InWord,  // 24-bit in the low 3 bytes of a 32-bit word
    S32,        // 32-bit
};

// Bytes one sample of the layout takes.
int AlsaSampleBytes(AlsaSampleLayout layout);

// The layouts to try for a stream of bytesPerSample (2 or 3), best first: the
// seam's own width first, then wider ones (nothing lost), 16-bit last.
// count gets how many there are.
const AlsaSampleLayout* AlsaLayoutsFor(int bytesPerSample, int& count);

// count device samples to seam samples of bytesPerSample: wider samples lose
// their low bits (truncated), narrower ones are left-justified; the most
// negative value of the width becomes the one above it (-32768 gives -32767).
void DeviceToSeamSamples(AlsaSampleLayout layout, const unsigned char* device, std::size_t count,
                         int bytesPerSample, std::int32_t* seam);

// count seam samples of bytesPerSample (held to their range) to device samples.
void SeamToDeviceSamples(AlsaSampleLayout layout, const std::int32_t* seam, std::size_t count,
                         int bytesPerSample, unsigned char* device);

}  // namespace platform
