/*
 * Fills a combo box with the machine's serial ports, held as pairs of display name and system
 * location. The location serves as sort key, as item data and as the value by which the selected
 * port is found again. The short overload enumerates the ports and hands them to the long one,
 * which sorts them, skips LPT entries and refills the box.
 */
#include "MelixGui/serialports.h"

#include <QComboBox>
#include <QSerialPortInfo>

#include <algorithm>

namespace melixWin {

namespace {

const QString ComPrefix = QStringLiteral("COM");

} // namespace

bool enumerateSerialPorts(QList<SerialPortEntry> &ports)
{
    const QList<QSerialPortInfo> available = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : available) {
        const QString description = info.description();
        const QString displayName =
            description.isEmpty() ? info.portName()
                                  : QStringLiteral("%1 (%2)").arg(description, info.portName());
        ports.append(SerialPortEntry(displayName, info.systemLocation()));
    }
    return true;
}

bool lessSerialPortName(const SerialPortEntry &a, const SerialPortEntry &b)
{
    const QString &nameA = a.second;
    const QString &nameB = b.second;
    // Two names that start with COM compare by number: COM9 comes before COM10, which text order
    // would reverse. A rest that is no number counts as 0. Other pairs compare as text.
    if (nameA.startsWith(ComPrefix) && nameB.startsWith(ComPrefix))
        return nameA.mid(ComPrefix.size()).toInt() < nameB.mid(ComPrefix.size()).toInt();
    return nameA < nameB;
}

bool fillSerialPortComboBox(QComboBox *combo, const QString &selectedPort, bool descending)
{
    QList<SerialPortEntry> entries;
    if (!combo || !enumerateSerialPorts(entries))
        return false;
    fillSerialPortComboBox(combo, entries, selectedPort, descending);
    return true;
}

void fillSerialPortComboBox(QComboBox *combo, QList<SerialPortEntry> entries,
                            const QString &selectedPort, bool descending)
{
    if (!combo)
        return;
    if (descending)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const SerialPortEntry &a, const SerialPortEntry &b) {
                             // Swapped arguments reverse the order, while the stable sort keeps
                             // equal entries as they were listed.
                             return lessSerialPortName(b, a);
                         });
    else
        std::stable_sort(entries.begin(), entries.end(), lessSerialPortName);

    combo->clear();
    for (const SerialPortEntry &entry : qAsConst(entries)) {
        if (entry.second.startsWith(QStringLiteral("LPT"), Qt::CaseInsensitive))
            continue;
        combo->addItem(entry.first, entry.second);
    }
    if (!selectedPort.isEmpty()) {
        const int index = combo->findData(selectedPort, Qt::UserRole, Qt::MatchExactly);
        // A port that is no longer listed leaves the index as filling the box set it.
        if (index >= 0)
            combo->setCurrentIndex(index);
    }
}

} // namespace melixWin
