// The driver port against a scripted sound backend whose device callbacks the
// test calls itself: the device records, stereo-pair entries, the calling
// order of a run, the recording's trigger gate and playback. One playback
// runs end to end through the simulated DAQ.
#include "engine/ASIOSoundPort.h"
#include "engine/SoundPort.h"
#include "engine/WaveData.h"
#include "platform/SoundDevices.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/engine/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Devices with the rates they accept, and every stream opened on them; a
// stream's callback runs only when the test calls it.
class ScriptedSoundBackend final : public platform::SoundBackend {
public:
    struct Device {
        platform::SoundDeviceInfo info;
        std::vector<std::int32_t> rates;
    };
    // Fields up to playback are filled by position in Open, so their order must match the braces
    // there; started and closed keep their defaults.
    struct Opened {
        int device = -1;
        bool input = false;
        platform::SoundStreamFormat format;
        int frames = 0;
        platform::CaptureCallback capture;
        platform::PlaybackCallback playback;
        bool started = false;
        bool closed = false;
    };

    void Add(const std::string& name, int inputs, int outputs, std::vector<std::int32_t> rates, bool hardware = true) {
        Device d;
        d.info.name = name;
        d.info.inputChannels = inputs;
        d.info.outputChannels = outputs;
        d.info.hardware = hardware;
        d.rates = std::move(rates);
        m_devices.push_back(d);
    }
    // Streams stay listed after they close and in the order they were opened, so tests can count
    // how many times a port went to the device.
    const std::vector<std::shared_ptr<Opened>>& Streams() const { return m_opened; }
    // Needs at least one successful Open. The reference stays good when later streams are added,
    // because the vector holds pointers and not the records themselves.
    Opened& Last() { return *m_opened.back(); }

    // A device's position in this list is the number by which IsFormatSupported and Open look it
    // up. It counts non-hardware devices too, so it is not the record index the tests pass to the
    // ports.
    std::vector<platform::SoundDeviceInfo> Devices() override {
        std::vector<platform::SoundDeviceInfo> list;
        for (const Device& d : m_devices) list.push_back(d.info);
        return list;
    }
    // A device takes any channel count up to its own in that direction but only the exact rates it
    // was given. An empty rate list therefore refuses every format, which is how "Mute Card"
    // answers no rate.
    bool IsFormatSupported(int device, bool input, const platform::SoundStreamFormat& format) override {
        if (device < 0 || device >= static_cast<int>(m_devices.size())) return false;
        const Device& d = m_devices[static_cast<std::size_t>(device)];
        if (format.channels > (input ? d.info.inputChannels : d.info.outputChannels)) return false;
        return std::ranges::find(d.rates, format.rate) != d.rates.end();
    }
    int Open(int device, bool input, const platform::SoundStreamFormat& format, int framesPerBuffer,
             platform::CaptureCallback capture, platform::PlaybackCallback playback,
             std::unique_ptr<platform::SoundStream>& stream) override {
        // A refused open leaves no entry in m_opened and does not touch stream, so the stream
        // counts in the tests are counts of successful opens.
        if (!IsFormatSupported(device, input, format)) return platform::SoundOpenBadFormat;
        auto opened = std::make_shared<Opened>();
        *opened = Opened{device, input, format, framesPerBuffer, std::move(capture), std::move(playback)};
        m_opened.push_back(opened);
        // The record is shared between the stream and m_opened: the port owns and destroys the
        // stream, while the test still reads closed and calls the callbacks through the record.
        stream = std::make_unique<Stream>(opened);
        return platform::SoundOpenOk;
    }
    bool Refresh() override { return true; }

private:
    class Stream final : public platform::SoundStream {
    public:
        explicit Stream(std::shared_ptr<Opened> opened) : m_opened(std::move(opened)) {}
        // closed is set by destruction alone; Stop only clears started. A test that expects closed
        // is thus checking that the port let go of the stream object.
        ~Stream() override { m_opened->closed = true; }
        bool Start() override { return m_opened->started = true; }
        void Stop() override { m_opened->started = false; }

    private:
        std::shared_ptr<Opened> m_opened;
    };
    std::vector<Device> m_devices;
    std::vector<std::shared_ptr<Opened>> m_opened;
};

class DriverPortTest : public ::testing::Test {
protected:
    // The order of the cards fixes the record numbers used throughout: 0 to 3 are the pairs of the
    // eight-input card, 4 is "Stereo Card", 5 the one-rate DAQ, 6 "Mute Card" and 7 to 9 the pairs
    // of "Six Out". Inserting a card shifts the numbers after it.
    DriverPortTest() {
        // An eight-input card, a plugin device the driver list skips, a plain
        // stereo card, a second-generation DAQ that offers one rate only, and
        // a card that answers no rate, and a card with six outputs.
        m_backend.Add("Octo Card", 8, 2, {44100, 48000});
        m_backend.Add("default", 2, 2, {44100, 48000}, false);
        m_backend.Add("Stereo Card", 2, 2, {48000, 12000});
        m_backend.Add("Danville Signal UAC2", 2, 2, {48000});
        m_backend.Add("Mute Card", 2, 2, {});
        m_backend.Add("Six Out", 2, 6, {48000});
        platform::SetSoundBackendForTesting(&m_backend);
        GetASIODeviceCount();  // rebuilds the records from this backend
    }
    // Runs before m_backend is destroyed, so the global pointer never outlasts the backend it
    // points to.
    ~DriverPortTest() override { platform::SetSoundBackendForTesting(nullptr); }

    // Device callback: frames whose channel c holds base + 1000 c + frame.
    static std::vector<std::int32_t> Frames(int frames, int channels, std::int32_t base = 0) {
        std::vector<std::int32_t> samples;
        // Samples are interleaved, frame by frame. With base 0, frame 5 of channel 2 holds 2005,
        // so a value tells both its channel and its frame as long as there are at most 1000
        // frames.
        for (int f = 0; f < frames; ++f)
            for (int c = 0; c < channels; ++c) samples.push_back(base + 1000 * c + f);
        return samples;
    }

    ScriptedSoundBackend m_backend;
};

TEST_F(DriverPortTest, RecordsSplitManyChannelCardsIntoStereoPairsAndCheckTheirRates) {
    // inputs and outputs are the whole card's counts, not the pair's, and drop to 0 once the pair
    // lies beyond that direction's channels: "Octo Card (3/4)" starts at offset 2, past the card's
    // two outputs, so it shows 8 inputs and 0 outputs.
    struct Expected {
        const char* name;
        std::int32_t inputs, outputs, offset;
        bool valid, daq;
        std::vector<double> rates;
    };
    const std::vector<Expected> expected = {
        {"Octo Card (1/2)", 8, 2, 0, true, false, {44100, 48000}},
        {"Octo Card (3/4)", 8, 0, 2, true, false, {44100, 48000}},
        {"Octo Card (5/6)", 8, 0, 4, true, false, {44100, 48000}},
        {"Octo Card (7/8)", 8, 0, 6, true, false, {44100, 48000}},
        {"Stereo Card", 2, 2, 0, true, false, {12000, 48000}},
        // One rate only: not a usable second-generation DAQ.
        {"TessalDAQ-200 v2", 2, 2, 0, false, false, {48000}},
        // No rate answered: the usual rates are assumed.
        {"Mute Card", 2, 2, 0, true, false, {44100, 48000, 88200, 96000, 192000}},
        {"Six Out (1/2)", 2, 6, 0, true, false, {48000}},
        {"Six Out (3/4)", 0, 6, 2, true, false, {48000}},
        {"Six Out (5/6)", 0, 6, 4, true, false, {48000}},
    };
    TASIOSoundPort* port = GetASIOSoundPort();
    // Fatal on a mismatch, because the loop below reads one record for each expected row.
    ASSERT_EQ(port->GetRecordCount(), static_cast<std::int32_t>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Expected& e = expected[i];
        const ASIODeviceRecord* r = port->Record(static_cast<std::int32_t>(i));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->displayName, e.name) << i;
        EXPECT_EQ(r->inputChannels, e.inputs) << e.name;
        EXPECT_EQ(r->outputChannels, e.outputs) << e.name;
        EXPECT_EQ(r->channelOffset, e.offset) << e.name;
        EXPECT_EQ(r->valid, e.valid) << e.name;
        EXPECT_EQ(r->daq, e.daq) << e.name;
        // Rates come back in ascending order whatever order the device listed them in: "Stereo
        // Card" was added with 48000 before 12000.
        EXPECT_EQ(std::vector<double>(r->rates, r->rates + r->rateCount), e.rates) << e.name;
        // An invalid record keeps its place and its display name, but the lookup by index gives an
        // empty name, so the numbers of later records do not move.
        EXPECT_EQ(GetASIODeviceName(static_cast<std::int32_t>(i)), e.valid ? e.name : "") << e.name;
    }
    EXPECT_TRUE(ASIODeviceHasInputs(3));
    // Record 5 does carry two input channels; the answer is false because the record is not valid.
    EXPECT_FALSE(ASIODeviceHasInputs(5));
}

TEST_F(DriverPortTest, RecordsStopAt256) {
    ScriptedSoundBackend many;
    // Each stereo card makes one record, so the limit falls after "Card 255" and the wide card
    // added last gets none.
    for (int i = 0; i < 300; ++i) many.Add("Card " + std::to_string(i), 2, 2, {48000});
    many.Add("Wide Card", 600, 0, {48000});
    platform::SetSoundBackendForTesting(&many);
    EXPECT_EQ(GetASIODeviceCount(), TASIOSoundPort::kMaxRecords);
    EXPECT_EQ(GetASIODeviceName(255), "Card 255");
    EXPECT_EQ(GetASIODeviceName(256), "");

    ScriptedSoundBackend wide;
    // 600 inputs would make 300 pairs. The limit cuts inside the card: record 255 has offset 2 *
    // 255 = 510, which is shown as channels 511/512.
    wide.Add("Wide Card", 600, 0, {48000});
    platform::SetSoundBackendForTesting(&wide);
    EXPECT_EQ(GetASIODeviceCount(), TASIOSoundPort::kMaxRecords);
    EXPECT_EQ(GetASIODeviceName(255), "Wide Card (511/512)");
}

TEST_F(DriverPortTest, AStereoPairEntryCapturesAndPlaysItsOwnChannels) {
    const SampleFormat format(48000, 2, 3);
    {
        TSoundInput input(1, PORT_ASIO);  // "Octo Card (3/4)"
        ASSERT_TRUE(input.Open(format));
        ASSERT_TRUE(input.PrepareInput(nullptr, 8192, nullptr));
        ASSERT_TRUE(input.Start());
        ScriptedSoundBackend::Opened& stream = m_backend.Last();
        ASSERT_TRUE(stream.input);
        // The format asks for two channels, yet the device is opened with four: offset 2 plus the
        // pair itself. The port then picks channels 2 and 3 out of each frame, so frame 5 reads
        // 2005 on the left and 3005 on the right.
        EXPECT_EQ(stream.format.channels, 4);  // up to the pair
        EXPECT_EQ(stream.format.rate, 48000);
        const auto samples = Frames(100, 4);
        stream.capture(samples.data(), 100);
        std::vector<std::int32_t> left(99), right(99);
        ASSERT_TRUE(input.ReadSamplesAt(0, 99, left.data(), right.data()));
        for (int f = 0; f < 99; ++f) {
            EXPECT_EQ(left[static_cast<std::size_t>(f)], 2000 + f);
            EXPECT_EQ(right[static_cast<std::size_t>(f)], 3000 + f);
        }
        input.Stop();
        // Stop destroys the device stream and does not merely pause it.
        EXPECT_TRUE(stream.closed);
    }
    // The input above must be gone by now: Stop keeps its driver loaded, and a second driver
    // cannot be opened beside it.
    TSoundOutput output(9, PORT_ASIO);  // "Six Out (5/6)"
    ASSERT_TRUE(output.Open(format));
    TWaveData source(10, format);
    for (std::uint32_t f = 0; f < 10; ++f) {
        // Opposite signs on the two channels make a swapped or doubled channel show up in the
        // comparison.
        source.SetSample(static_cast<std::int32_t>(100 + f), f, 0);
        source.SetSample(-static_cast<std::int32_t>(100 + f), f, 1);
    }
    // An end of -1 plays up to the end of the source, here 10 frames.
    ASSERT_TRUE(output.Play(&source, false, 0, -1));
    ASSERT_TRUE(output.Start());
    EXPECT_TRUE(output.IsPlaying());
    ScriptedSoundBackend::Opened& stream = m_backend.Last();
    ASSERT_FALSE(stream.input);
    ASSERT_EQ(stream.format.channels, 6);
    // Filled with 7 so that the zeros expected below prove the callback wrote silence itself, both
    // to the four channels before the pair and to the six frames after the source ran out.
    std::vector<std::int32_t> out(16 * 6, 7);
    stream.playback(out.data(), 16);
    for (int f = 0; f < 16; ++f) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(out[static_cast<std::size_t>(f * 6 + c)], 0);
        EXPECT_EQ(out[static_cast<std::size_t>(f * 6 + 4)], f < 10 ? 100 + f : 0) << f;
        EXPECT_EQ(out[static_cast<std::size_t>(f * 6 + 5)], f < 10 ? -(100 + f) : 0) << f;
    }
    EXPECT_FALSE(output.IsPlaying());  // everything played
    output.Close();
}

TEST_F(DriverPortTest, ARunFollowsOpenPrepareStartAndStopKeepsTheDriver) {
    const SampleFormat format(48000, 2, 2);
    TSoundInput input(4, PORT_ASIO);  // "Stereo Card"
    TSoundOutput other(0, PORT_ASIO);
    EXPECT_FALSE(input.Start());  // no driver loaded
    ASSERT_TRUE(input.Open(format));
    // The refusal comes from the driver already loaded by input, not from the format: record 0
    // accepts 48000 Hz as well.
    EXPECT_FALSE(other.Open(format));  // a second driver at the same time
    EXPECT_FALSE(input.Start());       // neither direction prepared
    ASSERT_TRUE(input.PrepareInput(nullptr, 512, nullptr));
    ASSERT_TRUE(input.Start());
    // Only the input was prepared, so no playback stream is opened.
    ASSERT_EQ(m_backend.Streams().size(), 1u);
    input.Stop();
    EXPECT_TRUE(m_backend.Last().closed);
    // Still marked started: Start alone reports success and runs nothing.
    EXPECT_TRUE(input.Start());
    // The count shows that the Start above opened nothing, although it returned true.
    EXPECT_EQ(m_backend.Streams().size(), 1u);
    // A new run goes through Open again.
    ASSERT_TRUE(input.Open(format));
    ASSERT_TRUE(input.PrepareInput(nullptr, 512, nullptr));
    ASSERT_TRUE(input.Start());
    ASSERT_EQ(m_backend.Streams().size(), 2u);
    EXPECT_TRUE(m_backend.Last().started);
    input.Close();
    EXPECT_TRUE(m_backend.Last().closed);
    // Close unloads the driver, so Start is refused again as it was before the first Open, unlike
    // after Stop.
    EXPECT_FALSE(input.Start());
}

TEST_F(DriverPortTest, PlaybackIsRefusedForRangesOutsideTheSourceAndWhileRunning) {
    const SampleFormat format(48000, 2, 2);
    TSoundOutput output(4, PORT_ASIO);
    ASSERT_TRUE(output.Open(format));
    TWaveData source(100, format);
    EXPECT_FALSE(output.Play(nullptr, false, 0, 10));
    // The end is exclusive: 100 is the last one allowed for a source of 100 frames.
    EXPECT_FALSE(output.Play(&source, false, 0, 101));
    EXPECT_FALSE(output.Play(&source, false, -5, 10));
    // A loop from 50 to 50 is empty and would have nothing to repeat.
    EXPECT_FALSE(output.Play(&source, true, 50, 50));
    // A sample width other than the port's is let through by Play and caught by Start, before any
    // device stream is opened.
    TWaveData otherWidth(100, SampleFormat(48000, 2, 3));
    ASSERT_TRUE(output.Play(&otherWidth, false, 0, 100));
    EXPECT_FALSE(output.Start());  // the source's samples are not the port's
    EXPECT_TRUE(m_backend.Streams().empty());
    // The failed Start leaves the port not running, so another Play can still replace the source.
    ASSERT_TRUE(output.Play(&source, false, 0, 100));
    ASSERT_TRUE(output.Start());
    EXPECT_FALSE(output.Play(&source, false, 0, 50));
    output.Close();
}

TEST_F(DriverPortTest, ALoopShorterThanACallbackRepeatsWithoutAGap) {
    const SampleFormat format(48000, 2, 2);
    TSoundOutput output(4, PORT_ASIO);
    ASSERT_TRUE(output.Open(format));
    TWaveData source(100, format);
    for (std::uint32_t f = 0; f < 100; ++f) {
        // Each sample holds its own frame number, so the output shows directly which source frame
        // was played.
        source.SetSample(static_cast<std::int32_t>(f), f, 0);
        source.SetSample(static_cast<std::int32_t>(f), f, 1);
    }
    ASSERT_TRUE(output.Play(&source, true, 10, 17));
    ASSERT_TRUE(output.Start());
    std::vector<std::int32_t> out(50 * 2);
    for (int call = 0; call < 3; ++call) {
        m_backend.Last().playback(out.data(), 50);
        for (int f = 0; f < 50; ++f) {
            // The loop covers frames 10 to 16, seven in all. 50 is not a multiple of 7, so the
            // position must carry over between callbacks: the second call starts at 10 + 50 % 7 =
            // 11 and the third at 10 + 100 % 7 = 12.
            const int frame = 10 + (call * 50 + f) % 7;
            ASSERT_EQ(out[static_cast<std::size_t>(2 * f)], frame) << call << " " << f;
            ASSERT_EQ(out[static_cast<std::size_t>(2 * f + 1)], frame) << call << " " << f;
        }
    }
    // A loop has no end of its own; it plays until it is stopped or closed.
    EXPECT_TRUE(output.IsPlaying());
    output.Close();
}

TEST_F(DriverPortTest, BelowTheDeviceRateTheCaptureIsDecimatedAndPlaybackRunsAtTheFormatsRate) {
    const SampleFormat format(12000, 2, 2);
    TSoundInput input(4, PORT_ASIO);
    TSoundOutput output(4, PORT_ASIO);
    ASSERT_TRUE(input.Open(format));
    ASSERT_TRUE(output.Open(format));
    TWaveData recording(100000, format);
    TWaveData source(3000, format);
    ASSERT_TRUE(input.PrepareInput(&recording, 512, nullptr));
    ASSERT_TRUE(output.Play(&source, false, 0, -1));
    // Input and output share one driver, so this single Start opens the streams for both prepared
    // directions, capture first. The indexes below rely on that order.
    ASSERT_TRUE(input.Start());
    ASSERT_EQ(m_backend.Streams().size(), 2u);
    const auto& in = *m_backend.Streams()[0];
    const auto& out = *m_backend.Streams()[1];
    ASSERT_TRUE(in.input);
    // The card accepts 12000 Hz too, but capture still runs at 48000 and keeps one frame in four.
    EXPECT_EQ(in.format.rate, 48000);
    ASSERT_FALSE(out.input);
    EXPECT_EQ(out.format.rate, 12000);
    // A device buffer reaches the ring and the recording a quarter as long.
    const std::vector<std::int32_t> samples(static_cast<std::size_t>(in.frames) * 2, 1000);
    in.capture(samples.data(), in.frames);
    // The buffer length is read from the stream, since the port chooses what it asks of the
    // device. The ring and the recording must advance by the same decimated count.
    EXPECT_EQ(input.GetRingBufferFill(), in.frames / 4);
    EXPECT_EQ(recording.GetPosition(), static_cast<std::uint32_t>(in.frames / 4));
    input.Close();
}

// The gate: a table over trigger state, what the block holds, and the port.
TEST(TriggerGate, SearchesWhenEnabledOutsideMode2AndOtherwiseKeepsOrOpensByPort) {
    const SampleFormat format(48000, 2, 2);
    // At 16 bits, 100 is about 0.3 % of full scale, far below the 50 % threshold set for each
    // case, and 30000 is well above it.
    TWaveData quiet(100, format), loud(100, format);
    for (std::uint32_t f = 0; f < 100; ++f) {
        quiet.SetSample(100, f, 0);
        loud.SetSample(f < 50 ? 0 : 30000, f, 0);  // 92 % of full scale
    }
    // A hold of true means the gate is closed and the recording takes nothing. idle says what
    // happens to the hold when no search is made: Keep leaves it as it was, Open clears it.
    struct Case {
        std::uint8_t enable;
        std::int32_t mode;
        bool loudBlock;
        TriggerGateIdle idle;
        bool holdBefore;
        bool holdAfter;
    };
    // In the three searching rows holdBefore is the opposite of holdAfter, so a gate that did
    // nothing would fail them. The second row shows that a quiet block also closes a gate that was
    // open. Idle matters only in the last four rows.
    const Case cases[] = {
        {1, 0, true, TriggerGateIdle::Keep, true, false},
        {1, 0, false, TriggerGateIdle::Keep, false, true},
        {1, 1, true, TriggerGateIdle::Open, true, false},
        {1, 2, false, TriggerGateIdle::Keep, true, true},
        {1, 2, false, TriggerGateIdle::Open, true, false},
        {0, 0, false, TriggerGateIdle::Keep, true, true},
        {0, 0, false, TriggerGateIdle::Open, true, false},
    };
    for (const Case& c : cases) {
        TriggerSettings trigger;
        trigger.Enable = c.enable;
        trigger.Mode = c.mode;
        trigger.Threshold = 50.0f;
        TWaveData recording(1000, format);
        recording.m_bRecordHold = c.holdBefore;
        RecordInputBlock(recording, &trigger, c.loudBlock ? loud : quiet, 100, c.idle);
        EXPECT_EQ(recording.m_bRecordHold, c.holdAfter) << int(c.enable) << " " << c.mode << " " << c.loudBlock;
        // The gate decides for whole blocks: the loud one crosses the threshold at frame 50, yet
        // all 100 frames are recorded, including the silent first half.
        EXPECT_EQ(recording.GetPosition(), c.holdAfter ? 0u : 100u);
    }
}

TEST_F(DriverPortTest, TheRecordingTakesOnlyBlocksThatOpenTheGate) {
    const SampleFormat format(48000, 2, 2);
    TSoundInput input(4, PORT_ASIO);
    ASSERT_TRUE(input.Open(format));
    TWaveData recording(1000, format);
    TriggerSettings trigger;
    trigger.Enable = 1;
    trigger.Threshold = 50.0f;
    ASSERT_TRUE(input.PrepareInput(&recording, 512, &trigger));
    ASSERT_TRUE(input.Start());
    auto& stream = m_backend.Last();
    // The highest sample is 1000 + 99 = 1099, about 3 % of full scale, so the 50 % threshold is
    // not reached.
    const auto quiet = Frames(100, 2);
    stream.capture(quiet.data(), 100);
    EXPECT_EQ(recording.GetPosition(), 0u);
    // Samples from 20000 up are above 16384, half of full scale at 16 bits.
    const auto loud = Frames(100, 2, 20000);
    stream.capture(loud.data(), 100);
    ASSERT_EQ(recording.GetPosition(), 100u);
    // Frame 7 of the recording is frame 7 of the loud block, which proves that the quiet block
    // left no frames behind.
    EXPECT_EQ(recording.GetSample(7, 0, false), 20007.0f);
    EXPECT_EQ(recording.GetSample(7, 1, false), 21007.0f);
    input.Close();
}

TEST(SoundPlayback, DriverPortPlaysTheSourceThroughTheSimulatedDAQFrameForFrame) {
    // The simulated hardware has to be in place before the driver is looked up by name below.
    vantorel::test::SimulatedHardwareScope hardware{{"VANTOREL_SIM_DAQ", "v1"}};
    platform::SimulatedDAQ& daq = hardware.DAQ(0);
    const int driver = vantorel::test::DriverDevice("TessalDAQ-200");
    ASSERT_GE(driver, 0);
    // 8000 Hz: a capture would run the device at 48000 Hz; playback keeps
    // the source's rate.
    const SampleFormat format(8000, 2, 3);
    constexpr int kFrames = 1500;
    TWaveData source(kFrames, format);
    for (std::uint32_t f = 0; f < kFrames; ++f) {
        // Counting from 1 keeps zero out of the source, so a silent frame cannot be mistaken for a
        // played one.
        source.SetSample(static_cast<std::int32_t>(f + 1), f, 0);
        source.SetSample(-static_cast<std::int32_t>(f + 1), f, 1);
    }
    TSoundOutput output(driver, PORT_ASIO);
    ASSERT_TRUE(output.Open(format));
    ASSERT_TRUE(output.IsSampleFormatSupported(format));
    ASSERT_TRUE(output.Play(&source, false, 0, -1));
    // Play only hands over the source; nothing reaches the device until Start.
    EXPECT_TRUE(daq.PlayedSamples().empty());
    ASSERT_TRUE(output.Start());
    // One frame more than the source, 1501 * 2 = 3002 samples, so that at least one frame of the
    // silence after the end is there to check.
    const std::size_t samples = static_cast<std::size_t>(kFrames + 1) * 2;
    ASSERT_TRUE(vantorel::test::WaitUntil([&] { return daq.PlayedSamples().size() >= samples; }, false));
    // The result of the wait is not used; the check after it fails the test if playback has not
    // ended by then.
    vantorel::test::WaitUntil([&] { return !output.IsPlaying(); }, false);
    EXPECT_FALSE(output.IsPlaying());
    output.Stop();
    const std::vector<std::int32_t> played = daq.PlayedSamples();
    ASSERT_EQ(daq.PlayedChannels(), 2);
    // Mismatches are counted and checked once, so a shift by one frame gives one failure instead
    // of 1500.
    int mismatches = 0;
    for (int f = 0; f < kFrames; ++f)
        mismatches += (played[static_cast<std::size_t>(2 * f)] == f + 1 &&
                       played[static_cast<std::size_t>(2 * f + 1)] == -(f + 1))
                          ? 0
                          : 1;
    EXPECT_EQ(mismatches, 0);
    // Starts at sample 3000, the first one after the source's 1500 stereo frames.
    EXPECT_TRUE(std::all_of(played.begin() + 2 * kFrames, played.end(), [](std::int32_t v) { return v == 0; }));
    output.Close();
}

}  // namespace
