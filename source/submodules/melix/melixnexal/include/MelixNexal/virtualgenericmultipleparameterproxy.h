#ifndef MELIXNEXAL_VIRTUALGENERICMULTIPLEPARAMETERPROXY_H
#define MELIXNEXAL_VIRTUALGENERICMULTIPLEPARAMETERPROXY_H

#include "MelixNexal/virtualgenericproxybase.h"

#include <QList>
#include <QMap>
#include <QPointer>

namespace melix {

// A virtual parameter that combines several source parameters: it keeps the
// last record of every source and, whenever one changes, emits the record the
// combine conversion makes of all of them. Writes go through the set
// conversion, which decides what to write to which source. Queries and
// subscriptions are forwarded to every source.
class VirtualGenericMultipleParameterProxy : public VirtualGenericProxyBase
{
    Q_OBJECT
public:
    // One source and its last record ({invalid, null, 0, OTHER} until it has
    // delivered one). The source is held weakly.
    struct SourceEntry
    {
        QPointer<NexalParameter> parameter;
        NexalParameterValue value;
    };
    // The sources by identity; the order of the map is the order in which the
    // sources are asked, read and written.
    typedef QMap<const NexalParameter *, SourceEntry> SourceMap;

    // The proxy's record; changedSource is the source that delivered a new
    // record, or null when none did (a synchronous read).
    typedef NexalParameterValue (*CombineConversion)(const NexalParameter *changedSource,
                                                     const SourceMap &sources, void *userData);
    // Carries out a write of value to the sources; true when it was made.
    typedef bool (*SetConversion)(const QVariant &value, const SourceMap &sources, void *userData);

    VirtualGenericMultipleParameterProxy(QObject *parent, const QList<NexalParameter *> &sources,
                                         const QString &name, CombineConversion combineConversion,
                                         void *combineUserData, SetConversion setConversion,
                                         void *setUserData);
    ~VirtualGenericMultipleParameterProxy() override;

    const SourceMap &sources() const { return m_sources; }

    // The highest levels among the sources at construction; -1 without any.
    int writeLevel() const override;
    int readLevel() const override;

    // Reads every source with the same get type and combines them.
    QVariant genericSynchronousGetVariant(melix::NexalRequestError *error, int getType) override;
    // Not carried out: -10000.
    int synchronousSetParamVariant(QVariant value) override;

public slots:
    // Queries the sources in map order until one refuses; true when all did.
    bool query() override;
    void queryUntilSuccessOrTimeout() override;
    // Forwarded to the sources in map order until one answers false, under
    // the identifier the single-source proxy uses; true when all answered
    // true (also without sources).
    bool subscribe(const QObject *subscriber_object, const char *subscriber_identifier = nullptr,
                   uint update_interval_ms = 100, double threshold = 0.0) override;
    bool unsubscribe(const QObject *subscriber_object,
                     const char *subscriber_identifier = nullptr) override;

protected:
    bool _writeValue(QVariant value) override;

    // True while every source lives; otherwise logs each lost one and answers
    // false.
    bool checkSources() const;

private slots:
    void _sourceParameterValueChanged(QVariant value, QDateTime timestamp,
                                      melix::NexalRequestError error,
                                      melix::NexalParameterRequestType request_type);

private:
    SourceMap m_sources;
    CombineConversion m_combineConversion;
    void *m_combineUserData;
    SetConversion m_setConversion;
    void *m_setUserData;
    int m_readLevel = -1;
    int m_writeLevel = -1;
};

} // namespace melix

#endif // MELIXNEXAL_VIRTUALGENERICMULTIPLEPARAMETERPROXY_H
