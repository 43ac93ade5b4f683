/*
 * Creates virtual parameters on system 0 that derive display states from real controller
 * parameters or hold a value of the user interface. _setup runs a short-lived builder over the
 * laser heads and then over the controller-wide objects. Sources are looked up first, and an
 * object whose source is missing is not created. Combined and text objects get a static conversion
 * function of the component, which turns source records into the shown value and carries no state
 * between calls.
 */
#include "DeviceControlBuilder/kyrprovirtualnexalobjectscomponent.h"

#include "DeviceControlBuilder/virtualvalueparameter.h"

#include <MelixMain/nexalobjectlookup.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixNexal/nexalsystem.h>
#include <MelixNexal/systemidentity.h>
#include <MelixNexal/virtualboolfromintflagsproxy.h>
#include <MelixNexal/virtualboolfromintnumericalrelation.h>
#include <MelixNexal/virtualboolfromparamandtwocommands.h>
#include <MelixNexal/virtualboolfromstringproxy.h>
#include <MelixNexal/virtualgenericparameterproxy.h>
#include <MelixNexal/virtualrealfromintproxy.h>
#include <SystemMessages/systemmessage.h>
#include <SystemMessages/systemmessageparser.h>

#include <QMetaType>

using melix::NexalParameterValue;
using SourceMap = melix::VirtualGenericMultipleParameterProxy::SourceMap;

namespace {

// The laser heads every installation gets virtual objects for.
const int firstLaserHead = 1;
const int lastLaserHead = 4;

// Lock state of a laser head's lock while it holds.
const int lockStateOnHold = 6;
// A wide-scan memory size in bytes per megabyte shown.
const double bytesPerMegabyte = 1048576.0;
// Characters of the system label that the short label keeps.
const int truncatedLabelLength = 15;
// Message count bits that count (the sign bit does not).
const int messageCountMask = 0x7FFFFFFF;
// System-identity kind of "system-label".
const int systemLabelIdentity = 1;

const char nonStringValueText[] = "VirtualStringParameter proxy received a non-string value";
const char ambiguousLastMessageText[] = "Error during parsing last system message";

// Short local names for the relation flags, which keep the calls of relation() below readable.
const int equal = melix::VirtualBoolFromIntNumericalRelation::Equal;
const int greater = melix::VirtualBoolFromIntNumericalRelation::Greater;

// Wraps a value computed here rather than read from the device: it has no timestamp and a default
// error record. An invalid QVariant passed in stands for "no result yet".
NexalParameterValue producedByGui(const QVariant &value)
{
    return NexalParameterValue(value, QDateTime(), melix::NexalRequestError(),
                               melix::NexalParameterRequestType::OTHER);
}

// The flag (a bool record) and the number (a record of numberType) among the
// sources' last records, skipping records with an error; a later record of
// the same type replaces an earlier one.
struct FlagAndNumber
{
    bool hasFlag = false;
    bool flag = false;
    bool hasNumber = false;
    QVariant number;

    bool complete() const { return hasFlag && hasNumber; }
};

// Tells the two sources apart by the type of their value, so their order in the map does not
// matter. With numberType Int, a record holding true and one holding 6 give flag true and number
// 6. The type must match exactly: an int record is passed over when a double is wanted.
FlagAndNumber flagAndNumberOf(const SourceMap &sources, int numberType)
{
    FlagAndNumber found;
    for (const melix::VirtualGenericMultipleParameterProxy::SourceEntry &entry : sources) {
        const NexalParameterValue &record = entry.value;
        // A source whose last read failed counts as absent, so the callers return an invalid value
        // instead of one computed from stale or empty data.
        if (record.error.code() < 0)
            continue;
        if (record.value.userType() == QMetaType::Bool) {
            found.hasFlag = true;
            found.flag = record.value.toBool();
        } else if (record.value.userType() == numberType) {
            found.hasNumber = true;
            found.number = record.value;
        }
    }
    return found;
}

// What a single-source text conversion makes of a source record that is not
// a usable text: its negative error passes on, a value of another type is
// refused. Invalid (no verdict) for a text.
bool textConversionRefuses(const NexalParameterValue &source, NexalParameterValue *result)
{
    // The error is tested before the type, because a failed record need not hold a text and would
    // otherwise have its own error replaced by the type error.
    if (source.error.code() < 0) {
        *result = NexalParameterValue(QVariant(false), source.timestamp, source.error,
                                      melix::NexalParameterRequestType::OTHER);
        return true;
    }
    // The source's timestamp is kept, so the refusal can still be placed in time. The value false
    // is only a filler beside the error.
    if (source.value.userType() != QMetaType::QString) {
        *result = NexalParameterValue(
            QVariant(false), source.timestamp,
            melix::NexalRequestError(-10000, QString::fromLatin1(nonStringValueText)),
            melix::NexalParameterRequestType::OTHER);
        return true;
    }
    return false;
}

// One line for the latest message text of the controller.
QString lastMessageLine(const QString &text)
{
    // The text is parsed like a full message list, although one message is expected. More than one
    // result gives the fixed error text, and none gives an empty line.
    SystemMessageParser parser;
    parser.messagesRetrieved(text);
    const QList<QObject *> messages = parser.messages();

    QString line;
    if (messages.size() > 1) {
        line = QString::fromLatin1(ambiguousLastMessageText);
    } else if (messages.size() == 1) {
        if (const auto *message = qobject_cast<const SystemMessage *>(messages.first())) {
            // The message text is inserted last, so a "%1" or "%2" inside it is not taken for a
            // placeholder by a later arg call.
            line = QStringLiteral("%1 %2 \"%3\"")
                       .arg(systemMessagePriorityName(message->priority()))
                       .arg(message->id())
                       .arg(message->text());
        }
    }
    // The parser leaves its records to whoever took the list.
    qDeleteAll(messages);
    return line;
}

// Holds the pool and system during setup and makes the virtual objects for them. The builder keeps
// no pointer to what it creates; each object gets the system as its first argument. Neither member
// is checked for null here, so the caller has to do that beforehand.
class VirtualObjectsBuilder
{
public:
    VirtualObjectsBuilder(melix::ResourcePool *pool, melix::AbstractSystem *system)
        : m_pool(pool)
        , m_system(system)
    {
    }

    // Makes the objects of one laser head, with n replacing "%1" in both source paths and object
    // names. Each source is looked up on its own, so one that is missing costs only the objects
    // built on it and the rest are still made.
    void buildLaserHead(int n)
    {
        buildLockSwitch(n);

        melix::NexalIntParameter *dlLockState =
            fatal<melix::NexalIntParameter>("laser%1:dl:lock:state", n);
        // State 5 counts as locked and anything above it as enabled but not locked, which includes
        // the hold state 6. Below 5 both objects are false.
        relation(dlLockState, "VirtualBool.Laser%1DlLockEnabledAndNotLocked", n, 5, greater);
        relation(dlLockState, "VirtualBool.Laser%1DlLockEnabledAndLocked", n, 5, equal);

        melix::NexalIntParameter *shgLockState =
            fatal<melix::NexalIntParameter>("laser%1:nlo:shg:lock:state", n);
        // Here the locked state is the higher number: 2 means locked, 1 enabled but not locked.
        // Any other value leaves both false.
        relation(shgLockState, "VirtualBool.Laser%1ShgLockEnabledAndLocked", n, 2, equal);
        relation(shgLockState, "VirtualBool.Laser%1ShgLockEnabledAndNotLocked", n, 1, equal);

        melix::NexalIntParameter *fhgLockState =
            fatal<melix::NexalIntParameter>("laser%1:nlo:fhg:lock:state", n);
        relation(fhgLockState, "VirtualBool.Laser%1FhgLockEnabledAndLocked", n, 2, equal);
        relation(fhgLockState, "VirtualBool.Laser%1FhgLockEnabledAndNotLocked", n, 1, equal);

        melix::NexalIntParameter *powerLockState =
            fatal<melix::NexalIntParameter>("laser%1:power-stabilization:state", n);
        // The order differs from the SHG and FHG locks: 1 is locked and values above 1 are enabled
        // but not locked. At 0 both are false.
        relation(powerLockState, "VirtualBool.Laser%1PowerStabilizationLockEnabledAndLocked", n, 1,
                 equal);
        relation(powerLockState, "VirtualBool.Laser%1PowerStabilizationLockEnabledAndNotLocked", n,
                 1, greater);

        melix::NexalIntParameter *uvPowerLockState =
            fatal<melix::NexalIntParameter>("laser%1:uv:power-stabilization:state", n);
        relation(uvPowerLockState, "VirtualBool.Laser%1PowerStabilizationUv266LockEnabledAndLocked",
                 n, 1, equal);
        relation(uvPowerLockState,
                 "VirtualBool.Laser%1PowerStabilizationUv266LockEnabledAndNotLocked", n, 1,
                 greater);

        melix::NexalIntParameter *health = fatal<melix::NexalIntParameter>("laser%1:health", n);
        // Only a health value of exactly 0 counts as good.
        relation(health, "laser%1.health-ok", n, 0, equal);

        buildHoldRows(n);

        // One source must be a bool and the other a real, because the conversion tells them apart
        // by type.
        combined({fatal<melix::NexalBoolParameter>("laser%1:dl:lock:pid1:gain:i-cutoff-enabled", n),
                  fatal<melix::NexalRealParameter>("laser%1:dl:lock:pid1:gain:i-cutoff", n)},
                 name("laser%1-pid1-actual-cutoff", n),
                 &KYRProVirtualNexalObjectsComponent::actualIntegratorCutoff);

        // Has no source on the controller; it merely holds a setting that starts as false.
        new VirtualValueParameter(m_system, name("VirtualBool.Laser%1.Wide-Scan.Autosave", n),
                                  QVariant(false));

        // With this factor a memory size of 8388608 bytes corresponds to 8 MB.
        if (auto *memorySize = fatal<melix::NexalIntParameter>("laser%1:wide-scan:memory-size", n))
            new melix::VirtualRealFromIntProxy(m_system, memorySize,
                                               name("laser%1.wide-scan.memory-size-mb", n),
                                               bytesPerMegabyte);

        melix::NexalIntParameter *smcState =
            fatal<melix::NexalIntParameter>("laser%1:dl:smc:state", n);
        // The three states overlap: 6 is unstable and active, 7 is failed and active, 1 is active
        // only, and 0 is none of them.
        relation(smcState, "laser%1.dl.smc.fail", n, 6, greater);
        relation(smcState, "laser%1.dl.smc.unstable", n, 6, equal);
        relation(smcState, "laser%1.dl.smc.active", n, 0, greater);
    }

    // The controller's objects; returns "VirtualInt.AutoAdaptParamTree".
    VirtualValueParameter *buildController()
    {
        // The mask leaves the sign bit out: a count of 3 still has bits set, while 0 or a value
        // with nothing but the sign bit has none.
        if (auto *count = fatal<melix::NexalIntParameter>("system-messages:count"))
            new melix::VirtualBoolFromIntFlagsProxy(m_system, count, QStringLiteral("VirtualError"),
                                                    messageCountMask, false);

        // The conversion needs the text of the latest message, so the source is the string
        // parameter and not the count above.
        if (auto *latest = fatal<melix::NexalStringParameter>("system-messages:latest-message"))
            new melix::VirtualGenericParameterProxy(
                m_system, latest, QStringLiteral("VirtualLastError"),
                &KYRProVirtualNexalObjectsComponent::lastSystemMessageText, nullptr, nullptr,
                nullptr);

        // These two cutoffs exist for laser 1 alone, which is why their object names carry no
        // laser number.
        combined(
            {fatal<melix::NexalBoolParameter>("laser1:nlo:shg:lock:pid1:gain:i-cutoff-enabled"),
             fatal<melix::NexalRealParameter>("laser1:nlo:shg:lock:pid1:gain:i-cutoff")},
            QStringLiteral("shg-pidfast-actual-cutoff"),
            &KYRProVirtualNexalObjectsComponent::actualIntegratorCutoff);
        combined(
            {fatal<melix::NexalBoolParameter>("laser1:nlo:fhg:lock:pid1:gain:i-cutoff-enabled"),
             fatal<melix::NexalRealParameter>("laser1:nlo:fhg:lock:pid1:gain:i-cutoff")},
            QStringLiteral("fhg-pidfast-actual-cutoff"),
            &KYRProVirtualNexalObjectsComponent::actualIntegratorCutoff);

        // The label is found by its identity kind instead of a fixed path. Without a result the
        // short label is not created.
        if (melix::NexalParameter *label =
                melix::findSystemIdentityParameter(systemLabelIdentity, m_system, true))
            new melix::VirtualGenericParameterProxy(
                m_system, label, QStringLiteral("VirtualString.TruncatedSystemLabel"),
                &KYRProVirtualNexalObjectsComponent::truncatedSystemLabel, nullptr, nullptr,
                nullptr);

        // Both status objects compare against the same single text, so the list is built once and
        // shared.
        const QStringList standby{QStringLiteral("Standby")};
        if (auto *uvStatus = fatal<melix::NexalStringParameter>("uv:status-txt"))
            new melix::VirtualBoolFromStringProxy(m_system, uvStatus,
                                                  QStringLiteral("VirtualBool.UvStandby"), standby);
        if (auto *orvalinStatus = fatal<melix::NexalStringParameter>("orvalin:status-txt"))
            new melix::VirtualBoolFromStringProxy(
                m_system, orvalinStatus, QStringLiteral("VirtualBool.OrvalinStandby"), standby);

        new VirtualValueParameter(m_system, QStringLiteral("VirtualBool.OrvalinDebugView"),
                                  QVariant(false));
        // The only object handed back, because the caller still has to connect and subscribe to
        // it. Its starting value is level 1.
        return new VirtualValueParameter(m_system, QStringLiteral("VirtualInt.AutoAdaptParamTree"),
                                         QVariant(1));
    }

private:
    static QString name(const char *pattern, int n) { return QString::fromLatin1(pattern).arg(n); }

    // A source the model guarantees: a missing one is a fatal error (the
    // lookup reports it), and the objects that need it are not made.
    template <typename T>
    T *fatal(const char *pattern, int n)
    {
        return melix::findNexalObjectOrFail<T>(m_system, name(pattern, n));
    }
    template <typename T>
    T *fatal(const char *path)
    {
        return melix::findNexalObjectOrFail<T>(m_system, QString::fromLatin1(path));
    }

    // Accepts a null source, so the callers can pass on the result of a lookup without testing it
    // before each relation.
    void relation(melix::NexalIntParameter *source, const char *pattern, int n, int reference,
                  int flags)
    {
        if (source)
            new melix::VirtualBoolFromIntNumericalRelation(m_system, source, name(pattern, n),
                                                           reference, flags);
    }

    void combined(const QList<melix::NexalParameter *> &sources, const QString &objectName,
                  melix::VirtualGenericMultipleParameterProxy::CombineConversion conversion)
    {
        // The conversions need a flag and a number, so one missing source is enough to leave the
        // object out. The lookups in the argument list have all run by then, and each has had its
        // chance to report.
        if (sources.contains(nullptr))
            return;
        new melix::VirtualGenericMultipleParameterProxy(m_system, sources, objectName, conversion,
                                                        nullptr, nullptr, nullptr);
    }

    void buildLockSwitch(int n)
    {
        // All three lookups run before the test, so several missing objects are each reported. The
        // switch needs the state and both commands and is not made with fewer.
        auto *lockEnabled = fatal<melix::NexalBoolParameter>("laser%1:dl:lock:lock-enabled", n);
        auto *close = fatal<melix::NexalCommand>("laser%1:dl:lock:close", n);
        auto *open = fatal<melix::NexalCommand>("laser%1:dl:lock:open", n);
        if (lockEnabled && close && open)
            new melix::VirtualBoolFromParamAndTwoCommands(
                m_system, lockEnabled, close, open,
                name("laser%1.dl.lock.lock-enabled-open-close", n));
    }

    // Made only for heads whose lock has a hold; nothing is reported otherwise.
    void buildHoldRows(int n)
    {
        // Asks the pool for system 0 instead of using fatal(), since a head without a hold is a
        // normal case here and not an error.
        auto *hold =
            m_pool->nexalObject<melix::NexalBoolParameter>(name("laser%1:dl:lock:hold", n), 0);
        auto *state =
            m_pool->nexalObject<melix::NexalIntParameter>(name("laser%1:dl:lock:state", n), 0);
        if (!hold || !state)
            return;
        // Both objects watch the same two sources and differ only in the conversion: one tells
        // that the hold is in effect, the other that request and state disagree.
        combined({hold, state}, name("VirtualBool.Laser%1DlHoldAndStateOnHold", n),
                 &KYRProVirtualNexalObjectsComponent::holdAndStateOnHold);
        combined({hold, state}, name("VirtualBool.Laser%1DlHoldXorStateOnHold", n),
                 &KYRProVirtualNexalObjectsComponent::holdXorStateOnHold);
    }

    melix::ResourcePool *m_pool;
    melix::AbstractSystem *m_system;
};

} // namespace

KYRProVirtualNexalObjectsComponent::KYRProVirtualNexalObjectsComponent(melix::ResourcePool *pool,
                                                                       QObject *parent)
    : melix::DefaultGuiComponent(pool, parent)
{
}

KYRProVirtualNexalObjectsComponent::~KYRProVirtualNexalObjectsComponent() = default;

// Tells whether setup is possible; report is passed on to both checks. The pool is tested first,
// because the system check is called through it.
bool KYRProVirtualNexalObjectsComponent::canSetup(bool report)
{
    const QString component = QString::fromLatin1(metaObject()->className());
    if (!melix::ResourcePool::checkResourcePointer(pool.data(), component, report))
        return false;
    return pool->checkSystem(component, report, 0);
}

void KYRProVirtualNexalObjectsComponent::_setup()
{
    if (!pool)
        return;
    auto *system = pool->systemOrFail<melix::AbstractSystem>(0);
    if (!system)
        return;

    // Lives on the stack, since it is needed only while the objects are being made.
    VirtualObjectsBuilder builder(pool.data(), system);
    for (int n = firstLaserHead; n <= lastLaserHead; ++n)
        builder.buildLaserHead(n);
    VirtualValueParameter *autoAdaptParamTree = builder.buildController();

    // setAutoTreeUserlevel belongs to NexalSystem, so a system of another type gets the parameter
    // but no connection. The connection has to precede the subscription below, or the level
    // emitted there would be lost.
    if (auto *nexalSystem = qobject_cast<melix::NexalSystem *>(system))
        connect(autoAdaptParamTree, QOverload<int>::of(&VirtualValueParameter::valueChanged),
                nexalSystem, &melix::NexalSystem::setAutoTreeUserlevel);
    // Emits the held level at once, so the adaptation starts at level 1.
    autoAdaptParamTree->subscribe(this, nullptr, 100, 0.0);
}

// True only when the hold flag is set and the lock state is 6. A set flag with state 5 gives
// false, as does state 6 with a cleared flag.
NexalParameterValue
KYRProVirtualNexalObjectsComponent::holdAndStateOnHold(const melix::NexalParameter *changedSource,
                                                       const SourceMap &sources, void *userData)
{
    Q_UNUSED(changedSource)
    Q_UNUSED(userData)
    const FlagAndNumber found = flagAndNumberOf(sources, QMetaType::Int);
    // Until both sources have delivered a good record of the right type, the result is an invalid
    // value and not false, so "unknown" stays distinct from "not on hold".
    if (!found.complete())
        return producedByGui(QVariant());
    const bool onHold = found.number.toInt() == lockStateOnHold;
    return producedByGui(QVariant(onHold ? found.flag : false));
}

// True while the hold flag and the lock state contradict each other: the flag is set but the state
// is still 5, or the flag is cleared while the state is still 6. Once they agree, either way, the
// result is false.
NexalParameterValue
KYRProVirtualNexalObjectsComponent::holdXorStateOnHold(const melix::NexalParameter *changedSource,
                                                       const SourceMap &sources, void *userData)
{
    Q_UNUSED(changedSource)
    Q_UNUSED(userData)
    const FlagAndNumber found = flagAndNumberOf(sources, QMetaType::Int);
    if (!found.complete())
        return producedByGui(QVariant());
    const bool onHold = found.number.toInt() == lockStateOnHold;
    return producedByGui(QVariant(onHold != found.flag));
}

// Gives the cutoff that is in effect: an enabled cutoff of 12.5 stays 12.5, a disabled one becomes
// 0.0 whatever number is set. The number must arrive as a double; without it or the flag the
// result is invalid.
NexalParameterValue KYRProVirtualNexalObjectsComponent::actualIntegratorCutoff(
    const melix::NexalParameter *changedSource, const SourceMap &sources, void *userData)
{
    Q_UNUSED(changedSource)
    Q_UNUSED(userData)
    const FlagAndNumber found = flagAndNumberOf(sources, QMetaType::Double);
    if (!found.complete())
        return producedByGui(QVariant());
    return producedByGui(found.flag ? found.number : QVariant(0.0));
}

// Converts the raw message text into one display line. An error record or a value that is not a
// text is answered by textConversionRefuses, and for a usable text the source's timestamp and
// error record are carried over.
NexalParameterValue
KYRProVirtualNexalObjectsComponent::lastSystemMessageText(const NexalParameterValue &source,
                                                          void *userData)
{
    Q_UNUSED(userData)
    NexalParameterValue result;
    // result is filled only when the source is refused, so it must not be used after this test.
    if (textConversionRefuses(source, &result))
        return result;
    return NexalParameterValue(QVariant(lastMessageLine(source.value.toString())), source.timestamp,
                               source.error, melix::NexalParameterRequestType::OTHER);
}

// Keeps the first 15 characters of the label, so an 18-character label loses its last three and a
// shorter one passes unchanged. Errors and other value types are handled as in
// lastSystemMessageText.
NexalParameterValue
KYRProVirtualNexalObjectsComponent::truncatedSystemLabel(const NexalParameterValue &source,
                                                         void *userData)
{
    Q_UNUSED(userData)
    NexalParameterValue result;
    if (textConversionRefuses(source, &result))
        return result;
    return NexalParameterValue(QVariant(source.value.toString().left(truncatedLabelLength)),
                               source.timestamp, source.error,
                               melix::NexalParameterRequestType::OTHER);
}
