// The real sound backend (ALSA's PCM interface) as it ships: the listing
// waits on nothing that other programs of the user hold, with a card or
// without; streams carry samples as sent, both ways, on a device that an ALSA
// configuration of the test's own defines over files (no card needed); the
// sample layouts a card may take.

#include "platform/AlsaSamples.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/SoundCardWatcher.h"
#include "platform/SoundDevices.h"
#include "tests/support/AlsaFileDevices.h"
#include "tests/support/ClockedSoundCard.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using platform::AlsaSampleLayout;
using platform::SoundStreamFormat;

// ------------------------------------------------------------------ JACK's database

// Set in the environment of the copy of the test program that the test
// starts: that copy does the listing. Its value says whether a card is there.
constexpr const char* kListingChild = "VANTOREL_TEST_LISTING_CHILD";

bool WriteProcFile(const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out.flush());
}

// A mount namespace of this process's own, as a user namespace gives it to
// anyone where the machine allows that. False when neither can be had.
bool EnterOwnMountNamespace() {
    if (::unshare(CLONE_NEWNS) == 0) return true;
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    // The same ids inside: JACK names its database by the user id.
    return WriteProcFile("/proc/self/setgroups", "deny") &&
           WriteProcFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") &&
           WriteProcFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
}

// Standard error sent to a file while it lives.
class StandardErrorCapture {
public:
    explicit StandardErrorCapture(const std::filesystem::path& file)
        : m_saved(::dup(2)), m_file(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) {
        if (m_file >= 0) ::dup2(m_file, 2);
    }
    ~StandardErrorCapture() {
        if (m_saved >= 0) {
            ::dup2(m_saved, 2);
            ::close(m_saved);
        }
        if (m_file >= 0) ::close(m_file);
    }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

private:
    int m_saved;
    int m_file;
};

// The listing, in the copy of the test program: a /dev/shm of its own, where
// JACK's database file is a FIFO whose read never returns, as a database that
// a program killed while it opened it leaves locked never lets another open it.
void ListBesideAJackDatabaseThatNeverAnswers(bool withCard) {
    if (!EnterOwnMountNamespace()) GTEST_SKIP() << "no mount namespace of its own can be had here";
    // Nothing mounted here reaches the machine's own mounts.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", "/dev/shm", "tmpfs", 0, nullptr) != 0) {
        GTEST_SKIP() << "no /dev/shm of its own can be mounted here";
    }
    const std::string cards = platform::SoundCardWatcher::CardList();
    if (withCard) {
        // The stand-in must have taken, or the row shows nothing.
        ASSERT_NE(cards.find("USB Audio DAQ"), std::string::npos) << cards;
    } else if (!cards.empty()) {
        GTEST_SKIP() << "this machine has sound cards";
    }
    const std::string database = "/dev/shm/jack_db-" + std::to_string(::getuid());
    ASSERT_EQ(::mkdir(database.c_str(), 0750), 0);
    ASSERT_EQ(::mkfifo((database + "/metadata.db").c_str(), 0600), 0);

    vantorel::test::TempFolder folder;
    const std::filesystem::path errors = folder.Path() / "stderr.txt";
    std::vector<platform::SoundDeviceInfo> devices;
    {
        StandardErrorCapture capture(errors);
        devices = platform::GetRealSoundBackend().Devices();
        EXPECT_TRUE(platform::GetRealSoundBackend().Refresh());
    }
    // The stand-in card has no control device to open: it lists no device of
    // its own, and says nothing on standard error about it.
    for (const platform::SoundDeviceInfo& device : devices) EXPECT_FALSE(device.hardware) << device.name;
    EXPECT_EQ(vantorel::test::ReadBytes(errors), "");
}

}  // namespace

// The test starts a copy of itself (with a /dev/shm of its own, so that
// nothing of the machine's is touched) and waits for it a bounded time: a
// listing that starts JACK's client waits there for ever. Rows: the DAQ's
// card in ALSA's card list (a preloaded stand-in), and no card at all.
TEST(RealSoundBackend, ListingNeverWaitsOnJacksSharedDatabaseWithACardOrWithout) {
    if (const char* child = std::getenv(kListingChild)) {
        ListBesideAJackDatabaseThatNeverAnswers(std::strcmp(child, "card") == 0);
        return;
    }
    const std::string name = std::string(testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
                             "." + testing::UnitTest::GetInstance()->current_test_info()->name();
    for (const bool withCard : {true, false}) {
        SCOPED_TRACE(withCard ? "with the DAQ's card" : "without cards");
        vantorel::test::TempFolder folder;
        const std::filesystem::path log = folder.Path() / "listing.log";
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string savedAsan = asan != nullptr ? asan : "";
        ::setenv(kListingChild, withCard ? "card" : "none", 1);
        if (withCard) {
            ::setenv("LD_PRELOAD", VANTOREL_STANDIN_SOUND_CARD, 1);
            // The sanitizer's runtime would refuse to come after the stand-in.
            ::setenv("ASAN_OPTIONS", (savedAsan + ":verify_asan_link_order=0").c_str(), 1);
        }
        auto child = platform::ChildProcess::Start({platform::ProgramFile().string(), "--gtest_filter=" + name},
                                                   platform::ProcessOptions{log, std::nullopt});
        ::unsetenv(kListingChild);
        ::unsetenv("LD_PRELOAD");
        if (asan != nullptr) {
            ::setenv("ASAN_OPTIONS", savedAsan.c_str(), 1);
        } else {
            ::unsetenv("ASAN_OPTIONS");
        }
        ASSERT_TRUE(child.has_value());
        const std::optional<int> ended = child->Wait(60s);
        if (!ended) child->Kill();
        const std::string output = vantorel::test::ReadBytes(log);
        ASSERT_TRUE(ended.has_value()) << "the listing waits on JACK's database\n" << output;
        ASSERT_EQ(*ended, 0) << output;
        if (output.find("[  SKIPPED ]") != std::string::npos) {
            // Without a namespace of its own neither row can run; a machine
            // with cards of its own has only the first row.
            if (withCard) GTEST_SKIP() << output;
            continue;
        }
    }
}

// ------------------------------------------------------------------ a device over files

namespace {
constexpr const char* kDevice = "vantorel_test";
}  // namespace

// The real backend over devices that an ALSA configuration of the test's
// own defines over files (see AlsaFileDevices), listed afresh for each test.
class FileSoundDevice : public testing::Test {
protected:
    void SetUp() override { UseConfiguration("alsa.conf", {kDevice}); }
    void TearDown() override {
        m_alsa.reset();  // ALSA's former configuration
        platform::GetRealSoundBackend().Refresh();
    }

    // Points ALSA at a configuration of the named devices and more, and
    // lists the devices again.
    void UseConfiguration(const std::string& file, const std::vector<std::string>& devices,
                          const std::string& more = "") {
        m_alsa->Use(file, devices, more);
        ASSERT_TRUE(platform::GetRealSoundBackend().Refresh());
    }

    std::filesystem::path Captured() const { return m_alsa->Captured(); }
    std::filesystem::path Played() const { return m_alsa->Played(); }

    // The device's number in the backend's list; -1 when it is not listed.
    static int DeviceNumber(const std::string& name) {
        const auto devices = platform::GetRealSoundBackend().Devices();
        for (std::size_t i = 0; i < devices.size(); ++i)
            if (devices[i].name == name) return static_cast<int>(i);
        return -1;
    }

    vantorel::test::TempFolder m_folder;
    std::optional<vantorel::test::AlsaFileDevices> m_alsa{std::in_place, m_folder.Path()};
};

namespace {

using vantorel::test::Packed24;
using vantorel::test::Unpacked24;

// Samples over the whole 24-bit range, with both extremes and the values
// around zero first.
std::vector<std::int32_t> Samples24(std::size_t count) {
    std::vector<std::int32_t> samples = {8388607, -8388608, -8388607, 0, 1, -1, 255, 256, -256, -257};
    std::uint32_t state = 12345;
    while (samples.size() < count) {
        state = state * 1664525u + 1013904223u;
        samples.push_back(static_cast<std::int32_t>(state) >> 8);
    }
    samples.resize(count);
    return samples;
}

// A 24-bit sample as the seam carries it at bytesPerSample.
std::int32_t AtSeam(std::int32_t sample24, int bytesPerSample) {
    const std::int32_t v = bytesPerSample == 2 ? sample24 >> 8 : sample24;
    const std::int32_t lowest = bytesPerSample == 2 ? -32767 : -8388607;
    return std::max(v, lowest);
}

struct StreamCase {
    int bytesPerSample;
    std::int32_t rate;
    int channels;
    int framesPerBuffer;
};

const StreamCase kStreamCases[] = {
    {3, 48000, 2, 1024},
    {2, 48000, 2, 1024},
    {3, 192000, 2, 4096},
    {2, 44100, 1, 441},
};

// What the streams' callbacks saw, handed to the test thread.
struct CallbackLog {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::int32_t> samples;
    int calls = 0;
    int wrongSizes = 0;     // calls with other than the buffer's frames
    int afterStop = 0;      // calls once Stop had returned
    bool stopped = false;

    // Waits until at least frames frames went through; false after a minute.
    bool WaitForFrames(std::size_t samplesWanted) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 60s, [&] { return samples.size() >= samplesWanted; });
    }
    void MarkStopped() {
        std::lock_guard lock(mutex);
        stopped = true;
    }
};

}  // namespace

// Capture delivers the device's samples as sent, at each width, rate and
// channel count the ports use, in whole buffers, and nothing after Stop.
TEST_F(FileSoundDevice, CaptureDeliversTheSamplesAsSent) {
    for (const StreamCase& c : kStreamCases) {
        SCOPED_TRACE(testing::Message() << c.bytesPerSample << " bytes, " << c.rate << " Hz, " << c.channels
                                        << " channels");
        const std::size_t frames = 5 * static_cast<std::size_t>(c.framesPerBuffer);
        const std::vector<std::int32_t> sent = Samples24(frames * static_cast<std::size_t>(c.channels));
        vantorel::test::WriteBytes(Captured(), Packed24(sent));
        const int device = DeviceNumber(kDevice);
        ASSERT_GE(device, 0);
        const SoundStreamFormat format{c.rate, c.channels, c.bytesPerSample};
        EXPECT_TRUE(platform::GetRealSoundBackend().IsFormatSupported(device, true, format));

        CallbackLog log;
        const int channels = c.channels;
        const int expectedFrames = c.framesPerBuffer;
        auto capture = [&log, channels, expectedFrames](const std::int32_t* samples, int count) {
            std::lock_guard lock(log.mutex);
            ++log.calls;
            if (count != expectedFrames) ++log.wrongSizes;
            if (log.stopped) ++log.afterStop;
            log.samples.insert(log.samples.end(), samples, samples + static_cast<std::ptrdiff_t>(count) * channels);
            log.changed.notify_all();
        };
        std::unique_ptr<platform::SoundStream> stream;
        ASSERT_EQ(platform::GetRealSoundBackend().Open(device, true, format, c.framesPerBuffer, capture, {}, stream),
                  platform::SoundOpenOk);
        ASSERT_TRUE(stream->Start());
        ASSERT_TRUE(log.WaitForFrames(sent.size()));
        stream->Stop();
        log.MarkStopped();
        stream.reset();

        std::lock_guard lock(log.mutex);
        EXPECT_EQ(log.wrongSizes, 0);
        EXPECT_EQ(log.afterStop, 0);
        ASSERT_GE(log.samples.size(), sent.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            if (log.samples[i] != AtSeam(sent[i], c.bytesPerSample) && differ++ < 5)
                ADD_FAILURE() << "sample " << i << ": " << log.samples[i] << " for " << sent[i];
        }
        EXPECT_EQ(differ, 0u);
    }
}

// Playback writes the callback's samples to the device as given, at each
// width, rate and channel count the ports use.
TEST_F(FileSoundDevice, PlaybackPlaysTheCallbacksSamples) {
    for (const StreamCase& c : kStreamCases) {
        SCOPED_TRACE(testing::Message() << c.bytesPerSample << " bytes, " << c.rate << " Hz, " << c.channels
                                        << " channels");
        std::filesystem::remove(Played());
        const int device = DeviceNumber(kDevice);
        ASSERT_GE(device, 0);
        const std::size_t frames = 5 * static_cast<std::size_t>(c.framesPerBuffer);
        std::vector<std::int32_t> seam = Samples24(frames * static_cast<std::size_t>(c.channels));
        for (std::int32_t& v : seam) v = AtSeam(v, c.bytesPerSample);

        CallbackLog log;
        const int channels = c.channels;
        // Two buffers more than the test looks at: a buffer handed out is
        // written whole before the next is asked for.
        const std::size_t wanted = seam.size() + 2 * static_cast<std::size_t>(c.framesPerBuffer) * channels;
        auto playback = [&log, &seam, channels](std::int32_t* out, int count) {
            std::lock_guard lock(log.mutex);
            ++log.calls;
            if (log.stopped) ++log.afterStop;
            for (int i = 0; i < count * channels; ++i) {
                const std::size_t at = log.samples.size();
                const std::int32_t v = at < seam.size() ? seam[at] : 0;
                out[i] = v;
                log.samples.push_back(v);
            }
            log.changed.notify_all();
        };
        std::unique_ptr<platform::SoundStream> stream;
        const SoundStreamFormat format{c.rate, c.channels, c.bytesPerSample};
        ASSERT_EQ(platform::GetRealSoundBackend().Open(device, false, format, c.framesPerBuffer, {}, playback, stream),
                  platform::SoundOpenOk);
        ASSERT_TRUE(stream->Start());
        ASSERT_TRUE(log.WaitForFrames(wanted));
        stream->Stop();
        log.MarkStopped();
        stream.reset();  // closes the device, which writes out what it holds

        EXPECT_EQ(log.afterStop, 0);
        const std::vector<std::int32_t> played = Unpacked24(vantorel::test::ReadBytes(Played()));
        ASSERT_GE(played.size(), seam.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < seam.size(); ++i) {
            const std::int32_t expected = c.bytesPerSample == 2 ? seam[i] * 256 : seam[i];
            if (played[i] != expected && differ++ < 5)
                ADD_FAILURE() << "sample " << i << ": " << played[i] << " for " << seam[i];
        }
        EXPECT_EQ(differ, 0u);
    }
}

// Stop returns only once a callback in progress has returned: the ports
// free what their callbacks use as soon as Stop returns.
TEST_F(FileSoundDevice, StopWaitsForACallbackInProgress) {
    const int device = DeviceNumber(kDevice);
    ASSERT_GE(device, 0);
    vantorel::test::WriteBytes(Captured(), Packed24(Samples24(8192)));
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false, released = false, returned = false;
    auto capture = [&](const std::int32_t*, int) {
        std::unique_lock lock(mutex);
        if (returned) return;  // the callback held has ended: no other is held
        held = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
        returned = true;
    };
    std::unique_ptr<platform::SoundStream> stream;
    ASSERT_EQ(platform::GetRealSoundBackend().Open(device, true, {48000, 2, 3}, 1024, capture, {}, stream),
              platform::SoundOpenOk);
    ASSERT_TRUE(stream->Start());
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 60s, [&] { return held; }));
    }
    bool stopCalled = false;
    bool stopReturned = false;
    bool returnedWhenStopped = false;
    std::thread stopper([&] {
        {
            std::lock_guard lock(mutex);
            stopCalled = true;
            changed.notify_all();
        }
        stream->Stop();
        std::lock_guard lock(mutex);
        stopReturned = true;
        returnedWhenStopped = returned;
        changed.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stopCalled; });
        // A Stop that does not wait returns now; one that waits never does
        // while the callback is held, so this wait runs to its bound.
        changed.wait_for(lock, 200ms, [&] { return stopReturned; });
        released = true;
        changed.notify_all();
    }
    stopper.join();
    EXPECT_TRUE(returnedWhenStopped);
}

// The device, its channels and formats as the ports see them, and the codes
// of what cannot be opened. ALSA's null device and JACK's plugin are not
// listed: one records nothing, the other would start a JACK client.
TEST_F(FileSoundDevice, ListsAPluginDeviceAndRefusesWhatItCannotCarry) {
    UseConfiguration("listed.conf", {kDevice},
                     "pcm.null {\n  type null\n  hint { show on description \"Discard\" }\n}\n"
                     "pcm.vantorel_jack {\n  type jack\n  playback_ports { 0 system:playback_1 }\n"
                     "  hint { show on description \"JACK\" }\n}\n");
    EXPECT_EQ(DeviceNumber("null"), -1);
    EXPECT_EQ(DeviceNumber("vantorel_jack"), -1);
    const auto devices = platform::GetRealSoundBackend().Devices();
    const int device = DeviceNumber(kDevice);
    ASSERT_GE(device, 0);
    const platform::SoundDeviceInfo& info = devices[static_cast<std::size_t>(device)];
    EXPECT_FALSE(info.hardware);
    EXPECT_FALSE(info.simulated);
    EXPECT_EQ(info.inputChannels, 2);
    EXPECT_EQ(info.outputChannels, 2);
    EXPECT_EQ(DeviceNumber(std::string(kDevice) + "_files"), -1);  // no hint: not for the user
    EXPECT_EQ(platform::GetRealSoundBackend().DeviceCount(), static_cast<int>(devices.size()));

    platform::SoundBackend& backend = platform::GetRealSoundBackend();
    EXPECT_TRUE(backend.IsFormatSupported(device, false, {192000, 2, 3}));
    EXPECT_FALSE(backend.IsFormatSupported(device, true, {48000, 3, 3}));  // more channels than listed
    EXPECT_FALSE(backend.IsFormatSupported(device, true, {48000, 2, 4}));  // no such width at the seam
    EXPECT_FALSE(backend.IsFormatSupported(static_cast<int>(devices.size()), true, {48000, 2, 3}));

    std::unique_ptr<platform::SoundStream> stream;
    const platform::CaptureCallback capture = [](const std::int32_t*, int) {};
    EXPECT_EQ(backend.Open(static_cast<int>(devices.size()), true, {48000, 2, 3}, 1024, capture, {}, stream),
              platform::SoundOpenBadDeviceId);
    EXPECT_EQ(backend.Open(-1, true, {48000, 2, 3}, 1024, capture, {}, stream), platform::SoundOpenBadDeviceId);
    EXPECT_EQ(backend.Open(device, true, {48000, 3, 3}, 1024, capture, {}, stream), platform::SoundOpenBadFormat);
    EXPECT_EQ(backend.Open(device, true, {48000, 2, 3}, 0, capture, {}, stream), platform::SoundOpenBadFormat);
    EXPECT_FALSE(stream);
}

// A device that appears later is listed at Refresh, and only then; Refresh
// is refused while a stream is open, so that open streams' numbers keep
// their devices.
TEST_F(FileSoundDevice, ADeviceAddedLaterIsListedAtRefreshWhileNoStreamIsOpen) {
    const int device = DeviceNumber(kDevice);
    ASSERT_GE(device, 0);
    ASSERT_EQ(DeviceNumber("vantorel_later"), -1);
    vantorel::test::WriteBytes(Captured(), Packed24(Samples24(4096)));
    std::unique_ptr<platform::SoundStream> stream;
    ASSERT_EQ(platform::GetRealSoundBackend().Open(device, true, {48000, 2, 3}, 1024,
                                                   [](const std::int32_t*, int) {}, {}, stream),
              platform::SoundOpenOk);

    // A configuration of another name: ALSA reads it at its next use.
    m_alsa->Use("later.conf", {kDevice, "vantorel_later"});

    EXPECT_FALSE(platform::GetRealSoundBackend().Refresh());
    EXPECT_EQ(DeviceNumber("vantorel_later"), -1);
    EXPECT_EQ(DeviceNumber(kDevice), device);
    stream.reset();
    EXPECT_TRUE(platform::GetRealSoundBackend().Refresh());
    EXPECT_GE(DeviceNumber("vantorel_later"), 0);
}

// ------------------------------------------------------------------ a card that keeps time

namespace {
constexpr const char* kClocked = "vantorel_clocked";
constexpr const char* kClockedFourChannels = "vantorel_clocked_four";
constexpr const char* kClockedBusy = "vantorel_clocked_busy";
constexpr const char* kClockedUnplugged = "vantorel_clocked_unplugged";
constexpr const char* kClockedCapped = "vantorel_clocked_capped";
constexpr const char* kClockedResumes = "vantorel_clocked_resumes";
constexpr const char* kClockedPreparedAgain = "vantorel_clocked_prepared_again";
constexpr const char* kClockedNarrow = "vantorel_clocked_narrow";
constexpr const char* kClockedEightBit = "vantorel_clocked_eight_bit";
constexpr int kUnplugAfterPeriods = 4;
constexpr int kSuspendAfterPeriods = 3;
// 512 frames of two 3-byte channels: a period far below any buffer the
// ports ask for.
constexpr int kCappedPeriodBytes = 512 * 2 * 3;
}  // namespace

// The real backend over cards that keep time as a USB card does (see
// ClockedSoundCard.h): a buffer gathered from several reads or written in
// several parts, waits in poll, a program that falls behind, a card that
// another program holds, one that goes while its stream runs, one that is
// suspended, and cards that take only some rates and sample formats.
class ClockedSoundDevice : public FileSoundDevice {
protected:
    void SetUp() override {
        using vantorel::test::ClockedDevice;
        UseConfiguration(
            "clocked.conf", {},
            vantorel::test::ClockedDevices({
                ClockedDevice{.name = kClocked, .played = PlayedByTheCard()},
                ClockedDevice{.name = kClockedFourChannels, .leastChannels = 4, .played = PlayedByTheCard()},
                ClockedDevice{.name = kClockedBusy, .busy = true},
                ClockedDevice{.name = kClockedUnplugged, .unplugAfterPeriods = kUnplugAfterPeriods},
                ClockedDevice{
                    .name = kClockedCapped, .maxPeriodBytes = kCappedPeriodBytes, .played = PlayedByTheCard()},
                ClockedDevice{.name = kClockedResumes, .suspendAfterPeriods = kSuspendAfterPeriods,
                              .played = PlayedByTheCard()},
                ClockedDevice{.name = kClockedPreparedAgain, .suspendAfterPeriods = kSuspendAfterPeriods,
                              .resumes = false, .played = PlayedByTheCard()},
                ClockedDevice{.name = kClockedNarrow, .rateMin = 44100, .rateMax = 48000, .formats = "S16_LE"},
                ClockedDevice{.name = kClockedEightBit, .formats = "U8 S8"},
            }));
    }

    std::filesystem::path PlayedByTheCard() const { return m_folder.Path() / "clocked-played.i32"; }

    vantorel::test::TraceRecorder m_trace;
};

namespace {

using SteadyClock = std::chrono::steady_clock;
using vantorel::test::ClockedCardReport;

// A stream on a clocked card, its callbacks logged. Call number holdCall
// (counted from 1) takes hold until the card has fallen a whole buffer
// behind, as a program that falls behind does.
struct ClockedStream {
    CallbackLog log;
    SteadyClock::time_point started;  // set before Start, read by the stream's thread
    std::vector<double> callSeconds;  // when each call came, from Start; log.mutex
    bool heldUntilBehind = false;     // the held call saw the card fall behind; log.mutex
    std::unique_ptr<platform::SoundStream> stream;  // last: it stops before what its callbacks use goes

    // The stream's thread, in call number holdCall.
    void HoldUntilTheCardFallsBehind() {
        const bool behind = vantorel::test::WaitUntil(vantorel::test::ClockedCardFellBehind, false, 20s);
        std::lock_guard lock(log.mutex);
        heldUntilBehind = behind;
    }

    // The stream's thread, at each call, under log.mutex: returns the call's
    // number.
    int LogCall() {
        callSeconds.push_back(std::chrono::duration<double>(SteadyClock::now() - started).count());
        if (log.stopped) ++log.afterStop;
        return ++log.calls;
    }

    int OpenCapture(int device, const SoundStreamFormat& format, int framesPerBuffer, int holdCall = 0) {
        auto capture = [this, format, framesPerBuffer, holdCall](const std::int32_t* samples, int count) {
            int call = 0;
            {
                std::lock_guard lock(log.mutex);
                call = LogCall();
                if (count != framesPerBuffer) ++log.wrongSizes;
                log.samples.insert(log.samples.end(), samples,
                                   samples + static_cast<std::ptrdiff_t>(count) * format.channels);
                log.changed.notify_all();
            }
            if (call == holdCall) HoldUntilTheCardFallsBehind();
        };
        return platform::GetRealSoundBackend().Open(device, true, format, framesPerBuffer, capture, {}, stream);
    }

    // Playback hands out the card's own counter, one value a sample.
    int OpenPlayback(int device, const SoundStreamFormat& format, int framesPerBuffer, int holdCall = 0) {
        const std::int32_t modulus = vantorel::test::ClockedCounterModulus(8 * format.bytesPerSample);
        auto playback = [this, format, modulus, holdCall](std::int32_t* out, int count) {
            int call = 0;
            {
                std::lock_guard lock(log.mutex);
                call = LogCall();
                for (int i = 0; i < count * format.channels; ++i) {
                    out[i] = static_cast<std::int32_t>(log.samples.size() % static_cast<std::size_t>(modulus));
                    log.samples.push_back(out[i]);
                }
                log.changed.notify_all();
            }
            if (call == holdCall) HoldUntilTheCardFallsBehind();
        };
        return platform::GetRealSoundBackend().Open(device, false, format, framesPerBuffer, {}, playback, stream);
    }

    int Open(bool input, int device, const SoundStreamFormat& format, int framesPerBuffer) {
        return input ? OpenCapture(device, format, framesPerBuffer) : OpenPlayback(device, format, framesPerBuffer);
    }

    bool Start() {
        started = SteadyClock::now();
        return stream->Start();
    }

    int Calls() {
        std::lock_guard lock(log.mutex);
        return log.calls;
    }

    // Waits (bounded) until calls callbacks have returned or begun.
    bool WaitForCalls(int calls) {
        std::unique_lock lock(log.mutex);
        return log.changed.wait_for(lock, 20s, [&] { return log.calls >= calls; });
    }

    // Stops and closes the stream; returns what the card reported of itself
    // in between.
    ClockedCardReport StopAndClose() {
        stream->Stop();
        log.MarkStopped();
        const ClockedCardReport report = vantorel::test::ReportOfClockedCards();
        stream.reset();
        return report;
    }

    // Calls that came sooner than the card's clock allows, when call k
    // (from 0) needs the card to have moved k buffers and framesBeyond
    // since Start. Capture: its own buffer beyond (the frames it brings are
    // made by then). Playback: less the card's buffer (the k buffers before
    // it were written, and the card holds at most its buffer beyond what it
    // has played).
    int CallsAheadOfTheClock(int framesPerBuffer, int rate, double framesBeyond) {
        std::lock_guard lock(log.mutex);
        int ahead = 0;
        for (std::size_t k = 0; k < callSeconds.size(); ++k)
            if (static_cast<double>(k) * framesPerBuffer + framesBeyond > callSeconds[k] * rate) ++ahead;
        return ahead;
    }
};

// What a capture's calls brought: whole buffers of the card's counter with
// jumps gaps, every frame's channels the card's first ones.
void ExpectWholeBuffersOfTheCounter(ClockedStream& capture, int framesPerBuffer, int cardChannels,
                                    const SoundStreamFormat& format, int jumps) {
    std::lock_guard lock(capture.log.mutex);
    EXPECT_EQ(capture.log.wrongSizes, 0);
    EXPECT_EQ(capture.log.samples.size(), static_cast<std::size_t>(capture.log.calls) * framesPerBuffer *
                                              static_cast<std::size_t>(format.channels));
    const auto breaks = vantorel::test::FindClockedCounterBreaks(capture.log.samples, format.channels, cardChannels,
                                                                 format.bytesPerSample);
    EXPECT_EQ(breaks.jumps, jumps);
    EXPECT_EQ(breaks.misplaced, 0);
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// The stream's thread waited in poll for the card between its reads or
// writes: ALSA asks the card where it stands a few times a transfer, while
// a thread that spins asks it thousands of times.
void ExpectTheStreamWaitedForTheCard(const ClockedCardReport& report) {
    EXPECT_LE(report.positionQueries, 20 * (report.transfers + 1)) << report.transfers << " transfers";
}

// What a card whose period is capped did: its period is below the
// program's buffer, and it took part in at least two reads or writes a
// buffer.
void ExpectBuffersMovedInParts(const ClockedCardReport& report, int framesPerBuffer, int calls) {
    EXPECT_LE(report.periodFrames * 2 * 3, static_cast<std::uint64_t>(kCappedPeriodBytes));
    EXPECT_LT(report.periodFrames, static_cast<std::uint64_t>(framesPerBuffer));
    EXPECT_GE(report.transfers, 2u * static_cast<std::uint64_t>(calls));
}

}  // namespace

// Capture at the buffer sizes the wave-device port asks for: every call
// brings a whole buffer, gathered from several reads (two of the card's
// periods a buffer, or many on a card whose period is capped), every frame
// comes once and in order, never sooner than the card's clock makes it, and
// a stream of two channels takes the first two of a card that insists on
// four.
TEST_F(ClockedSoundDevice, CaptureGathersWholeBuffersOfEveryFrameOnceInOrderAtTheCardsPace) {
    struct Case {
        const char* device;
        int cardChannels;  // the card's, at least the stream's
        SoundStreamFormat format;
        int framesPerBuffer;  // the wave-device port's at the rate
    };
    const Case cases[] = {
        {kClocked, 2, {48000, 2, 3}, 8192},
        {kClocked, 2, {192000, 2, 2}, 32768},
        {kClockedFourChannels, 4, {48000, 2, 3}, 8192},
        {kClockedCapped, 2, {48000, 2, 3}, 8192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.device << ", " << c.format.rate << " Hz, " << c.format.bytesPerSample
                                        << " bytes");
        const int device = DeviceNumber(c.device);
        ASSERT_GE(device, 0);
        EXPECT_TRUE(platform::GetRealSoundBackend().IsFormatSupported(device, true, c.format));
        ClockedStream capture;
        ASSERT_EQ(capture.OpenCapture(device, c.format, c.framesPerBuffer), platform::SoundOpenOk);
        ASSERT_TRUE(capture.Start());
        ASSERT_TRUE(capture.WaitForCalls(2));
        const ClockedCardReport report = capture.StopAndClose();

        ExpectWholeBuffersOfTheCounter(capture, c.framesPerBuffer, c.cardChannels, c.format, 0);
        ExpectTheStreamWaitedForTheCard(report);
        if (c.device == kClockedCapped) ExpectBuffersMovedInParts(report, c.framesPerBuffer, capture.Calls());
        EXPECT_EQ(capture.CallsAheadOfTheClock(c.framesPerBuffer, c.format.rate, c.framesPerBuffer), 0);
        std::lock_guard lock(capture.log.mutex);
        EXPECT_EQ(capture.log.afterStop, 0);
    }
}

// A capture call held until the card has a whole buffer unread: the card
// overruns, the trace says so, the frames it could not keep are one gap,
// and capture goes on.
TEST_F(ClockedSoundDevice, ACaptureCallHeldLongerThanTheBufferLeavesOneGapAndCaptureGoesOn) {
    const int device = DeviceNumber(kClocked);
    ASSERT_GE(device, 0);
    ClockedStream capture;
    const SoundStreamFormat format{48000, 2, 3};
    ASSERT_EQ(capture.OpenCapture(device, format, 8192, 1), platform::SoundOpenOk);
    ASSERT_TRUE(capture.Start());
    ASSERT_TRUE(capture.WaitForCalls(3));
    capture.StopAndClose();

    EXPECT_TRUE(capture.heldUntilBehind);
    EXPECT_EQ(Occurrences(m_trace.Text(), "overrun"), 1u) << m_trace.Text();
    ExpectWholeBuffersOfTheCounter(capture, 8192, 2, format, 1);
}

// Playback: the card plays every frame the calls hand out, in order, at its
// own pace: no call comes before the card has room for what was handed out
// before it, and a program on time never lets it underrun. A card that
// insists on four channels gets silence in the two the stream does not
// have; a card whose period is capped takes each buffer in several writes.
// Held until the card has played all it was given, a call lets the card
// underrun: the trace says so, and playback goes on with nothing lost of
// what was handed out. What the card still held at Stop is never played.
TEST_F(ClockedSoundDevice, PlaybackHandsTheCardEveryFrameInOrderAndGoesOnAfterAnUnderrun) {
    struct Case {
        const char* name;
        const char* device;
        int cardChannels;
        int holdCall;  // 0: none; the fourth is the first after the card started
        int calls;     // to wait for: three fill the card's buffer, then one a period
    };
    const Case cases[] = {
        {"on time", kClocked, 2, 0, 6},
        {"on a card of four channels", kClockedFourChannels, 4, 0, 6},
        // Past the three buffers written whole into the prepared card, so
        // that the card plays some written in parts.
        {"on a card whose period is capped", kClockedCapped, 2, 0, 9},
        {"a call held", kClocked, 2, 4, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(PlayedByTheCard());
        const std::string traceBefore = m_trace.Text();
        const int device = DeviceNumber(c.device);
        ASSERT_GE(device, 0);
        ClockedStream playback;
        constexpr int kFrames = 4096;
        const SoundStreamFormat format{48000, 2, 3};
        ASSERT_EQ(playback.OpenPlayback(device, format, kFrames, c.holdCall), platform::SoundOpenOk);
        ASSERT_TRUE(playback.Start());
        ASSERT_TRUE(playback.WaitForCalls(c.calls));
        const ClockedCardReport report = playback.StopAndClose();

        const std::string trace = m_trace.Text().substr(traceBefore.size());
        EXPECT_EQ(Occurrences(trace, "underrun"), c.holdCall > 0 ? 1u : 0u) << trace;
        EXPECT_TRUE(c.holdCall == 0 || playback.heldUntilBehind);
        ExpectTheStreamWaitedForTheCard(report);
        if (c.device == kClockedCapped) ExpectBuffersMovedInParts(report, kFrames, playback.Calls());
        EXPECT_EQ(playback.CallsAheadOfTheClock(kFrames, format.rate, -static_cast<double>(report.bufferFrames)), 0);
        const std::vector<std::int32_t> played = vantorel::test::ClockedPlayedSamples(PlayedByTheCard());
        const auto cardChannels = static_cast<std::size_t>(c.cardChannels);
        const std::size_t frames = played.size() / cardChannels;
        std::lock_guard lock(playback.log.mutex);
        EXPECT_EQ(playback.log.afterStop, 0);
        // A call's frames are written whole before the next call comes; all
        // but what the card still held at Stop was played.
        ASSERT_GE(frames + report.bufferFrames, static_cast<std::size_t>(playback.log.calls - 1) * kFrames);
        ASSERT_LE(frames * 2, playback.log.samples.size());
        std::size_t differ = 0;
        for (std::size_t f = 0; f < frames; ++f) {
            for (std::size_t k = 0; k < cardChannels; ++k) {
                const std::int32_t expected = k < 2 ? playback.log.samples[2 * f + k] : 0;
                if (played[f * cardChannels + k] != expected && differ++ < 5)
                    ADD_FAILURE() << "frame " << f << ", channel " << k << ": " << played[f * cardChannels + k]
                                  << " for " << expected;
            }
        }
        EXPECT_EQ(differ, 0u);
    }
}

// A card suspended while its stream runs, as the machine's sleep suspends
// it: the trace says so once, and the stream goes on. A card that resumes
// takes up where it stopped: capture loses the frames of the time it slept,
// playback loses nothing. A card that cannot resume is prepared again, and
// what it held is lost: capture's unread frames, playback's queued ones.
TEST_F(ClockedSoundDevice, ASuspendedCardLeavesOneGapAndItsStreamGoesOn) {
    struct Case {
        const char* name;
        const char* device;
        bool input;
        int framesPerBuffer;
        int callsAfter;  // to wait for once suspended: capture two buffers; playback three fill the card, two more
        int gaps;        // in the counter captured, or in what was played of what was handed out
    };
    const Case cases[] = {
        {"capture on a card that resumes", kClockedResumes, true, 4096, 2, 1},
        {"capture on a card prepared again", kClockedPreparedAgain, true, 4096, 2, 1},
        {"playback on a card that resumes", kClockedResumes, false, 2048, 5, 0},
        {"playback on a card prepared again", kClockedPreparedAgain, false, 2048, 5, 1},
    };
    const SoundStreamFormat format{48000, 2, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(PlayedByTheCard());
        const std::size_t traceBefore = m_trace.Text().size();
        const auto trace = [&] { return m_trace.Text().substr(traceBefore); };
        const int device = DeviceNumber(c.device);
        ASSERT_GE(device, 0);
        ClockedStream stream;
        ASSERT_EQ(stream.Open(c.input, device, format, c.framesPerBuffer), platform::SoundOpenOk);
        ASSERT_TRUE(stream.Start());
        ASSERT_TRUE(vantorel::test::WaitUntil([&] { return trace().find("suspended") != std::string::npos; }, false,
                                              20s));
        ASSERT_TRUE(stream.WaitForCalls(stream.Calls() + c.callsAfter));
        stream.StopAndClose();

        EXPECT_EQ(Occurrences(trace(), "suspended"), 1u) << trace();
        EXPECT_EQ(Occurrences(trace(), "overrun") + Occurrences(trace(), "underrun") +
                      Occurrences(trace(), "stream ended"),
                  0u)
            << trace();
        if (c.input) {
            ExpectWholeBuffersOfTheCounter(stream, c.framesPerBuffer, 2, format, c.gaps);
            continue;
        }
        // Playback handed out the counter: what was played of it begins at
        // its start and goes on with gaps jumps.
        const std::vector<std::int32_t> played = vantorel::test::ClockedPlayedSamples(PlayedByTheCard());
        ASSERT_FALSE(played.empty());
        EXPECT_EQ(played.front(), 0);
        const auto breaks = vantorel::test::FindClockedCounterBreaks(played, 2, 2, format.bytesPerSample);
        EXPECT_EQ(breaks.jumps, c.gaps);
        EXPECT_EQ(breaks.misplaced, 0);
        std::lock_guard lock(stream.log.mutex);
        EXPECT_LE(played.size(), stream.log.samples.size());
        EXPECT_EQ(stream.log.afterStop, 0);
    }
}

// A card that another program holds: the port hears "allocated" (4), and
// the format probe says no, in both directions.
TEST_F(ClockedSoundDevice, ACardHeldByAnotherProgramIsRefusedAsAllocated) {
    const int device = DeviceNumber(kClockedBusy);
    ASSERT_GE(device, 0);
    platform::SoundBackend& backend = platform::GetRealSoundBackend();
    ClockedStream stream;
    for (const bool input : {true, false}) {
        SCOPED_TRACE(input ? "capture" : "playback");
        EXPECT_FALSE(backend.IsFormatSupported(device, input, {48000, 2, 3}));
        const int opened = input ? stream.OpenCapture(device, {48000, 2, 3}, 8192)
                                 : stream.OpenPlayback(device, {48000, 2, 3}, 4096);
        EXPECT_EQ(opened, platform::SoundOpenAllocated);
        EXPECT_FALSE(stream.stream);
    }
}

// The format probe says yes to what the card takes, its rates and sample
// formats (a stream of three bytes takes a card's 16-bit samples, the
// narrowest layout the backend falls back to), and no to a rate outside
// the card's range or a card that has none of the sample widths the
// backend converts. Open agrees: such a format is a bad format (32), and
// neither the probe nor Open leaves the card open.
TEST_F(ClockedSoundDevice, TheFormatProbeAndOpenTakeOnlyTheRatesAndSampleWidthsOfTheCard) {
    struct Case {
        const char* name;
        const char* device;
        bool input;
        SoundStreamFormat format;
        bool taken;
    };
    const Case cases[] = {
        {"its highest rate", kClockedNarrow, true, {48000, 2, 2}, true},
        {"its lowest rate", kClockedNarrow, false, {44100, 2, 2}, true},
        {"three bytes from its 16-bit samples", kClockedNarrow, true, {44100, 2, 3}, true},
        {"a rate above its range", kClockedNarrow, true, {96000, 2, 2}, false},
        {"a rate below its range", kClockedNarrow, false, {32000, 2, 2}, false},
        {"two bytes from an 8-bit card", kClockedEightBit, true, {48000, 2, 2}, false},
        {"three bytes to an 8-bit card", kClockedEightBit, false, {48000, 2, 3}, false},
    };
    platform::SoundBackend& backend = platform::GetRealSoundBackend();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int device = DeviceNumber(c.device);
        ASSERT_GE(device, 0);
        EXPECT_EQ(backend.IsFormatSupported(device, c.input, c.format), c.taken);
        EXPECT_EQ(vantorel::test::ReportOfClockedCards().cardsOpen, 0);
        ClockedStream stream;
        const int opened = stream.Open(c.input, device, c.format, 4096);
        EXPECT_EQ(vantorel::test::ReportOfClockedCards().cardsOpen, c.taken ? 1 : 0);
        if (c.taken) {
            EXPECT_EQ(opened, platform::SoundOpenOk);
            EXPECT_TRUE(stream.stream);
        } else {
            EXPECT_EQ(opened, platform::SoundOpenBadFormat);
            EXPECT_FALSE(stream.stream);
            EXPECT_TRUE(backend.Refresh());  // no stream of the backend is open
        }
    }
}

// A card whose definition went after the list was built, as a card
// unplugged while no stream is open: its number stays until Refresh, the
// probe says no, and Open says "bad device ID" (2) in both directions.
TEST_F(ClockedSoundDevice, ACardGoneSinceTheListWasBuiltIsABadDevice) {
    const int device = DeviceNumber(kClocked);
    ASSERT_GE(device, 0);
    // A configuration of another name: ALSA reads it at its next use.
    m_alsa->Use("gone.conf", {}, vantorel::test::ClockedDevices({{.name = kClockedFourChannels}}));
    EXPECT_EQ(DeviceNumber(kClocked), device);
    platform::SoundBackend& backend = platform::GetRealSoundBackend();
    for (const bool input : {true, false}) {
        SCOPED_TRACE(input ? "capture" : "playback");
        EXPECT_FALSE(backend.IsFormatSupported(device, input, {48000, 2, 3}));
        ClockedStream stream;
        EXPECT_EQ(stream.Open(input, device, {48000, 2, 3}, 4096), platform::SoundOpenBadDeviceId);
        EXPECT_FALSE(stream.stream);
    }
}

// A stream starts once, in both directions: a second Start, while it runs
// or once it has stopped, is refused, and no call comes after Stop. The
// ports close a stopped stream and open another.
TEST_F(ClockedSoundDevice, AStreamStartsOnce) {
    const int device = DeviceNumber(kClocked);
    ASSERT_GE(device, 0);
    for (const bool input : {true, false}) {
        SCOPED_TRACE(input ? "capture" : "playback");
        ClockedStream stream;
        ASSERT_EQ(stream.Open(input, device, {48000, 2, 3}, 2048), platform::SoundOpenOk);
        ASSERT_TRUE(stream.Start());
        EXPECT_FALSE(stream.stream->Start());
        ASSERT_TRUE(stream.WaitForCalls(1));
        stream.stream->Stop();
        stream.log.MarkStopped();
        EXPECT_FALSE(stream.stream->Start());
        stream.stream.reset();
        std::lock_guard lock(stream.log.mutex);
        EXPECT_EQ(stream.log.afterStop, 0);
    }
}

// A card unplugged while its stream runs: the stream ends on its own and the
// trace says so once; what came before is whole and in order; no call comes
// after; Stop returns, the stream does not start again, and the list is kept
// until the stream is closed.
TEST_F(ClockedSoundDevice, ACardUnpluggedMidStreamEndsItsStream) {
    const int device = DeviceNumber(kClockedUnplugged);
    ASSERT_GE(device, 0);
    ClockedStream capture;
    constexpr int kFrames = 8192;  // two of the card's periods
    const SoundStreamFormat format{48000, 2, 3};
    ASSERT_EQ(capture.OpenCapture(device, format, kFrames), platform::SoundOpenOk);
    ASSERT_TRUE(capture.Start());
    ASSERT_TRUE(vantorel::test::WaitUntil([&] { return m_trace.Text().find("ended") != std::string::npos; }, false,
                                          20s));
    const int calls = capture.Calls();
    capture.stream->Stop();
    EXPECT_EQ(Occurrences(m_trace.Text(), "ended"), 1u) << m_trace.Text();
    EXPECT_FALSE(capture.stream->Start());
    EXPECT_FALSE(platform::GetRealSoundBackend().Refresh());
    capture.log.MarkStopped();
    capture.stream.reset();
    EXPECT_TRUE(platform::GetRealSoundBackend().Refresh());

    ExpectWholeBuffersOfTheCounter(capture, kFrames, 2, format, 0);
    std::lock_guard lock(capture.log.mutex);
    EXPECT_EQ(capture.log.calls, calls);
    EXPECT_LE(capture.log.calls, kUnplugAfterPeriods / 2);
}

// ------------------------------------------------------------------ sample layouts

// Each layout a card may take, read into the seam and written from it at
// both widths: extremes, the lowest value raised by one, wider samples
// truncated, narrower ones left-justified, bits outside a 24-bit word's
// sample ignored, and seam values outside their width held to it.
TEST(AlsaSampleLayouts, DeviceSamplesToAndFromTheSeam) {
    struct Case {
        AlsaSampleLayout layout;
        std::vector<unsigned char> device;  // one sample as the device holds it
        int bytesPerSample;
        std::int32_t seam;
    };
    auto word = [](std::int32_t v) {
        std::vector<unsigned char> bytes(4);
        std::memcpy(bytes.data(), &v, 4);
        return bytes;
    };
    auto half = [](std::int16_t v) {
        std::vector<unsigned char> bytes(2);
        std::memcpy(bytes.data(), &v, 2);
        return bytes;
    };
    using L = AlsaSampleLayout;
    const Case reads[] = {
        {L::S16, half(32767), 2, 32767},
        {L::S16, half(-32768), 2, -32767},
        {L::S16, half(-1), 2, -1},
        {L::S16, half(32767), 3, 8388352},
        {L::S16, half(-32768), 3, -8388607},
        {L::S24Packed, {0xFF, 0xFF, 0x7F}, 3, 8388607},
        {L::S24Packed, {0x00, 0x00, 0x80}, 3, -8388607},
        {L::S24Packed, {0xFF, 0xFF, 0xFF}, 3, -1},
        {L::S24Packed, {0x80, 0x01, 0x00}, 2, 1},
        {L::S24Packed, {0x7F, 0xFF, 0xFF}, 2, -1},
        {L::S24Packed, {0x00, 0x00, 0x80}, 2, -32767},
        {L::S24InWord, word(static_cast<std::int32_t>(0xAB7FFFFFu)), 3, 8388607},
        {L::S24InWord, word(0x00800000), 3, -8388607},
        {L::S24InWord, word(0x00123456), 2, 0x1234},
        {L::S32, word(0x7FFFFFFF), 3, 8388607},
        {L::S32, word(static_cast<std::int32_t>(0x80000000u)), 3, -8388607},
        {L::S32, word(0x7FFFFFFF), 2, 32767},
        {L::S32, word(-65536), 2, -1},
    };
    for (const Case& c : reads) {
        SCOPED_TRACE(testing::Message() << "layout " << static_cast<int>(c.layout) << ", seam " << c.seam << " at "
                                        << c.bytesPerSample << " bytes");
        ASSERT_EQ(c.device.size(), static_cast<std::size_t>(platform::AlsaSampleBytes(c.layout)));
        std::int32_t seam = 0;
        platform::DeviceToSeamSamples(c.layout, c.device.data(), 1, c.bytesPerSample, &seam);
        EXPECT_EQ(seam, c.seam);
    }

    const Case writes[] = {
        {L::S16, half(32767), 3, 8388607},
        {L::S16, half(-32768), 3, -8388608},  // held to -8388607, then truncated
        {L::S16, half(-32767), 2, -32767},
        {L::S16, half(32767), 2, 40000},      // held to the width
        {L::S24Packed, {0xFF, 0xFF, 0x7F}, 3, 8388607},
        {L::S24Packed, {0x01, 0x00, 0x80}, 3, -8388607},
        {L::S24Packed, {0x00, 0x01, 0x80}, 2, -32767},
        {L::S24Packed, {0xFF, 0xFF, 0x7F}, 3, 9000000},
        {L::S24InWord, word(0x007FFFFF), 3, 8388607},
        {L::S24InWord, word(-256), 2, -1},
        {L::S32, word(0x7FFFFF00), 3, 8388607},
        {L::S32, word(static_cast<std::int32_t>(0x80010000u)), 2, -32767},
    };
    for (const Case& c : writes) {
        SCOPED_TRACE(testing::Message() << "layout " << static_cast<int>(c.layout) << ", seam " << c.seam << " at "
                                        << c.bytesPerSample << " bytes");
        std::vector<unsigned char> device(static_cast<std::size_t>(platform::AlsaSampleBytes(c.layout)));
        platform::SeamToDeviceSamples(c.layout, &c.seam, 1, c.bytesPerSample, device.data());
        EXPECT_EQ(device, c.device);
    }

    // The seam's own width is tried first, 16-bit last.
    int count = 0;
    EXPECT_EQ(platform::AlsaLayoutsFor(3, count)[0], L::S24Packed);
    EXPECT_EQ(platform::AlsaLayoutsFor(3, count)[count - 1], L::S16);
    EXPECT_EQ(platform::AlsaLayoutsFor(2, count)[0], L::S16);
}
