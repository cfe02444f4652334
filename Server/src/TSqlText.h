#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the server needs to know about a statement text a client sent: its ":NAME" parameters,
// the text to prepare, the tables it touches and whether it writes. A small lexer, not a
// parser: it understands literals, comments, quoted text and nesting, which is all these
// questions need.
//
// Double-quoted text is a string literal (the dialect the client's statements are written in),
// so it is rewritten to a single-quoted literal before the statement reaches the database.
class TSqlText
{
public:
    struct TToken {
        enum Kind { Identifier, String, Number, Param, Symbol };
        Kind kind = Symbol;
        QString text;  // identifiers and keywords upper-cased; parameters without the colon
        int depth = 0; // parenthesis nesting
    };

    explicit TSqlText(const QString& sql);

    bool isEmpty() const { return m_tokens.isEmpty(); }
    // Parameter names in order of first appearance, each once, as written.
    QStringList paramNames() const { return m_paramNames; }
    // Every parameter occurrence in order (the values bound to the positional placeholders).
    QStringList paramOccurrences() const { return m_occurrences; }
    // The statement with each parameter replaced by "?" and double-quoted literals single-quoted.
    QString preparedText() const { return m_prepared; }

    QString firstKeyword() const;
    bool isSelect() const;
    // A SELECT that neither writes nor changes the schema; everything else counts as a write.
    bool isReadOnly() const;
    bool hasSeveralStatements() const { return m_severalStatements; }
    // Tables named after FROM, JOIN, UPDATE, INTO (upper case, qualifier kept), in order, each once.
    QStringList tables() const;
    // The table changes go to: the first table of the outer FROM, or the target of a write.
    QString updatableTable() const;
    // Result name -> source column for plain select items ("T.COL AS X", "COL X", "COL").
    QList<QPair<QString, QString>> selectColumns() const;
    // True when the column appears only as plain items of the outer select list (or not at all).
    bool usesColumnOnlyAsSelectItem(const QString& column) const;
    const QList<TToken>& tokens() const { return m_tokens; }

private:
    void lex(const QString& sql);
    void addParam(const QString& name);
    int outerFromIndex() const;
    QList<QList<int>> outerSelectItems() const;

    QList<TToken> m_tokens;
    QStringList m_paramNames;
    QStringList m_occurrences;
    QString m_prepared;
    bool m_severalStatements = false;
};
