// Dialog widgets set themselves up before they are placed; the composed
// dialog creates pages in index order and stacks widgets on them.

#include "furnituretestsupport.h"

#include <MelixGui/basedialogwidget.h>
#include <MelixGui/multicomposeddialog.h>
#include <MelixGui/objectclassname.h>
#include <MelixMain/logmessage.h>
#include <MelixMain/resourcepool.h>

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using melix::BaseDialogWidget;
using melix::MultiComposedDialog;
using melix::ResourcePool;

// A dialog widget whose check and setup give the results it is told; a failed
// check reports itself as the pool's checks do.
class ScriptedDialogWidget : public BaseDialogWidget
{
public:
    // The widget starts without a parent, so it belongs to the test until the dialog places it.
    ScriptedDialogWidget(ResourcePool *pool, bool checkPasses, bool setupPasses)
        : BaseDialogWidget(pool, nullptr)
        , checkPasses(checkPasses)
        , setupPasses(setupPasses)
    {
    }
    // Logs through the pool only if the check fails and a report was asked for, so a silent
    // refusal leaves no record.
    bool canSetup(bool report) override
    {
        ++checks;
        if (!checkPasses && report)
            pool->logResourceNotAvailable(QStringLiteral("MainSettings"), melix::objectClassName(this));
        return checkPasses;
    }
    bool _setup() override
    {
        ++setups;
        return setupPasses;
    }

    bool checkPasses;
    bool setupPasses;
    int checks = 0;
    int setups = 0;
};

// The dialog is declared last and so destroyed first, which takes the placed widgets away while
// the pool they were given still exists.
class ComposedDialogTest : public ::testing::Test
{
protected:
    QTabWidget *tabs() const { return dialog.findChild<QTabWidget *>(); }
    // QTabWidget returns null for an index without a page, and placed() dereferences the result,
    // so a test must be sure that the page exists.
    QWidget *page(int index) const { return tabs()->widget(index); }
    // The widgets placed on the page, in layout order.
    QList<QWidget *> placed(int index) const
    {
        QList<QWidget *> widgets;
        QLayout *layout = page(index)->layout();
        // A spacer or nested layout would add a null entry here, so comparing the whole list also
        // shows that the page holds nothing besides the expected widgets.
        for (int i = 0; i < layout->count(); ++i)
            widgets.append(layout->itemAt(i)->widget());
        return widgets;
    }

    melixguitest::LogCapture log;
    ResourcePool pool{nullptr};
    MultiComposedDialog dialog{nullptr};
};

// Covers the ways setup() can end: check and setup both pass, the check refuses and _setup() is
// not reached, or the check passes and _setup() itself fails. The plain base class passes even
// with a null pool.
TEST(BaseDialogWidget, SetupRunsTheSetupOnlyAfterAPassedCheck)
{
    ResourcePool pool(nullptr);
    ScriptedDialogWidget passing(&pool, true, true);
    EXPECT_TRUE(passing.setup(true));
    EXPECT_EQ(passing.setups, 1);

    ScriptedDialogWidget refused(&pool, false, true);
    EXPECT_FALSE(refused.setup(false));
    EXPECT_EQ(refused.setups, 0);

    ScriptedDialogWidget failing(&pool, true, false);
    EXPECT_FALSE(failing.setup(true));

    BaseDialogWidget base(nullptr, nullptr);
    EXPECT_TRUE(base.setup(true)) << "the base needs nothing";
}

TEST_F(ComposedDialogTest, PagesAreCreatedUpToTheIndex)
{
    auto *widget = new ScriptedDialogWidget(&pool, true, true);
    EXPECT_TRUE(dialog.addDialogWidget(widget, 2, QStringLiteral("Network"), false));
    // Index 2 on an empty dialog needs three pages, so 0 and 1 are created as empty, untitled tabs
    // that later widgets can still fill.
    ASSERT_EQ(tabs()->count(), 3);
    EXPECT_TRUE(placed(0).isEmpty());
    EXPECT_TRUE(placed(1).isEmpty());
    EXPECT_EQ(placed(2), QList<QWidget *>{widget});
    EXPECT_EQ(tabs()->tabText(0), QString());
    EXPECT_EQ(tabs()->tabText(2), QStringLiteral("Network"));
    EXPECT_TRUE(dialog.allPartsOk());
}

TEST_F(ComposedDialogTest, WidgetsOfOnePageStackAndTheLastTitleNamesTheTab)
{
    auto *first = new ScriptedDialogWidget(&pool, true, true);
    auto *second = new QWidget();
    EXPECT_TRUE(dialog.addDialogWidget(first, 0, QStringLiteral("First"), false));
    EXPECT_TRUE(dialog.addWidget(second, 0, QStringLiteral("Second"), false));
    EXPECT_EQ(placed(0), (QList<QWidget *>{first, second}));
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("Second"));

    // The title is a null QString, which leaves the tab text from the second widget in place.
    auto *untitled = new QWidget();
    EXPECT_TRUE(dialog.addWidget(untitled, 0, QString(), false));
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("Second")) << "a null title renames nothing";
}

TEST_F(ComposedDialogTest, GroupBoxCarriesTheTitleAndTheTabKeepsItsOwn)
{
    EXPECT_TRUE(dialog.addWidget(new QWidget(), 0, QStringLiteral("Userlevel"), false));
    auto *widget = new ScriptedDialogWidget(&pool, true, true);
    EXPECT_TRUE(dialog.addDialogWidget(widget, 0, QStringLiteral("Label"), true));
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("Userlevel"));
    // Entry 0 is the plain widget added first, so the group box is entry 1. With the last argument
    // true the title goes to the box, and the widget becomes a child of the box instead of being
    // placed directly.
    auto *box = qobject_cast<QGroupBox *>(placed(0).at(1));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), QStringLiteral("Label"));
    EXPECT_EQ(widget->parentWidget(), box);
}

TEST_F(ComposedDialogTest, WidgetThatFailsIsNotPlacedAndLaterOnesAre)
{
    // A refused widget is not taken over by the dialog, so the test keeps hold of it and deletes
    // it at the end.
    QPointer<ScriptedDialogWidget> refused = new ScriptedDialogWidget(&pool, false, true);
    EXPECT_FALSE(dialog.addDialogWidget(refused, 0, QStringLiteral("Refused"), false));
    EXPECT_FALSE(dialog.allPartsOk());
    EXPECT_EQ(refused->setups, 0);
    EXPECT_EQ(refused->parentWidget(), nullptr) << "stays with the caller";
    EXPECT_EQ(log.withText(QStringLiteral("Resource not available")).size(), 1u)
        << "the check reports what is missing";
    // A failed widget does not create its page either; the tab first appears when a later widget
    // succeeds.
    EXPECT_EQ(tabs()->count(), 0);

    auto *failing = new ScriptedDialogWidget(&pool, true, false);
    EXPECT_FALSE(dialog.addDialogWidget(failing, 0, QStringLiteral("Failing"), false));
    // _setup() ran and failed, and ownership still stays with the caller, just as after a refused
    // check.
    delete failing;

    auto *later = new ScriptedDialogWidget(&pool, true, true);
    EXPECT_TRUE(dialog.addDialogWidget(later, 0, QStringLiteral("Later"), false));
    EXPECT_EQ(placed(0), QList<QWidget *>{later});
    // The failure sticks: a later success does not turn allPartsOk() back to true.
    EXPECT_FALSE(dialog.allPartsOk());
    delete refused.data();
}

TEST_F(ComposedDialogTest, CloseEndsTheDialogAsAccepted)
{
    auto *box = dialog.findChild<QDialogButtonBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->standardButtons(), QDialogButtonBox::Close);
    // Has to exist before exec(), which blocks until the dialog ends; the helper clicks the button
    // from inside that nested event loop.
    testpeer::ModalDialogHelper close([box](QWidget *) { box->button(QDialogButtonBox::Close)->click(); },
                                      testpeer::ModalDialogHelper::ofType<MultiComposedDialog>());
    // Qt gives the Close button the reject role, so the usual wiring would return Rejected; this
    // dialog reports Accepted instead.
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(close.done());
}

} // namespace
