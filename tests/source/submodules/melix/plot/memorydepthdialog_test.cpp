/*
 * Checks the dialog that turns a recording length in hours and minutes, together with a sample
 * interval, into a sample count and a memory estimate. Each test builds fresh dialogs, finds their
 * child widgets by object name through one helper, and drives them through the public setters or
 * the widgets themselves. Edits in the widgets stay pending until Apply or Ok takes them over, and
 * Reset returns to the applied values. The warning text and the change signal are judged against
 * those applied values.
 */
#include "MelixPlot/formatbytesize.h"
#include "MelixPlot/memorydepthdialog.h"

#include "plottestsupport.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

struct DialogParts
{
    QSpinBox *hours;
    QSpinBox *minutes;
    QDoubleSpinBox *interval;
    QLabel *usage;
    QLabel *warning;
    QDialogButtonBox *buttons;
};

// The object names must match the form letter for letter, including the mixed spelling of SpinBox
// and Spinbox, because findChild returns null for a name it does not find.
DialogParts parts(melix::MemoryDepthDialog &dialog)
{
    DialogParts p{dialog.findChild<QSpinBox *>(QStringLiteral("_HoursSpinBox")),
                  dialog.findChild<QSpinBox *>(QStringLiteral("_MinutesSpinbox")),
                  dialog.findChild<QDoubleSpinBox *>(QStringLiteral("_SampleIntervalSpinbox")),
                  dialog.findChild<QLabel *>(QStringLiteral("_MemoryUsage")),
                  dialog.findChild<QLabel *>(QStringLiteral("_WarningLabel")),
                  dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))};
    EXPECT_TRUE(p.hours && p.minutes && p.interval && p.usage && p.warning && p.buttons);
    return p;
}

const QString kWarning = QStringLiteral(
    "<font color='red'>The current settings will reduce the memory depth.<br>Recorded samples "
    "might get lost!</font>");

} // namespace

TEST(MemoryDepthDialog, FormRangesAndStartValues)
{
    melix::MemoryDepthDialog dialog;
    const DialogParts p = parts(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Memory Depth"));
    EXPECT_EQ(p.hours->minimum(), 0);
    EXPECT_EQ(p.hours->maximum(), 1000);
    EXPECT_EQ(p.minutes->maximum(), 59);
    EXPECT_EQ(p.interval->decimals(), 1);
    EXPECT_EQ(p.interval->minimum(), 0.5);
    EXPECT_EQ(p.interval->maximum(), 300.0);
    EXPECT_EQ(p.interval->value(), 0.5);
    EXPECT_EQ(dialog.sampleCount(), 0);
    EXPECT_EQ(dialog.totalMinutes(), 0);
    EXPECT_EQ(p.usage->text(), QStringLiteral("0 Bytes"));
    // The idle warning label holds a bare line break, not an empty text, so the later checks for
    // "no warning" compare with the same string.
    EXPECT_EQ(p.warning->text(), QStringLiteral("<br>"));
    EXPECT_TRUE(p.buttons->button(QDialogButtonBox::Ok));
    EXPECT_TRUE(p.buttons->button(QDialogButtonBox::Apply));
    EXPECT_TRUE(p.buttons->button(QDialogButtonBox::Reset));
}

// The count is minutes * 60 / interval with the fraction dropped: 1 minute at 0.7 s gives 85.7, so
// 85. Each sample takes 32 bytes and the units step by 1024: 3600 * 32 = 115200 bytes, shown as
// 112.50 kB.
TEST(MemoryDepthDialog, SampleCountsAndMemoryUsage)
{
    const struct
    {
        int minutes;
        double interval;
        int samples;
        const char *usage;
    } cases[] = {
        {60, 1.0, 3600, "112.50 kB"},
        {60000, 0.5, 7200000, "219.73 MB"},
        {0, 1.0, 0, "0 Bytes"},
        {1, 0.7, 85, "2.66 kB"},
        // 3960 / 1.1 is 3599.9999999999995 in binary; it counts as 3600.
        {66, 1.1, 3600, "112.50 kB"},
        // Below the interval's minimum the spin box holds 0.5 s.
        {1, 0.3, 120, "3.75 kB"},
    };
    for (const auto &c : cases) {
        melix::MemoryDepthDialog dialog;
        const DialogParts p = parts(dialog);
        dialog.setSampleInterval(c.interval);
        dialog.setTotalMinutes(c.minutes);
        EXPECT_EQ(dialog.sampleCount(), c.samples) << c.minutes << " " << c.interval;
        EXPECT_EQ(p.usage->text(), QString::fromLatin1(c.usage));
        EXPECT_EQ(p.usage->text(), formatByteSize(qint64(c.samples) * 32));
    }
    melix::MemoryDepthDialog dialog;
    // 125 minutes must be split over both boxes as 2 * 60 + 5, since the minutes box ends at 59.
    dialog.setTotalMinutes(125);
    const DialogParts p = parts(dialog);
    EXPECT_EQ(p.hours->value(), 2);
    EXPECT_EQ(p.minutes->value(), 5);
    EXPECT_EQ(dialog.totalMinutes(), 125);
}

TEST(MemoryDepthDialog, WarningResetAndSignalOnlyOnChange)
{
    melix::MemoryDepthDialog dialog;
    const DialogParts p = parts(dialog);
    dialog.setSampleInterval(1.0);
    dialog.setTotalMinutes(90);
    QSignalSpy applied(&dialog, &melix::MemoryDepthDialog::userAppliedValueChange);

    // The dialog shows 1 h 30 min, so this makes it 1 h 10 min: 4200 samples against the applied
    // 5400. The warning appears, while sampleCount() still reports the applied depth.
    p.minutes->setValue(10);
    EXPECT_EQ(p.warning->text(), kWarning);
    EXPECT_EQ(dialog.sampleCount(), 5400);
    p.buttons->button(QDialogButtonBox::Reset)->click();
    EXPECT_EQ(p.minutes->value(), 30);
    EXPECT_EQ(p.warning->text(), QStringLiteral("<br>"));
    EXPECT_EQ(applied.count(), 0);

    // 2 h 30 min at 1 s is 9000 samples, more than 5400, so there is nothing to warn about.
    p.hours->setValue(2);
    EXPECT_EQ(p.warning->text(), QStringLiteral("<br>"));
    p.buttons->button(QDialogButtonBox::Apply)->click();
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(dialog.sampleCount(), 9000);
    // A second Apply without an edit in between must not emit the signal again.
    p.buttons->button(QDialogButtonBox::Apply)->click();
    EXPECT_EQ(applied.count(), 1);

    // Ok applies and closes with acceptance.
    dialog.show();
    // Doubling the interval halves the depth from 9000 to 4500 samples. Once Ok has applied it,
    // 4500 is the new reference and the warning goes away.
    p.interval->setValue(2.0);
    EXPECT_EQ(p.warning->text(), kWarning);
    p.buttons->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(applied.count(), 2);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.sampleCount(), 4500);
    EXPECT_EQ(p.warning->text(), QStringLiteral("<br>"));
    EXPECT_EQ(dialog.sampleInterval(), 2.0);
}
