/*
 * Supplies the reconnect shared by meters, built on their own overrides.
 */
#include "Wavemeter/wavemeter.h"

Wavemeter::Wavemeter(QObject *parent)
    : QObject(parent)
{
}

Wavemeter::~Wavemeter() = default;

void Wavemeter::reconnectMeter()
{
    disconnectMeter();
    // An exception from here leaves the meter disconnected.
    connectMeter();
}
