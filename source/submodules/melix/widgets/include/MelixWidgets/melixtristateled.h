#ifndef MELIXWIDGETS_MELIXTRISTATELED_H
#define MELIXWIDGETS_MELIXTRISTATELED_H

#include "MelixWidgets/melixmultistateled.h"

// A lamp bound to two bool parameters: style1 while value 1 is true, else
// style2 while value 2 is true, else styleElse. It follows the lower of the
// two parameters' states.
class MelixTristateLED : public MelixMultistateLED
{
    Q_OBJECT

public:
    explicit MelixTristateLED(QWidget *parent = nullptr);
    ~MelixTristateLED() override;
};

#endif // MELIXWIDGETS_MELIXTRISTATELED_H
