#pragma once

#include <QFlags>
#include <QString>

// Enumerations shared by datasets, fields, data sources and the reconcile logic. The names follow
// the dataset vocabulary every screen and data operation is written in.

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields, dsFilter };

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

enum TUpdateKind { ukModify, ukInsert, ukDelete };

// Numeric order matters: the reconcile handlers and the dialog exchange these numbers.
enum TReconcileAction { raSkip = 0, raAbort = 1, raMerge = 2, raCorrect = 3, raCancel = 4, raRefresh = 5 };

enum TLocateOption { loCaseInsensitive = 0x1, loPartialKey = 0x2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

enum TFilterOption { foCaseInsensitive = 0x1, foNoPartialCompare = 0x2 };
Q_DECLARE_FLAGS(TFilterOptions, TFilterOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFilterOptions)

// "fkCalculated" and the like, as the relation metadata stores them; false for any other text.
bool fieldKindFromName(const QString& name, TFieldKind* kind);
QString fieldKindName(TFieldKind kind);
