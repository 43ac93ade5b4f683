#ifndef DEVICECONTROLBUILDER_BINDCONNECTIONSPECSEXCEPT_H
#define DEVICECONTROLBUILDER_BINDCONNECTIONSPECSEXCEPT_H

#include <QList>
#include <QString>

class QObject;

// Puts the prefix in front of the relative device names of a widget tree
// whose forms also hold absolute names, leaving the listed objects alone.
//
// The walk takes every descendant of root (each child, then its descendants)
// and root itself last, drops the first occurrence of each listed object (only
// the object: its descendants stay unless listed too) and, for every remaining
// object with a "ConSpecs()" method, rewrites its specifications in place:
// a parameter or command name that is not empty and not "none" (any letter
// case) becomes prefix + name; an editor's four command names become
// prefix + name when not empty. Nothing is bound. Call it once, after every
// name of the form is set and before the tree is integrated: a second call
// prefixes again.
void bindConnectionSpecsExcept(QObject *root, QString prefix, QList<QObject *> excluded);

#endif // DEVICECONTROLBUILDER_BINDCONNECTIONSPECSEXCEPT_H
