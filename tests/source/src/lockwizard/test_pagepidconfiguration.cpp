// The lock wizard's manual PID pages: their bound gains and the units that
// follow each PID's output channel; against the scripted controller serving
// the program's device description. (The initial settings written by the
// first page are covered with the initial-lock page.)

#include "melixtest/productdevice.h"

#include <LockWizard/lockwizardsessiondata.h>
#include <LockWizard/pagepid1configuration.h>
#include <LockWizard/pagepid2configuration.h>

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixdoublespinbox.h>

#include <QSignalSpy>

#include <memory>
#include <string>

namespace {

class PagePidTest : public melixtest::ProductDevice
{
protected:
    void TearDown() override
    {
        // The page holds a pointer to the session, and the session one to the base's system, so
        // they are released in that order before the base tears down.
        page.reset();
        session.reset();
        ProductDevice::TearDown();
    }

    template <typename Page>
    Page *makePage(const QString &modelString)
    {
        // The session is replaced before the page is, so call this once per test: a page from an
        // earlier call would be left pointing at a destroyed session.
        session = std::make_unique<LockWizardSessionData>();
        session->setSystemModel(SystemModel(modelString, QMap<int, bool>(), 3));
        session->setSystem(system.get());
        session->setLaser(1);
        auto *made = new Page(session.get());
        // The fixture owns the page through its base type. The returned pointer keeps the concrete
        // type for the caller and is valid until TearDown.
        page.reset(made);
        made->setupPage();
        made->show();
        return made;
    }

    MelixDoubleSpinBox *spinBox(const char *name) const
    {
        // Gives null when no child has this object name, so callers assert the result before using
        // it.
        return page->findChild<MelixDoubleSpinBox *>(QString::fromLatin1(name));
    }

    // Sets the controller's value and pushes it on the monitoring line.
    void push(const std::string &path, const std::string &literal)
    {
        // The push takes only the path, so the value it is to send must be stored first.
        peer->setValue(path, literal);
        peer->push(path);
    }

    std::unique_ptr<LockWizardSessionData> session;
    std::unique_ptr<LockWizardPage> page;
};

TEST_F(PagePidTest, FirstPageBindsPid2AndItsUnitsFollowTheOutputChannel)
{
    // Stored before connecting, so that the page's first read already finds a channel that PID 2
    // can drive on a DFB head.
    peer->setValue("laser1:dl:lock:pid2:output-channel", "56");
    connectToPeer();
    auto *first = makePage<PagePid1Configuration>(QStringLiteral("1:DFB"));
    EXPECT_EQ(first->title(), QStringLiteral("PID Controller Configuration (1)"));

    struct BoxCase
    {
        const char *name;
        const char *parameter;
        int decimals;
        // The part of the unit after the output's own unit.
        const char *tail; // null: no unit
    };
    const BoxCase boxes[] = {{"pid2GainSpinBox", "laser1:dl:lock:pid2:gain:all", 2, nullptr},
                             {"pid2PSpinBox", "laser1:dl:lock:pid2:gain:p", 4, "/V"},
                             {"pid2ISpinBox", "laser1:dl:lock:pid2:gain:i", 4, "/V/ms"},
                             {"pid2DSpinBox", "laser1:dl:lock:pid2:gain:d", 4, "/V*µs"}};
    for (const BoxCase &c : boxes) {
        auto *box = spinBox(c.name);
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(box->property("ParameterName").toString(), QString::fromLatin1(c.parameter));
        EXPECT_EQ(box->decimals(), c.decimals) << c.name;
        EXPECT_FALSE(box->valuePopupEnabled()) << c.name;
    }
    // The pushes below reach the page only through this subscription, so it must exist before the
    // first one.
    ASSERT_TRUE(subscribed("laser1:dl:lock:pid2:output-channel"));

    // On the DFB head the slow path drives the temperature: " K/V"; the
    // suffix follows every change of the channel. The piezo voltage is no
    // output of a DFB head: no unit.
    for (const auto &channel : {std::make_pair("56", "K"), std::make_pair("51", "mA"), std::make_pair("20", "V"),
                                std::make_pair("50", "")}) {
        push("laser1:dl:lock:pid2:output-channel", channel.first);
        for (const BoxCase &c : boxes) {
            auto *box = spinBox(c.name);
            // Channel "51" with the tail "/V/ms" gives " mA/V/ms". Channel "50" adds nothing for
            // the output, so the tail stays alone, as in " /V/ms". A null tail gives an empty
            // suffix whatever the channel is.
            const QString expected =
                c.tail ? QLatin1Char(' ') + QString::fromLatin1(channel.second) + QString::fromUtf8(c.tail) : QString();
            // Each box has its own wait, as the new channel arrives some time after the push.
            EXPECT_TRUE(waitFor([&] { return box->suffix() == expected; }))
                << c.name << " on " << channel.first << ": " << box->suffix().toStdString();
        }
    }
}

TEST_F(PagePidTest, SecondPageSwitchesOnlyTheGridByPid1sChannel)
{
    peer->setValue("laser1:dl:lock:pid1:output-channel", "51");
    // 0.25 has an exact binary form, so the values can be compared with == at the end of the test.
    peer->setValue("laser1:dl:lock:pid1:gain:p", "0.25");
    connectToPeer();
    auto *second = makePage<PagePid2Configuration>(QStringLiteral("1:DL"));
    EXPECT_EQ(second->title(), QStringLiteral("PID Controller Configuration (2)"));

    auto *loneP = spinBox("pid1LonePSpinBox");
    auto *gridP = spinBox("pid1PSpinBox");
    auto *i = spinBox("pid1ISpinBox");
    auto *d = spinBox("pid1DSpinBox");
    auto *gain = spinBox("pid1GainSpinBox");
    ASSERT_TRUE(loneP && gridP && i && d && gain);
    auto *sign = page->findChild<MelixCheckBox *>(QStringLiteral("pid1SignCheckBox"));
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->text(), QStringLiteral("Sign Positive"));
    EXPECT_EQ(sign->property("ParameterName").toString(), QStringLiteral("laser1:dl:lock:pid1:sign"));
    EXPECT_EQ(gain->decimals(), 2);
    for (MelixDoubleSpinBox *box : {loneP, gridP, i, d})
        EXPECT_EQ(box->decimals(), 4);

    EXPECT_TRUE(waitFor([&] { return gridP->suffix() == QStringLiteral(" mA/V"); })) << gridP->suffix().toStdString();
    EXPECT_EQ(i->suffix(), QStringLiteral(" mA/V/ms"));
    EXPECT_EQ(d->suffix(), QStringLiteral(" mA/V*µs"));
    EXPECT_EQ(gain->suffix(), QString());
    // The lone P box shows the same gain, without unit.
    EXPECT_EQ(loneP->suffix(), QString());
    EXPECT_EQ(loneP->property("ParameterName").toString(), QStringLiteral("laser1:dl:lock:pid1:gain:p"));
    // Both boxes must receive the one gain, which shows that leaving out the unit does not cut the
    // lone box off from its parameter.
    EXPECT_TRUE(waitFor([&] { return loneP->value() == 0.25 && gridP->value() == 0.25; }));
}

TEST_F(PagePidTest, SecondPageStartsWithoutWriting)
{
    connectToPeer();
    makePage<PagePid2Configuration>(QStringLiteral("1:DL"));
    // The spy has to exist before startPage, because the answer is expected within the call: the
    // count is checked without a wait.
    QSignalSpy started(page.get(), &LockWizardPage::pageStarted);
    page->startPage();
    ASSERT_EQ(started.count(), 1);
    EXPECT_TRUE(started.at(0).at(0).toBool());
    // A write still under way would be missed by the search below, so the command line has to come
    // to rest first.
    ASSERT_TRUE(commandLineSettled());
    // The traffic was not cleared, so this covers the building of the page as well as its start.
    EXPECT_EQ(peer->received(testpeer::Line::Command).find("(param-set!"), std::string::npos);
}

} // namespace
