// The DAQ controls of both generations and the DAQ manager, against the
// simulated hardware.
#include "engine/DAQManager.h"
#include "engine/sDAQv2Protocol.h"
#include "platform/Clock.h"
#include "platform/Midi.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using vantorel::test::SimulatedHardwareScope;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Frames a body as a complete system exclusive message: four header bytes, the body, then the end
// byte, hence size plus 5. SysEx({0x27}) gives F0 00 21 0D 27 F7. Tests use it both for expected
// requests and for made-up replies.
Bytes SysEx(std::initializer_list<std::uint8_t> body) {
    Bytes m(body.size() + 5);
    const std::uint8_t header[4] = {0xF0, 0x00, 0x21, 0x0D};
    std::copy(header, header + 4, m.begin());
    std::copy(body.begin(), body.end(), m.begin() + 4);
    m.back() = 0xF7;
    return m;
}

// A short reply time-out keeps the time-out cases quick.
class ShortMidiTimeout {
public:
    // The previous time-out is saved before 30 ms is set, and the destructor puts it back. A test
    // left early by a failed ASSERT therefore does not pass the short time-out on to later tests.
    ShortMidiTimeout() : m_previous(platform::MidiReplyTimeoutMilliseconds()) {
        platform::SetMidiReplyTimeoutMilliseconds(30);
    }
    ~ShortMidiTimeout() { platform::SetMidiReplyTimeoutMilliseconds(m_previous); }

private:
    int m_previous;
};

}  // namespace

// The lowest seven bits travel first. Address 880 is 6 x 128 + 112, so its bytes are 0x70, 0x06
// and 0x00.
TEST(SysExPacking, AddressesAndWordsTravelInSevenBitGroups) {
    std::uint8_t address[3];
    sdaqv2::PackSysExAddress(880, address);
    EXPECT_EQ(Bytes(address, address + 3), (Bytes{0x70, 0x06, 0x00}));

    // A 32-bit word needs five groups of seven bits, and the fifth holds only bits 28 to 31. Bit
    // 31 alone therefore arrives as 0x08 in the last byte. As a calibration value the word counts
    // in steps of 2 to the power -31, so 0x80000000 is 1.0.
    std::uint8_t word[5];
    sdaqv2::PackSysExWord(0x80000000u, word);
    EXPECT_EQ(Bytes(word, word + 5), (Bytes{0x00, 0x00, 0x00, 0x00, 0x08}));
    EXPECT_EQ(sdaqv2::CalibrationValueFromWord(sdaqv2::UnpackSysExWord(word)), 1.0f);

    // 0x7F and 0x80 lie on either side of the first group boundary, and 0xFFFFFFFF fills every
    // group. No packed byte may reach 0x80, because MIDI reserves the top bit for status bytes.
    for (std::uint32_t w : {0u, 1u, 0x7Fu, 0x80u, 0x12345678u, 0xFFFFFFFFu, 0x7DAE147Bu}) {
        sdaqv2::PackSysExWord(w, word);
        for (std::uint8_t b : word) EXPECT_LT(b, 0x80) << std::hex << w;
        EXPECT_EQ(sdaqv2::UnpackSysExWord(word), w);
    }
}

TEST(SysExPacking, CalibrationWordsHoldOnlyValuesFromZeroToBelowTwo) {
    struct Case {
        float value;
        bool accepted;
        std::uint32_t word;
    };
    // 2.0 would need the word 2 to the power 32, one more than fits. The largest float below it is
    // 2 - 2^-23, whose word is 2^32 - 2^8, or 0xFFFFFF00. NAN compares false with everything, so
    // it needs a range test that does not let it slip through.
    const Case cases[] = {{1.0f, true, 0x80000000u}, {0.0f, true, 0u},       {0.5f, true, 0x40000000u},
                          {2.0f, false, 0},         {-0.01f, false, 0},    {NAN, false, 0},
                          {1.9999999f, true, 0xFFFFFF00u}};
    for (const Case& c : cases) {
        // The starting value 12345 shows that a refused value leaves the caller's word as it was.
        std::uint32_t word = 12345;
        EXPECT_EQ(sdaqv2::CalibrationWordFromValue(c.value, word), c.accepted) << c.value;
        EXPECT_EQ(word, c.accepted ? c.word : 12345u) << c.value;
    }
}

// Gives each test one simulated second-generation device and an unconnected control. The order of
// the members matters: m_daq refers into m_hardware, and since members are destroyed in reverse,
// the control goes before the hardware and the trace recorder that it may still use.
class SecondGenerationTest : public ::testing::Test {
protected:
    SimulatedHardwareScope m_hardware{{"VANTOREL_SIM_DAQ", "v2"}};
    platform::SimulatedDAQ& m_daq = m_hardware.DAQ(0);
    vantorel::test::TraceRecorder m_trace;
    TsDAQv2Control m_control;
};

// Each row stands alone: what it reads, it first puts there itself, so the
// table passes run in either order.
TEST_F(SecondGenerationTest, EveryRequestIsSentByteForByte) {
    ASSERT_TRUE(m_control.Connect());
    using Daq = platform::SimulatedDAQ;
    struct Case {
        const char* name;
        // Returns nothing because ASSERT_TRUE can only be used in a function returning void. A
        // failed ASSERT leaves just the lambda, so the row's request is still made.
        std::function<void(TsDAQv2Control&, Daq&)> given;  // before the requests are looked at
        std::function<bool(TsDAQv2Control&, Daq&)> call;   // the request, its answer and the device after
        std::vector<Bytes> sent;
    };
    const auto nothing = [](TsDAQv2Control&, Daq&) {};
    // The row lambdas write their results here by reference, so these variables must be declared
    // before the table and live as long as it does.
    std::uint16_t a = 0, b = 0, c = 0, d = 0;
    std::uint8_t state = 0;
    std::uint32_t word = 0;
    // In these rows 0x10 writes a setting and 0x11 reads one, while 0x1A and 0x1B do the same for
    // EEPROM words. Addresses and words use the seven-bit packing: address 300 is 2 x 128 + 44,
    // sent as 2C 02 00, and 0x12345678 is sent as 78 2C 51 11 01. The digital outputs value 0xFD
    // goes out as 0x05, its low three bits.
    const std::vector<Case> cases = {
        {"firmware", nothing, [](TsDAQv2Control& t, Daq&) { return t.GetFirmwareVersion() == 0x23; },
         {SysEx({0x01, 0x00})}},
        {"set configuration", nothing, [](TsDAQv2Control& t, Daq&) { return t.SetConfiguration(5, 5, 5, 1); },
         {SysEx({0x10, 0x16, 0x05}), SysEx({0x10, 0x17, 0x05}), SysEx({0x10, 0x14, 0x05}), SysEx({0x10, 0x15, 0x01}),
          SysEx({0x10, 0x22, 0x7F, 0x7F, 0x01}), SysEx({0x10, 0x32, 0x7F, 0x7F, 0x01})}},
        {"get configuration", [](TsDAQv2Control& t, Daq&) { ASSERT_TRUE(t.SetConfiguration(6, 4, 3, 1)); },
         [&](TsDAQv2Control& t, Daq&) {
             // Four different values, so that two results handed back in each other's place would
             // fail the row.
             return t.GetConfiguration(&a, &b, &c, &d) && a == 6 && b == 4 && c == 3 && d == 1;
         },
         {SysEx({0x11, 0x16, 0x00}), SysEx({0x11, 0x17, 0x00}), SysEx({0x11, 0x14, 0x00}), SysEx({0x11, 0x15, 0x00})}},
        {"digital inputs", nothing, [&](TsDAQv2Control& t, Daq&) { return t.GetDigitalInputState(&state); },
         {SysEx({0x11, 0x10, 0x00})}},
        {"digital outputs", nothing, [](TsDAQv2Control& t, Daq&) { return t.SetDigitalOutputState(0xFD); },
         {SysEx({0x10, 0x11, 0x05})}},
        {"output level", nothing, [](TsDAQv2Control& t, Daq&) { return t.SetOutputLevel(100); },
         {SysEx({0x10, 0x18, 0x64})}},
        {"read output level", [](TsDAQv2Control& t, Daq&) { ASSERT_TRUE(t.SetOutputLevel(42)); },
         [&](TsDAQv2Control& t, Daq&) { return t.GetOutputLevel(&a) && a == 42; }, {SysEx({0x11, 0x18, 0x00})}},
        {"read serial number", nothing,
         [&](TsDAQv2Control& t, Daq&) { return t.GetEEPROMvalue(4, &word) && word == 123456u; },
         {SysEx({0x1B, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00})}},
        {"write EEPROM word", [](TsDAQv2Control&, Daq& daq) { daq.SetEEPROMWord(300, 0); },
         [](TsDAQv2Control& t, Daq& daq) {
             // Looks into the device itself, so a success returned without the word being stored
             // does not pass.
             return t.SetEEPROMvalue(300, 0x12345678u) && daq.EEPROMWord(300) == 0x12345678u;
         },
         {SysEx({0x1A, 0x2C, 0x02, 0x00, 0x78, 0x2C, 0x51, 0x11, 0x01})}},
        // The EEPROM's words run from 0 to 511.
        {"write the last EEPROM word", [](TsDAQv2Control&, Daq& daq) { daq.SetEEPROMWord(511, 0); },
         [](TsDAQv2Control& t, Daq& daq) { return t.SetEEPROMvalue(511, 0xABCDu) && daq.EEPROMWord(511) == 0xABCDu; },
         {SysEx({0x1A, 0x7F, 0x03, 0x00, 0x4D, 0x57, 0x02, 0x00, 0x00})}},
        {"read the last EEPROM word", [](TsDAQv2Control&, Daq& daq) { daq.SetEEPROMWord(511, 0x2468u); },
         [&](TsDAQv2Control& t, Daq&) { return t.GetEEPROMvalue(511, &word) && word == 0x2468u; },
         {SysEx({0x1B, 0x7F, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00})}},
        {"read the first EEPROM word", [](TsDAQv2Control&, Daq& daq) { daq.SetEEPROMWord(0, 77u); },
         [&](TsDAQv2Control& t, Daq&) { return t.GetEEPROMvalue(0, &word) && word == 77u; },
         {SysEx({0x1B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00})}},
    };
    // A row that relied on what an earlier one left behind would fail in one of the two
    // directions. Both rows that use word 511, for example, set it first.
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "last row first" : "first row first");
        std::vector<const Case*> order;
        for (const Case& k : cases) order.push_back(&k);
        if (reversed) std::reverse(order.begin(), order.end());
        for (const Case* k : order) {
            k->given(m_control, m_daq);
            // Cleared after the preparation and before the request, so setup traffic is not
            // counted. In "read output level" the write of 42 is dropped here and only the read
            // remains to be compared.
            m_daq.ClearReceivedMidi();
            EXPECT_TRUE(k->call(m_control, m_daq)) << k->name;
            EXPECT_EQ(m_daq.ReceivedMidi(), k->sent) << k->name;
        }
    }
}

// 0x80 and 0x85 are too large for one data byte. Address 512 would fit the packed address, but it
// is one past the last EEPROM word. The log is looked at once, after all four calls, so none of
// them may have sent anything.
TEST_F(SecondGenerationTest, ValuesThatDoNotFitSevenBitsAreRefusedUnsent) {
    ASSERT_TRUE(m_control.Connect());
    m_daq.ClearReceivedMidi();
    std::uint32_t word = 0;
    EXPECT_FALSE(m_control.SetOutputLevel(0x80));
    EXPECT_FALSE(m_control.SetConfiguration(0x85, 5, 5, 1));
    EXPECT_FALSE(m_control.GetEEPROMvalue(512, &word));
    EXPECT_FALSE(m_control.SetEEPROMvalue(512, 1));
    EXPECT_TRUE(m_daq.ReceivedMidi().empty());
}

TEST_F(SecondGenerationTest, CalibrationRoundTripLeavesOutputRightInTheDevice) {
    ASSERT_TRUE(m_control.Connect());
    // Gains 1, 2, 4 up to 64 select elements 0 to 6, so gain 64 reads element 6. The second
    // argument is the channel, 0 for left and 1 for right.
    EXPECT_EQ(m_control.GetInputCalibrationValue(64, 0), 1.0f);  // device words are 1.0
    TSDAQv2CalibrationStruct cal{};
    for (int k = 0; k < 8; ++k) {
        cal.InputLeft[k] = 0.90f + 0.01f * k;
        cal.InputRight[k] = 1.10f + 0.01f * k;
    }
    for (int k = 0; k < 4; ++k) {
        cal.OutputLeft[k] = 0.5f;
        cal.OutputRight[k] = 0.75f;
    }
    // Replaces the 0.96 that the loop put there, giving the element for gain 64 a value outside
    // the loop's pattern.
    cal.InputLeft[6] = 0.98f;
    m_daq.ClearReceivedMidi();
    ASSERT_TRUE(m_control.SetCalibrationData(cal));
    const auto sent = m_daq.ReceivedMidi();
    // The 20 words are eight for InputLeft, eight for InputRight and four for OutputLeft, in that
    // order. This makes sent[8] the first InputRight word. Its address follows the four header
    // bytes and the command byte, at offsets 5 to 7.
    ASSERT_EQ(sent.size(), 21u);  // 20 words and the end of the write
    EXPECT_EQ(sent.back(), SysEx({0x27}));
    EXPECT_EQ(Bytes(sent[8].begin() + 5, sent[8].begin() + 8), (Bytes{0x70, 0x06, 0x00}));  // InputRight[0] at 880
    EXPECT_EQ(m_daq.CalibrationWord(928), 0x80000000u);  // OutputRight not written
    EXPECT_FLOAT_EQ(m_control.GetOutputCalibrationValue(1), 0.75f);  // but the own copy has it

    // A second control has no values from the write, so what it returns must come from the device.
    // This is where the two views of OutputRight part: the writer's own copy says 0.75, the reader
    // gets the device's 1.0.
    TsDAQv2Control reader;
    m_control.Disconnect();
    ASSERT_TRUE(reader.Connect());
    EXPECT_NEAR(reader.GetInputCalibrationValue(64, 0), 0.98f, 1e-7);
    EXPECT_NEAR(reader.GetInputCalibrationValue(4, 1), 1.12f, 1e-7);
    EXPECT_NEAR(reader.GetInputCalibrationValue(7, 0), 0.90f, 1e-7);  // any other gain: element 0
    // There is no channel 2, and asking for it gives the neutral factor 1.0.
    EXPECT_EQ(reader.GetInputCalibrationValue(64, 2), 1.0f);
    EXPECT_EQ(reader.GetOutputCalibrationValue(1), 1.0f);
    EXPECT_FLOAT_EQ(reader.GetOutputCalibrationValue(0), 0.5f);
}

TEST_F(SecondGenerationTest, OutOfRangeCalibrationIsRefusedBeforeAnythingIsSent) {
    ASSERT_TRUE(m_control.Connect());
    TSDAQv2CalibrationStruct cal{};
    for (float& v : cal.InputLeft) v = 1.0f;
    // The bad value sits in the last word that would be sent, so the whole structure has to be
    // checked before the first message goes out. The elements left at zero are acceptable values
    // and do not cause the refusal.
    cal.OutputLeft[3] = 2.0f;
    m_daq.ClearReceivedMidi();
    EXPECT_FALSE(m_control.SetCalibrationData(cal));
    EXPECT_TRUE(m_daq.ReceivedMidi().empty());
    EXPECT_EQ(m_control.GetInputCalibrationValue(1, 0), 1.0f);
}

TEST_F(SecondGenerationTest, ASilentDeviceTimesOutAndALateReplyIsNotTakenForTheNext) {
    ShortMidiTimeout timeout;
    ASSERT_TRUE(m_control.Connect());
    m_daq.SetAnswering(false);
    // A firmware version of 0 stands for no answer; the trace text tells a time-out from other
    // failures.
    EXPECT_EQ(m_control.GetFirmwareVersion(), 0);
    EXPECT_NE(m_trace.Text().find("Timeout waiting for input data to be filled by DAQ()\n"), std::string::npos);

    m_daq.SetAnswering(true);
    // The held reply has the right header, length, command and address for the second request too.
    // Only dropping input that came before a request keeps 123456 from being taken for the new
    // 777.
    m_daq.SetHoldingReplies(true);
    std::uint32_t word = 0;
    EXPECT_FALSE(m_control.GetEEPROMvalue(4, &word));
    m_daq.SetHoldingReplies(false);
    m_daq.ReleaseHeldReplies();  // the answer with 123456 arrives late
    m_daq.SetEEPROMWord(4, 777);
    ASSERT_TRUE(m_control.GetEEPROMvalue(4, &word));
    EXPECT_EQ(word, 777u);
}

TEST_F(SecondGenerationTest, RepliesWithTheWrongHeaderLengthOrCommandAreDropped) {
    ShortMidiTimeout timeout;
    ASSERT_TRUE(m_control.Connect());
    // Each message differs from a proper reply in one respect only, so each check is tested by
    // itself. Taking any of the full-length ones would give 0x10204081, the word packed as five
    // bytes of 0x01, instead of 123456.
    m_daq.SetStrayMessages({
        {0xF0, 0x00, 0x21, 0x0E, 0x1B, 0x04, 0x00, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0xF7},  // other maker
        SysEx({0x1B, 0x04, 0x00, 0x00, 0x01, 0x01, 0x01, 0x01}),                             // short
        SysEx({0x21, 0x04, 0x00, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01}),                       // other command
        SysEx({0x1B, 0x05, 0x00, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01}),                       // other address
    });
    std::uint32_t word = 0;
    ASSERT_TRUE(m_control.GetEEPROMvalue(4, &word));
    EXPECT_EQ(word, 123456u);
    m_daq.SetAnswering(false);
    EXPECT_FALSE(m_control.GetEEPROMvalue(4, &word));  // strays alone are no answer
}

TEST_F(SecondGenerationTest, AnUnpluggedDeviceFailsTheSendAndTheSequenceStops) {
    ASSERT_TRUE(m_control.Connect());
    m_daq.SetMidiUnplugged(true);
    EXPECT_FALSE(m_control.SetConfiguration(7, 7, 1, 1));
    EXPECT_FALSE(m_control.SetDigitalOutputState(1));
    m_daq.SetMidiUnplugged(false);
    // Works again without another call to Connect, so a failed send must leave the control's
    // connection usable.
    EXPECT_TRUE(m_control.SetDigitalOutputState(1));
}

TEST_F(SecondGenerationTest, AssignmentCopiesTheCalibrationButNeverThePorts) {
    ASSERT_TRUE(m_control.Connect());
    TSDAQv2CalibrationStruct cal{};
    for (float& v : cal.InputLeft) v = 0.5f;
    ASSERT_TRUE(m_control.SetCalibrationData(cal));
    {
        TsDAQv2Control copy;
        // The inner scope destroys the copy before the last check. Had the copy taken over the
        // ports, its destructor could close them and m_control would no longer get an answer.
        copy = m_control;
        EXPECT_FALSE(copy.IsConnected());
        EXPECT_EQ(copy.GetInputCalibrationValue(1, 0), 0.5f);
        EXPECT_EQ(copy.GetFirmwareVersion(), 0);
    }
    EXPECT_EQ(m_control.GetFirmwareVersion(), 0x23);  // still has its own ports
}

TEST(SecondGenerationConnect, TheLowestNumberedDeviceIsUsedAndNoDeviceMeansNoConnection) {
    {
        // This scope ends before the next one begins, so the two simulated hardware sets never
        // exist together.
        SimulatedHardwareScope hardware{{"VANTOREL_SIM_DAQ", "v2,v2"}};
        TsDAQv2Control control;
        ASSERT_TRUE(control.Connect());
        EXPECT_FALSE(hardware.DAQ(0).ReceivedMidi().empty());
        EXPECT_TRUE(hardware.DAQ(1).ReceivedMidi().empty());
    }
    SimulatedHardwareScope none{{"VANTOREL_SIM_DAQ", "acoustic"}};
    TsDAQv2Control control;
    EXPECT_FALSE(control.Connect());
    EXPECT_FALSE(control.IsConnected());
    EXPECT_EQ(control.GetFirmwareVersion(), 0);
}

// ------------------------------------------------------------ first generation

class FirstGenerationTest : public ::testing::Test {
protected:
    // Starts each test with a first-generation device that has not been booted. The settable clock
    // makes the boot wait take no real time; it is declared before the ScopedClock that refers to
    // it, so that it also outlives it.
    SimulatedHardwareScope m_hardware{{"VANTOREL_SIM_DAQ", "v1"}};
    platform::SimulatedDAQv1Vendor& m_vendor = m_hardware.Hardware().Vendor();
    platform::SimulatedDAQ& m_daq = m_hardware.DAQ(0);
    platform::SettableClock m_clock{1000};
    platform::ScopedClock m_scopedClock{m_clock};
};

TEST_F(FirstGenerationTest, TheFirstOpenBootsWaitsAndReopens) {
    TDAQv1Control control;
    const std::int64_t before = m_clock.MonotonicMilliseconds();
    control.Open();
    EXPECT_TRUE(control.IsOpen());
    // An open makes the calls 30, 50, 60 and a close makes 52. The first open is thus open, the
    // two boot calls 74 and 71, close, and open again. The simulated time that passes is exactly
    // 1500 ms.
    EXPECT_EQ(m_vendor.Calls(), (std::vector<int>{30, 50, 60, 74, 71, 52, 30, 50, 60}));
    EXPECT_EQ(m_clock.MonotonicMilliseconds() - before, 1500);
    EXPECT_TRUE(m_daq.Booted());

    m_vendor.ClearCalls();
    control.Close();
    control.Open();  // later opens never boot
    EXPECT_EQ(m_vendor.Calls(), (std::vector<int>{52, 30, 50, 60}));
}

TEST_F(FirstGenerationTest, RegisterBitsFollowGainAndIEPE) {
    struct Case {
        std::int32_t code;
        std::uint16_t before;
        std::uint16_t after;
    };
    // The code holds the gain in its low 16 bits, IEPE left in bits 16 to 23 and IEPE right in
    // bits 24 to 31. Gains 1, 4, 16 and 64 become 0 to 3 in register bits 0-1. The high byte is
    // 0x11, plus 0x04 for left and 0x40 for right. With gain 64, both on and 0xA8 before, that
    // gives 0x55 and 0xA8 | 3, so 0x55AB.
    const Case cases[] = {
        {1, 0x00FF, 0x11FC},                          // gain 1, both off, bits 2-7 kept
        {4 | (1 << 16), 0x0000, 0x1501},              // IEPE left on
        {16 | (1 << 24), 0x0000, 0x5102},             // IEPE right on
        {64 | (1 << 16) | (1 << 24), 0x00A8, 0x55AB}, // both on
        {7 | (2 << 16), 0x0002, 0x1502},              // another gain keeps bits 0-1; any non-zero byte is on
    };
    for (const Case& c : cases) {
        // A new control for each row has no cached configuration that could keep the register from
        // being written.
        TDAQv1Control control;
        m_daq.WriteInputSetup(0xFFFF, c.before);
        EXPECT_TRUE(control.SetConfiguration(c.code, 0)) << std::hex << c.code;
        EXPECT_EQ(m_daq.InputSetupRegister(), c.after) << std::hex << c.code;
    }
}

TEST_F(FirstGenerationTest, TheCachedConfigurationIsNotWrittenAgainUntilInvalidated) {
    TDAQv1Control control;
    ASSERT_TRUE(control.SetConfiguration(4, 1));
    m_vendor.ClearCalls();
    EXPECT_TRUE(control.SetConfiguration(4, 1));
    // The repeated request still makes call 102 but does not go on to the register calls. They
    // come back once the cache is invalidated.
    EXPECT_EQ(m_vendor.Calls(), (std::vector<int>{102}));
    m_vendor.ClearCalls();
    control.InvalidateConfiguration();
    EXPECT_TRUE(control.SetConfiguration(4, 1));
    EXPECT_EQ(m_vendor.Calls(), (std::vector<int>{102, 104, 103, 104}));
}

TEST_F(FirstGenerationTest, ARegisterThatReadsBackDifferentlyFails) {
    TDAQv1Control control;
    m_daq.SetRegisterStuck(true);
    EXPECT_FALSE(control.SetConfiguration(16, 0));
    m_daq.SetRegisterStuck(false);
    // The same request is repeated on the same control, so the failed attempt must not have been
    // cached as done. Gain 16 then gives 10 V / 16 = 0.625 V.
    EXPECT_TRUE(control.SetConfiguration(16, 0));
    EXPECT_EQ(m_daq.FullScaleVolts(0), 0.625);
}

TEST_F(FirstGenerationTest, SerialNumberComesFromEEPROMWordFour) {
    TDAQv1Control control;
    control.Open();
    std::uint32_t word = 0;
    ASSERT_TRUE(control.ReadEEPROMWord(4, word));
    EXPECT_EQ(word, 123456u);
}

// ------------------------------------------------------------ manager

TEST(DAQManager, WithoutADAQNothingIsConnectedOrConfigured) {
    SimulatedHardwareScope hardware{{"VANTOREL_SIM_DAQ", "none"}};
    TDAQManager manager;
    EXPECT_FALSE(manager.Connect(DAQ_NONE));
    EXPECT_EQ(manager.GetDeviceType(), DAQ_NONE);
    EXPECT_FALSE(manager.SetInputConfiguration(4, 0));
    EXPECT_EQ(manager.GetSerialNumber(), 0u);
    // Without a device the nominal full scale is still given, 10 V / 64. That is 5/32, exact in a
    // float, so the comparison can be exact.
    EXPECT_EQ(manager.GetInputFullScaleVolts(64, 0), 0.15625f);
}

TEST(DAQManager, TheFirstGenerationIsFoundFirstAndMIDIIsNeverTried) {
    // The second-generation device is listed first, so finding DAQ_V1 shows that the order of
    // search decides and not the order of the devices. The empty MIDI log shows that device 0 was
    // not even asked.
    SimulatedHardwareScope hardware{{"VANTOREL_SIM_DAQ", "v2,v1"}};
    platform::SettableClock clock;
    platform::ScopedClock scoped(clock);
    TDAQManager manager;
    EXPECT_TRUE(manager.Connect(DAQ_NONE));
    EXPECT_EQ(manager.GetDeviceType(), DAQ_V1);
    EXPECT_TRUE(hardware.DAQ(0).ReceivedMidi().empty());
    EXPECT_TRUE(manager.SetInputConfiguration(64 | (1 << 16), 0));
    EXPECT_EQ(hardware.DAQ(1).FullScaleVolts(0), 0.15625);
    EXPECT_EQ(manager.GetInputFullScaleVolts(64, 0), 0.15625f);
    EXPECT_EQ(manager.GetSerialNumber(), 123456u);
}

TEST(DAQManager, SecondGenerationGetsGainCodesIEPEAndCalibratedFullScale) {
    SimulatedHardwareScope hardware{{"VANTOREL_SIM_DAQ", "v2"}};
    platform::SimulatedDAQ& daq = hardware.DAQ(0);
    TDAQManager manager;
    ASSERT_TRUE(manager.DetectDevice());
    ASSERT_EQ(manager.GetDeviceType(), DAQ_V2);
    EXPECT_EQ(manager.GetInputFullScaleVolts(64, 0), 0.15625f);

    daq.ClearReceivedMidi();
    EXPECT_TRUE(manager.SetInputConfiguration(4 | (1 << 16), 1));
    const auto sent = daq.ReceivedMidi();
    // At least four, because setting the configuration sends further messages after the four
    // compared here.
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(sent[0], SysEx({0x10, 0x16, 0x05}));
    EXPECT_EQ(sent[1], SysEx({0x10, 0x17, 0x05}));
    EXPECT_EQ(sent[2], SysEx({0x10, 0x14, 0x05}));
    EXPECT_EQ(sent[3], SysEx({0x10, 0x15, 0x01}));
    EXPECT_EQ(daq.FullScaleVolts(1), 2.5);

    TSDAQv2CalibrationStruct cal{};
    // The structure starts at zero and a factor of 0 would make the full scale 0 V, so both input
    // channels are first set to the neutral 1.0.
    for (float& v : cal.InputLeft) v = 1.0f;
    for (float& v : cal.InputRight) v = 1.0f;
    cal.InputLeft[6] = 0.98f;
    ASSERT_TRUE(manager.m_DAQv2.SetCalibrationData(cal));
    // The nominal full scale is multiplied by the channel's factor for that gain: 0.15625 x 0.98 =
    // 0.153125. The right channel keeps 1.0 and so stays at the nominal value.
    EXPECT_NEAR(manager.GetInputFullScaleVolts(64, 0), 0.153125f, 1e-7);
    EXPECT_EQ(manager.GetInputFullScaleVolts(64, 1), 0.15625f);
    EXPECT_NEAR(manager.GetInputFullScaleVolts(3, 0), 10.0f, 1e-6);  // another gain counts as 1

    EXPECT_EQ(manager.GetSerialNumber(), 123456u);
    // A serial number word of all ones is reported as 0, the same result as with no DAQ. The
    // second call must read the device again to notice the change.
    daq.SetEEPROMWord(4, 0xFFFFFFFFu);
    EXPECT_EQ(manager.GetSerialNumber(), 0u);
}
