/*
 * Drives a modal dialog for a lower and an upper axis bound the way a user would, finding its
 * child widgets by object name and clicking its real buttons. Tests that run the dialog first hand
 * a callback to a ModalDialogHelper, because exec() does not return until the dialog closes; the
 * callback edits the boxes and presses a button, and the result code and bounds are checked
 * afterwards. One test also swaps the process-wide default locale while it runs.
 */
#include "testpeer/modaldialoghelper.h"

#include "MelixPlot/melixplotaxisscaledialog.h"

#include <MelixWidgets/melixdoublespinbox.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using testpeer::ModalDialogHelper;

namespace {

// The lookup goes by object name and type, so renaming the child in the form makes this return
// null.
MelixDoubleSpinBox *lowerBox(QWidget *dialog)
{
    return dialog->findChild<MelixDoubleSpinBox *>(QStringLiteral("_LowerBoundSpinBox"));
}

MelixDoubleSpinBox *upperBox(QWidget *dialog)
{
    return dialog->findChild<MelixDoubleSpinBox *>(QStringLiteral("_UpperBoundSpinBox"));
}

// Returns void because a fatal gtest assertion needs that; its failure leaves this helper only,
// not the calling test.
void press(QWidget *dialog, QDialogButtonBox::StandardButton which)
{
    auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->button(which), Qt::LeftButton);
}

TEST(AxisScaleDialog, BuildsItsForm)
{
    MelixPlotAxisScaleDialog dialog(-1.5, 2.25, QStringLiteral("Y Left"));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("MelixPlotAxisScaleDialog"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Scale Axis Bounds"));
    EXPECT_EQ(dialog.size(), QSize(286, 143));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("label_3"))->text(),
              QStringLiteral("Scaling bounds of axis:"));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("_AxisNameLabel"))->text(),
              QStringLiteral("Y Left"));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("Lower Bound"));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("label_2"))->text(), QStringLiteral("Upper Bound"));

    for (MelixDoubleSpinBox *box : {lowerBox(&dialog), upperBox(&dialog)}) {
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->locale(), QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(box->decimals(), 5);
        EXPECT_EQ(box->minimum(), -2147483647.0);
        EXPECT_EQ(box->maximum(), 2147483647.0);
        EXPECT_FALSE(box->property("MonitoringRequired").toBool());
        EXPECT_FALSE(box->valuePopupEnabled());
    }
    // Exact comparison works here: -1.5 and 2.25 have no binary rounding error and fit in five
    // decimals.
    EXPECT_EQ(dialog.lowerBound(), -1.5);
    EXPECT_EQ(dialog.upperBound(), 2.25);

    auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
}

TEST(AxisScaleDialog, RefusesALowerBoundAboveTheUpperBound)
{
    MelixPlotAxisScaleDialog dialog(0, 0, QStringLiteral("X Bottom"));
    QString warningTitle;
    QString warningText;
    bool stayedOpen = false;
    ModalDialogHelper warning(
        [&](QWidget *w) {
            // The cast relies on the ofType filter below, which ties this callback to message
            // boxes and the next one to the scale dialog.
            auto *box = static_cast<QMessageBox *>(w);
            warningTitle = box->windowTitle();
            warningText = box->text();
            box->button(QMessageBox::Ok)->click();
        },
        ModalDialogHelper::ofType<QMessageBox>());
    ModalDialogHelper answer(
        [&](QWidget *w) {
            // 5 over 1 is refused. Raising the upper bound to 5 then makes both equal, and that is
            // accepted, so only a strictly greater lower bound is turned away.
            lowerBox(w)->setValue(5);
            upperBox(w)->setValue(1);
            press(w, QDialogButtonBox::Ok);
            // The warning ran inside that click; the dialog is still open.
            stayedOpen = w->isVisible();
            // A refusal must leave the entered numbers in place for correction.
            EXPECT_EQ(lowerBox(w)->value(), 5.0);
            EXPECT_EQ(upperBox(w)->value(), 1.0);
            upperBox(w)->setValue(5);
            press(w, QDialogButtonBox::Ok);
        },
        ModalDialogHelper::ofType<MelixPlotAxisScaleDialog>());

    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(warning.done());
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(warningTitle, QStringLiteral("Lower > Upper"));
    EXPECT_EQ(warningText, QStringLiteral("Lower Bound is greater than Upper Bound"));
    EXPECT_EQ(dialog.lowerBound(), 5.0);
    EXPECT_EQ(dialog.upperBound(), 5.0);
}

TEST(AxisScaleDialog, CancelIsRejected)
{
    MelixPlotAxisScaleDialog dialog(1, 2, QStringLiteral("X Top"));
    ModalDialogHelper answer([](QWidget *w) {
        // 7 lies above the upper bound of 2, so this also shows that Cancel closes the dialog even
        // when the bounds are in the wrong order.
        lowerBox(w)->setValue(7);
        press(w, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

// Restores the default locale of the process after a test changed it.
class DefaultLocale
{
public:
    // The initializer list runs before the body, so m_saved holds the previous default before it
    // is replaced.
    explicit DefaultLocale(const QLocale &locale)
        : m_saved(QLocale())
    {
        QLocale::setDefault(locale);
    }
    ~DefaultLocale() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

TEST(AxisScaleDialog, KeepsThePointAsDecimalSeparatorUnderAGermanLocale)
{
    // Must come before the dialog, so that the boxes are built under German rules, where 1.5 would
    // be shown as 1,50000.
    DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    MelixPlotAxisScaleDialog dialog(1.5, 1234.25, QStringLiteral("Y Right"));
    MelixDoubleSpinBox *lower = lowerBox(&dialog);
    EXPECT_EQ(lower->text(), QStringLiteral("1.50000"));
    EXPECT_EQ(upperBox(&dialog)->text(), QStringLiteral("1234.25000"));

    // Typed text is read the same way.
    ModalDialogHelper answer([](QWidget *w) {
        MelixDoubleSpinBox *box = lowerBox(w);
        QLineEdit *edit = box->findChild<QLineEdit *>();
        box->setFocus();
        // With everything selected, the typed text replaces the old 1.50000 instead of being
        // inserted into it.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("2.75"));
        // Enter takes the text and presses the default button, Ok.
        QTest::keyClick(edit, Qt::Key_Enter);
        // Once Enter has accepted the dialog it is hidden and needs no second click.
        if (w->isVisible())
            press(w, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.lowerBound(), 2.75);
}

} // namespace
