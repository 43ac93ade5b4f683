// The tool windows whose content comes with later versions: their component
// types, keys and titles, their empty frames, and that they follow a model.

#include <FirmwareUpdate/ftpfirmwareupdatedialog.h>
#include <OptimizationProgressMonitor/optimizationprogressmonitorwindow.h>
#include <ParameterTrace/parametertracewindow.h>
#include <Pdh/pdhwindow.h>
#include <Pfd/pfdwindow.h>
#include <SignalDisplay/cbcwindow.h>
#include <SignalDisplay/fhgsignaldisplaywindow.h>
#include <SignalDisplay/mastersignaldisplaywindow.h>
#include <SignalDisplay/shgsignaldisplaywindow.h>
#include <SignalDisplay/widescandisplaywindow.h>

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixMain/resourcepool.h>

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One row of the catalogue below: how to make a window and what it must report about itself. The
// name becomes part of the test's name.
struct WindowCase
{
    const char *name;
    // Makes a new window on the given pool. The caller owns the result, which is why the test
    // wraps it in a unique_ptr at once.
    std::function<WidgetGuiComponent *(melix::ResourcePool *)> make;
    int type;
    const char *shownKey;
    const char *title;
};

class WindowTypes : public ::testing::TestWithParam<WindowCase>
{
protected:
    // The pool knows its main window before a window is made on it.
    void SetUp() override { pool.setMainWindow(&mainWindow); }
    // Declared before the pool, so it is destroyed after it and the pool's pointer stays valid to
    // the end.
    QWidget mainWindow;
    melix::ResourcePool pool;
};

TEST_P(WindowTypes, TypeKeyAndTitle)
{
    std::unique_ptr<WidgetGuiComponent> window(GetParam().make(&pool));
    EXPECT_EQ(window->componentType(), GetParam().type);
    EXPECT_EQ(window->shownKeyName(), QString::fromLatin1(GetParam().shownKey));
    EXPECT_EQ(window->title(), QString::fromLatin1(GetParam().title));
    QWidget *frame = window->createWidget();
    ASSERT_NE(frame, nullptr);
    // The frame's title may carry more text in front; just its end has to match the window's own
    // title.
    EXPECT_TRUE(frame->windowTitle().endsWith(QString::fromLatin1(GetParam().title)));
    EXPECT_EQ(window->createWidget(), frame) << "the frame is made once";
}

// GoogleTest needs the names from the last lambda to be unique and made of letters, digits and
// underscores. The two optimization rows use one class with different types: type 23 puts the
// laser number into its key, giving "Laser3..." for laser 3, while type 24 gives a key starting
// with "Shg" and without a number.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, WindowTypes,
    ::testing::Values(
        WindowCase{"ParameterTrace",
                   [](melix::ResourcePool *p) {
                       // The third argument is the title that the test reads back, so it has to
                       // agree with the last field of this row.
                       return new ParameterTraceWindow(p, {}, QStringLiteral("Parameter Trace"), 1000,
                                                       QStringLiteral(":/config/parameter_trace.ini"), nullptr);
                   },
                   18, "ParameterTraceWidgetShown", "Parameter Trace"},
        WindowCase{"Optimization",
                   [](melix::ResourcePool *p) { return new OptimizationProgressMonitorWindow(p, 3, 23); }, 23,
                   "Laser3OptimizationProgressMonitorDockWidgetShown", "Optimization Progress Monitor"},
        WindowCase{"ShgOptimization",
                   [](melix::ResourcePool *p) { return new OptimizationProgressMonitorWindow(p, 1, 24); }, 24,
                   "ShgOptimizationProgressMonitorDockWidgetShown", "Optimization Progress Monitor"},
        WindowCase{"Pdh", [](melix::ResourcePool *p) { return new PdhWindow(p); }, 38, "PDHWindowShown", "PDH"},
        WindowCase{"Pfd", [](melix::ResourcePool *p) { return new PfdWindow(p); }, 39, "PFDWindowShown", "PFD"},
        WindowCase{"Cbc", [](melix::ResourcePool *p) { return new CbcWindow(p, 2, 42); }, 42, "CBCWindowShown",
                   "CBC"}),
    [](const ::testing::TestParamInfo<WindowCase> &info) { return std::string(info.param.name); });

// The signal displays build their monitor from a system model (their own
// tests run them against the device); here only their types and keys, and
// the placeholder title they carry until their first record.
TEST(SignalDisplayWindows, TypesAndKeys)
{
    QWidget mainWindow;
    melix::ResourcePool pool;
    pool.setMainWindow(&mainWindow);
    // The SHG and FHG windows put their number 1 into the key, as in
    // "ShgQuorixMonitor1DockWidgetShown". The master and wide-scan windows are made with 2, and
    // their keys show no number.
    const struct
    {
        std::function<WidgetGuiComponent *(melix::ResourcePool *)> make;
        int type;
        const char *shownKey;
    } cases[] = {
        {[](melix::ResourcePool *p) { return new MasterSignalDisplayWindow(p, 2, nullptr); }, 19,
         "QuorixMonitorWidgetShown"},
        {[](melix::ResourcePool *p) { return new WideScanDisplayWindow(p, 2, nullptr); }, 20, "WideScanQuorixMonitor"},
        {[](melix::ResourcePool *p) { return new ShgSignalDisplayWindow(p, 1, nullptr); }, 21,
         "ShgQuorixMonitor1DockWidgetShown"},
        {[](melix::ResourcePool *p) { return new FhgSignalDisplayWindow(p, 1, nullptr); }, 22,
         "FhgQuorixMonitor1DockWidgetShown"},
    };
    for (const auto &c : cases) {
        // Declared inside the loop, so each window is gone before the next one is made and before
        // the pool ends.
        std::unique_ptr<WidgetGuiComponent> window(c.make(&pool));
        EXPECT_EQ(window->componentType(), c.type);
        EXPECT_EQ(window->shownKeyName(), QString::fromLatin1(c.shownKey));
        EXPECT_EQ(window->title(), QStringLiteral("WidgetGuiComponent"));
        // createWidget has not been called, and asking for the widget must not create it.
        EXPECT_EQ(window->widget(), nullptr);
    }
}

// Checks that each setting comes back as it was stored. Device names are kept under a number, so
// the name set for 1 is read back with 1.
TEST(FirmwareInstaller, KeepsItsSettings)
{
    FtpFirmwareUpdateDialog dialog(QStringLiteral("192.168.0.7"));
    dialog.setDeviceName(1, QStringLiteral("KYR pro"));
    dialog.setArchiveFileFilter(QStringLiteral("Archives (*.tar.gz)"));
    EXPECT_EQ(dialog.ipAddress(), QStringLiteral("192.168.0.7"));
    EXPECT_EQ(dialog.deviceName(1), QStringLiteral("KYR pro"));
    EXPECT_EQ(dialog.archiveFileFilter(), QStringLiteral("Archives (*.tar.gz)"));
}

} // namespace
