/*
 * Checks how a number held as text is stepped up or down, by adding or by multiplying, between two
 * limits. A step reads the text, changes the value, holds it to the limit in the direction of the
 * step and writes it in the current format. The maximum is passed before the minimum.
 */
#include "plots/LimitStep.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LimitStep, AddModeHeldToTheLimitInTheStepDirection) {
    const LimitStep step(300.0f, 0.0f, 5.0f, LimitStep::AddStep);
    struct Case {
        const char* text;
        bool up;
        const char* result;
    };
    // Text that is no number counts as 0, and letters after a number are dropped: 12.6x becomes
    // 17.6, shown as 18 without decimals.
    const Case cases[] = {
        {"298", true, "300"},  {"300", true, "300"},  {"100", false, "95"},  {"3", false, "0"},
        {"", true, "5"},       {"abc", false, "0"},   {"12.6x", true, "18"},
        // Beyond the other limit a value is only stepped.
        {"400", false, "395"}, {"-20", true, "-15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.up ? " up" : " down"));
        EXPECT_EQ(c.up ? step.StepUp(c.text) : step.StepDown(c.text), c.result);
    }
}

TEST(LimitStep, MultiplyModeFromZero) {
    const LimitStep step(1000.0f, 3.0f, 2.0f, LimitStep::MultiplyStep);
    // Twice 0 would stay 0, so a step up from there gives 1.
    EXPECT_EQ(step.StepUp("0"), "1");
    EXPECT_EQ(step.StepDown("0"), "3");  // the minimum
    EXPECT_EQ(step.StepUp("300"), "600");
    EXPECT_EQ(step.StepUp("600"), "1000");
    EXPECT_EQ(step.StepDown("10"), "5");
    EXPECT_EQ(step.StepDown("4"), "3");
}

TEST(LimitStep, OnlyTheFirstNineteenCharactersAreRead) {
    const LimitStep step(1e30f, -1e30f, 1.0f);
    EXPECT_EQ(step.StepUp(std::string(19, '0') + "1234"), "1");  // 19 zeros read as 0
}

TEST(LimitStep, Decimals) {
    LimitStep step(100.0f, 0.0f, 0.25f);
    EXPECT_EQ(step.GetFormat(), "%1.0f");
    step.SetDecimals(2);
    EXPECT_EQ(step.GetFormat(), "%1.2f");
    EXPECT_EQ(step.StepUp("1"), "1.25");
    step.SetDecimals(12);
    EXPECT_EQ(step.GetFormat(), "%1.1e");
    // 1.25 lies midway and is rounded to the even digit.
    EXPECT_EQ(step.StepUp("1"), "1.2e+00");
    step.SetDecimals(-1);
    EXPECT_EQ(step.GetFormat(), "%1.0f");
}

TEST(LimitStep, RangeAndStepRefusals) {
    LimitStep step(300.0f, 0.0f, 5.0f);
    // A refused range must leave both old limits in place.
    EXPECT_FALSE(step.SetRange(10.0f, 20.0f));
    EXPECT_FALSE(step.SetRange(10.0f, 10.0f));
    EXPECT_EQ(step.GetMax(), 300.0f);
    EXPECT_EQ(step.GetMin(), 0.0f);
    EXPECT_TRUE(step.SetRange(20.0f, 10.0f));
    EXPECT_EQ(step.GetMax(), 20.0f);

    // A step of 0 is refused, but the mode passed with it is taken.
    step.SetStep(0.0f, LimitStep::MultiplyStep);
    EXPECT_EQ(step.GetStep(), 5.0f);
    EXPECT_EQ(step.GetStepMode(), LimitStep::MultiplyStep);
    // Any other mode keeps the value, still held to the limits.
    step.SetStep(1.0f, 7);
    EXPECT_EQ(step.StepUp("15"), "15");
    EXPECT_EQ(step.StepUp("25"), "20");
}

}  // namespace
