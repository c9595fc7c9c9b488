// The input ring's readers against a settable clock, the rate tables and
// name rules, and one capture through each port from the simulated DAQ.
#include "engine/ASIOSoundPort.h"
#include "engine/DAQManager.h"
#include "engine/SoundPort.h"
#include "engine/WaveData.h"
#include "platform/Clock.h"
#include "platform/WindowPost.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/engine/SoundTestSupport.h"
#include "tests/support/AlsaFileDevices.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <numeric>
#include <vector>

namespace {

using vantorel::test::DriverDevice;
using vantorel::test::SimulatedWaveDevice;
using vantorel::test::WaitUntil;

TEST(InputRingSizes, BufferAndRingFramesFollowTheRate) {
    EXPECT_EQ(NominalInputBufferFrames(192000, 512), 32768);
    EXPECT_EQ(InputRingFrames(32768, 192000, 1, 512), 1900544);
    EXPECT_EQ(NominalInputBufferFrames(48000, 512), 8192);
    EXPECT_EQ(InputRingFrames(8192, 48000, 1, 512), 475136);
    EXPECT_EQ(InputRingFrames(8192, 48000, 1, 65536), 65536 * 20);
    EXPECT_EQ(NominalInputBufferFrames(250000, 4096), 4096);
}

// A ring of 100 frames whose frame k holds k (left) and -k (right) as
// written, B = 10 frames at 1000 Hz (10 ms a buffer).
class InputRingTest : public ::testing::Test {
protected:
    InputRingTest() { m_ring.Build(100); }
    void WriteFrames(int count) {
        std::vector<std::int32_t> samples;
        for (int i = 0; i < count; ++i) {
            samples.push_back(m_next);
            samples.push_back(-m_next);
            ++m_next;
        }
        m_ring.Write(samples.data(), count, 2);
    }

    platform::SettableClock m_clock{0, 0};
    platform::ScopedClock m_scoped{m_clock};
    TInputRing m_ring;
    int m_next = 0;
};

TEST_F(InputRingTest, LatestSamplesEndOneBufferLessTheElapsedTimeBehindTheWriter) {
    m_clock.Advance(5000);
    g_dwLastInputBufferTime = 0;
    std::vector<std::int32_t> left(5), right(5);
    EXPECT_FALSE(m_ring.ReadLatestSamples(5, left.data(), right.data(), 10, 1000));  // no buffer yet
    struct Case {
        int written;
        std::int64_t elapsedMs;
        bool ok;
        std::int32_t last;  // value of the newest frame read
    };
    const Case cases[] = {
        {30, 0, true, 20},    // e = 10: n = 30 - 10
        {30, 4, true, 24},    // e = 6
        {30, 10, true, 29},   // e = 0: never the slot the writer fills next
        {30, 11, false, 0},   // no buffer for more than one buffer
        {12, 0, false, 0},    // n = 2 is below the count on a fresh ring
        {103, 0, true, 93},   // wrapped: w = 3, n = 3 - 10 + 100
        {105, 3, true, 98},   // w = 5, e = 7
    };
    for (const Case& c : cases) {
        m_ring.Build(100);
        m_next = 0;
        WriteFrames(c.written);
        m_clock.Advance(c.elapsedMs);
        const bool ok = m_ring.ReadLatestSamples(5, left.data(), right.data(), 10, 1000);
        EXPECT_EQ(ok, c.ok) << c.written << " " << c.elapsedMs;
        if (ok && c.ok) {
            EXPECT_EQ(left[4], c.last) << c.written;
            EXPECT_EQ(left[0], c.last - 4) << c.written;
            EXPECT_EQ(right[4], -c.last) << c.written;
        }
    }
}

TEST_F(InputRingTest, ReadsAtAnIndexStopBeforeTheWriteIndex) {
    WriteFrames(50);
    std::vector<std::int32_t> left(10);
    EXPECT_TRUE(m_ring.ReadSamplesAt(-5, 10, left.data(), nullptr));
    EXPECT_EQ(left[0], 0);
    EXPECT_TRUE(m_ring.ReadSamplesAt(39, 10, left.data(), nullptr));
    EXPECT_FALSE(m_ring.ReadSamplesAt(40, 10, left.data(), nullptr));  // ends on the frame before w
    EXPECT_FALSE(m_ring.ReadSamplesAt(45, 10, left.data(), nullptr));  // past the fill
    WriteFrames(60);                                                    // wrapped, w = 10
    EXPECT_TRUE(m_ring.ReadSamplesAt(95, 10, left.data(), nullptr));
    EXPECT_EQ(left[0], 95);
    EXPECT_EQ(left[9], 104);
    EXPECT_FALSE(m_ring.ReadSamplesAt(100, 5, left.data(), nullptr));  // outside the ring
    EXPECT_FALSE(m_ring.ReadSamplesAt(0, 101, left.data(), nullptr));
}

TEST_F(InputRingTest, NextSamplesAndAvailableCountsOnFreshAndWrappedRings) {
    WriteFrames(50);
    std::vector<std::int32_t> left(20);
    std::int32_t next = -1;
    EXPECT_TRUE(m_ring.ReadNextSamples(30, 20, left.data(), nullptr, &next));
    EXPECT_EQ(next, 50);
    EXPECT_FALSE(m_ring.ReadNextSamples(40, 20, left.data(), nullptr, &next));
    EXPECT_EQ(m_ring.GetAvailableSamples(40, 20), 10);
    EXPECT_EQ(m_ring.GetAvailableSamples(60, 20), 0);  // never negative
    EXPECT_EQ(m_ring.GetAvailableSamples(-1, 20), 0);
    EXPECT_EQ(m_ring.GetAvailableSamples(10, 0), 0);

    WriteFrames(60);  // wrapped, w = 10
    EXPECT_EQ(m_ring.GetAvailableSamples(10, 1000), 99);
    EXPECT_EQ(m_ring.GetAvailableSamples(9, 1000), 0);
    EXPECT_EQ(m_ring.GetAvailableSamples(95, 10), 10);
    EXPECT_EQ(m_ring.GetAvailableSamples(100, 10), 0);
    EXPECT_TRUE(m_ring.ReadNextSamples(90, 15, left.data(), nullptr, &next));
    EXPECT_EQ(next, 5);
    EXPECT_EQ(left[14], 104);
    EXPECT_FALSE(m_ring.ReadNextSamples(95, 20, left.data(), nullptr, &next));  // w = 10 inside [95, 15)
    EXPECT_FALSE(m_ring.ReadNextSamples(5, 10, left.data(), nullptr, &next));   // w = 10 inside [5, 15]
    EXPECT_FALSE(m_ring.ReadNextSamples(150, 10, left.data(), nullptr, &next));
}

TEST(SoundDeviceRules, NamesAndRateTables) {
    const SoundDeviceKind v1 = WaveDeviceKind("XMOS USB Audio 2.0: USB Audio (hw:1,0)");
    EXPECT_EQ(v1.shownName, "TessalDAQ-200");
    EXPECT_EQ(v1.generation, 1);
    const SoundDeviceKind v2 = WaveDeviceKind("Danville Signal UAC2: USB Audio (hw:2,0)");
    EXPECT_EQ(v2.shownName, "TessalDAQ-200 v2");
    EXPECT_EQ(v2.generation, 2);
    EXPECT_TRUE(WaveDeviceKind("IEPE-2G05 USB").acousticDAQ);
    EXPECT_TRUE(WaveDeviceKind("PCB 485B39 2 (hw:3,0)").extendedFormat);
    EXPECT_FALSE(WaveDeviceKind("xmos usb audio").ultrasonicDAQ);  // case-sensitive
    EXPECT_EQ(DriverDeviceKind("XMOS USB Audio Signal UAC2").generation, 2);

    EXPECT_FALSE(InputFormatAccepted(v2, PORT_ASIO, 8000, 3));
    EXPECT_TRUE(InputFormatAccepted(v2, PORT_MME, 8000, 3));
    EXPECT_TRUE(InputFormatAccepted(v1, PORT_ASIO, 8000, 2));
    EXPECT_FALSE(InputFormatAccepted(v1, PORT_ASIO, 192000, 4));
    const SoundDeviceKind acoustic = WaveDeviceKind("IEPE-2G05");
    EXPECT_FALSE(InputFormatAccepted(acoustic, PORT_MME, 22050, 3));
    EXPECT_TRUE(InputFormatAccepted(acoustic, PORT_MME, 22500, 3));
    const double rates[] = {48000};
    EXPECT_TRUE(InputFormatAccepted(SoundDeviceKind{}, PORT_ASIO, 48000, 4, rates, 1));
    EXPECT_FALSE(InputFormatAccepted(SoundDeviceKind{}, PORT_ASIO, 44100, 4, rates, 1));
}

double Rms(const std::vector<std::int32_t>& samples) {
    double sum = 0;
    for (std::int32_t s : samples) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

// Waits (bounded) until fill frames are in the port's ring, running posted
// buffers as the window thread would.
bool WaitForFrames(TSoundInput& input, std::int32_t frames) {
    return WaitUntil([&] { return input.GetRingBufferFill() >= frames; }, true);
}

TEST(SoundCapture, WaveDevicePortCapturesTheAcousticDAQsTonesAtTheirLevel) {
    vantorel::test::SimulatedHardwareScope hardware{{"VANTOREL_SIM_DAQ", "acoustic"},
                                                    {"VANTOREL_SIM_MIC_MV", "100"},
                                                    {"VANTOREL_SIM_ACCEL_MV", "20"},
                                                    {"VANTOREL_SIM_NOISE_MV", "0"}};
    const int device = SimulatedWaveDevice("IEPE-2G05", true);
    ASSERT_GE(device, 0);
    TSoundInput input(device, PORT_MME);
    EXPECT_TRUE(input.IsAcousticDAQ());
    const SampleFormat format(48000, 2, 3);
    ASSERT_TRUE(input.SetFormat(format));
    ASSERT_TRUE(input.Open(format));
    TWaveData recording(48000 * 5, format);
    ASSERT_TRUE(input.PrepareInput(&recording, 8192, nullptr));
    EXPECT_EQ(input.GetInputBufferFrames(), 8192);
    ASSERT_TRUE(input.Start());
    EXPECT_FALSE(input.Start());  // already started
    ASSERT_TRUE(WaitForFrames(input, 8192 * 2));
    input.Stop();
    std::vector<std::int32_t> left(8192), right(8192);
    ASSERT_TRUE(input.ReadSamplesAt(0, 8192, left.data(), right.data()));
    // 1.0 V full scale: 100 mV rms is 0.1 of 8388607.
    EXPECT_NEAR(Rms(left), 838860.7, 838860.7 * 0.01);
    EXPECT_NEAR(Rms(right), 167772.1, 167772.1 * 0.01);
    // Every buffer also went to the recording, sample for sample.
    EXPECT_EQ(recording.GetPosition(), static_cast<std::uint32_t>(input.GetRingBufferFill()));
    int mismatches = 0;
    for (std::uint32_t f = 0; f < 8192; ++f)
        mismatches += (recording.GetSample(f, 0, false) == static_cast<float>(left[f]) &&
                       recording.GetSample(f, 1, false) == static_cast<float>(right[f]))
                          ? 0
                          : 1;
    EXPECT_EQ(mismatches, 0);
}

// The wave-device port on real ALSA devices (ones that a configuration of
// the test's own defines: no card needed), numbered before the simulated DAQ
// as the program lists them. Rows: a device over a file, whose samples the
// ring holds as sent; and devices that keep time as a USB card does, whose
// counter the ring holds with every frame once and in order: one as it
// comes, one whose period is capped far below the port's buffer, and one
// suspended after three of its periods, which cannot resume and is prepared
// again, leaving one gap. The file device delivers as fast as it is read,
// not in real time, so the window thread's work is run one posted buffer at
// a time, and only until the ring holds the buffers looked at: the ring
// would otherwise wrap past them.
TEST(SoundCapture, WaveDevicePortCapturesAlsaDevicesFrameForFrame) {
    vantorel::test::SimulatedHardwareScope hardware;
    vantorel::test::TempFolder folder;
    vantorel::test::AlsaFileDevices alsa(folder.Path());
    constexpr int kCappedPeriodBytes = 512 * 2 * 3;  // 512 frames of the port's format
    alsa.Use("alsa.conf", {"vantorel_port"},
             vantorel::test::ClockedDevices({
                 {.name = "vantorel_port_clocked"},
                 {.name = "vantorel_port_capped", .maxPeriodBytes = kCappedPeriodBytes},
                 {.name = "vantorel_port_suspended", .suspendAfterPeriods = 3, .resumes = false},
             }));
    ASSERT_TRUE(platform::GetSoundBackend().Refresh());
    std::vector<std::int32_t> sent(3 * 8192 * 2);
    std::uint32_t state = 7;
    for (std::int32_t& v : sent) {
        state = state * 1664525u + 1013904223u;
        v = std::max(static_cast<std::int32_t>(state) >> 8, -8388607);
    }
    vantorel::test::WriteBytes(alsa.Captured(), vantorel::test::Packed24(sent));

    struct Case {
        const char* device;
        bool clocked;
        std::uint64_t mostPeriodFrames;  // a clocked device's period: half the port's buffer, or its cap
        int gaps;                        // in a clocked device's counter
    };
    const Case cases[] = {
        {"vantorel_port", false, 0, 0},
        {"vantorel_port_clocked", true, 4096, 0},
        {"vantorel_port_capped", true, 512, 0},
        {"vantorel_port_suspended", true, 4096, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        vantorel::test::TraceRecorder trace;
        const int device = SimulatedWaveDevice(c.device, true);
        ASSERT_GE(device, 0);
        ASSERT_LT(device, SimulatedWaveDevice("(simulated)", true));

        TSoundInput input(device, PORT_MME);
        const SampleFormat format(48000, 2, 3);
        ASSERT_TRUE(input.SetFormat(format));
        ASSERT_TRUE(input.Open(format));
        ASSERT_TRUE(input.PrepareInput(nullptr, 8192, nullptr));
        std::mutex mutex;
        std::condition_variable posted;
        std::deque<platform::WindowTask> tasks;
        const platform::WindowPostHook previous = platform::SetWindowPostHook([&](platform::WindowTask task) {
            std::lock_guard lock(mutex);
            tasks.push_back(std::move(task));
            posted.notify_all();
        });
        ASSERT_TRUE(input.Start());
        bool filled = true;
        // A read stops short of the write index: a third buffer behind the two.
        while (filled && input.GetRingBufferFill() <= 8192 * 2) {
            platform::WindowTask task;
            {
                std::unique_lock lock(mutex);
                filled = posted.wait_for(lock, std::chrono::seconds(60), [&] { return !tasks.empty(); });
                if (!filled) break;
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            task();
        }
        const vantorel::test::ClockedCardReport card = vantorel::test::ReportOfClockedCards();
        input.Stop();
        platform::SetWindowPostHook(previous);
        ASSERT_TRUE(filled);
        if (c.clocked) {
            EXPECT_EQ(card.cardsOpen, 1);
            EXPECT_LE(card.periodFrames, c.mostPeriodFrames);
            EXPECT_EQ(trace.Text().find("ALSA stream suspended") != std::string::npos, c.gaps > 0) << trace.Text();
        }
        std::vector<std::int32_t> left(8192 * 2), right(8192 * 2);
        ASSERT_TRUE(input.ReadSamplesAt(0, 8192 * 2, left.data(), right.data()));
        if (c.clocked) {
            std::vector<std::int32_t> interleaved;
            for (std::size_t f = 0; f < left.size(); ++f) interleaved.insert(interleaved.end(), {left[f], right[f]});
            const auto breaks = vantorel::test::FindClockedCounterBreaks(interleaved, 2, 2, 3);
            EXPECT_EQ(breaks.jumps, c.gaps);
            EXPECT_EQ(breaks.misplaced, 0);
        } else {
            int mismatches = 0;
            for (std::size_t f = 0; f < left.size(); ++f)
                mismatches += left[f] == sent[2 * f] && right[f] == sent[2 * f + 1] ? 0 : 1;
            EXPECT_EQ(mismatches, 0);
        }
        input.Close();
    }
    platform::GetSoundBackend().Refresh();
}

// The wave-device port on clocked cards that refuse what it asks: the card
// is named in the port's message by the reason, and the port stays shut.
// Rows: a card whose definition went after the list was built (as a card
// unplugged while no stream is open) is a bad device; a card that takes
// only 44.1 kHz refuses 48 kHz as a bad format.
TEST(SoundCapture, WaveDevicePortNamesWhyAnAlsaDeviceRefusesToOpen) {
    vantorel::test::MessageBoxRecorder boxes;
    vantorel::test::SimulatedHardwareScope hardware;
    vantorel::test::TempFolder folder;
    vantorel::test::AlsaFileDevices alsa(folder.Path());
    const vantorel::test::ClockedDevice narrow{.name = "vantorel_port_narrow", .rateMin = 44100, .rateMax = 44100};
    alsa.Use("alsa.conf", {}, vantorel::test::ClockedDevices({{.name = "vantorel_port_gone"}, narrow}));
    ASSERT_TRUE(platform::GetSoundBackend().Refresh());
    struct Case {
        const char* device;
        const char* message;
    };
    const Case cases[] = {
        {"vantorel_port_gone", "Failure opening Sound Card (Error MMSYSERR_BADDEVICEID)"},
        {"vantorel_port_narrow", "Failure opening Sound Card (Error WAVERR_BADFORMAT)"},
    };
    // A configuration of another name, without the card that goes: ALSA
    // reads it at its next use, and the list keeps the card until Refresh.
    alsa.Use("gone.conf", {}, vantorel::test::ClockedDevices({narrow}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        const int device = SimulatedWaveDevice(c.device, true);
        ASSERT_GE(device, 0);
        TSoundInput input(device, PORT_MME);
        const SampleFormat format(48000, 2, 3);
        ASSERT_TRUE(input.SetFormat(format));
        EXPECT_FALSE(input.Open(format));
        ASSERT_FALSE(boxes.Shown().empty());
        EXPECT_EQ(boxes.Shown().back().text, c.message);
        EXPECT_FALSE(input.PrepareInput(nullptr, 8192, nullptr));
        EXPECT_FALSE(input.Start());
        EXPECT_EQ(vantorel::test::ReportOfClockedCards().cardsOpen, 0);
    }
    platform::GetSoundBackend().Refresh();
}

TEST(SoundCapture, DriverPortCapturesTheSecondGenerationThroughItsGain) {
    vantorel::test::SimulatedHardwareScope hardware{{"VANTOREL_SIM_DAQ", "v2"},
                                                    {"VANTOREL_SIM_MIC_MV", "50"},
                                                    {"VANTOREL_SIM_NOISE_MV", "0"}};
    TDAQManager manager;
    ASSERT_TRUE(manager.Connect(DAQ_NONE));
    ASSERT_TRUE(manager.SetInputConfiguration(4, 0));  // 2.5 V full scale
    const int driver = DriverDevice("TessalDAQ-200 v2");
    ASSERT_GE(driver, 0);
    {
        TSoundInput input(driver, PORT_ASIO);
        EXPECT_TRUE(input.IsUltrasonicDAQ());
        const SampleFormat format(48000, 2, 3);
        EXPECT_FALSE(input.IsFormatSupported(8000, 3, 2));
        ASSERT_TRUE(input.Open(format));
        ASSERT_TRUE(input.IsSampleFormatSupported(format));
        ASSERT_TRUE(input.PrepareInput(nullptr, 8192, nullptr));
        ASSERT_TRUE(input.Start());
        ASSERT_TRUE(WaitForFrames(input, 8192 * 2));
        input.Stop();
        std::vector<std::int32_t> left(8192);
        ASSERT_TRUE(input.ReadSamplesAt(0, 8192, left.data(), nullptr));
        const double expected = 0.050 / manager.GetInputFullScaleVolts(4, 0) * 8388607.0;
        EXPECT_NEAR(Rms(left), expected, expected * 0.01);
        input.Close();
    }
}

// Upward zero crossings: a tone's cycles in the samples.
int UpwardCrossings(const std::vector<std::int32_t>& samples) {
    int n = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0) ++n;
    return n;
}

TEST(SoundCapture, DriverPortBelow48000RunsTheDeviceFasterAndKeepsEveryNthFilteredFrame) {
    vantorel::test::SimulatedHardwareScope hardware{{"VANTOREL_SIM_DAQ", "v2"},
                                                    {"VANTOREL_SIM_MIC_MV", "500"},
                                                    {"VANTOREL_SIM_MIC_HZ", "1000"},
                                                    {"VANTOREL_SIM_NOISE_MV", "0"}};
    struct Case {
        std::int32_t rate;
        std::int32_t factor;
        std::int32_t firLength;
    };
    const Case cases[] = {{12000, 4, 199}, {24000, 2, 99}};
    const int driver = DriverDevice("TessalDAQ-200 v2");
    ASSERT_GE(driver, 0);
    const double expected = 0.500 / hardware.DAQ(0).FullScaleVolts(0) * 8388607.0;
    for (const Case& c : cases) {
        TSoundInput input(driver, PORT_ASIO);
        const SampleFormat format(c.rate, 2, 3);
        ASSERT_TRUE(input.Open(format)) << c.rate;
        ASSERT_TRUE(input.IsSampleFormatSupported(format)) << c.rate;
        ASSERT_TRUE(input.PrepareInput(nullptr, 512, nullptr)) << c.rate;
        EXPECT_EQ(input.GetInputBufferFrames(), c.rate / 4);
        ASSERT_TRUE(input.Start()) << c.rate;
        TASIOSoundPort* port = GetASIOSoundPort();
        EXPECT_EQ(port->GetDecimationFactor(), c.factor);
        EXPECT_EQ(port->GetFirLength(), c.firLength);
        const std::int32_t perBuffer = port->GetDeviceBufferFrames() / c.factor;
        EXPECT_EQ(perBuffer * c.factor, port->GetDeviceBufferFrames());
        ASSERT_TRUE(WaitForFrames(input, 2700)) << c.rate;
        input.Stop();
        // Whole decimated buffers, each a factor shorter than the device's.
        const std::int32_t fill = input.GetRingBufferFill();
        EXPECT_EQ(fill % perBuffer, 0) << c.rate;
        EXPECT_EQ(port->GetTotalFrames(), fill) << c.rate;
        // Past the filter's start-up, a whole number of the tone's cycles.
        std::vector<std::int32_t> left(2400);
        ASSERT_TRUE(input.ReadSamplesAt(300, 2400, left.data(), nullptr)) << c.rate;
        const int cycles = 2400 * 1000 / c.rate;  // at the delivered rate
        EXPECT_NEAR(UpwardCrossings(left), cycles, 1) << c.rate;
        EXPECT_NEAR(Rms(left), expected, expected * 0.02) << c.rate;
        input.Close();
    }
}

TEST(SoundPlayback, WaveDevicePortPlaysTheSourceInOrderAndCompletelyThenStops) {
    vantorel::test::MessageBoxRecorder boxes;
    vantorel::test::SimulatedHardwareScope hardware{{"VANTOREL_SIM_DAQ", "v1"}};
    platform::SimulatedDAQ& daq = hardware.DAQ(0);
    const int device = SimulatedWaveDevice("XMOS USB Audio", false);
    ASSERT_GE(device, 0);
    // 8000 Hz: 512-frame buffers, so 1500 frames take three of them.
    const SampleFormat format(8000, 2, 2);
    constexpr int kFrames = 1500;
    TWaveData source(kFrames, format);
    for (int i = 0; i < kFrames; ++i) {
        source.SetSample(static_cast<std::int32_t>(std::lround(12000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / 8000.0))),
                         static_cast<std::uint32_t>(i), 0);
        source.SetSample(i + 1, static_cast<std::uint32_t>(i), 1);  // a ramp: order and channel
    }
    source.Rewind();
    auto expectFrame = [&](const std::vector<std::int32_t>& played, std::size_t at, int frame) {
        return played[2 * at] == static_cast<std::int32_t>(source.GetSample(static_cast<std::uint32_t>(frame), 0, false)) &&
               played[2 * at + 1] == frame + 1;
    };

    TSoundOutput output(device, PORT_MME);
    ASSERT_TRUE(output.Open(format));
    ASSERT_TRUE(output.IsSampleFormatSupported(format));
    EXPECT_FALSE(output.Play(&source, true, 0, 100));  // a loop shorter than a buffer
    ASSERT_TRUE(output.Play(&source, false, -1, -1));  // from the position to the end
    EXPECT_TRUE(daq.PlayedSamples().empty());          // held back until Start
    ASSERT_TRUE(output.Start());
    EXPECT_TRUE(output.IsPlaying());
    // Posted buffer returns run until the output has nothing out.
    ASSERT_TRUE(WaitUntil([&] { return !output.IsPlaying(); }, true));
    output.Stop();
    std::vector<std::int32_t> played = daq.PlayedSamples();
    ASSERT_EQ(daq.PlayedChannels(), 2);
    ASSERT_GE(played.size(), 3u * 512u * 2u);
    int mismatches = 0;
    for (int f = 0; f < kFrames; ++f) mismatches += expectFrame(played, static_cast<std::size_t>(f), f) ? 0 : 1;
    EXPECT_EQ(mismatches, 0);
    // Silence after the end: the last buffer's tail and nothing written after.
    EXPECT_TRUE(std::all_of(played.begin() + 2 * kFrames, played.end(), [](std::int32_t v) { return v == 0; }));
    // Stop closed the device and ended its thread: nothing more arrives, a
    // stale buffer return changes nothing, and a new run needs Open.
    platform::RunPostedWindowTasks();
    EXPECT_EQ(daq.PlayedSamples().size(), played.size());
    EXPECT_FALSE(output.IsPlaying());
    EXPECT_FALSE(output.Play(&source, false, 0, kFrames));
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_EQ(boxes.Shown().back().text, "SoundOut - failure opening device for playback");

    // Looping over the whole source: every refill continues at the start
    // frame without a gap.
    daq.ClearPlayed();
    ASSERT_TRUE(output.Open(format));
    ASSERT_TRUE(output.Play(&source, true, 0, kFrames));
    ASSERT_TRUE(output.Start());
    const std::size_t looped = static_cast<std::size_t>(kFrames + 600) * 2;
    ASSERT_TRUE(WaitUntil([&] { return daq.PlayedSamples().size() >= looped; }, true));
    EXPECT_TRUE(output.IsPlaying());
    output.Close();
    played = daq.PlayedSamples();
    mismatches = 0;
    for (std::size_t f = 0; f < played.size() / 2; ++f)
        mismatches += expectFrame(played, f, static_cast<int>(f % kFrames)) ? 0 : 1;
    EXPECT_EQ(mismatches, 0);
    EXPECT_FALSE(output.IsPlaying());
}

TEST(SoundCapture, NoDeviceMeansNoOpenAndAnOutputOnTheAcousticDAQTakesNoFormat) {
    vantorel::test::MessageBoxRecorder boxes;
    {
        vantorel::test::SimulatedHardwareScope hardware{{"VANTOREL_SIM_DAQ", "acoustic"}};
        const int device = SimulatedWaveDevice("IEPE-2G05", true);
        TSoundOutput output(device, PORT_MME);
        EXPECT_FALSE(output.IsFormatSupported(48000, 3, 2));
    }
    if (platform::GetSoundBackend().Devices().empty()) {
        vantorel::test::SimulatedHardwareScope none{{"VANTOREL_SIM_DAQ", "none"}};
        TSoundInput input(0, PORT_MME);
        EXPECT_EQ(input.GetDeviceName(), "");
        EXPECT_FALSE(input.Open(SampleFormat(48000, 2, 3)));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, "No sound card is available on this system.");
    }
}

}  // namespace
