#ifndef MELIXPLOT_FORMATBYTESIZE_H
#define MELIXPLOT_FORMATBYTESIZE_H

#include <QString>
#include <QtGlobal>

// A byte count as text for messages and memory-depth labels: "<n> Bytes" below
// 1024 (negative counts included), else "<v> kB", "<v> MB" or "<v> GB" with
// two decimals, in steps of 1024. The unit is chosen before rounding, so
// 1048575 gives "1024.00 kB"; there is no unit above GB.
QString formatByteSize(qint64 bytes);

#endif // MELIXPLOT_FORMATBYTESIZE_H
