#pragma once

#include <QString>

// A copy of the text in which every "/", then every " ", then every "(",
// then every ")" is replaced by "_": controller-supplied names become safe
// settings groups this way. Everything else, the letter case included, stays.
QString sanitizedSettingsGroup(const QString &text);
