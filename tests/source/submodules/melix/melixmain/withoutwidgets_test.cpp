// Logging in a program that has no QApplication (a core-only tool).
#include <MelixMain/logmessage.h>
#include <MelixMain/messageboxlogmessagehandler.h>

#include <QApplication>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include <unistd.h>

namespace {

// Redirects the descriptor itself, not just the stream, so output written past stdio is caught
// too.
std::string captureStderr(const std::function<void()> &action)
{
    std::fflush(stderr);
    FILE *file = std::tmpfile();
    const int saved = dup(fileno(stderr));
    dup2(fileno(file), fileno(stderr));
    action();
    // Text still buffered must reach the temporary file before the descriptor is put back, or it
    // would go to the real standard error and be missing from the result.
    std::fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    std::rewind(file);
    std::string text;
    char buffer[1024];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

} // namespace

TEST(MessageBoxLogMessageHandlerWithoutWidgets, WritesTheRecordToStandardError)
{
    // The cast gives null for a plain QCoreApplication, which main() creates. With a QApplication
    // the test would no longer cover the case without widgets.
    ASSERT_EQ(qobject_cast<QApplication *>(QCoreApplication::instance()), nullptr);
    melix::MessageBoxLogMessageHandler handler;
    melix::LogMessage record(4);
    record.setInternal(true)
        .setText(QStringLiteral("AssertCondition='p'"))
        .setSource(3, QStringLiteral("f"), QStringLiteral("x.cpp"));
    const std::string written = captureStderr([&] { handler.process(record); });
    EXPECT_NE(written.find(" Fatal Error (Internal) AssertCondition='p' (x.cpp, 3, f)\n"),
              std::string::npos)
        << written;
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
