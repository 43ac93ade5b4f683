/*
 * Builds an OPO tab without passing any model and checks which parameter names its widgets bind
 * to, which group boxes show and how values are formatted. The tab is first examined unbound, then
 * bound and shown through the fixture, after which pushed values are expected to reach the
 * widgets. Pushed updates arrive asynchronously, so the pushed temperature is awaited with waitFor
 * rather than compared at once.
 */
#include "cavitytabsfixture.h"

#include <CavityTabs/opotabbuilder.h>
#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixdoublespinbox.h>

#include <QGroupBox>

namespace {

using cavitytabstest::boundNames;

class OpoTabTest : public cavitytabstest::CavityTabsTest
{
protected:
    void TearDown() override
    {
        // The tab goes first, so that its widgets no longer exist when the base fixture takes down
        // its own state.
        tab.reset();
        CavityTabsTest::TearDown();
    }

    std::unique_ptr<OpoTabBuilder> tab = std::make_unique<OpoTabBuilder>();
};

TEST_F(OpoTabTest, BindsLaserOnesStageAndNeverShowsTheOtherVariantsBoxes)
{
    const QSet<QString> names = boundNames(tab.get());
    // This loop would pass on an empty set; the list of required names below rules that out.
    for (const QString &name : names)
        EXPECT_TRUE(name.startsWith(QStringLiteral("laser1:"))) << name.toStdString();
    for (const char *name : {"laser1:nlo:opo:crystal:tc:enabled", "laser1:nlo:opo:cavity:tc:temp-act",
                             "laser1:nlo:opo:cavity:motor:position-set", "laser1:nlo:servo:etalon:value",
                             "laser1:nlo:opo:cavity:slow-pzt-voltage-set", "laser1:dl:tc:temp-set",
                             "laser1:nlo:pd:pump-dep:power", "laser1:amp:pd:seed:power"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
    // A missing property would give an invalid QVariant, which differs from -1.0, so this also
    // proves the property is set.
    EXPECT_EQ(tab->findChild<QObject *>(QStringLiteral("melix_double_spinbox"))->property("MonitoringThreshold"),
              QVariant(-1.0));

    // Bound and shown for a second OPO head: still laser 1's values, and the
    // two boxes of the other variant stay hidden.
    bindAndShow(tab.get());
    for (const char *box : {"wavelength_control_vantrope", "system_powers_vantrope"})
        EXPECT_FALSE(tab->findChild<QGroupBox *>(QString::fromLatin1(box))->isVisible()) << box;
    EXPECT_TRUE(tab->findChild<QGroupBox *>(QStringLiteral("wavelength_control_opo"))->isVisible());
    // The controller's value, read once bound, with the label's unit.
    auto *actual = tab->findChild<MelixBoxLabel *>(QStringLiteral("melix_box_label"));
    EXPECT_EQ(actual->text(), QStringLiteral("0.000 °C     "));
    // Five decimals go in and three are shown: 25.12345 becomes 25.123, followed by the same unit
    // and padding as before.
    push("laser1:nlo:opo:crystal:tc:temp-act", "25.12345");
    EXPECT_TRUE(waitFor([&] { return actual->text() == QStringLiteral("25.123 °C     "); }))
        << actual->text().toStdString();
    auto *set = tab->findChild<MelixDoubleSpinBox *>(QStringLiteral("melix_double_spinbox_32"));
    EXPECT_EQ(set->decimals(), 3);
    EXPECT_EQ(set->minimum(), -999);
    EXPECT_EQ(set->maximum(), 999);
    EXPECT_EQ(tab->findChild<QGroupBox *>(QStringLiteral("_TcCavityGroupBox"))->title(), QStringLiteral("TC - Cavity"));
}

} // namespace
