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

#include <QGroupBox>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>

#include <gtest/gtest.h>

namespace {

struct FormCase
{
    const char *name;
    std::function<void(QGroupBox *)> setup;
    const char *title;
    // A name bound as it stands (absolute) or relative (":...").
    bool absolute;
};

template <typename Form>
std::function<void(QGroupBox *)> setupOf()
{
    return [](QGroupBox *box) {
        Form form;
        form.setupUi(box);
    };
}

QSet<QString> names(QObject *root)
{
    QSet<QString> all;
    for (QObject *object : root->findChildren<QObject *>()) {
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
    for (const FormCase &form : forms) {
        SCOPED_TRACE(form.name);
        QGroupBox unnamed;
        form.setup(&unnamed);
        EXPECT_EQ(unnamed.objectName(), QString::fromLatin1(form.name));
        EXPECT_EQ(unnamed.title(), QString::fromLatin1(form.title));
        const QSet<QString> bound = names(&unnamed);
        EXPECT_FALSE(bound.isEmpty());
        for (const QString &name : bound)
            EXPECT_EQ(name.startsWith(QLatin1Char(':')), !form.absolute) << name.toStdString();

        QGroupBox named;
        named.setObjectName(QStringLiteral("kept"));
        form.setup(&named);
        EXPECT_EQ(named.objectName(), QStringLiteral("kept"));
    }
}

} // namespace
