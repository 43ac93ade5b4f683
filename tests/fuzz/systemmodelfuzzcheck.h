#ifndef MELIX_FUZZ_SYSTEMMODELFUZZCHECK_H
#define MELIX_FUZZ_SYSTEMMODELFUZZCHECK_H

// The rules that every interpretation of a system-model string keeps, checked
// over one input. Shared by the fuzzer fuzz_qt_system_model and the test that
// runs its seed corpus as ordinary test cases.
//
// Input: byte 0 chooses the circumstances (bit 0: the Orvalin fitting is on;
// bits 1 to 3: the user level, 5 to 7 meaning "not read yet", -1); the rest is
// the string in UTF-8. An empty input is the empty string at user level 3.

#include <DeviceControlBuilder/systemmodel.h>

#include <MelixMain/logmessage.h>
#include <MelixMain/logmessagedispatcher.h>
#include <MelixMain/logmessagehandler.h>

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzcheck {

class SystemModelLogRecorder : public melix::LogMessageHandler
{
public:
    void handle(melix::LogMessage &record) override
    {
        if (record.level() != melix::LogMessage::Warning || !record.isInternal())
            broken = "a record that is not an internal Warning: " + record.text().toStdString();
        texts << record.text();
    }
    QStringList texts;
    std::string broken;
};

// Every known option, capability and controller bit.
constexpr uint knownLaserFlags = 0x1FFFFFF;
constexpr uint knownControllerFlags = 0x1F;

// The first broken rule, or the empty string.
inline std::string checkSystemModelInput(const std::uint8_t *data, std::size_t size)
{
    const bool orvalin = size > 0 && (data[0] & 0x1);
    int userLevel = size > 0 ? (data[0] >> 1) & 0x7 : 3;
    if (userLevel > 4)
        userLevel = -1;
    const QString text = size > 1 ? QString::fromUtf8(reinterpret_cast<const char *>(data + 1),
                                                      static_cast<int>(size - 1))
                                  : QString();
    QMap<int, bool> fittings;
    fittings.insert(0, orvalin);

    // Records go to a recorder of this check; a global dispatcher made here
    // is removed again.
    const bool ownDispatcher = melix::LogMessageDispatcher::create();
    melix::LogMessageDispatcher *dispatcher = melix::LogMessageDispatcher::instance();
    auto *recorder = new SystemModelLogRecorder();
    dispatcher->addHandler(recorder);
    const SystemModel model(text, fittings, userLevel);
    dispatcher->removeHandler(recorder);
    const QStringList logged = recorder->texts;
    const std::string badRecord = recorder->broken;
    delete recorder;
    if (ownDispatcher)
        melix::LogMessageDispatcher::destroy();

    if (!badRecord.empty())
        return badRecord;

    // Every conflict is logged, in the same order (the unit-number warnings
    // may stand between them).
    int next = 0;
    for (const QString &conflict : model.conflicts()) {
        next = logged.indexOf(conflict, next);
        if (next < 0)
            return "a conflict that was not logged: " + conflict.toStdString();
        ++next;
    }

    const QMap<uint, LaserModel> lasers = model.lasers();
    QStringList laserConflicts;
    for (auto it = lasers.cbegin(); it != lasers.cend(); ++it) {
        const LaserModel &laser = it.value();
        if (it.key() < 1 || it.key() > SystemModel::MaxLaserNumber)
            return "a laser with a number outside 1 to 4";
        if (laser.number() != it.key())
            return "a laser filed under another number";
        if (laser.flags() & ~knownLaserFlags)
            return "an unknown option bit";
        if (laser.hasCapability(LaserModel::CapabilityLockableMaster) != laser.hasDiodeLaser())
            return "capability 0x1 does not follow DL, DFB and WYN";
        const bool dpss = laser.hasFeature(LaserModel::OptionDpss);
        const uint views = laser.capabilities()
                           & (LaserModel::CapabilityDpssInternalView | LaserModel::CapabilityDpssReducedView);
        const uint expectedView = !dpss ? 0u
                                  : userLevel == 0 ? uint(LaserModel::CapabilityDpssInternalView)
                                                   : uint(LaserModel::CapabilityDpssReducedView);
        if (views != expectedView)
            return "the DPSS view does not follow the user level";
        if (laser.capabilities() & ~uint(0xD))
            return "an unknown capability bit";
        if (laser.hasFeature(LaserModel::OptionFhg) && !laser.hasFeature(LaserModel::OptionShg))
            return "FHG without SHG";
        if (laser.hasCbc() && !laser.hasFeature(LaserModel::OptionTa | LaserModel::OptionTaStarred))
            return "CBC without the starred tapered amplifier";
        if (laser.prefix() != QStringLiteral("laser%1").arg(it.key()))
            return "a wrong prefix";
        laserConflicts += laser.conflicts();
    }

    const ControllerModel controller = model.controller();
    if (controller.flags() & ~knownControllerFlags)
        return "an unknown controller bit";
    if (controller.isOrvalinFittingActive() != orvalin)
        return "the Orvalin fitting does not follow the fittings";
    if (controller.zorfUnits().size() > ControllerModel::MaxZorfUnits
        || controller.pdhUnits().size() > ControllerModel::MaxPdhUnits
        || controller.pfdUnits().size() > ControllerModel::MaxPfdUnits)
        return "more units offered than the caps allow";
    if (!controller.zorfUnits().isEmpty() && !controller.hasZorf())
        return "Zorf units without a Zorf module";
    if (!controller.pdhUnits().isEmpty() && !controller.hasPdh())
        return "PDH units without a PDH module";
    if (!controller.pfdUnits().isEmpty() && !controller.hasPfd())
        return "PFD units without a PFD module";

    // The model's conflicts hold those of the lasers and then the controller's.
    const QStringList &all = model.conflicts();
    if (all.size() < controller.conflicts().size()
        || all.mid(all.size() - controller.conflicts().size()) != controller.conflicts())
        return "the controller's conflicts are not last";
    for (const QString &conflict : laserConflicts) {
        if (!model.conflicts().contains(conflict))
            return "a laser's conflict is missing from the model";
    }

    // Values: copies, QVariant and a second interpretation are all equal.
    const SystemModel copy = model;
    if (!(copy == model) || copy != model)
        return "a copy differs";
    if (QVariant::fromValue(model).value<SystemModel>() != model)
        return "the QVariant round trip differs";
    const SystemModel again(text, fittings, userLevel);
    if (again != model || again.conflicts() != model.conflicts())
        return "a second interpretation differs";
    return std::string();
}

} // namespace fuzzcheck

#endif // MELIX_FUZZ_SYSTEMMODELFUZZCHECK_H
