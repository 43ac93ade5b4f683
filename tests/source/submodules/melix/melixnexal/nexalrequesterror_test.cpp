/*
 * Checks the value type that pairs an SDK result code with its text, and the functions that turn a
 * bare code into a message. The sign of the code decides its meaning: zero is success, a positive
 * code is a warning and a negative one an error. The message functions are tested from tables of
 * codes and expected texts, with codes beyond both ends of the known range included. Everything is
 * computed in place, so no connection or event loop is needed.
 */
#include <MelixNexal/nexalrequesterror.h>

#include <QVariant>

#include <gtest/gtest.h>

#include <climits>

using melix::NexalRequestError;

TEST(NexalRequestError, DefaultIsSuccessWithEmptyText)
{
    const NexalRequestError error;
    EXPECT_EQ(error.code(), 0);
    EXPECT_TRUE(error.text().isEmpty());
    EXPECT_TRUE(error.isSuccess());

    const NexalRequestError warning(2, QStringLiteral("parameter clipped to nearest limit"));
    EXPECT_TRUE(warning.isWarning());
    EXPECT_FALSE(warning.isError());
    const NexalRequestError failure(-10000, QStringLiteral("Cannot convert parameter value"));
    EXPECT_TRUE(failure.isError());
    EXPECT_EQ(failure.text(), QStringLiteral("Cannot convert parameter value"));

    // Equality needs both parts to match, so the same code with another text is a different error.
    EXPECT_EQ(NexalRequestError(-3, QStringLiteral("a")), NexalRequestError(-3, QStringLiteral("a")));
    EXPECT_NE(NexalRequestError(-3, QStringLiteral("a")), NexalRequestError(-3, QStringLiteral("b")));
    EXPECT_NE(NexalRequestError(-3, QStringLiteral("a")), NexalRequestError(-4, QStringLiteral("a")));

    // Packing the error into a QVariant and taking it out again must lose neither code nor text.
    const QVariant carried = QVariant::fromValue(failure);
    EXPECT_EQ(carried.value<NexalRequestError>(), failure);
}

TEST(NexalErrorMessage, EveryCodeHasItsText)
{
    const struct {
        int code;
        const char *text;
    } table[] = {
        {4, "parameter already set"},
        {3, "string need quotes"},
        {2, "parameter clipped to nearest limit"},
        {1, "parameter ignored"},
        {0, "success"},
        {-1, "invalid argument"},
        {-2, "bad format"},
        {-3, "no such parameter"},
        {-4, "not implemented"},
        {-5, "unknown function"},
        {-6, "insufficient memory"},
        {-7, "bad result"},
        {-8, "internal firmware error"},
        {-9, "symbol expected"},
        {-10, "parameter not readable"},
        {-11, "parameter not settable"},
        {-12, "parameter has no set value"},
        {-13, "parameter not callable"},
        {-14, "missing argument"},
        {-15, "too many arguments"},
        {-16, "device access error"},
        {-17, "file access error"},
        {-18, "device busy"},
        {-19, "timeout error"},
        {-20, "unavailable on this system"},
        {-21, "BASE64 data incomplete"},
        {-22, "no access"},
        {-23, "broken pipe"},
        {-24, "already connected"},
        {-25, "not connected"},
        {-26, "operation canceled"},
        {-27, "syntax error"},
        {-28, "???"},
        {5, "???"},
        {-10000, "???"},
        {INT_MIN, "???"},
        {INT_MAX, "???"},
    };
    for (const auto &row : table) {
        EXPECT_EQ(melix::nexalErrorMessage(row.code, false), QString::fromLatin1(row.text)) << row.code;
        // Zero is left out because it is the one code for which the flag changes the result.
        if (row.code != 0) {
            EXPECT_EQ(melix::nexalErrorMessage(row.code, true), QString::fromLatin1(row.text));
        }
    }
    // QString() also equals an empty string, so this accepts either form.
    EXPECT_EQ(melix::nexalErrorMessage(0, true), QString());
    EXPECT_EQ(melix::nexalErrorMessage(0), QStringLiteral("success"));
}

TEST(NexalErrorText, NamesCodeAndMessage)
{
    EXPECT_EQ(melix::nexalErrorText(-25), QStringLiteral("Error-Code:'-25' Error-Message:'not connected'"));
    EXPECT_EQ(melix::nexalErrorText(0), QStringLiteral("Error-Code:'0' Error-Message:'success'"));
    EXPECT_EQ(melix::nexalErrorText(2),
              QStringLiteral("Error-Code:'2' Error-Message:'parameter clipped to nearest limit'"));
    // The backslashes keep the last two question marks and the quote from being read as a
    // trigraph.
    EXPECT_EQ(melix::nexalErrorText(-10000), QStringLiteral("Error-Code:'-10000' Error-Message:'?\?\?'"));
}

TEST(UserLevelChangeMessage, InvalidPasswordForMinusOneAndTwo)
{
    // Here -1 and -2 both mean a wrong password, where nexalErrorMessage() says "invalid argument"
    // and "bad format". Success gives an empty text, and the other rows keep their usual message.
    const struct {
        int code;
        const char *text;
    } table[] = {
        {-1, "Invalid Password"}, {-2, "Invalid Password"}, {0, ""},
        {-22, "no access"},       {-25, "not connected"},   {-3, "no such parameter"},
        {1, "parameter ignored"}, {-10000, "???"},
    };
    for (const auto &row : table)
        EXPECT_EQ(melix::userLevelChangeMessage(row.code), QString::fromLatin1(row.text)) << row.code;
}
