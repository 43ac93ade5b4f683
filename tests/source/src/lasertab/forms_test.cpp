// The designer forms of the laser tab on their own: object names, relative
// names until the tab prefixes them, texts.

#include "ampcc.h"
#include "amppowerlimits.h"
#include "arcenabledtc.h"
#include "fiberampcc.h"
#include "generictc.h"
#include "kestroveoperationcontrol.h"
#include "mastercc.h"
#include "mastereom.h"
#include "masterpc.h"
#include "orvalininfo.h"
#include "uv266info.h"
#include "uv266pumplaser.h"

#include <MelixWidgets/melixdoublespinbox.h>

#include <QGroupBox>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// The generated form classes share no base class. Wrapping their set-up in a std::function lets
// one table hold them all.
struct FormCase
{
    const char *name;
    std::function<void(QGroupBox *)> setup;
    const char *title;
    // A name bound as it stands (absolute) or relative (":...").
    bool absolute;
};

// The form type cannot be deduced from the arguments, so callers name it, as in
// setupOf<Ui::AmpCc>().
template <typename Form>
std::function<void(QGroupBox *)> setupOf()
{
    // The form object lives only for the duration of the call. It holds mere pointers to the
    // widgets, which belong to the box as its Qt children and stay after it is gone.
    return [](QGroupBox *box) {
        Form form;
        form.setupUi(box);
    };
}

// Gathers the distinct parameter and command names bound below root. The search is recursive but
// leaves out root itself.
QSet<QString> names(QObject *root)
{
    QSet<QString> all;
    for (QObject *object : root->findChildren<QObject *>()) {
        // An object without the property returns an invalid QVariant, which turns into an empty
        // string and is skipped below. No check of the widget's class is needed.
        for (const char *property : {"ParameterName", "CommandName"}) {
            const QString name = object->property(property).toString();
            if (!name.isEmpty())
                all.insert(name);
        }
    }
    return all;
}

TEST(LaserTabForms, NameTheirBoxTitleItAndCarryUnprefixedNames)
{
    const QList<FormCase> forms{
        {"MasterCc", setupOf<Ui::MasterCc>(), "CC - Current Control", false},
        {"ArcEnabledTc", setupOf<Ui::ArcEnabledTc>(), "<ArcEnabledTc>", false},
        {"GenericTc", setupOf<Ui::GenericTc>(), "<GenericTc>", false},
        {"MasterPc", setupOf<Ui::MasterPc>(), "PC - Piezo Control", false},
        {"MasterEom", setupOf<Ui::MasterEom>(), "EOM", false},
        {"AmpCc", setupOf<Ui::AmpCc>(), "CC - Amplifier", false},
        {"AmpPowerLimits", setupOf<Ui::AmpPowerLimits>(), "Power Limits", false},
        {"FiberAmpCC", setupOf<Ui::FiberAmpCC>(), "CC - Fiber Amplifier", false},
        {"Uv266Info", setupOf<Ui::Uv266Info>(), "Info", true},
        {"Uv266PumpLaser", setupOf<Ui::Uv266PumpLaser>(), "Pump Laser", false},
        {"OrvalinInfo", setupOf<Ui::OrvalinInfo>(), "Info", true},
        {"KestroveOperationControl", setupOf<Ui::KestroveOperationControl>(), "Operation Control",
         false}};
    // Each form is set up twice, on a box without an object name and on one that already has a
    // name, because the set-up treats the two differently.
    for (const FormCase &form : forms) {
        SCOPED_TRACE(form.name);
        QGroupBox unnamed;
        form.setup(&unnamed);
        EXPECT_EQ(unnamed.objectName(), QString::fromLatin1(form.name));
        EXPECT_EQ(unnamed.title(), QString::fromLatin1(form.title));
        const QSet<QString> bound = names(&unnamed);
        // Without this check a form that bound nothing would pass, as the loop below would have
        // nothing to compare.
        EXPECT_FALSE(bound.isEmpty());
        // Checks both directions with one comparison: a relative form must have a leading colon on
        // each name, as in ":amp:cc:current-set", and an absolute form on none.
        for (const QString &name : bound)
            EXPECT_EQ(name.startsWith(QLatin1Char(':')), !form.absolute) << name.toStdString();

        QGroupBox named;
        // A name given beforehand must survive the set-up, so that a caller can tell apart two
        // boxes made from the same form.
        named.setObjectName(QStringLiteral("kept"));
        form.setup(&named);
        EXPECT_EQ(named.objectName(), QStringLiteral("kept"));
    }
}

// Returns the first widget whose bound name equals parameter exactly, or nullptr. The comparison
// includes the leading colon, so relative names match only while no prefix has been put before
// them.
QWidget *boundTo(QObject *root, const char *parameter)
{
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (widget->property("ParameterName").toString() == QLatin1String(parameter))
            return widget;
    }
    return nullptr;
}

// A form set up under a German default locale, so that a field in the
// system locale differs from one in English (United States).
std::unique_ptr<QGroupBox> germanForm(const std::function<void(QGroupBox *)> &setup)
{
    // A default-constructed QLocale copies the current default, so it has to be taken before the
    // default is changed.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A widget without a locale of its own takes the default in force when it is created. Box and
    // fields must therefore be made between the two setDefault() calls.
    auto box = std::make_unique<QGroupBox>();
    setup(box.get());
    // The default locale is global to the process; left German it would affect the tests that run
    // afterwards.
    QLocale::setDefault(before);
    return box;
}

// The current controls share their rows but not their look: the amplifier's
// fields are 150 px wide, the master's take the width they need; the
// master's actual current is in English (United States), the amplifier's in
// the system locale.
TEST(LaserTabForms, CurrentControlsKeepTheirOwnWidthsAndLocales)
{
    const auto amp = germanForm(setupOf<Ui::AmpCc>());
    const auto master = germanForm(setupOf<Ui::MasterCc>());
    // A fixedWidth of 0 means that the field must not be limited in width. enUs says whether its
    // locale is English (United States); with false the field is expected to have followed the
    // German default.
    const struct
    {
        QGroupBox *form;
        const char *parameter;
        int fixedWidth;
        bool enUs;
    } fields[] = {
        {amp.get(), ":amp:cc:current-set", 150, true},
        {amp.get(), ":amp:cc:current-act", 150, false},
        {amp.get(), ":amp:cc:current-clip", 150, true},
        {amp.get(), ":amp:cc:current-clip-tuning", 150, false},
        {amp.get(), ":amp:cc:external-input:signal", 150, false},
        {amp.get(), ":amp:cc:external-input:factor", 150, true},
        {master.get(), ":dl:cc:current-set", 0, true},
        {master.get(), ":dl:cc:current-act", 0, true},
        {master.get(), ":dl:cc:current-clip", 0, true},
        {master.get(), ":dl:cc:current-clip-tuning", 0, false},
        {master.get(), ":dl:cc:external-input:signal", 0, false},
        {master.get(), ":dl:cc:external-input:factor", 0, true},
    };
    const QLocale enUs(QLocale::English, QLocale::UnitedStates);
    for (const auto &field : fields) {
        SCOPED_TRACE(field.parameter);
        QWidget *widget = boundTo(field.form, field.parameter);
        ASSERT_NE(widget, nullptr);
        // A fixed width shows as equal minimum and maximum, here 150 and 150. Otherwise the
        // maximum must still be Qt's default, which sets no limit.
        if (field.fixedWidth > 0) {
            EXPECT_EQ(widget->minimumWidth(), field.fixedWidth);
            EXPECT_EQ(widget->maximumWidth(), field.fixedWidth);
        } else {
            EXPECT_EQ(widget->maximumWidth(), QWIDGETSIZE_MAX);
        }
        // Comparing two booleans catches an unwanted English locale as well as a missing one. The
        // master's ":dl:cc:current-clip-tuning" must differ from enUs, its ":dl:cc:current-clip"
        // must match it.
        EXPECT_EQ(widget->locale() == enUs, field.enUs) << widget->locale().name().toStdString();
    }

    // An untouched entry box supplies the class's own focus policy, so the amplifier is checked
    // for having left it alone without the policy being written out here.
    const MelixDoubleSpinBox plain(nullptr, false, 5);
    EXPECT_EQ(boundTo(master.get(), ":dl:cc:current-set")->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(boundTo(amp.get(), ":amp:cc:current-set")->focusPolicy(), plain.focusPolicy());
}

// The analog remote control's factor takes each form's range; the current
// controls keep the entry box's own.
TEST(LaserTabForms, EachFormsArcFactorHasItsRange)
{
    // Supplies the entry box's own range for the two current controls, so their rows in the table
    // follow the class if its default range changes.
    const MelixDoubleSpinBox plain(nullptr, false, 4);
    const struct
    {
        const char *form;
        std::function<void(QGroupBox *)> setup;
        const char *parameter;
        double minimum;
        double maximum;
    } factors[] = {
        {"ArcEnabledTc", setupOf<Ui::ArcEnabledTc>(), ":external-input:factor", -9999, 9999},
        {"MasterPc", setupOf<Ui::MasterPc>(), ":dl:pc:external-input:factor", -99, 99},
        {"MasterEom", setupOf<Ui::MasterEom>(), ":dl:eom:external-input:factor", -99, 99},
        {"MasterCc", setupOf<Ui::MasterCc>(), ":dl:cc:external-input:factor", plain.minimum(), plain.maximum()},
        {"AmpCc", setupOf<Ui::AmpCc>(), ":amp:cc:external-input:factor", plain.minimum(), plain.maximum()},
    };
    for (const auto &factor : factors) {
        SCOPED_TRACE(factor.form);
        QGroupBox box;
        factor.setup(&box);
        // qobject_cast gives nullptr for a null pointer and for a widget of another class, so the
        // assertion below covers a missing field and a field of the wrong type.
        auto *spin = qobject_cast<MelixDoubleSpinBox *>(boundTo(&box, factor.parameter));
        ASSERT_NE(spin, nullptr);
        EXPECT_DOUBLE_EQ(spin->minimum(), factor.minimum);
        EXPECT_DOUBLE_EQ(spin->maximum(), factor.maximum);
        // The range differs between the forms, the precision does not: a factor has four decimals
        // in each of the five.
        EXPECT_EQ(spin->decimals(), 4);
    }
}

} // namespace
