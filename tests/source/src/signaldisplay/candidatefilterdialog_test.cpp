// The candidate filter dialog against the scripted controller: its rows by
// the lock type cached when it opens, its bindings, and the empty dialog
// without a lock-type parameter.

#include "productdevicetest.h"

#include <SignalDisplay/candidatefilterdialog.h>

#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixspinbox.h>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

using signaldisplaytest::ProductDeviceTest;

// Each test brings the scripted controller to a lock type, builds the dialog from a set of
// parameter paths, and then inspects the child widgets. The order matters: setLockType must finish
// before the dialog is constructed, because the rows are chosen from the cached value at that
// moment and stay as they are afterwards. names() supplies the paths and the lock type parameter,
// and rowLabels() turns the form into a list of strings that can be compared in one step. Writes
// are checked from the other end, by counting the commands the peer received.
class CandidateFilter : public ProductDeviceTest
{
protected:
    // The filter settings are passed as paths, but the lock type is passed as a parameter object,
    // since the dialog needs its value while it is being built.
    CandidateFilterParameterNames names()
    {
        const QString prefix = QStringLiteral("laser1:dl:lock:candidate-filter:");
        CandidateFilterParameterNames n;
        n.topPath = prefix + QStringLiteral("top");
        n.bottomPath = prefix + QStringLiteral("bottom");
        n.positiveEdgePath = prefix + QStringLiteral("positive-edge");
        n.negativeEdgePath = prefix + QStringLiteral("negative-edge");
        n.peakNoiseTolerancePath = prefix + QStringLiteral("peak-noise-tolerance");
        n.edgeMinDistancePath = prefix + QStringLiteral("edge-min-distance");
        n.lockTypeParameter = find<melix::NexalIntParameter>(QStringLiteral("laser1:dl:lock:type"));
        return n;
    }

    // Lets the controller report the lock type and waits until it is cached.
    void setLockType(int type)
    {
        // This changes the value on the controller's side only. The query below makes the client
        // fetch it.
        peer->setValue("laser1:dl:lock:type", std::to_string(type));
        auto *lockType = find<melix::NexalIntParameter>(QStringLiteral("laser1:dl:lock:type"));
        // A failing ASSERT leaves this helper but not the calling test, which then goes on with
        // the old lock type.
        ASSERT_NE(lockType, nullptr);
        ASSERT_TRUE(lockType->query());
        // Waiting for the cached value, not just for the query to be accepted, keeps a dialog from
        // being built with the previous type.
        ASSERT_TRUE(waitFor([&] { return lockType->synchronousGetCachedIntParam(nullptr) == type; }));
    }

    static QStringList rowLabels(const CandidateFilterDialog &dialog)
    {
        QStringList labels;
        // A dialog without a group box gives an empty list, not a failure.
        auto *group = dialog.findChild<QGroupBox *>();
        if (!group)
            return labels;
        auto *form = qobject_cast<QFormLayout *>(group->layout());
        // The check of form in the condition covers a group whose layout is not a form: the loop
        // then does not run.
        for (int row = 0; form && row < form->rowCount(); ++row) {
            QLayoutItem *item = form->itemAt(row, QFormLayout::LabelRole);
            auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
            // A row without a label adds an empty string, so list positions still match form rows.
            labels << (label ? label->text() : QString());
        }
        return labels;
    }
};

TEST_F(CandidateFilter, EdgeRowsForLockTypeTwo)
{
    setLockType(2);
    CandidateFilterDialog dialog(pool.get(), names());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Please configure Lock Candidate Filter ..."));
    EXPECT_FALSE(dialog.isSizeGripEnabled());
    EXPECT_EQ(dialog.findChild<QGroupBox *>()->title(), QStringLiteral("Lock Candidate Filter"));
    // Comparing the whole list checks the order of the rows and that there are no others.
    EXPECT_EQ(rowLabels(dialog), QStringList({"Lock Candidate Separation", "Show Positive-Edge Lock Candidates",
                                              "Show Negative-Edge Lock Candidates"}));
    auto *separation = dialog.findChild<MelixSpinBox *>();
    ASSERT_NE(separation, nullptr);
    EXPECT_EQ(separation->suffix(), QStringLiteral(" samples"));
    EXPECT_EQ(separation->nexalObjectName(), QStringLiteral("laser1:dl:lock:candidate-filter:edge-min-distance"));
    EXPECT_EQ(dialog.findChild<MelixDoubleSpinBox *>(), nullptr) << "no peak/noise row";
    EXPECT_EQ(dialog.findChild<MelixCheckBox *>(QStringLiteral("positiveEdge"))->nexalObjectName(),
              QStringLiteral("laser1:dl:lock:candidate-filter:positive-edge"));
    EXPECT_EQ(dialog.findChild<MelixCheckBox *>(QStringLiteral("negativeEdge"))->nexalObjectName(),
              QStringLiteral("laser1:dl:lock:candidate-filter:negative-edge"));
}

TEST_F(CandidateFilter, PeakRowsForEveryOtherLockType)
{
    // 2 is the one value with edge rows. 7 shows that a larger number also falls back to the peak
    // rows.
    for (int type : {0, 1, 7}) {
        SCOPED_TRACE(type);
        setLockType(type);
        // Built anew in each round, after the type has changed, because an open dialog would keep
        // its rows.
        CandidateFilterDialog dialog(pool.get(), names());
        EXPECT_EQ(rowLabels(dialog), QStringList({"Peak/Noise Tolerance", "Show Peak Lock Candidates",
                                                  "Show Trough Lock Candidates"}));
        auto *tolerance = dialog.findChild<MelixDoubleSpinBox *>();
        ASSERT_NE(tolerance, nullptr);
        EXPECT_EQ(tolerance->suffix(), QStringLiteral(" V"));
        EXPECT_EQ(tolerance->decimals(), 5);
        EXPECT_EQ(dialog.findChild<MelixSpinBox *>(), nullptr);
        EXPECT_EQ(dialog.findChild<MelixCheckBox *>(QStringLiteral("top"))->nexalObjectName(),
                  QStringLiteral("laser1:dl:lock:candidate-filter:top"));
        EXPECT_EQ(dialog.findChild<MelixCheckBox *>(QStringLiteral("bottom"))->nexalObjectName(),
                  QStringLiteral("laser1:dl:lock:candidate-filter:bottom"));
    }
}

TEST_F(CandidateFilter, ToggleWritesAndATypeChangeKeepsTheRows)
{
    setLockType(0);
    // Starts unchecked, so that one click must write #t.
    peer->setValue("laser1:dl:lock:candidate-filter:top", "#f");
    CandidateFilterDialog dialog(pool.get(), names());
    dialog.show();
    auto *top = dialog.findChild<MelixCheckBox *>(QStringLiteral("top"));
    ASSERT_NE(top, nullptr);
    // Qt ignores click() on a disabled button, so the box has to be enabled first.
    ASSERT_TRUE(waitFor([&] { return top->isEnabled(); }));
    top->click();
    ASSERT_TRUE(waitFor([&] {
        return receivedCount("(param-set! 'laser1:dl:lock:candidate-filter:top #t)") == 1;
    })) << peer->received(testpeer::Line::Command);

    // A dialog opened at type 2 would show edge rows, so equal lists prove that the open one was
    // not rebuilt.
    const QStringList before = rowLabels(dialog);
    setLockType(2);
    EXPECT_EQ(rowLabels(dialog), before);

    // Close is the only button and closes the dialog without another write.
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    ASSERT_EQ(buttons->buttons().size(), 1);
    const int writes = receivedCount("param-set!");
    buttons->button(QDialogButtonBox::Close)->click();
    EXPECT_FALSE(dialog.isVisible());
    // Comes before the count, so that a late write would still be included in it.
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(receivedCount("param-set!"), writes);
}

TEST_F(CandidateFilter, EmptyWithoutLockTypeParameter)
{
    CandidateFilterParameterNames n = names();
    // The paths stay filled in, so the missing parameter alone must leave the dialog empty.
    n.lockTypeParameter = nullptr;
    CandidateFilterDialog dialog(pool.get(), n);
    EXPECT_EQ(dialog.layout(), nullptr);
    EXPECT_EQ(dialog.findChild<QGroupBox *>(), nullptr);
    EXPECT_EQ(dialog.findChild<QDialogButtonBox *>(), nullptr);
    EXPECT_TRUE(dialog.windowTitle().isEmpty());
}

} // namespace
