#ifndef PFD_PFDITEM_H
#define PFD_PFDITEM_H

#include <QString>

// One entry of a PFD panel's list box: the text shown and the value the
// controller knows it by.
struct PfdItem
{
    QString text;
    int value = 0;
};

#endif // PFD_PFDITEM_H
