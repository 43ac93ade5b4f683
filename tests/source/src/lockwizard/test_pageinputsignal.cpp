// The lock wizard's input-signal page: the lock-input choice bound to the
// device, and the scan start on Next (values by laser type, the offset copied
// from the present set value); against the scripted controller serving the
// program's device description.

#include "lockwizardfixture.h"

#include <LockWizard/pageinputsignalconfiguration.h>

#include <MelixWidgets/melixcombobox.h>

#include <QLabel>

#include <string>
#include <vector>

namespace {

using lockwizardtest::BoxAnswerer;

class PageInputSignalTest : public lockwizardtest::LockWizardTest
{
protected:
    void SetUp() override
    {
        LockWizardTest::SetUp();
        if (HasFatalFailure())
            return;
        peer->setPushMode(testpeer::PushMode::Manual);
    }

    std::unique_ptr<PageInputSignalConfiguration> makePage(const char *model)
    {
        return setUpPage(std::make_unique<PageInputSignalConfiguration>(useSession(QString::fromLatin1(model), 1)));
    }

    // The scan start's writes since the mark.
    std::vector<std::string> scanWrites(std::size_t from) const
    {
        std::vector<std::string> result;
        for (const std::string &write : writes(from))
            if (write.rfind("set laser1:scan:", 0) == 0)
                result.push_back(write);
        return result;
    }
};

TEST_F(PageInputSignalTest, OffersTheFourInputsByTheirChannelNumbers)
{
    auto page = makePage("1:DL");
    EXPECT_EQ(page->title(), QStringLiteral("Input-Signal Configuration"));
    MelixComboBox *combo = page->inputComboBox();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->nexalObjectName(), QStringLiteral("laser1:dl:lock:spectrum-input-channel"));
    EXPECT_FALSE(combo->sendIndexNotUserData());
    EXPECT_FALSE(combo->receiveIndexNotUserData());
    const std::vector<std::pair<QString, int>> items = {
        {"Fine In 1", 0}, {"Fine In 2", 1}, {"Fast In 3", 2}, {"Fast In 4", 4}};
    ASSERT_EQ(combo->count(), int(items.size()));
    for (int i = 0; i < combo->count(); ++i) {
        EXPECT_EQ(combo->itemText(i), items[i].first);
        EXPECT_EQ(combo->itemData(i).toInt(), items[i].second);
    }
    EXPECT_EQ(combo->maximumWidth(), 150);

    bool explained = false;
    bool labelled = false;
    for (QLabel *label : page->findChildren<QLabel *>()) {
        if (label->text()
            == QStringLiteral("<html><head/><body><p align=\"justify\">Select the analog input at the KYR pro that you "
                              "want to use for your photodiode signal. To achieve the best signal-to-noise ratio, "
                              "'Fine In 1' or 'Fine In 2' is recommended.</p></body></html>"))
            explained = label->wordWrap();
        // Only the widget's maximum width is applied to the row.
        if (label->text() == QStringLiteral("Lock-Input Signal:"))
            labelled = label->minimumWidth() == 0;
    }
    EXPECT_TRUE(explained);
    EXPECT_TRUE(labelled);
}

// The combo box writes and shows the channel number, not the item index.
TEST_F(PageInputSignalTest, FastIn4IsChannel4)
{
    peer->setValue("laser1:dl:lock:spectrum-input-channel", "2");
    auto page = makePage("1:DL");
    MelixComboBox *combo = page->inputComboBox();
    ASSERT_TRUE(waitFor([&] { return combo->currentText() == QStringLiteral("Fast In 3"); }));

    const std::size_t from = mark();
    combo->setCurrentIndex(3);
    ASSERT_TRUE(commandReceived("(param-set! 'laser1:dl:lock:spectrum-input-channel 4)"));
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(writes(from), std::vector<std::string>({"set laser1:dl:lock:spectrum-input-channel 4"}));
    EXPECT_EQ(peer->value("laser1:dl:lock:spectrum-input-channel"), "4");
    EXPECT_EQ(combo->currentText(), QStringLiteral("Fast In 4"));
}

// Next starts the scan with the laser type's values, in order, and centres it
// on the set value it reads.
TEST_F(PageInputSignalTest, ScanStartByLaserType)
{
    struct Case
    {
        const char *model;
        const char *setValue;
        double frequency;
        int output;
        double amplitude;
        double offset;
    };
    const Case cases[] = {
        {"1:DL", "laser1:dl:pc:voltage-set", 10.0, 50, 5.0, 61.25},
        {"1:DFB", "laser1:dl:tc:temp-set", 0.2, 56, 0.1, 25.5},
        {"1:DL-TA", "laser1:dl:pc:voltage-set", 10.0, 50, 5.0, 61.25},
        {"1:DFB*", "laser1:dl:tc:temp-set", 0.2, 56, 0.1, 25.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        peer->setValue("laser1:dl:pc:voltage-set", "61.25");
        peer->setValue("laser1:dl:tc:temp-set", "25.5");
        auto page = makePage(c.model);
        ASSERT_TRUE(commandLineSettled());
        const std::string read = std::string("(param-ref '") + c.setValue + ")";
        const int readsBefore = receivedCount(read);
        const std::size_t from = mark();

        const lockwizardtest::Answer answer = finish(page.get());
        EXPECT_EQ(answer.count, 1);
        EXPECT_TRUE(answer.successful);
        ASSERT_TRUE(commandLineSettled());

        const std::vector<std::string> sent = scanWrites(from);
        ASSERT_EQ(sent.size(), 7u) << ::testing::PrintToString(sent);
        EXPECT_EQ(sent[0], "set laser1:scan:enabled #t");
        EXPECT_EQ(sent[1], "set laser1:scan:hold #f");
        EXPECT_EQ(sent[2], "set laser1:scan:signal-type 1");
        EXPECT_EQ(sent[4], "set laser1:scan:output-channel " + std::to_string(c.output));
        const auto valueOf = [&](std::size_t i, const std::string &name) {
            const std::string prefix = "set laser1:scan:" + name + " ";
            EXPECT_EQ(sent[i].rfind(prefix, 0), 0u) << sent[i];
            return std::stod(sent[i].substr(prefix.size()));
        };
        EXPECT_DOUBLE_EQ(valueOf(3, "frequency"), c.frequency);
        EXPECT_DOUBLE_EQ(valueOf(5, "amplitude"), c.amplitude);
        EXPECT_DOUBLE_EQ(valueOf(6, "offset"), c.offset);
        // The offset comes from one read of the set value, made after the
        // amplitude's write.
        EXPECT_EQ(receivedCount(read), readsBefore + 1);
        const std::string received = peer->received(testpeer::Line::Command);
        EXPECT_LT(received.rfind("(param-set! 'laser1:scan:amplitude"), received.rfind(read));
        EXPECT_LT(received.rfind(read), received.rfind("(param-set! 'laser1:scan:offset"));
    }
}

// A failed read of the set value writes no offset; the scan starts all the
// same and the page moves on.
TEST_F(PageInputSignalTest, FailedSetValueReadWritesNoOffset)
{
    peer->setValue("laser1:scan:offset", "3.5");
    auto page = makePage("1:DL");
    ASSERT_TRUE(commandLineSettled());
    peer->script(testpeer::Verb::ParamRef, "laser1:dl:pc:voltage-set", testpeer::Reply::error(-10, "not readable"));
    const int readsBefore = receivedCount("(param-ref 'laser1:dl:pc:voltage-set)");
    const std::size_t from = mark();

    const lockwizardtest::Answer answer = finish(page.get());
    EXPECT_EQ(answer.count, 1);
    EXPECT_TRUE(answer.successful);
    ASSERT_TRUE(commandLineSettled());

    EXPECT_EQ(receivedCount("(param-ref 'laser1:dl:pc:voltage-set)"), readsBefore + 1);
    const std::vector<std::string> sent = scanWrites(from);
    ASSERT_EQ(sent.size(), 6u) << ::testing::PrintToString(sent);
    EXPECT_EQ(sent.front(), "set laser1:scan:enabled #t");
    EXPECT_EQ(receivedCount("(param-set! 'laser1:scan:offset"), 0);
    EXPECT_EQ(peer->value("laser1:scan:offset"), "3.5");
}

class PageInputSignalWithoutTemperatureTest : public PageInputSignalTest
{
protected:
    QByteArray deviceDescriptionXml() const override
    {
        QByteArray xml = ProductDevice::deviceDescriptionXml();
        xml.replace("<param name=\"temp-set\" type=\"real\"/>", "");
        return xml;
    }
};

// A missing device object: one "Oops" box naming it, the page stays, and
// nothing of the scan start is sent.
TEST_F(PageInputSignalWithoutTemperatureTest, MissingSetValueStopsThePageBeforeAnyWrite)
{
    ASSERT_EQ(find(QStringLiteral("laser1:dl:tc:temp-set")), nullptr);
    auto page = makePage("1:DFB");
    ASSERT_TRUE(commandLineSettled());
    const std::size_t from = mark();

    BoxAnswerer boxes;
    const lockwizardtest::Answer answer = finish(page.get());
    EXPECT_EQ(answer.count, 1);
    EXPECT_FALSE(answer.successful);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Oops"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Could not find object 'laser1:dl:tc:temp-set' (of type "
                                                  "'melix::NexalRealParameter'). Sorry, this should not have "
                                                  "happened!"));
    ASSERT_TRUE(commandLineSettled());
    EXPECT_TRUE(writes(from).empty());
}

} // namespace
