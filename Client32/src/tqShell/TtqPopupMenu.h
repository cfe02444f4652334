#pragma once

#include <QMenu>

// The popup menu a module form offers for the navigation tree while it is active.
class TtqPopupMenu : public QMenu
{
    Q_OBJECT

public:
    explicit TtqPopupMenu(QWidget* parent = nullptr);
};
