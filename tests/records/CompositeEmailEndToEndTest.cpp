// Composite alerts end to end: a pass over day files in a network folder
// posts into the Station Viewer's queue, whose thread hands the e-mail to the
// real sender program, and a mail server on 127.0.0.1 receives it. Also the
// composite test e-mail of the dialog.

#include "records/CompositeAlerts.h"

#include "records/AlertEmailText.h"
#include "records/DayFile.h"
#include "platform/Folders.h"
#include "platform/Text.h"
#include "tools/vorsend/VorsendMail.h"
#include "tests/records/MailServer.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/records/StationFolderFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vantorel::test::FastSenderTiming;
using vantorel::test::InstalledClock;
using vantorel::test::LocalDate;
using vantorel::test::MailServer;
using vantorel::test::MessageBoxRecorder;
using vantorel::test::TempFolder;
using vantorel::test::TempHome;
using vantorel::test::WriteBytes;
using vantorel::test::WriteSenderSettings;
using vantorel::test::WriteStationDay;

namespace {

// The tests all run on 10 March 2026, local time. Noon is passed where only the date counts, as in
// the day file names.
std::int64_t At(int hour, int minute, int second) { return LocalDate(2026, 3, 10, hour, minute, second); }

// Joins the parts the alert e-mail passes through: the queue with its sender thread, the sender
// program, and the server that accepts the mail. A test calls ReceivedBody first, which also fills
// message, and only then searches message for header lines.
class CompositeEmail : public ::testing::Test {
protected:
    // Members are built in the order of their declaration, not of this list: folder has to be
    // declared before server, places and temp, which take their paths from it.
    CompositeEmail()
        : clock(At(10, 1, 0)), server(folder.Path(), "accept") {
        for (const fs::path& f : {places.NetworkLogFolder, places.LogFolder, temp}) fs::create_directories(f);
        WriteSenderSettings(server.Port());
        email.ToAddress[0] = "keeper@example.org";
        queue.SetSenderPath(VORSEND_PROGRAM);
        queue.SetTiming(FastSenderTiming(1500));  // 15 s at most
        c = vantorel::test::TestCompositeSettings(1, 36000);
    }
    // This body runs before the members are destroyed, so the thread is told to stop while the
    // server, the folders and the settings still exist.
    ~CompositeEmail() override { queue.StopEmailThread(); }

    // The one message the server got, with its body from the first line
    // after the headers.
    std::string ReceivedBody() {
        const std::vector<std::string> messages = server.Received(1);
        // Any other count leaves message as it was and returns a text that no expected body
        // equals, so the comparison in the test fails readably.
        if (messages.size() != 1) return "no message";
        message = messages[0];
        const std::string headersEnd = "Content-Transfer-Encoding: 8bit\r\n\r\n";
        const std::size_t body = message.find(headersEnd);
        // Without the expected last header line the whole message is returned, and the failing
        // comparison then shows what did arrive.
        return body == std::string::npos ? message : message.substr(body + headersEnd.size());
    }
    // The server can hold the message before the queue has marked its slot, so this polls slot 0,
    // at most 1000 times 10 ms, about 10 s. On a timeout it returns the slot as it stands; the
    // caller has to check Status.
    AlertRecord SentRecord() {
        for (int i = 0; i < 1000 && queue.GetSlot(0).Status < AlertQueueSent; ++i) std::this_thread::sleep_for(10ms);
        return queue.GetSlot(0);
    }

    TempHome home;
    TempFolder folder;
    InstalledClock clock;
    MailServer server;
    CompositeAlertPlaces places{folder.Path() / "Network", folder.Path() / "Log", 0};
    fs::path temp = folder.Path() / "Temp";
    EmailAlertSettings email;
    AlertEmailQueue queue{true};
    CompositeAlertSettings c;
    std::string message;
};

TEST_F(CompositeEmail, ACompositeAlertArrivesByteForByte) {
    ASSERT_TRUE(server.Ready());
    auto sentry = MakeDayBuffer();
    auto secondary = MakeDayBuffer();
    // The quiet values, 1.0 and 1.5 mG, lie below the threshold of 5.00. Row 36030 is 10 * 3600 +
    // 30, the 10:00:30 of the expected Date line, and the secondary station's peak comes one
    // second later.
    for (int s = 0; s < 37000; ++s) {
        (*sentry)[static_cast<std::size_t>(s)] = HistoryRecord{41.0f, 1.0f, 70.0f, 40.0f, 310.0f, 0, 0.2f};
        (*secondary)[static_cast<std::size_t>(s)] = HistoryRecord{43.0f, 1.5f, 69.5f, 42.0f, 290.0f, 0, 0.3f};
    }
    (*sentry)[36030].VibMilliG = 9.25f;
    (*secondary)[36031].VibMilliG = 7.5f;
    (*secondary)[36031].Activity = 0;
    WriteStationDay(places.NetworkLogFolder, 1, At(12, 0, 0), "Sentry Room", *sentry, 37000);
    WriteStationDay(places.NetworkLogFolder, 2, At(12, 0, 0), "Room 2", *secondary, 37000);

    // The thread is started before the pass, so it is there to take the record that the pass
    // posts.
    ASSERT_TRUE(StartCompositeAlertEmails(queue, StationInfo{0, "", ""}, email, places.LogFolder, temp));
    ProcessCompositeAlerts(c, places, queue);
    const std::string body = ReceivedBody();
    const AlertRecord sent = SentRecord();
    EXPECT_EQ(sent.Status, AlertQueueSent);
    // Both sides use the same body builder, so this proves only that the mail program and the
    // server changed no byte. The literal texts below check the content itself.
    EXPECT_EQ(body, platform::ToCrLf(BuildCompositeAlertBody(sent, true)));
    EXPECT_NE(message.find("\r\nSubject: Vantorel Composite High Vibration Alert\r\n"), std::string::npos);
    EXPECT_NE(body.find("<< Vantorel Composite ALERT >>\r\n\r\nDate: March 10 2026 10:00:30\r\n"
                        "Alert Condition: Vibration level HIGH\r\n\r\nSentry Station Information\r\n"
                        "   Station ID: 1\r\n   Station Name: Sentry Room\r\n   Alert Threshold Level: 5.00\r\n"
                        "   Max Vibration Level Reached: 9.25\r\n"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("Secondary Station 1 Information\r\n   Station ID: 2\r\n   Station Name: Room 2\r\n"
                        "   Alert Detected: YES\r\n   Alert Threshold Level: 5.00\r\n"
                        "   Max Vibration Level Reached: 7.50\r\n"),
              std::string::npos)
        << body;
    // The e-mail file is gone; only the sender's own progress log stays.
    for (const auto& entry : fs::directory_iterator(temp)) {
        EXPECT_EQ(entry.path().filename(), AlertEmailQueue::kSenderProgressLogName);
    }
}

TEST_F(CompositeEmail, AMissingSentryFileErrorEmailNamesTheFile) {
    ASSERT_TRUE(server.Ready());
    // No day file is written in this test, so the sentry's file is missing. With the count set
    // beforehand, the single pass below already sends the error e-mail.
    c.Sentry.MissingCount = 15;
    ASSERT_TRUE(StartCompositeAlertEmails(queue, StationInfo{0, "", ""}, email, places.LogFolder, temp));
    ProcessCompositeAlerts(c, places, queue);
    const std::string body = ReceivedBody();
    EXPECT_NE(message.find("\r\nSubject: Vantorel Composite Alert - System Error Condition\r\n"), std::string::npos);
    const fs::path file = MakeHistoryFileName(places.NetworkLogFolder, 1, At(12, 0, 0));
    EXPECT_EQ(body, platform::ToCrLf(BuildCompositeAlertBody(SentRecord(), true)));
    EXPECT_NE(body.find("Sentry Station Information\r\n   Station ID: 1\r\n   Station Name: Unknown\r\n\r\n"
                        "Error Condition: Sentry Station data file not found!\r\nFilename: " +
                        file.string() + "\r\n"),
              std::string::npos)
        << body;
}

TEST_F(CompositeEmail, TheDialogsTestEmail) {
    ASSERT_TRUE(server.Ready());
    MessageBoxRecorder boxes;
    // This queue's thread is not started: the call itself sends the mail and returns the sender's
    // result. The recorder catches the message box that would otherwise wait for a user.
    AlertEmailQueue local(true);
    local.SetSenderPath(VORSEND_PROGRAM);
    local.SetTiming(FastSenderTiming(1500));
    EXPECT_EQ(SendCompositeTestEmail(local, StationInfo{0, "", ""}, email, temp, false), SenderSent);
    // The whole body is compared, so an additional line would fail too. The time is that of the
    // installed clock, 10:01:00.
    EXPECT_EQ(ReceivedBody(), "<< Vantorel Composite Alert Email TEST >>\r\n\r\nDate: March 10 2026 10:01:00\r\n\r\n"
                              "Alert Condition: TEST\r\n");
    EXPECT_NE(message.find("\r\nSubject: Vantorel Composite TEST Alert\r\n"), std::string::npos);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, AlertEmailQueue::kTestSentText);
}

}  // namespace
