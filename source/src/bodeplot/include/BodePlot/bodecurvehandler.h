#ifndef BODEPLOT_BODECURVEHANDLER_H
#define BODEPLOT_BODECURVEHANDLER_H

#include "BodePlot/frequencyresponsesettings.h"

#include <MelixNexal/nexalparameter.h>

#include <QList>
#include <QObject>
#include <QPointer>

class LinkedAxisAdapter;

// What the curve handlers of the Bode widgets share: a magnitude and a phase
// curve, each behind a linked-axis adapter, and the inputs of the loop's
// model, which arrive one by one as bits. Once every bit has arrived, each
// arrival recomputes the model and points both curves at its arrays. The
// subclass holds the model, connects its parameters to its slots and names
// them with their update intervals.
class BodeCurveHandler : public QObject
{
    Q_OBJECT
public:
    ~BodeCurveHandler() override;

    LinkedAxisAdapter *magnitudeAdapter() const { return m_magnitudeAdapter; }
    LinkedAxisAdapter *phaseAdapter() const { return m_phaseAdapter; }
    // Bits of the inputs received.
    int arrived() const { return m_arrived; }

    // Subscribes or unsubscribes the parameters that still exist.
    void setSubscribed(bool subscribed);

protected:
    struct Subscription
    {
        QPointer<melix::NexalParameter> parameter;
        uint intervalMs;
    };

    // allArrived: the bits of every input together.
    BodeCurveHandler(int allArrived, QObject *parent);

    // The frequency grid of every Bode model, with both arrays computed.
    static FrequencyResponseSettings gridSettings(double minFrequency, double maxFrequency);

    virtual QList<Subscription> subscriptions() const = 0;
    // Computes the model; called once every input has arrived.
    virtual void recompute() = 0;

    void markArrived(int bit);

    // The model's arrays as the samples of both curves, after computing it.
    template <class Model>
    void showModel(Model &model)
    {
        model.compute();
        showSamples(model.frequencies(), model.magnitude(), model.phase(), model.pointCount());
    }

private:
    void showSamples(const double *frequencies, const double *magnitude, const double *phase, int count);

    LinkedAxisAdapter *m_magnitudeAdapter;
    LinkedAxisAdapter *m_phaseAdapter;
    const int m_allArrived;
    int m_arrived = 0;
};

#endif // BODEPLOT_BODECURVEHANDLER_H
