// The system-model fuzzer's seeds and rules as ordinary test cases.

#include "fuzzcorpus.h"
#include "melixtest/logcapture.h"
#include "systemmodelfuzzcheck.h"

#include <gtest/gtest.h>

namespace {

// Runs one input through the shared rule check; an empty string means that no rule was broken.
std::string check(const QByteArray &input)
{
    return fuzzcorpus::check(fuzzcheck::checkSystemModelInput, input);
}

TEST(SystemModelFuzzCorpus, SeedsKeepTheRules)
{
    fuzzcorpus::expectSeedsKeepTheRules("fuzz_qt_system_model", fuzzcheck::checkSystemModelInput);
}

TEST(SystemModelFuzzCorpus, RulesHoldForEveryUserLevelAndFitting)
{
    const QByteArray text("0:PDH1-ZORF2-foo 1:DPSS-SHG-servo 2:DL*-TA*-CBC x:y 2:FHG");
    // The leading byte runs from 0 to 15, covering each combination of its low four bits over the
    // same text.
    for (int circumstances = 0; circumstances < 16; ++circumstances) {
        SCOPED_TRACE(circumstances);
        EXPECT_EQ(check(QByteArray(1, static_cast<char>(circumstances)) + text), std::string());
    }
    // Input without any text must pass as well, whether the leading byte is missing too or stands
    // alone.
    EXPECT_EQ(check(QByteArray()), std::string());
    EXPECT_EQ(check(QByteArray(1, '\x01')), std::string());
}

// The check leaves an outer log capture working.
TEST(SystemModelFuzzCorpus, CheckKeepsTheGlobalDispatcher)
{
    melixtest::LogCapture log;
    // The literal is split because a hex escape takes in all following hex digits and would
    // swallow the 1.
    EXPECT_EQ(check(QByteArray("\x06" "1:bad")), std::string());
    EXPECT_EQ(melix::LogMessageDispatcher::instance(), log.dispatcher);
    SystemModel(QStringLiteral("1:worse"), {}, 3);
    EXPECT_TRUE(log.texts().contains(QStringLiteral("Laser model option 'worse' unknown.")));
}

} // namespace
