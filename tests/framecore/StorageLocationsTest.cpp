/*
 * Checks the rules behind the storage location dialogs without opening a window. A record of paths
 * is turned into text fields, the fields are edited, and an accept call either writes them into a
 * copy of the record or shows one message box and leaves the copy as it was. The fixture supplies
 * real folders under a temporary root, and a message box recorder stands in for the user, both
 * answering questions and keeping what was shown. Later tests put files, a FIFO, a link and a
 * folder that hangs in the way of the network folder check and the browse step.
 */
#include "framecore/StorageLocations.h"

#include "platform/FileWorker.h"
#include "records/StationFolder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::MessageBoxIcon;
using platform::MessageBoxResult;
using vantorel::test::MessageBoxRecorder;
using vantorel::test::TempFolder;

namespace {

// A data root whose four local folders exist, and the paths that name them.
class StorageLocations : public testing::Test {
protected:
    StorageLocations() {
        SetDefaultPaths(paths, root.Path());
        // Accepting the station fields needs the first four folders on disk, and accepting the
        // viewer fields needs Config as well, so the unedited record passes both checks.
        for (const char* name : {"Log", "Overlay", "Temp", "Species", "Config"}) fs::create_directory(root.Path() / name);
        // These two paths do not exist on disk. They are marker values: the station OK must carry
        // them through untouched, and must not test them.
        paths.WaveFolder = "/wave/kept";
        paths.CalFolder = "/cal/kept";
        // Viewer settings with a recognisable interval. 7 lies within the viewer's accepted range
        // of 1 to 30, so reading the record back through the viewer fields leaves it at 7.
        paths.EnableViewerRefresh = 1;
        paths.ViewerRefreshInterval = 7;
    }
    TempFolder root;
    PathSettings paths;
};

// One row of an interval table, shared by the station and the viewer tests: the state of the check
// box, the typed text, whether OK succeeds, and the number that ends up in the record. On refused
// rows the stored number is not looked at, because the record must then equal its earlier state.
struct IntervalCase {
    bool enabled;
    const char* text;
    bool accepted;
    std::int32_t stored;
};

// With the copy on, 1 to 60 is accepted and anything else in the table is refused. With it off, OK
// succeeds whatever the text is: a usable number is kept, so "30" stores 30, while "0", "61" and
// "abc" fall back to 10.
TEST_F(StorageLocations, StationIntervalIsCheckedOnlyWhileTheCopyIsOn) {
    const IntervalCase cases[] = {
        {false, "0", true, 10}, {false, "61", true, 10}, {false, "abc", true, 10}, {false, "30", true, 30},
        {false, "1", true, 1},  {false, "60", true, 60},
        {true, "61", false, 0},  {true, "0", false, 0},   {true, "1", true, 1},     {true, "60", true, 60},
        {true, "4294967308", false, 0},  // no wrap-around to 12
    };
    for (const IntervalCase& c : cases) {
        SCOPED_TRACE(c.text);
        // A new recorder for each row starts the count of shown boxes at zero, so the single box
        // expected below belongs to this row.
        MessageBoxRecorder boxes;
        StationPathFields fields = FillStationPathFields(paths);
        fields.EnableNetworkLog = c.enabled;
        fields.Interval = c.text;
        // The accept call works on a copy, which leaves the fixture's record available as the
        // reference for an unchanged result.
        PathSettings edited = paths;
        EXPECT_EQ(AcceptStationPathFields(fields, edited), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(boxes.Shown().empty());
            EXPECT_EQ(edited.NetworkCopyInterval, c.stored);
            EXPECT_EQ(edited.EnableNetworkLog, c.enabled ? 1 : 0);
        } else {
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].text, "Network Copy interval must be between 1 and 60 minutes");
            EXPECT_EQ(boxes.Shown()[0].caption, "Vantorel");
            EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::Error);
            EXPECT_EQ(edited, paths);  // nothing changes until OK succeeds
        }
    }
}

TEST_F(StorageLocations, StationOkTestsTheFourLocalFoldersInOrderAndKeepsTheOthers) {
    // The fields come from a record whose folders all exist, so a refusal in the loop below can
    // only stem from the folders replaced there.
    StationPathFields fields = FillStationPathFields(paths);
    fields.NetworkLogFolder = "/no/such/network/folder";  // not tested on OK
    // Log, Overlay, Temp and Species in this order: with a folder and all
    // after it missing, the message names that folder, and only it.
    std::string StationPathFields::*const order[] = {&StationPathFields::LogFolder, &StationPathFields::OverlayFolder,
                                                     &StationPathFields::TempFolder,
                                                     &StationPathFields::SpeciesFolder};
    // Each pass breaks one folder fewer from the front. With first = 0 all four are missing and
    // Log must be named; with first = 3 only Species is missing and must be named. Testing the
    // folders in another order would name a different one in an early pass.
    for (std::size_t first = 0; first < std::size(order); ++first) {
        StationPathFields missing = fields;
        for (std::size_t k = first; k < std::size(order); ++k) {
            // The index makes each missing path distinct, so the message text shows which folder
            // was tested first.
            missing.*order[k] = (root.Path() / ("missing-" + std::to_string(k))).string();
        }
        SCOPED_TRACE(missing.*order[first]);
        MessageBoxRecorder boxes;
        PathSettings edited = paths;
        EXPECT_FALSE(AcceptStationPathFields(missing, edited));
        ASSERT_EQ(boxes.Shown().size(), 1u);  // the first missing folder only
        // Error code 2 is ENOENT, the system's number for a path that does not exist.
        EXPECT_EQ(boxes.Shown()[0].text, "The file folder \"" + missing.*order[first] +
                                             "\" does not exist (error code = 2).  Please check the path/folder "
                                             "settings under the <Set File Storage Locations> menu.");
        EXPECT_EQ(edited, paths);
    }
    MessageBoxRecorder boxes;
    PathSettings edited = paths;
    ASSERT_TRUE(AcceptStationPathFields(fields, edited));
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(edited.NetworkLogFolder, fs::path("/no/such/network/folder"));
    // Settings that the station fields do not carry must survive its OK, since both dialogs edit
    // the same record. A fresh record built from the fields alone would lose them.
    EXPECT_EQ(edited.WaveFolder, paths.WaveFolder);
    EXPECT_EQ(edited.CalFolder, paths.CalFolder);
    EXPECT_EQ(edited.ConfigFolder, paths.ConfigFolder);
    EXPECT_EQ(edited.EnableViewerRefresh, 1);
    EXPECT_EQ(edited.ViewerRefreshInterval, 7);
}

TEST_F(StorageLocations, DefaultsRefillTheFourFoldersButKeepTheNetworkFields) {
    StationPathFields fields;
    // The same wrong value in all four folders shows that each one is really replaced, and with
    // its own default.
    fields.LogFolder = fields.OverlayFolder = fields.TempFolder = fields.SpeciesFolder = "/x";
    fields.NetworkLogFolder = "/mnt/share";
    fields.EnableNetworkLog = true;
    fields.Interval = "17";
    SetStationPathDefaults(fields, root.Path());
    EXPECT_EQ(fields.LogFolder, (root.Path() / "Log").string());
    EXPECT_EQ(fields.OverlayFolder, (root.Path() / "Overlay").string());
    EXPECT_EQ(fields.TempFolder, (root.Path() / "Temp").string());
    EXPECT_EQ(fields.SpeciesFolder, (root.Path() / "Species").string());
    EXPECT_EQ(fields.NetworkLogFolder, "/mnt/share");
    EXPECT_TRUE(fields.EnableNetworkLog);
    EXPECT_EQ(fields.Interval, "17");
}

// The upper limit depends on the switch. With the refresh on, 1 to 30 is accepted, so "31" and
// "45" are refused. With it off, 1 to 60 is kept, so "45" stores 45, while "0" and "61" become 2
// instead of the station's 10.
TEST_F(StorageLocations, ViewerIntervalRules) {
    const IntervalCase cases[] = {
        {true, "45", false, 0}, {false, "45", true, 45}, {false, "0", true, 2},
        {false, "61", true, 2}, {true, "30", true, 30},  {true, "0", false, 0},
        {true, "31", false, 0}, {true, "1", true, 1},    {false, "1", true, 1},
        {false, "60", true, 60},
    };
    for (const IntervalCase& c : cases) {
        // The text alone does not identify a row, as "45" and "1" appear with the refresh both on
        // and off.
        SCOPED_TRACE(testing::Message() << c.enabled << " " << c.text);
        MessageBoxRecorder boxes;
        ViewerPathFields fields = FillViewerPathFields(paths);
        fields.EnableViewerRefresh = c.enabled;
        fields.Interval = c.text;
        PathSettings edited = paths;
        EXPECT_EQ(AcceptViewerPathFields(fields, edited), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(edited.ViewerRefreshInterval, c.stored);
        } else {
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].text, "Network Copy interval must be between 1 and 30 minutes");
            EXPECT_EQ(edited, paths);
        }
    }
}

TEST_F(StorageLocations, ViewerOkTestsTempThenConfigFolder) {
    ViewerPathFields fields = FillViewerPathFields(paths);
    // The temp folder still exists, so the check gets past it and the one box has to name the
    // config folder. The quotes in the search make sure the whole path is matched.
    fields.ConfigFolder = "/no/config";
    MessageBoxRecorder boxes;
    PathSettings edited = paths;
    EXPECT_FALSE(AcceptViewerPathFields(fields, edited));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.find("\"/no/config\""), std::string::npos);
}

// Opening a dialog and pressing OK without an edit must not alter the record. The result of the
// station step is passed on to the viewer step, so the two conversions are also checked one after
// the other.
TEST_F(StorageLocations, FieldsShowTheRecordAndReadItBackUnchanged) {
    paths.EnableNetworkLog = 1;
    paths.NetworkCopyInterval = 23;
    StationPathFields fields = FillStationPathFields(paths);
    EXPECT_EQ(fields.Interval, "23");
    EXPECT_TRUE(NetworkCopyControlsEnabled(fields));
    PathSettings edited = paths;
    ASSERT_TRUE(AcceptStationPathFields(fields, edited));
    EXPECT_EQ(edited, paths);
    ViewerPathFields viewer = FillViewerPathFields(paths);
    ASSERT_TRUE(AcceptViewerPathFields(viewer, edited));
    EXPECT_EQ(edited, paths);
}

TEST_F(StorageLocations, NetworkTestLeavesNothingBehindAndReportsAFolderItCannotWrite) {
    const fs::path share = root.Path() / "share";
    fs::create_directory(share);
    {
        MessageBoxRecorder boxes;
        EXPECT_TRUE(TestNetworkFolder(share.string()));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, "Network Storage Location test was successful!");
        // The check has to write into the folder to prove access, and must delete its own file
        // afterwards.
        EXPECT_TRUE(fs::is_empty(share));
    }
    // A file of the test's name that was already there stays as it was.
    vantorel::test::WriteBytes(share / "connection_test.txt", "keep me");
    {
        MessageBoxRecorder boxes;
        EXPECT_TRUE(TestNetworkFolder(share.string()));
        EXPECT_EQ(vantorel::test::ReadBytes(share / "connection_test.txt"), "keep me");
    }
    // Two unusable locations: a path that does not exist, and the regular file left from the step
    // above, which exists but cannot hold a file.
    for (const fs::path& bad : {root.Path() / "missing", share / "connection_test.txt"}) {
        MessageBoxRecorder boxes;
        EXPECT_FALSE(TestNetworkFolder(bad.string()));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text,
                  "Network Storage Location test FAILED!  The location must exist and allow write access.  Please "
                  "check the path and retry.");
        EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::Warning);
    }
    // A FIFO or a link under the test's name: the test fails at once, never
    // waiting for a reader (the window thread runs the measurements) and never
    // writing through the link.
    fs::remove(share / "connection_test.txt");
    // mkfifo fails if the name is taken, which is why the file was removed first.
    ASSERT_EQ(::mkfifo((share / "connection_test.txt").c_str(), 0600), 0);
    {
        MessageBoxRecorder boxes;
        // Opening a FIFO for writing blocks until someone reads from it. Running the call on
        // another thread turns such a block into a timeout here instead of a hung test.
        auto test = std::async(std::launch::async, [&] { return TestNetworkFolder(share.string()); });
        const bool returned = test.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        // Opening the read end without blocking releases a writer stuck in its open. Without this,
        // get() below would wait forever, as would the destructor of a future made by std::async.
        if (!returned) {
            const int fd = ::open((share / "connection_test.txt").c_str(), O_RDONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
        EXPECT_TRUE(returned);
        EXPECT_FALSE(test.get());
        EXPECT_TRUE(fs::is_fifo(share / "connection_test.txt"));
    }
    fs::remove(share / "connection_test.txt");
    vantorel::test::WriteBytes(root.Path() / "target", "theirs");
    fs::create_symlink(root.Path() / "target", share / "connection_test.txt");
    {
        MessageBoxRecorder boxes;
        EXPECT_FALSE(TestNetworkFolder(share.string()));
        // Writing through the link would have changed the target's content, so this is checked in
        // addition to the returned failure.
        EXPECT_EQ(vantorel::test::ReadBytes(root.Path() / "target"), "theirs");
    }
    fs::remove(share / "connection_test.txt");
    if (::geteuid() != 0) {  // root writes anywhere
        // Read and execute rights let the folder be listed and entered, but no file can be created
        // in it.
        fs::permissions(share, fs::perms::owner_read | fs::perms::owner_exec);
        fs::remove(share / "connection_test.txt");
        MessageBoxRecorder boxes;
        EXPECT_FALSE(TestNetworkFolder(share.string()));
        fs::permissions(share, fs::perms::owner_all);
    }
}

TEST_F(StorageLocations, BrowsedFolderIsCreatedOneLevelDeepOnlyWhenTheUserAgrees) {
    const fs::path fresh = root.Path() / "fresh";
    {
        MessageBoxRecorder boxes(MessageBoxResult::No);
        // Declining is no error: the result is empty and no second box follows the question.
        EXPECT_EQ(AcceptBrowsedNetworkFolder(fresh), std::nullopt);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text,
                  "The root path folder \"" + fresh.string() + "\" does not exist.  Do you want to create it?");
        EXPECT_EQ(boxes.Shown()[0].buttons, platform::MessageBoxButtons::YesNo);
        EXPECT_FALSE(fs::exists(fresh));
    }
    {
        MessageBoxRecorder boxes(MessageBoxResult::Yes);
        EXPECT_EQ(AcceptBrowsedNetworkFolder(fresh), fresh.string());
        EXPECT_TRUE(fs::is_directory(fresh));
        EXPECT_EQ(boxes.Shown().size(), 1u);
    }
    {
        const fs::path deep = root.Path() / "a" / "b";
        MessageBoxRecorder boxes(MessageBoxResult::Yes);
        EXPECT_EQ(AcceptBrowsedNetworkFolder(deep), std::nullopt);
        // The first box is the question, answered Yes, and the second explains why the creation
        // failed. The parent "a" is missing, and it must not be created on the way.
        ASSERT_EQ(boxes.Shown().size(), 2u);
        EXPECT_EQ(boxes.Shown()[1].text, "One or more intermediate folders do not exist; this function will only "
                                         "create the final folder in the path:\r\r" +
                                             deep.string());
        EXPECT_FALSE(fs::exists(root.Path() / "a"));
    }
    {
        MessageBoxRecorder boxes;
        EXPECT_EQ(AcceptBrowsedNetworkFolder(fresh), fresh.string());  // exists: no question
        EXPECT_TRUE(boxes.Shown().empty());
    }
}

// A folder chosen on a mount that does not answer: its check is given up
// after the bound, the user is told, and the edit keeps its text.
TEST_F(StorageLocations, ABrowsedFolderThatDoesNotAnswerIsNotTaken) {
    vantorel::test::Watchdog watchdog(std::chrono::seconds(30), "a browsed folder that does not answer");
    const fs::path mount = root.Path() / "mount";
    fs::create_directory(mount);
    // A short bound keeps the test quick. The setting belongs to no object, so it would outlast
    // this test if it were not put back below.
    SetSharedFolderWait(std::chrono::milliseconds(200));
    {
        vantorel::test::HangingFolder hanging(mount);
        // The recorder would answer Yes to a creation question. Seeing only the "does not answer"
        // box proves that silence was not mistaken for a missing folder.
        MessageBoxRecorder boxes(MessageBoxResult::Yes);
        EXPECT_EQ(AcceptBrowsedNetworkFolder(mount / "shared"), std::nullopt);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, "The shared folder \"" + (mount / "shared").string() + "\" does not answer.");
    }
    // Joined only after the hanging folder has gone out of scope, so the abandoned check can
    // finish. Looking for the folder before this point could miss one that a late worker creates.
    platform::JoinAbandonedThreads();
    SetSharedFolderWait(std::chrono::milliseconds(3000));
    EXPECT_FALSE(fs::exists(mount / "shared"));
}

}  // namespace
