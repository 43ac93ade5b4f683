#ifndef PDH_PDHWINDOW_H
#define PDH_PDHWINDOW_H

#include <WindowComponents/boardswindow.h>

// The controller's "PDH" window (component type 38): the PDH boards of the
// system model side by side (PdhTabBuilder), rebuilt and bound to the device
// for every model whose controller has a PDH board, and empty otherwise.
class PdhWindow : public BoardsWindow
{
    Q_OBJECT
public:
    explicit PdhWindow(melix::ResourcePool *pool);
    ~PdhWindow() override;

protected:
    QWidget *createContent(const SystemModel &model) override;
    bool hasBoards(const SystemModel &model) const override;
};

#endif // PDH_PDHWINDOW_H
