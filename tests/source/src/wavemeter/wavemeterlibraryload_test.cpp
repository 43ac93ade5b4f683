// Finding and binding the vendor library: no library, a copy planted in the
// working folder, and libraries that lack ordinals. Each case runs the probe
// program in a process of its own with the library path the case needs.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ProbeRun
{
    int exitCode = -1;
    QStringList output; // standard output, line by line
    QStringList debug;  // standard error (the debug lines), line by line
};

// libraryDir empty: no LD_LIBRARY_PATH at all.
ProbeRun runProbe(const QString &scenario, const QString &libraryDir,
                  const QString &workingDir = QString())
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
    if (!libraryDir.isEmpty())
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), libraryDir);
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=true"));
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{message}"));

    QProcess probe;
    probe.setProcessEnvironment(environment);
    if (!workingDir.isEmpty())
        probe.setWorkingDirectory(workingDir);
    probe.start(QStringLiteral(WAVEMETER_PROBE), {scenario});
    ProbeRun run;
    if (!probe.waitForFinished(30000)) {
        probe.kill();
        probe.waitForFinished(5000);
        return run;
    }
    run.exitCode = probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -2;
    run.output = QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    run.debug = QString::fromUtf8(probe.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    return run;
}

const QString kFull = QStringLiteral(WAVEMETER_STANDIN_DIR);
const QString kWithoutServerCount = QStringLiteral(WAVEMETER_STANDIN_WITHOUT_SERVER_COUNT_DIR);
const QString kWithoutSwitching = QStringLiteral(WAVEMETER_STANDIN_WITHOUT_SWITCHING_DIR);

} // namespace

TEST(WavemeterLibraryLoad, FoundOnTheLibraryPath)
{
    const ProbeRun run = runProbe(QStringLiteral("state"), kFull);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, (QStringList{"state 2", "done"}));
    EXPECT_FALSE(run.debug.contains("Wavemeter DLL not found"));
}

TEST(WavemeterLibraryLoad, NoLibraryMeansNoSoftware)
{
    ProbeRun run = runProbe(QStringLiteral("state"), QString());
    EXPECT_EQ(run.output, (QStringList{"state 0", "done"}));
    EXPECT_TRUE(run.debug.contains("Wavemeter DLL not found"));

    run = runProbe(QStringLiteral("factory"), QString());
    EXPECT_EQ(run.output, (QStringList{"no device", "done"}));

    // A device made without the factory raises on connect, and deleting it
    // asks nothing of the missing library.
    run = runProbe(QStringLiteral("connect"), QString());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, (QStringList{"raised: Failed to access WLM software", "deleted", "done"}));
    EXPECT_EQ(run.debug, (QStringList{"Searching for WLM server...", "Wavemeter DLL not found"}));
}

TEST(WavemeterLibraryLoad, CopyInTheWorkingFolderIsNeverLoaded)
{
    QTemporaryDir planted;
    ASSERT_TRUE(planted.isValid());
    ASSERT_TRUE(QFile::copy(kFull + QStringLiteral("/libwlmData.so"),
                            planted.filePath(QStringLiteral("libwlmData.so"))));
    const ProbeRun run = runProbe(QStringLiteral("state"), QString(), planted.path());
    EXPECT_EQ(run.output, (QStringList{"state 0", "done"}));
    EXPECT_TRUE(run.debug.contains("Wavemeter DLL not found"));
}

TEST(WavemeterLibraryLoad, MissingServerCountMakesTheLibraryUnusable)
{
    ProbeRun run = runProbe(QStringLiteral("state"), kWithoutServerCount);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, (QStringList{"state 0", "done"}));
    EXPECT_TRUE(run.debug.contains("Failed to get function 79"));

    run = runProbe(QStringLiteral("factory"), kWithoutServerCount);
    EXPECT_EQ(run.output, (QStringList{"no device", "done"}));

    // The connect meets the missing function at the server count line.
    run = runProbe(QStringLiteral("connect"), kWithoutServerCount);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, (QStringList{"raised: WLM software incompatible", "deleted", "done"}));
    EXPECT_TRUE(run.debug.contains("Compilation: 910"));
    EXPECT_TRUE(run.debug.contains("Failed to get function 79"));
    EXPECT_FALSE(run.debug.contains("    Servers: 1"));
}

TEST(WavemeterLibraryLoad, MissingFunctionsOutsideTheConnectAreLoggedNotRaised)
{
    // Channel switching (109), the period (88) and the reading state of a
    // notification (127, on the library's thread) are missing.
    const ProbeRun run = runProbe(QStringLiteral("channels"), kWithoutSwitching);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, (QStringList{"connected", "channel 2 enabled 1", "period 0",
                                       "notification delivered 1", "wavelength 0", "done"}));
    EXPECT_TRUE(run.debug.contains("Failed to get function 109"));
    EXPECT_TRUE(run.debug.contains("Failed to get function 88"));
    EXPECT_TRUE(run.debug.contains("Failed to get function 127"));
}

TEST(WavemeterLibraryLoad, FullLibraryServesTheChannels)
{
    const ProbeRun run = runProbe(QStringLiteral("channels"), kFull);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, (QStringList{"connected", "channel 2 enabled 1", "period 150",
                                       "notification delivered 1", "wavelength 780", "done"}));
}
