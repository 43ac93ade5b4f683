// The system-message fuzzer's seeds and rules as ordinary test cases.

#include "systemmessagesfuzzcheck.h"
#include "fuzzcorpus.h"

#include <gtest/gtest.h>

namespace {

std::string check(const QByteArray &input)
{
    return fuzzcorpus::check(fuzzcheck::checkSystemMessagesInput, input);
}

TEST(SystemMessagesFuzzCorpus, SeedsKeepTheRules)
{
    fuzzcorpus::expectSeedsKeepTheRules("fuzz_qt_system_messages", fuzzcheck::checkSystemMessagesInput);
}

// Each fixed character of a good line, replaced, makes the line refused.
TEST(SystemMessagesFuzzCorpus, RulesHoldForEveryBrokenColumn)
{
    const QByteArray good("2026-03-01T10:20:30.123Z A 2 (0000017) Fiber");
    EXPECT_EQ(check(good), std::string());
    for (int position : {10, 24, 26, 28, 29, 37, 38}) {
        SCOPED_TRACE(position);
        QByteArray broken = good;
        broken[position] = '#';
        EXPECT_EQ(check(broken), std::string());
        EXPECT_EQ(check(good + '\n' + broken + '\n' + good.left(38)), std::string());
    }
    EXPECT_EQ(check(QByteArray()), std::string());
}

} // namespace
