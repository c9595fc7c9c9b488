/*
 * Checks that trace text goes unchanged to the innermost recorder, that the outer recorder takes
 * over once the inner one is gone, and that lines written by several threads at once all arrive.
 */
#include "platform/Trace.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

TEST(TraceSink, CollectsTextAsWrittenAndRestoresTheOldSink) {
    vantorel::test::TraceRecorder outer;
    {
        vantorel::test::TraceRecorder inner;
        platform::Trace("Acquisition started\n");
        platform::TraceF("level %.1f dB at %d\n", 62.5, 3);
        EXPECT_EQ(inner.Text(), "Acquisition started\nlevel 62.5 dB at 3\n");
    }
    platform::Trace("after");
    EXPECT_EQ(outer.Text(), "after");
}

TEST(TraceSink, LinesFromSeveralThreadsAllArriveWhole) {
    vantorel::test::TraceRecorder recorder;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i) platform::TraceF("thread %d line %03d\n", t, i);
        });
    }
    // The threads must have ended before the text is read; the count below relies on 4 x 100 = 400
    // line ends.
    for (auto& thread : threads) thread.join();
    const std::string text = recorder.Text();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 400);
    EXPECT_NE(text.find("thread 3 line 099\n"), std::string::npos);
}

}  // namespace
