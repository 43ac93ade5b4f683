#ifndef DEVICECONTROLBUILDER_KYRPROVIRTUALNEXALOBJECTSCOMPONENT_H
#define DEVICECONTROLBUILDER_KYRPROVIRTUALNEXALOBJECTSCOMPONENT_H

#include <MelixGui/defaultguicomponent.h>
#include <MelixNexal/nexalparametervalue.h>
#include <MelixNexal/virtualgenericmultipleparameterproxy.h>

// Adds the GUI's own parameters to the controller's object tree during
// "setup", after the system has built its tree and before any connection:
// for each laser head 1 to 4 and for the controller, booleans that condense
// lock and health states, the lock switch that opens and closes the lock
// through two commands, derived numbers and texts, and three values the GUI
// holds itself. Each is a child of system 0, found by its name; the names
// are bound by forms, the dashboard and the monitors character for
// character. The component keeps nothing; the objects belong to the system.
class KYRProVirtualNexalObjectsComponent : public melix::DefaultGuiComponent
{
    Q_OBJECT
public:
    KYRProVirtualNexalObjectsComponent(melix::ResourcePool *pool, QObject *parent);
    ~KYRProVirtualNexalObjectsComponent() override;

    // The pool is valid and system 0 exists; the checks log their own
    // errors when report is set.
    bool canSetup(bool report) override;
    // Creates the objects and hands "VirtualInt.AutoAdaptParamTree" on to
    // the system's automatic tree adaptation, which so starts at level 1.
    void _setup() override;

    // Combining conversions. Sources with a negative error are skipped; the
    // flag is the bool record, the number the int (state) or double (cutoff)
    // record. Until both are there the result is an invalid value (nothing is
    // shown); otherwise a value with a null time stamp, error 0 and request
    // type 4.
    // The hold flag while the lock state is 6 (on hold), else false.
    static melix::NexalParameterValue
    holdAndStateOnHold(const melix::NexalParameter *changedSource,
                       const melix::VirtualGenericMultipleParameterProxy::SourceMap &sources,
                       void *userData);
    // (state is 6) exclusive-or the hold flag.
    static melix::NexalParameterValue
    holdXorStateOnHold(const melix::NexalParameter *changedSource,
                       const melix::VirtualGenericMultipleParameterProxy::SourceMap &sources,
                       void *userData);
    // The cutoff while its enable flag is set, else 0.0.
    static melix::NexalParameterValue
    actualIntegratorCutoff(const melix::NexalParameter *changedSource,
                           const melix::VirtualGenericMultipleParameterProxy::SourceMap &sources,
                           void *userData);

    // Single-source conversions; the result keeps the source's time stamp and
    // error and has request type 4. A negative source error passes on (value
    // false); a value that is not a string gives -10000.
    // The latest system message as one line: "<priority name> <id> \"<text>\"",
    // empty without a message, "Error during parsing last system message" for
    // more than one.
    static melix::NexalParameterValue
    lastSystemMessageText(const melix::NexalParameterValue &source, void *userData);
    // The label's first 15 characters.
    static melix::NexalParameterValue truncatedSystemLabel(const melix::NexalParameterValue &source,
                                                           void *userData);
};

#endif // DEVICECONTROLBUILDER_KYRPROVIRTUALNEXALOBJECTSCOMPONENT_H
