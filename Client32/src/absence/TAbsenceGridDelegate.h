#pragma once

#include "TClientDataSet.h"

#include <QPointer>
#include <QStyledItemDelegate>

// Cell editors of the absence views: the absence code and the period picked by description, the
// minutes in a spin box from 1 to 500000, the hours as "H:MM" text and the dates with a calendar.
class TAbsenceGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    TAbsenceGridDelegate(TClientDataSet* codes, TClientDataSet* periods, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    QWidget* CreateLookup(QWidget* parent, TClientDataSet* list, const QString& key, const QString& text,
                          bool allowEmpty) const;

    QPointer<TClientDataSet> m_codes;
    QPointer<TClientDataSet> m_periods;
};
