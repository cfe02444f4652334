#pragma once

#include "TFieldType.h"

#include <QCborValue>
#include <QList>
#include <QString>
#include <QVariant>

// The data that travels between a dataset and its provider: field definitions and rows,
// the change log of a dataset (delta), parameters and the outcome of applying a delta.
// Every fromCbor() accepts any input without crashing: it returns false and says why.

struct TFieldDesc {
    enum Flag : quint32 { Required = 1, ReadOnly = 2, Key = 4, Hidden = 8 };

    QString name;
    TFieldType type = ftUnknown;
    int size = 0;
    quint32 flags = 0;

    QCborValue toCbor() const;
    static bool fromCbor(const QCborValue& value, TFieldDesc* out, QString* error);
    bool operator==(const TFieldDesc&) const = default;
};

struct TDataPacket {
    QList<TFieldDesc> fields;
    QList<QVariantList> rows;

    int indexOf(const QString& fieldName) const; // case-insensitive, -1 when absent
    QCborValue toCbor() const;
    static bool fromCbor(const QCborValue& value, TDataPacket* out, QString* error);
};

struct TDeltaRow {
    enum Kind { Insert = 1, Modify = 2, Delete = 3 };

    Kind kind = Insert;
    QVariantList oldValues;
    QVariantList newValues;
    QList<bool> changed;
};

struct TDeltaPacket {
    QList<TFieldDesc> fields;
    QList<TDeltaRow> rows;

    QCborValue toCbor() const;
    static bool fromCbor(const QCborValue& value, TDeltaPacket* out, QString* error);
};

struct TParamDesc {
    QString name;
    TFieldType type = ftUnknown;
    QVariant value;
};

using TParamList = QList<TParamDesc>;

struct TParamPacking {
    static QCborValue toCbor(const TParamList& params);
    static bool fromCbor(const QCborValue& value, TParamList* out, QString* error);
};

struct TRefusedRow {
    int deltaIndex = -1;
    QString message;
    int errorCode = 0;
    bool rowExists = false;
    QVariantList currentValues;
};

struct TApplyResult {
    int errorCount = 0;
    QList<TRefusedRow> refused;

    QCborValue toCbor() const;
    static bool fromCbor(const QCborValue& value, TApplyResult* out, QString* error);
};
