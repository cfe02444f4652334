#pragma once

#include "TClientDataSet.h"

#include <QHash>
#include <QPointer>
#include <QString>

// Fills a dataset's null calculated fields from masks of the relation metadata. A mask is a list
// of items separated by "|": an item in single quotes is literal text, any other item names a
// field whose value (as text) is copied; SURNAME|', '|FIRSTNAME gives "Smith, Anne".
// The handler takes over the dataset's calculation hook and calls the previous hook first;
// Restore gives the dataset its previous hook back.
class TCalcEventHandler
{
public:
    TCalcEventHandler(TClientDataSet* dataSet, const QVariant& relationId);
    ~TCalcEventHandler();
    TCalcEventHandler(const TCalcEventHandler&) = delete;
    TCalcEventHandler& operator=(const TCalcEventHandler&) = delete;

    TClientDataSet* DataSet() const { return m_dataSet; }
    const QVariant& RelationID() const { return m_relationId; }

    // Adds or replaces the mask of a field (names compare case-insensitively).
    void SetMask(const QString& fieldName, const QString& mask);
    QString Mask(const QString& fieldName) const;
    int MaskCount() const { return int(m_masks.size()); }

    void CalcFields(TClientDataSet* dataSet);
    // The value of a mask for the dataset's current record.
    static QString MaskValue(const TClientDataSet* dataSet, const QString& mask);

private:
    void Restore();

    QPointer<TClientDataSet> m_dataSet;
    TClientDataSet::TDataSetNotifyEvent m_previous;
    QVariant m_relationId;
    QHash<QString, QString> m_masks; // by upper-case field name
};
