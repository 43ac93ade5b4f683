#ifndef WINDOWCOMPONENTS_SANITIZEFILENAME_H
#define WINDOWCOMPONENTS_SANITIZEFILENAME_H

#include <QString>

// A copy of name in which each of the characters < > " / \ | ? * and every
// control character (code points below 32, and 127) is replaced by an
// underscore, so a proposed file name never names another folder or contains
// a character the common file systems refuse or a terminal would act on.
// Nothing else changes: colons and spaces stay.
QString sanitizeFileName(const QString &name);

#endif // WINDOWCOMPONENTS_SANITIZEFILENAME_H
