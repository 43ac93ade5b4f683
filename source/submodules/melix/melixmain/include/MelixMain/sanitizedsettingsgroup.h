#ifndef MELIXMAIN_SANITIZEDSETTINGSGROUP_H
#define MELIXMAIN_SANITIZEDSETTINGSGROUP_H

#include <QString>

namespace melix {

// A copy of the text in which every "/", then every " ", then every "(",
// then every ")" is replaced by "_": controller-supplied names (serial
// numbers, product names) become safe settings groups this way, one group
// each, never nested ones. Everything else, the letter case included, stays.
QString sanitizedSettingsGroup(const QString &text);

} // namespace melix

#endif // MELIXMAIN_SANITIZEDSETTINGSGROUP_H
