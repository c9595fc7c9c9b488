/*
 * Checks who answers a message box request. With no recorder alive, ShowMessageBox writes the
 * request to standard error and picks an answer from the button set; while a recorder is alive, it
 * stores the request and supplies the answer given to its constructor. Recorders nest by scope, so
 * the order of construction and destruction decides which one answers.
 */
#include "platform/MessageBox.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using platform::MessageBoxButtons;
using platform::MessageBoxIcon;
using platform::MessageBoxResult;

TEST(MessageBoxFallback, WritesToStandardErrorAndGivesTheSafeAnswer) {
    const struct {
        MessageBoxButtons buttons;
        // YesNoCancel is expected to give No rather than Cancel, while OkCancel gives Ok, so the
        // answer can't be derived as "the last button".
        MessageBoxResult expected;
    } cases[] = {
        {MessageBoxButtons::Ok, MessageBoxResult::Ok},
        {MessageBoxButtons::OkCancel, MessageBoxResult::Ok},
        {MessageBoxButtons::YesNo, MessageBoxResult::No},
        {MessageBoxButtons::YesNoCancel, MessageBoxResult::No},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        const MessageBoxResult answer =
            platform::ShowMessageBox("Disk full.", "Vantorel", c.buttons, MessageBoxIcon::Error);
        // Capture starts afresh for each case, so exactly one line is expected: caption, colon,
        // space, text, newline.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Vantorel: Disk full.\n");
        EXPECT_EQ(answer, c.expected) << static_cast<int>(c.buttons);
    }
}

TEST(MessageBoxHandler, ReceivesTheRequestAndIsRestored) {
    {
        vantorel::test::MessageBoxRecorder outer(MessageBoxResult::Cancel);
        {
            vantorel::test::MessageBoxRecorder inner(MessageBoxResult::Yes);
            EXPECT_EQ(platform::ShowMessageBox("Stop monitoring?\rData is kept.", "Vantorel", MessageBoxButtons::YesNo,
                                               MessageBoxIcon::Question),
                      MessageBoxResult::Yes);
            // Stops the test on a wrong count, because the lines below index element 0.
            ASSERT_EQ(inner.Shown().size(), 1U);
            EXPECT_EQ(inner.Shown()[0].text, "Stop monitoring?\rData is kept.");
            EXPECT_EQ(inner.Shown()[0].caption, "Vantorel");
            EXPECT_EQ(inner.Shown()[0].buttons, MessageBoxButtons::YesNo);
            EXPECT_EQ(inner.Shown()[0].icon, MessageBoxIcon::Question);
        }
        EXPECT_EQ(platform::ShowMessageBox("t", "c", MessageBoxButtons::OkCancel, MessageBoxIcon::None),
                  MessageBoxResult::Cancel);
        // One entry, not two: the request answered by the inner recorder must not reach the outer
        // one.
        EXPECT_EQ(outer.Shown().size(), 1U);
    }
    // With every recorder gone the fallback answers again.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(platform::ShowMessageBox("t", "c", MessageBoxButtons::YesNo, MessageBoxIcon::None),
              MessageBoxResult::No);
    ::testing::internal::GetCapturedStderr();
}

}  // namespace
