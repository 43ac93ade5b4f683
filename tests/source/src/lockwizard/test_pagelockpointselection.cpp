// The lock wizard's lock-point page: its candidate-filter widgets and the
// check of the controller's lock point type on Next; against the scripted
// controller serving the program's device description.

#include "lockwizardfixture.h"

#include <LockWizard/lockwizardsessiondata.h>
#include <LockWizard/pagelockpointselection.h>

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixNexal/nexalrequesterror.h>
#include <MelixNexal/nexalrequesttype.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixdoublespinbox.h>

#include "testpeer/modaldialoghelper.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>

#include <memory>
#include <string>

namespace {

using lockwizardtest::BoxAnswerer;
using testpeer::ModalDialogHelper;

const char *const kLockPointType = "laser1:dl:lock:lockpoint:type";

class PageLockPointTest : public melixtest::ProductDevice
{
protected:
    void TearDown() override
    {
        page.reset();
        session.reset();
        ProductDevice::TearDown();
    }

    void makePage()
    {
        session = std::make_unique<LockWizardSessionData>();
        session->setSystemModel(SystemModel(QStringLiteral("1:DL"), QMap<int, bool>(), 3));
        session->setSystem(system.get());
        session->setLaser(1);
        page = std::make_unique<PageLockPointSelection>(session.get());
        page->setupPage();
    }

    // Next with the controller's type (while a box answerer lives); the
    // page's answer, after any box was answered.
    bool finishWith(const std::string &literal)
    {
        QSignalSpy finished(page.get(), &LockWizardPage::pageFinished);
        peer->setValue(kLockPointType, literal);
        page->finishPage();
        if (!waitFor([&] { return finished.count() == 1; }))
            return false;
        return finished.at(0).at(0).toBool();
    }

    std::unique_ptr<LockWizardSessionData> session;
    std::unique_ptr<PageLockPointSelection> page;
};

TEST_F(PageLockPointTest, BindsTheCandidateFilterOfTheLaser)
{
    connectToPeer();
    makePage();
    EXPECT_EQ(page->title(), QStringLiteral("Lockpoint Selection"));
    auto *tolerance = page->findChild<MelixDoubleSpinBox *>(QStringLiteral("peakNoiseToleranceSpinBox"));
    auto *peaks = page->findChild<MelixCheckBox *>(QStringLiteral("showPeakCandidatesCheckBox"));
    auto *troughs = page->findChild<MelixCheckBox *>(QStringLiteral("showTroughCandidatesCheckBox"));
    ASSERT_TRUE(tolerance && peaks && troughs);
    EXPECT_EQ(tolerance->property("ParameterName").toString(),
              QStringLiteral("laser1:dl:lock:candidate-filter:peak-noise-tolerance"));
    EXPECT_EQ(peaks->property("ParameterName").toString(), QStringLiteral("laser1:dl:lock:candidate-filter:top"));
    EXPECT_EQ(troughs->property("ParameterName").toString(),
              QStringLiteral("laser1:dl:lock:candidate-filter:bottom"));
    EXPECT_EQ(tolerance->suffix(), QStringLiteral(" V"));
    EXPECT_EQ(tolerance->decimals(), 5);
    EXPECT_FALSE(tolerance->valuePopupEnabled());

    // Bound: a device value reaches the box.
    peer->setValue("laser1:dl:lock:candidate-filter:peak-noise-tolerance", "0.125");
    find<melix::NexalRealParameter>(QStringLiteral("laser1:dl:lock:candidate-filter:peak-noise-tolerance"))->query();
    EXPECT_TRUE(waitFor([&] { return tolerance->value() == 0.125; }));
}

TEST_F(PageLockPointTest, OnlyTheTypeNoneRefuses)
{
    connectToPeer();
    makePage();
    struct TypeCase
    {
        const char *literal;
        bool accepted;
    };
    // The comparison is case-sensitive, and an empty type is a lock point.
    for (const TypeCase &c : {TypeCase{"\"none\"", false}, TypeCase{"\"None\"", true}, TypeCase{"\"\"", true},
                              TypeCase{"\"top\"", true}}) {
        SCOPED_TRACE(c.literal);
        BoxAnswerer boxes;
        EXPECT_EQ(finishWith(c.literal), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(boxes.boxes.empty());
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("No Lockpoint selected"));
            EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Please select a lockpoint before continuing."));
        }
        ASSERT_TRUE(commandLineSettled());
    }
}

TEST_F(PageLockPointTest, AReadErrorRefusesWithTheFormattedError)
{
    connectToPeer();
    makePage();
    ASSERT_TRUE(commandLineSettled());
    peer->script(testpeer::Verb::ParamRef, kLockPointType, testpeer::Reply::error(-5, "not ready"), 1);
    BoxAnswerer boxes;
    // Not "none": the error alone refuses.
    EXPECT_FALSE(finishWith("\"top\""));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const QString text = boxes.boxes[0].text;
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Error"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("The lock-type returned an error (ErrorNr.: -5 - ErrorMsg.: ")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("), please try again."))) << text.toStdString();
}

TEST_F(PageLockPointTest, AWarningIsNoErrorAndOnlyTheFirstNotificationCounts)
{
    connectToPeer();
    makePage();
    ASSERT_TRUE(commandLineSettled());
    auto *type = find<melix::NexalStringParameter>(QString::fromLatin1(kLockPointType));
    ASSERT_NE(type, nullptr);
    peer->setValue(kLockPointType, "\"none\"");
    QSignalSpy finished(page.get(), &LockWizardPage::pageFinished);
    ModalDialogHelper anyBox(ModalDialogHelper::accept(), ModalDialogHelper::ofType<QMessageBox>(), 1000);

    page->finishPage();
    // A warning notification comes first (the device layer delivers values
    // with warnings the same way); the query's own answer, "none", follows.
    emit type->valueChanged(QStringLiteral("top"), QDateTime::currentDateTime(),
                            melix::NexalRequestError(5, QStringLiteral("value clipped")),
                            melix::NexalParameterRequestType::GET);
    // The answer follows once the delivery is over.
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
    EXPECT_TRUE(finished.at(0).at(0).toBool());

    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(anyBox.done());
}

// The refusal's box waits for the user in an event loop of its own: it opens,
// and the page answers, once the delivery of the type is over.
TEST_F(PageLockPointTest, TheRefusalsBoxOpensAfterTheTypeHasBeenDelivered)
{
    connectToPeer();
    makePage();
    ASSERT_TRUE(commandLineSettled());
    auto *type = find<melix::NexalStringParameter>(QString::fromLatin1(kLockPointType));
    ASSERT_NE(type, nullptr);
    peer->setValue(kLockPointType, "\"none\"");
    QSignalSpy finished(page.get(), &LockWizardPage::pageFinished);
    BoxAnswerer boxes;
    page->finishPage();
    emit type->valueChanged(QStringLiteral("none"), QDateTime::currentDateTime(), melix::NexalRequestError(),
                            melix::NexalParameterRequestType::GET);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(finished.isEmpty());
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("No Lockpoint selected"));
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(finished.count(), 1);
}

// The page deleted while its box waits for the answer (the wizard closed):
// the box goes with it, and no answer comes.
TEST_F(PageLockPointTest, ThePageDeletedWhileItsBoxIsOpen)
{
    connectToPeer();
    makePage();
    QSignalSpy finished(page.get(), &LockWizardPage::pageFinished);
    QPointer<QMessageBox> seen;
    ModalDialogHelper close(
        [&](QWidget *w) {
            seen = static_cast<QMessageBox *>(w);
            page.reset();
        },
        ModalDialogHelper::ofType<QMessageBox>());
    peer->setValue(kLockPointType, "\"none\"");
    page->finishPage();
    ASSERT_TRUE(waitFor([&] { return close.done(); }));
    EXPECT_TRUE(seen.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(finished.isEmpty());
}

// The description without the lock point: the lookup fails on Next.
class PageLockPointMissingTest : public PageLockPointTest
{
protected:
    QByteArray deviceDescriptionXml() const override
    {
        QByteArray xml = PageLockPointTest::deviceDescriptionXml();
        xml.replace("<param name=\"lockpoint\" type=\"lock-point\"/>", "");
        return xml;
    }
};

TEST_F(PageLockPointMissingTest, AMissingLockPointRefusesAfterTheLookupsBox)
{
    connectToPeer();
    makePage();
    QSignalSpy finished(page.get(), &LockWizardPage::pageFinished);
    BoxAnswerer boxes;
    page->finishPage();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Oops"));
    EXPECT_TRUE(boxes.boxes[0].text.contains(QStringLiteral("'laser1:dl:lock:lockpoint:type'")))
        << boxes.boxes[0].text.toStdString();
}

} // namespace
