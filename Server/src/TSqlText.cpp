/*
 * Turns a client's statement into a flat token list in one pass and answers questions about it by
 * scanning that list. The constructor runs lex, which fills the tokens, both parameter lists, the
 * prepared text and the several-statements flag together. Every later query is const and reads
 * only the tokens. Comments and whitespace yield no tokens, so tokens next to each other in the
 * list may have been apart in the text. Three fixed keyword sets steer the scans: words that
 * introduce a table, words that end a FROM list, and words that mark a write.
 */
#include "TSqlText.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {
// Letters and underscore may start an identifier or parameter. Digits and '$' are allowed only
// after the first character, so ':1' is not a parameter.
bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Keywords after which a table name follows.
const QSet<QString>& tableIntroducers()
{
    // TABLE is listed so that the name after CREATE TABLE, ALTER TABLE or DROP TABLE is reported
    // by tables(). All entries are upper case because lex upper-cases identifier tokens.
    static const QSet<QString> words{u"FROM"_s, u"JOIN"_s, u"UPDATE"_s, u"INTO"_s, u"TABLE"_s};
    return words;
}

// Keywords that end a FROM list.
const QSet<QString>& clauseWords()
{
    // Besides clause keywords this holds join words and AS, so a scan of a FROM list stops at them
    // instead of taking them for a table name or an alias.
    static const QSet<QString> words{u"WHERE"_s, u"GROUP"_s, u"ORDER"_s, u"HAVING"_s, u"UNION"_s, u"LIMIT"_s,
                                     u"JOIN"_s, u"ON"_s, u"INNER"_s, u"LEFT"_s, u"RIGHT"_s, u"FULL"_s,
                                     u"OUTER"_s, u"CROSS"_s, u"NATURAL"_s, u"SET"_s, u"VALUES"_s, u"USING"_s,
                                     u"OFFSET"_s, u"FETCH"_s, u"FOR"_s, u"EXCEPT"_s, u"INTERSECT"_s,
                                     u"RETURNING"_s, u"WINDOW"_s, u"SELECT"_s, u"AS"_s};
    return words;
}

const QSet<QString>& writeWords()
{
    // INTO and the transaction words are listed too, so SELECT ... INTO, and SELECT ... FOR
    // UPDATE, count as writes in isReadOnly.
    static const QSet<QString> words{u"INSERT"_s, u"UPDATE"_s, u"DELETE"_s, u"DROP"_s, u"ALTER"_s, u"CREATE"_s,
                                     u"GRANT"_s, u"REVOKE"_s, u"TRUNCATE"_s, u"ATTACH"_s, u"DETACH"_s,
                                     u"PRAGMA"_s, u"VACUUM"_s, u"REINDEX"_s, u"COPY"_s, u"EXECUTE"_s,
                                     u"CALL"_s, u"DO"_s, u"MERGE"_s, u"INTO"_s, u"LOCK"_s, u"COMMENT"_s,
                                     u"SECURITY"_s, u"LISTEN"_s, u"NOTIFY"_s, u"SAVEPOINT"_s, u"COMMIT"_s,
                                     u"ROLLBACK"_s, u"BEGIN"_s, u"ANALYZE"_s, u"CLUSTER"_s, u"REFRESH"_s,
                                     u"IMPORT"_s, u"LOAD"_s};
    return words;
}

// Doubles every single quote and wraps the result, so O'Brien becomes 'O''Brien'.
QString quoteLiteral(const QString& text)
{
    QString out = text;
    out.replace(u"'"_s, u"''"_s);
    return u'\'' + out + u'\'';
}
}

TSqlText::TSqlText(const QString& sql)
{
    lex(sql);
}

// Every occurrence is kept for positional binding. The name list skips a name already present in
// any letter case and keeps the first spelling: ':Id = :ID' gives occurrences Id, ID and names Id.
void TSqlText::addParam(const QString& name)
{
    m_occurrences.append(name);
    for (const QString& known : std::as_const(m_paramNames)) {
        if (known.compare(name, Qt::CaseInsensitive) == 0)
            return;
    }
    m_paramNames.append(name);
}

void TSqlText::lex(const QString& sql)
{
    const qsizetype n = sql.size();
    // depth is stamped on each token. afterSemicolon makes any token after a ';' set the
    // several-statements flag, so a single trailing ';' leaves the flag false.
    int depth = 0;
    bool afterSemicolon = false;
    auto push = [&](TToken::Kind kind, const QString& text) {
        if (afterSemicolon)
            m_severalStatements = true;
        m_tokens.append({kind, text, depth});
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        // The line comment is skipped up to, but not including, its newline, which the whitespace
        // branch then copies. The single space keeps the tokens on either side apart in the
        // prepared text.
        if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? n : end;
            m_prepared += u' ';
            continue;
        }
        // An unterminated block comment swallows the rest of the text.
        if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(u"*/"_s, i + 2);
            i = end < 0 ? n : end + 2;
            m_prepared += u' ';
            continue;
        }
        // Either quote character delimits a String token, and a doubled delimiter stands for one:
        // "a""b" yields a"b, written back as 'a"b'. Without a closing quote the rest of the text
        // is taken and i passes n, which ends the loop.
        if (c == u'\'' || c == u'"') {
            QString text;
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        text += c;
                        ++j;
                        continue;
                    }
                    break;
                }
                text += sql.at(j);
            }
            push(TToken::String, text);
            m_prepared += quoteLiteral(text);
            i = j + 1;
            continue;
        }
        // This is checked before the parameter branch so that a cast such as x::int does not read
        // :int as a parameter.
        if (c == u':' && i + 1 < n && sql.at(i + 1) == u':') {
            push(TToken::Symbol, u"::"_s);
            m_prepared += u"::"_s;
            i += 2;
            continue;
        }
        // The name after the colon becomes a Param token and a '?' placeholder. A colon followed
        // by anything else falls through to the single-symbol branch.
        if (c == u':' && i + 1 < n && isIdentStart(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && isIdentChar(sql.at(j)))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            push(TToken::Param, name);
            addParam(name);
            m_prepared += u'?';
            i = j;
            continue;
        }
        // The token is upper-cased for keyword comparison, but the prepared text keeps the
        // original spelling.
        if (isIdentStart(c)) {
            qsizetype j = i;
            while (j < n && isIdentChar(sql.at(j)))
                ++j;
            push(TToken::Identifier, sql.mid(i, j - i).toUpper());
            m_prepared += sql.mid(i, j - i);
            i = j;
            continue;
        }
        // Letters, digits and dots after a leading digit stay in one token, so 1.5e3 is one
        // Number, while the '-' in 1e-3 splits it.
        if (c.isDigit()) {
            qsizetype j = i;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == u'.'))
                ++j;
            push(TToken::Number, sql.mid(i, j - i));
            m_prepared += sql.mid(i, j - i);
            i = j;
            continue;
        }
        if (c.isSpace()) {
            m_prepared += c;
            ++i;
            continue;
        }
        // A semicolon gives no token. It only marks that later tokens belong to another statement.
        if (c == u';') {
            afterSemicolon = true;
            m_prepared += c;
            ++i;
            continue;
        }
        // A ')' takes the depth after leaving and a '(' the depth before entering, so a pair
        // shares the depth of its surroundings. In F(A), the tokens F, ( and ) are at 0 and A is
        // at 1. An unmatched ')' keeps depth at zero.
        if (c == u')')
            depth = std::max(0, depth - 1);
        push(TToken::Symbol, QString(c));
        if (c == u'(')
            ++depth;
        m_prepared += c;
        ++i;
    }
}

// Skips leading '(' tokens and returns the first identifier. Any other first token gives an empty
// result, so '(SELECT 1)' yields SELECT while ':p' or '1' yields nothing.
QString TSqlText::firstKeyword() const
{
    for (const TToken& t : m_tokens) {
        if (t.kind == TToken::Identifier)
            return t.text;
        if (t.text != u"(")
            return {};
    }
    return {};
}

bool TSqlText::isSelect() const
{
    return firstKeyword() == u"SELECT";
}

// Only a single statement starting with SELECT or WITH can be read-only. After that, any write
// word fails it unless it is called like a function (followed by '(') or qualified (preceded by
// '.'). SELECT s.COMMENT FROM s passes, SELECT COMMENT FROM s does not, and neither does a WITH
// whose body holds DELETE FROM.
bool TSqlText::isReadOnly() const
{
    const QString first = firstKeyword();
    if ((first != u"SELECT" && first != u"WITH") || m_severalStatements)
        return false;
    for (qsizetype i = 0; i < m_tokens.size(); ++i) {
        const TToken& t = m_tokens.at(i);
        if (t.kind != TToken::Identifier || !writeWords().contains(t.text))
            continue;
        const bool called = i + 1 < m_tokens.size() && m_tokens.at(i + 1).text == u"(";
        const bool qualified = i > 0 && m_tokens.at(i - 1).text == u".";
        if (!called && !qualified)
            return false;
    }
    return true;
}

// For each introducer, the following identifier with its '.'-joined qualifiers is added once. Only
// after FROM does the scan go on through a comma list, skipping an optional AS and one alias. FROM
// a x, b AS y JOIN c gives A and B from the FROM list and C from JOIN. A subquery after FROM stops
// the list at its '('.
QStringList TSqlText::tables() const
{
    QStringList out;
    auto add = [&out](const QString& name) {
        if (!out.contains(name))
            out.append(name);
    };
    for (qsizetype i = 0; i < m_tokens.size(); ++i) {
        const TToken& t = m_tokens.at(i);
        if (t.kind != TToken::Identifier || !tableIntroducers().contains(t.text))
            continue;
        const bool fromList = t.text == u"FROM";
        qsizetype j = i + 1;
        while (j < m_tokens.size()) {
            if (m_tokens.at(j).kind != TToken::Identifier || clauseWords().contains(m_tokens.at(j).text))
                break;
            QString name = m_tokens.at(j).text;
            ++j;
            while (j + 1 < m_tokens.size() && m_tokens.at(j).text == u"."
                   && m_tokens.at(j + 1).kind == TToken::Identifier) {
                name += u'.' + m_tokens.at(j + 1).text;
                j += 2;
            }
            add(name);
            if (!fromList)
                break;
            // Skip an alias, then continue after a comma at the same depth.
            if (j < m_tokens.size() && m_tokens.at(j).text == u"AS")
                ++j;
            if (j < m_tokens.size() && m_tokens.at(j).kind == TToken::Identifier
                && !clauseWords().contains(m_tokens.at(j).text))
                ++j;
            if (j < m_tokens.size() && m_tokens.at(j).text == u",")
                ++j;
            else
                break;
        }
    }
    return out;
}

// Only tokens outside parentheses count, so the FROM of a subquery in the select list is passed
// over. A result of -1 means there is no outer FROM.
int TSqlText::outerFromIndex() const
{
    for (qsizetype i = 0; i < m_tokens.size(); ++i) {
        const TToken& t = m_tokens.at(i);
        if (t.depth == 0 && t.kind == TToken::Identifier && t.text == u"FROM")
            return int(i);
    }
    return -1;
}

// Finds the introducing token by statement kind and takes the dotted name right after it: SELECT *
// FROM s.t x yields S.T. A WITH statement, a subquery after FROM or a missing name gives an empty
// string.
QString TSqlText::updatableTable() const
{
    const QString first = firstKeyword();
    qsizetype start = -1;
    if (first == u"SELECT") {
        start = outerFromIndex();
    } else if (first == u"INSERT" || first == u"DELETE") {
        // For INSERT and DELETE the first INTO or FROM token anywhere marks the target.
        for (qsizetype i = 0; i < m_tokens.size() && start < 0; ++i) {
            if (m_tokens.at(i).text == u"INTO" || m_tokens.at(i).text == u"FROM")
                start = i;
        }
    } else if (first == u"UPDATE") {
        // UPDATE is searched for rather than taken at index 0, because firstKeyword may have
        // skipped leading '(' tokens.
        start = 0;
        while (start < m_tokens.size() && m_tokens.at(start).text != u"UPDATE")
            ++start;
    }
    if (start < 0 || start + 1 >= m_tokens.size() || m_tokens.at(start + 1).kind != TToken::Identifier)
        return {};
    QString name = m_tokens.at(start + 1).text;
    for (qsizetype j = start + 2; j + 1 < m_tokens.size() && m_tokens.at(j).text == u"."; j += 2)
        name += u'.' + m_tokens.at(j + 1).text;
    return name;
}

// Returns the token indexes of each outer select item, from after SELECT (and DISTINCT or ALL) up
// to the outer FROM or the end. Commas split items only at depth 0, so SELECT A, F(B, C) X FROM T
// gives two items: [A] and [F ( B , C ) X].
QList<QList<int>> TSqlText::outerSelectItems() const
{
    QList<QList<int>> items;
    if (!isSelect())
        return items;
    const int from = outerFromIndex();
    const qsizetype end = from < 0 ? m_tokens.size() : from;
    qsizetype i = 0;
    while (i < end && m_tokens.at(i).text != u"SELECT")
        ++i;
    ++i;
    if (i < end && (m_tokens.at(i).text == u"DISTINCT" || m_tokens.at(i).text == u"ALL"))
        ++i;
    QList<int> current;
    for (; i < end; ++i) {
        if (m_tokens.at(i).depth == 0 && m_tokens.at(i).text == u",") {
            items.append(current);
            current.clear();
        } else {
            current.append(int(i));
        }
    }
    // A final empty item is dropped. An empty item between two commas is kept as an empty list,
    // and callers skip it.
    if (!current.isEmpty())
        items.append(current);
    return items;
}

// Accepts only items that are exactly a column, qualified at most once, optionally followed by
// [AS] and an identifier or quoted alias. Calls, '*' and arithmetic are left out. The alias is
// upper-cased so quoted aliases match identifier case: T.COL AS "x" yields (X, COL), and COL
// yields (COL, COL).
QList<QPair<QString, QString>> TSqlText::selectColumns() const
{
    QList<QPair<QString, QString>> out;
    for (const QList<int>& item : outerSelectItems()) {
        QList<const TToken*> t;
        for (int index : item)
            t.append(&m_tokens.at(index));
        qsizetype k = 0;
        if (t.isEmpty() || t.at(0)->kind != TToken::Identifier)
            continue;
        QString column = t.at(0)->text;
        ++k;
        if (k + 1 < t.size() && t.at(k)->text == u"." && t.at(k + 1)->kind == TToken::Identifier) {
            column = t.at(k + 1)->text;
            k += 2;
        }
        if (k < t.size() && t.at(k)->text == u"AS")
            ++k;
        QString alias = column;
        if (k < t.size() && (t.at(k)->kind == TToken::Identifier || t.at(k)->kind == TToken::String)) {
            alias = t.at(k)->text.toUpper();
            ++k;
        }
        // Only an item consumed to its last token counts, so S.T.C or COL + 1 is dropped.
        if (k == t.size())
            out.append({alias, column});
    }
    return out;
}

// Marks the column position of each plain item, then fails on any other identifier token equal to
// the column name anywhere in the statement, including subqueries and WHERE. For SELECT A, B FROM
// T WHERE A > 1, column B gives true, A gives false, and a column that never appears gives true.
bool TSqlText::usesColumnOnlyAsSelectItem(const QString& column) const
{
    const QString wanted = column.toUpper();
    QSet<int> allowed;
    for (const QList<int>& item : outerSelectItems()) {
        // Plain item: [qualifier .] column [[AS] alias]
        int columnAt = -1;
        if (!item.isEmpty() && m_tokens.at(item.at(0)).kind == TToken::Identifier) {
            columnAt = item.at(0);
            qsizetype k = 1;
            if (item.size() >= 3 && m_tokens.at(item.at(1)).text == u".") {
                columnAt = item.at(2);
                k = 3;
            }
            if (k < item.size() && m_tokens.at(item.at(k)).text == u"AS")
                ++k;
            // Unlike selectColumns, this accepts any non-symbol token as the alias.
            if (k < item.size() && m_tokens.at(item.at(k)).kind != TToken::Symbol)
                ++k;
            if (k != item.size())
                columnAt = -1;
        }
        if (columnAt >= 0)
            allowed.insert(columnAt);
    }
    for (qsizetype i = 0; i < m_tokens.size(); ++i) {
        const TToken& t = m_tokens.at(i);
        if (t.kind == TToken::Identifier && t.text == wanted && !allowed.contains(int(i)))
            return false;
    }
    return true;
}
