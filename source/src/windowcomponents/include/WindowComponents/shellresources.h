#ifndef WINDOWCOMPONENTS_SHELLRESOURCES_H
#define WINDOWCOMPONENTS_SHELLRESOURCES_H

// The program's compiled-in product information ":/product.ini" and the
// shortcuts page ":/html/shortcuts.html". They live in a static library, so
// the program registers them before it reads them. Safe to call repeatedly.
class ShellResources
{
public:
    static void registerResources();
};

#endif // WINDOWCOMPONENTS_SHELLRESOURCES_H
