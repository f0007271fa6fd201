/*
 * Restores a minimized window, then shows, raises and activates it, in that order.
 */
#include "app/widgets/BringToFront.h"

#include <QWidget>

void bringToFront(QWidget* window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
