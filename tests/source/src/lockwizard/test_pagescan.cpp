// The lock wizard's scan page: the diode current and scan settings bound to
// the device with the scanned output's unit, and the lock-in preset on Next;
// against the scripted controller serving the program's device description.

#include "lockwizardfixture.h"

#include <LockWizard/pageinputsignalconfiguration.h>
#include <LockWizard/pagescanconfiguration.h>

#include <DeviceControlBuilder/channellists.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>

#include <QLabel>

#include <memory>
#include <string>
#include <vector>

namespace {

using lockwizardtest::BoxAnswerer;

// Each test first sets values on the scripted peer, then builds a page for a given laser model and
// checks the page's widgets or the commands that reach the peer. The peer and the session come
// from the base fixture and last for the whole test, so a loop over several models runs against
// one peer whose values stay set until they are overwritten.
class PageScanTest : public lockwizardtest::LockWizardTest
{
protected:
    void SetUp() override
    {
        LockWizardTest::SetUp();
        // A fatal failure in the base SetUp() only returns from that function, so it is checked
        // here before the peer is touched.
        if (HasFatalFailure())
            return;
        // With manual pushing a value set on the peer is not announced to the program, so what a
        // page shows comes from its own requests.
        peer->setPushMode(testpeer::PushMode::Manual);
    }

    // Sets up the session before the page, because the page's constructor takes it. The fixture
    // keeps the session, so a test can still read it through the session member after this call.
    // Each call sets up the session anew; tests that need two pages on one session call
    // useSession() themselves.
    std::unique_ptr<PageScanConfiguration> makePage(const char *model, int laser = 1)
    {
        return setUpPage(std::make_unique<PageScanConfiguration>(useSession(QString::fromLatin1(model), laser)));
    }

    // Returns the first label whose text matches exactly, or null if there is none, so callers
    // must check the result before they use it.
    static QLabel *labelWithText(QWidget *page, const QString &text)
    {
        for (QLabel *label : page->findChildren<QLabel *>()) {
            if (label->text() == text)
                return label;
        }
        return nullptr;
    }
};

TEST_F(PageScanTest, RowsAreBoundToTheLaser)
{
    // The second laser is used because a page that ignored the laser number and fell back to 1
    // would still pass with laser 1; here the object names must start with "laser2:".
    auto page = makePage("1:DL 2:DL", 2);
    EXPECT_EQ(page->title(), QStringLiteral("Scan Configuration"));

    struct Row
    {
        const char *label;
        MelixDoubleSpinBox *spinBox;
        const char *name;
        int decimals;
        double minimum;
        double maximum;
    };
    // The limits are whole numbers, which a double holds exactly, so the loop can compare them
    // with EXPECT_EQ and needs no tolerance.
    const Row rows[] = {
        {"Set Current", page->currentSpinBox(), "laser2:dl:cc:current-set", 5, 0, 999},
        {"Scan Frequency", page->frequencySpinBox(), "laser2:scan:frequency", 2, 0, 99999},
        {"Scan Amplitude", page->amplitudeSpinBox(), "laser2:scan:amplitude", 6, -999, 999},
        {"Scan Offset", page->offsetSpinBox(), "laser2:scan:offset", 6, -999, 999},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        // Stops the test on a null spin box, since the lines below dereference it.
        ASSERT_NE(row.spinBox, nullptr);
        EXPECT_EQ(row.spinBox->nexalObjectName(), QString::fromLatin1(row.name));
        EXPECT_EQ(row.spinBox->decimals(), row.decimals);
        EXPECT_EQ(row.spinBox->minimum(), row.minimum);
        EXPECT_EQ(row.spinBox->maximum(), row.maximum);
        EXPECT_FALSE(row.spinBox->valuePopupEnabled());
        // Equal minimum and maximum widths pin the box to a fixed width of 150.
        EXPECT_EQ(row.spinBox->minimumWidth(), 150);
        EXPECT_EQ(row.spinBox->maximumWidth(), 150);
        QLabel *label = labelWithText(page.get(), QString::fromLatin1(row.label));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->minimumWidth(), 130);
    }
    EXPECT_EQ(page->currentSpinBox()->suffix(), QStringLiteral(" mA"));
    EXPECT_EQ(page->frequencySpinBox()->suffix(), QStringLiteral(" Hz"));

    MelixComboBox *output = page->outputChannelComboBox();
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->nexalObjectName(), QStringLiteral("laser2:scan:output-channel"));
    // With both flags false the box exchanges the user data of its item with the device instead of
    // the row. Channel 50 therefore travels as 50 wherever it stands in the list.
    EXPECT_FALSE(output->sendIndexNotUserData());
    EXPECT_FALSE(output->receiveIndexNotUserData());
    ASSERT_NE(labelWithText(page.get(), QStringLiteral("Output Channel")), nullptr);

    bool recommends = false;
    // The recommendation may be only a part of a longer text, so it is searched as a substring,
    // and one word-wrapped label that contains it is enough.
    for (QLabel *label : page->findChildren<QLabel *>())
        recommends |= label->wordWrap()
                      && label->text().contains(QStringLiteral("Recommended values are 10 Hz and \"PC Voltage\" for "
                                                               "ECDL-based systems and 0.2 Hz and \"TC Set "
                                                               "Temperature\" for DFB/DBR-based systems."));
    EXPECT_TRUE(recommends);
}

// The output choice lists the laser's lock outputs (with the temperature on
// a DFB head, the piezo otherwise).
TEST_F(PageScanTest, OutputChannelsFollowTheLaserType)
{
    for (const char *model : {"1:DL", "1:DFB"}) {
        SCOPED_TRACE(model);
        auto page = makePage(model);
        const QList<ChannelEntry> expected = lockOutputChannels(session->laserModel());
        MelixComboBox *output = page->outputChannelComboBox();
        // The loop reads rows by index, so a different count has to end the test here. Comparing
        // row by row also fixes the order of the entries.
        ASSERT_EQ(output->count(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(output->itemText(i), expected[i].name);
            EXPECT_EQ(output->itemData(i), expected[i].value);
        }
        // The expected list comes from lockOutputChannels() itself, so these fixed numbers check
        // that function independently: 56 may appear only for "1:DFB", 50 only for "1:DL", and 51
        // must appear for both.
        const bool dfb = std::string(model) == "1:DFB";
        EXPECT_EQ(output->findData(56) >= 0, dfb);
        EXPECT_EQ(output->findData(50) >= 0, !dfb);
        EXPECT_GE(output->findData(51), 0);
    }
}

// The amplitude and the offset carry the scanned output's unit; a
// temperature offset is shown in degrees Celsius.
TEST_F(PageScanTest, AmplitudeAndOffsetTakeTheOutputsUnit)
{
    // One output channel and the suffixes it must produce. The leading space belongs to the
    // suffix, because the spin box puts it directly behind the number.
    struct Case
    {
        const char *model;
        const char *channel;
        const char *amplitude;
        const char *offset;
    };
    // The temperature case needs two different units: a peak-to-peak amplitude is a difference and
    // is given in K, while the offset is an absolute temperature in °C.
    const Case cases[] = {
        {"1:DL", "50", " V pp", " V"},
        {"1:DL", "51", " mA pp", " mA"},
        {"1:DFB", "56", " K pp", " °C"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " channel " + c.channel);
        // Set before the page is built, because the peer does not announce the change by itself.
        // It also replaces the channel left by the previous case.
        peer->setValue("laser1:scan:output-channel", c.channel);
        auto page = makePage(c.model);
        // The combo box shows the device's channel once its user-input delay has passed.
        EXPECT_TRUE(waitFor([&] {
            // The expected units are decoded as UTF-8 because the degree sign takes two bytes
            // there; read as Latin-1 it would become two characters. The three conditions share
            // one wait since the widgets need not update at the same moment.
            return page->amplitudeSpinBox()->suffix() == QString::fromUtf8(c.amplitude)
                   && page->offsetSpinBox()->suffix() == QString::fromUtf8(c.offset)
                   && page->outputChannelComboBox()->currentData().toString() == QString::fromLatin1(c.channel);
        })) << page->amplitudeSpinBox()->suffix().toStdString() << " / "
            << page->offsetSpinBox()->suffix().toStdString() << " / "
            << page->outputChannelComboBox()->currentData().toString().toStdString();
    }
}

// After the input page's Next, the scan page shows what the scan start wrote.
TEST_F(PageScanTest, ShowsTheValuesOfTheScanStart)
{
    // This piezo voltage must come back as the scan offset in the wait below. 61.25 has an exact
    // binary form, so the comparison with == holds.
    peer->setValue("laser1:dl:pc:voltage-set", "61.25");
    useSession(QStringLiteral("1:DL"), 1);
    auto input = setUpPage(std::make_unique<PageInputSignalConfiguration>(session.get()));
    ASSERT_TRUE(finish(input.get()).successful);
    // The writes of the input page must have gone through before the scan page reads its values.
    ASSERT_TRUE(commandLineSettled());

    auto page = setUpPage(std::make_unique<PageScanConfiguration>(session.get()));
    EXPECT_TRUE(waitFor([&] {
        return page->frequencySpinBox()->value() == 10.0 && page->amplitudeSpinBox()->value() == 5.0
               && page->offsetSpinBox()->value() == 61.25
               && page->outputChannelComboBox()->currentText() == QStringLiteral("PC Voltage");
    }));
}

// Next writes the lock-in preset in order; the frequency goes out as a whole
// number.
TEST_F(PageScanTest, LockInPresetOnNext)
{
    // The model has no laser 2, so laser 3 is the second entry in the list. The "laser3:" paths
    // below prove that the number is used and not the position.
    auto page = makePage("1:DL 3:DFB", 3);
    ASSERT_TRUE(commandLineSettled());
    // Marked only after the page's own setup traffic has settled, so that writes(from) holds
    // nothing but the commands sent by Next.
    const std::size_t from = mark();

    const lockwizardtest::Answer answer = finish(page.get());
    EXPECT_EQ(answer.count, 1);
    EXPECT_TRUE(answer.successful);
    ASSERT_TRUE(commandLineSettled());

    const std::vector<std::string> sent = writes(from);
    // The indexed checks below need exactly five entries; on a mismatch the commands sent are
    // printed.
    ASSERT_EQ(sent.size(), 5u) << ::testing::PrintToString(sent);
    EXPECT_EQ(sent[0], "set laser3:dl:lock:lockin:modulation-enabled #t");
    EXPECT_EQ(sent[1], "set laser3:dl:lock:lockin:modulation-output-channel 51");
    EXPECT_EQ(sent[2], "set laser3:dl:lock:lockin:frequency 20000");
    // rfind() from position 0 returns 0 only if the command starts with this prefix. The text form
    // of the real number is left open here, and the value is compared below after the peer has
    // stored it.
    EXPECT_EQ(sent[3].rfind("set laser3:dl:lock:lockin:amplitude ", 0), 0u);
    EXPECT_EQ(sent[4].rfind("set laser3:dl:lock:lockin:lock-level ", 0), 0u);
    EXPECT_DOUBLE_EQ(std::stod(peer->value("laser3:dl:lock:lockin:amplitude")), 0.08);
    EXPECT_DOUBLE_EQ(std::stod(peer->value("laser3:dl:lock:lockin:lock-level")), 0.0);
}

// Serves the device description without the lock-in's lock level, so that the page looks for an
// object the program does not have.
class PageScanWithoutLockLevelTest : public PageScanTest
{
protected:
    QByteArray deviceDescriptionXml() const override
    {
        QByteArray xml = ProductDevice::deviceDescriptionXml();
        // The lock-in's lock level (the last write of the preset).
        const QByteArray lockLevel = "<param name=\"lock-level\" type=\"real\"/>\n      <param name=\"auto-tavrel\"";
        // The pattern includes the start of the parameter that follows, so a lock level in any
        // other place stays. It depends on the exact line break and indentation of the
        // description: if those change, nothing is replaced, and the first assertion of the test
        // below reports it.
        xml.replace(lockLevel, "<param name=\"auto-tavrel\"");
        return xml;
    }
};

TEST_F(PageScanWithoutLockLevelTest, MissingObjectStopsThePresetBeforeAnyWrite)
{
    ASSERT_EQ(find(QStringLiteral("laser1:dl:lock:lockin:lock-level")), nullptr);
    auto page = makePage("1:DL");
    ASSERT_TRUE(commandLineSettled());
    const std::size_t from = mark();

    // Created before finish(), so that it is in place when the message box opens; it keeps the
    // title and text for the checks below.
    BoxAnswerer boxes;
    const lockwizardtest::Answer answer = finish(page.get());
    EXPECT_EQ(answer.count, 1);
    EXPECT_FALSE(answer.successful);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Oops"));
    EXPECT_TRUE(boxes.boxes[0].text.contains(QStringLiteral("'laser1:dl:lock:lockin:lock-level'")));
    ASSERT_TRUE(commandLineSettled());
    // The missing object belongs to the last of the five writes. An empty list therefore shows
    // that the page looks up its objects before it sends the first command, and no half-written
    // preset is left on the device.
    EXPECT_TRUE(writes(from).empty());
}

} // namespace
