#ifndef DIAGNOSIS_SANITIZEFILENAME_H
#define DIAGNOSIS_SANITIZEFILENAME_H

#include <QString>

// A copy of name in which each of the characters < > " / \ | ? * is replaced
// by an underscore, so a proposed file name never names another folder or
// contains a character the common file systems refuse. Nothing else changes:
// colons and spaces stay.
QString sanitizeFileName(const QString &name);

#endif // DIAGNOSIS_SANITIZEFILENAME_H
