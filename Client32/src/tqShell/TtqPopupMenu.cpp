/*
 * Its type alone lets a form's GetPopupMenu find it with findChild.
 */
#include "TtqPopupMenu.h"

TtqPopupMenu::TtqPopupMenu(QWidget* parent)
    : QMenu(parent)
{
}
