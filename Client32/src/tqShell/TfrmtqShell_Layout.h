#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;

// The "Layout" dialog: which of the side bar and the navigation tree are visible.
class TfrmtqShell_Layout : public QDialog
{
    Q_OBJECT

public:
    using TApply = std::function<void(bool outlookBar, bool folderList)>;

    TfrmtqShell_Layout(bool outlookBar, bool folderList, TApply apply, QWidget* parent = nullptr);

private:
    void Apply();

    QCheckBox* m_outlookBar;
    QCheckBox* m_folderList;
    TApply m_apply;
};
