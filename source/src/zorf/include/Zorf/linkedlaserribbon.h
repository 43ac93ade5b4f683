#ifndef ZORF_LINKEDLASERRIBBON_H
#define ZORF_LINKEDLASERRIBBON_H

class ColoredRibbonWidget;
class QWidget;

// The colour strip of a linked-laser section, shared by the Zorf and PDH
// panels. setUpLinkedLaserRibbon gives the holder the style-sheet role
// "TransparentWidget" and a vertical layout without margins, puts a ribbon of
// laser 1 into it and connects the ribbon to the laser-colour governor of the
// process-wide resource pool (when there is one), so that the strip follows
// colour changes and a double click on it asks for a new colour.
ColoredRibbonWidget *setUpLinkedLaserRibbon(QWidget *holder);

// Makes the ribbon below the holder (found by class, at any depth) the ribbon
// of the laser and paints it in that laser's present colour. Nothing happens
// when the holder has no ribbon.
void showLinkedLaserColor(QWidget *holder, int laser);

#endif // ZORF_LINKEDLASERRIBBON_H
