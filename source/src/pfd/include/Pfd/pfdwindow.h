#ifndef PFD_PFDWINDOW_H
#define PFD_PFDWINDOW_H

#include <WindowComponents/boardswindow.h>

// The controller's "PFD" window (component type 39): the PFD boards of the
// system model side by side (PfdTabBuilder), rebuilt and bound to the device
// for every model whose controller has a PFD board, and empty otherwise.
class PfdWindow : public BoardsWindow
{
    Q_OBJECT
public:
    explicit PfdWindow(melix::ResourcePool *pool);
    ~PfdWindow() override;

protected:
    QWidget *createContent(const SystemModel &model) override;
    bool hasBoards(const SystemModel &model) const override;
};

#endif // PFD_PFDWINDOW_H
