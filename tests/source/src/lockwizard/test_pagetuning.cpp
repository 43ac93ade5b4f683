// The lock wizard's choice between manual and automatic PID tuning, kept in
// the main settings from one wizard run to the next.

#include <LockWizard/lockwizardsessiondata.h>
#include <LockWizard/pagetuningselection.h>

#include <MelixMain/resourcepool.h>

#include <QComboBox>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Settings entry under which the page stores the row of its combo box: 0 for "Manual", 1 for
// "Automatic". The tests read and write it directly to check the page from outside.
const char *const key = "LockWizard/LastTuningSelection";

// Gives each test its own resource pool with main settings in a temporary ini file. A wizard run
// is played by a new page from newPage(), and finish() stands for Next, so a choice can pass from
// one page to another only through the settings.
class PageTuningTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(directory.isValid());
        pool = std::make_unique<melix::ResourcePool>();
        // The page receives only the session, so it has to reach the settings through the global
        // pool instance, which must be the one made here.
        ASSERT_EQ(melix::ResourcePool::instance(), pool.get());
        settings = std::make_unique<QSettings>(directory.filePath(QStringLiteral("main.ini")), QSettings::IniFormat);
        pool->setMainSettings(settings.get());
    }

    void TearDown() override
    {
        // The pool was given a plain pointer to the settings, so it goes first and never holds a
        // pointer to a deleted object.
        pool.reset();
        settings.reset();
    }

    // A page as a new wizard run makes it.
    std::unique_ptr<PageTuningSelection> newPage()
    {
        auto page = std::make_unique<PageTuningSelection>(&session);
        page->setupPage();
        return page;
    }

    // True only if pageFinished was emitted exactly once, with true as its first argument. The
    // count is tested first, so at(0) is not reached on an empty spy. No event loop runs here, so
    // the signal has to come during finishPage().
    static bool finish(PageTuningSelection &page)
    {
        QSignalSpy finished(&page, &LockWizardPage::pageFinished);
        page.finishPage();
        return finished.count() == 1 && finished.at(0).at(0).toBool();
    }

    QTemporaryDir directory;
    std::unique_ptr<melix::ResourcePool> pool;
    std::unique_ptr<QSettings> settings;
    LockWizardSessionData session;
};

TEST_F(PageTuningTest, OffersManualAndAutomatic)
{
    auto page = newPage();
    EXPECT_EQ(page->title(), QStringLiteral("PID Controller Tuning Selection"));
    QComboBox *combo = page->tuningComboBox();
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Manual"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Automatic"));
    // As a direct child the combo box is deleted together with the page.
    EXPECT_EQ(combo->parent(), page.get());
    EXPECT_EQ(combo->minimumWidth(), 150);
    EXPECT_EQ(combo->maximumWidth(), 150);

    bool labelled = false;
    for (QLabel *label : page->findChildren<QLabel *>()) {
        // The flag stays false if no label has this text, so the one check after the loop covers
        // both the label's presence and its width.
        if (label->text() == QStringLiteral("Operating Mode"))
            labelled = label->minimumWidth() == 100;
    }
    EXPECT_TRUE(labelled);
}

// Fresh settings show "Manual"; the confirmed choice is shown on the next run.
TEST_F(PageTuningTest, ChoiceIsKeptAcrossRuns)
{
    auto first = newPage();
    EXPECT_EQ(first->tuningComboBox()->currentText(), QStringLiteral("Manual"));
    EXPECT_FALSE(first->isAutomaticTuning());

    // The page answers from its combo box at once, while the settings stay untouched until
    // finish().
    first->tuningComboBox()->setCurrentIndex(1);
    EXPECT_TRUE(first->isAutomaticTuning());
    // Not stored before Next.
    EXPECT_FALSE(settings->contains(QLatin1String(key)));
    ASSERT_TRUE(finish(*first));
    EXPECT_EQ(settings->value(QLatin1String(key)).toInt(), 1);

    // The first page still exists and the two share no widgets, so "Automatic" can only have come
    // from the settings.
    auto second = newPage();
    EXPECT_EQ(second->tuningComboBox()->currentText(), QStringLiteral("Automatic"));
    EXPECT_TRUE(second->isAutomaticTuning());

    second->tuningComboBox()->setCurrentIndex(0);
    ASSERT_TRUE(finish(*second));
    EXPECT_FALSE(newPage()->isAutomaticTuning());
    EXPECT_EQ(settings->value(QLatin1String(key)).toInt(), 0);
}

// A stored index the page cannot show leaves "Manual".
TEST_F(PageTuningTest, StoredIndexOutOfRangeShowsManual)
{
    // The combo box has rows 0 and 1, so 2 is the first row past the end; -1 is what Qt uses for
    // no selection and would leave the box blank.
    for (int stored : {2, -1}) {
        SCOPED_TRACE(stored);
        settings->setValue(QLatin1String(key), stored);
        auto page = newPage();
        EXPECT_EQ(page->tuningComboBox()->currentText(), QStringLiteral("Manual"));
        EXPECT_FALSE(page->isAutomaticTuning());
    }
}

// Without main settings the page starts with "Manual", stores nothing and
// still lets the wizard move on.
TEST_F(PageTuningTest, WithoutMainSettingsNothingIsStored)
{
    // With 1 stored, a page that still read these settings would show "Automatic"; seeing "Manual"
    // proves that it did not.
    settings->setValue(QLatin1String(key), 1);
    pool->setMainSettings(nullptr);
    auto page = newPage();
    EXPECT_EQ(page->tuningComboBox()->currentText(), QStringLiteral("Manual"));
    page->tuningComboBox()->setCurrentIndex(1);
    ASSERT_TRUE(finish(*page));
    EXPECT_TRUE(page->isAutomaticTuning());
    EXPECT_EQ(settings->value(QLatin1String(key)).toInt(), 1);

    // The second half goes further: there is no pool at all, so the page must cope with a null
    // instance both when it is set up and when it is finished.
    pool.reset();
    ASSERT_EQ(melix::ResourcePool::instance(), nullptr);
    auto withoutPool = newPage();
    EXPECT_FALSE(withoutPool->isAutomaticTuning());
    withoutPool->tuningComboBox()->setCurrentIndex(0);
    ASSERT_TRUE(finish(*withoutPool));
    // The page was finished with row 0, so any write to the settings would have changed the stored
    // 1.
    EXPECT_EQ(settings->value(QLatin1String(key)).toInt(), 1);
}

} // namespace
