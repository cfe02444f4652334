/*
 * Parses a filter string once into a tree of nodes, then evaluates that tree against the dataset's
 * active record on each matches call. A Lexer keeps one token of lookahead. Recursive-descent
 * functions build the Nodes, with parseOr calling parseAnd, parseUnary and parsePredicate in turn,
 * so OR binds loosest and NOT tightest. evaluate walks the tree and looks up field operands
 * through FieldByName at evaluation time. Any lexing or parsing failure throws EDatabaseError
 * carrying the whole filter text.
 */
#include "TFilterExpression.h"

#include "EDatabaseError.h"
#include "TClientDataSet.h"
#include "TField.h"

#include <QRegularExpression>

namespace {
// End is also the token that follows the last character, since advance resets the token before
// checking for remaining input.
struct Token {
    enum Kind { End, Name, Text, Number, Op, LParen, RParen, Comma } kind = End;
    QString text;
};

// Field keeps a name that is looked up on every evaluation, Literal keeps its value, and Null
// stands for the NULL keyword, which is distinct from a field that happens to be null.
struct Operand {
    enum Kind { Field, Literal, Null } kind = Literal;
    QString name;
    QVariant value;
};

[[noreturn]] void syntaxError(const QString& filter)
{
    throw EDatabaseError(QStringLiteral("Invalid filter expression: %1").arg(filter));
}

class Lexer
{
public:
    // Reads the first token at once so peek is valid before any take.
    explicit Lexer(const QString& text) : m_text(text) { advance(); }

    const Token& peek() const { return m_token; }
    Token take()
    {
        Token t = m_token;
        advance();
        return t;
    }
    // Consumes the current token only when it is a bare name equal to the keyword in any case;
    // bracketed names carry their marker and never match.
    bool takeKeyword(const char* keyword)
    {
        if (m_token.kind == Token::Name && m_token.text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0) {
            advance();
            return true;
        }
        return false;
    }
    bool isKeyword(const char* keyword) const
    {
        return m_token.kind == Token::Name && m_token.text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    }
    const QString& source() const { return m_text; }

private:
    // Skips whitespace, then chooses the token kind from the first character. A dot starts a
    // number only when a digit follows, so '.5' is a number. After a letter or underscore, names
    // may also contain dots and dollar signs.
    void advance()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
        m_token = Token{};
        if (m_pos >= m_text.size())
            return;
        const QChar c = m_text[m_pos];
        if (c == u'\'' || c == u'"')
            readQuoted(c);
        else if (c == u'[')
            readBracketed();
        else if (c.isDigit() || (c == u'.' && m_pos + 1 < m_text.size() && m_text[m_pos + 1].isDigit()))
            readWhile(Token::Number, [](QChar ch) { return ch.isDigit() || ch == u'.'; });
        else if (c.isLetter() || c == u'_')
            readWhile(Token::Name, [](QChar ch) { return ch.isLetterOrNumber() || ch == u'_' || ch == u'.' || ch == u'$'; });
        else
            readSymbol(c);
    }
    // Both quote characters delimit text, and a doubled quote inside gives one quote, so 'O''Neil'
    // reads as O'Neil. Reaching the end before the closing quote is a syntax error.
    void readQuoted(QChar quote)
    {
        QString text;
        ++m_pos;
        while (true) {
            if (m_pos >= m_text.size())
                syntaxError(m_text);
            if (m_text[m_pos] == quote) {
                if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == quote) {
                    text += quote;
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                break;
            }
            text += m_text[m_pos++];
        }
        m_token = Token{Token::Text, text};
    }
    void readBracketed()
    {
        // The name is everything up to the first closing bracket, so brackets cannot nest and
        // spaces inside are kept.
        const qsizetype end = m_text.indexOf(u']', m_pos);
        if (end < 0)
            syntaxError(m_text);
        m_token = Token{Token::Name, m_text.mid(m_pos + 1, end - m_pos - 1)};
        m_token.text.prepend(u'\x01'); // marks a bracketed name, never a keyword
        m_pos = end + 1;
    }
    template <typename Pred> void readWhile(Token::Kind kind, Pred pred)
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && pred(m_text[m_pos]))
            ++m_pos;
        m_token = Token{kind, m_text.mid(start, m_pos - start)};
    }
    void readSymbol(QChar c)
    {
        // Two-character operators are tried first so '<=' is not read as '<' then '='. '!=' is
        // stored as '<>', so evaluation only has to know one inequality.
        static const QStringList twoChar = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("!=")};
        const QString two = m_text.mid(m_pos, 2);
        if (twoChar.contains(two)) {
            m_token = Token{Token::Op, two == u"!=" ? QStringLiteral("<>") : two};
            m_pos += 2;
            return;
        }
        ++m_pos;
        // Any other single character, including a lone '!', is a syntax error.
        if (c == u'=' || c == u'<' || c == u'>')
            m_token = Token{Token::Op, QString(c)};
        else if (c == u'(')
            m_token = Token{Token::LParen, QString(c)};
        else if (c == u')')
            m_token = Token{Token::RParen, QString(c)};
        else if (c == u',')
            m_token = Token{Token::Comma, QString(c)};
        else
            syntaxError(m_text);
    }

    QString m_text;
    qsizetype m_pos = 0;
    Token m_token;
};
}

// One struct serves every kind. And and Or use left and right, Not uses left, Compare uses a, op
// and b, Like uses a and b, In uses a and list, IsNull uses a, and Truth (the default) tests a
// alone. negate flips IsNull, Like and In.
struct TFilterExpression::Node {
    enum Kind { And, Or, Not, Compare, IsNull, Like, In, Truth } kind = Truth;
    std::unique_ptr<Node> left;
    std::unique_ptr<Node> right;
    QString op;
    Operand a;
    Operand b;
    QList<Operand> list;
    bool negate = false;
};

namespace {
using Node = TFilterExpression::Node;

std::unique_ptr<Node> parseOr(Lexer& lex);

Operand parseOperand(Lexer& lex)
{
    const Token t = lex.take();
    switch (t.kind) {
    case Token::Text:
        return Operand{Operand::Literal, {}, t.text};
    case Token::Number: {
        bool ok = false;
        const double d = t.text.toDouble(&ok);
        if (!ok)
            syntaxError(lex.source());
        if (!t.text.contains(u'.'))
            return Operand{Operand::Literal, {}, QVariant(t.text.toLongLong())};
        return Operand{Operand::Literal, {}, d};
    }
    case Token::Name:
        if (t.text.startsWith(u'\x01'))
            return Operand{Operand::Field, t.text.mid(1), {}};
        if (t.text.compare(u"NULL", Qt::CaseInsensitive) == 0)
            return Operand{Operand::Null, {}, {}};
        if (t.text.compare(u"TRUE", Qt::CaseInsensitive) == 0 || t.text.compare(u"FALSE", Qt::CaseInsensitive) == 0)
            return Operand{Operand::Literal, {}, t.text.compare(u"TRUE", Qt::CaseInsensitive) == 0};
        return Operand{Operand::Field, t.text, {}};
    default:
        syntaxError(lex.source());
    }
}

// After the first operand the parser accepts IS [NOT] NULL, [NOT] LIKE, [NOT] IN or an operator.
// NOT followed by anything else is a syntax error. With none of these the node stays Truth, so
// 'Active' alone tests that field.
std::unique_ptr<Node> parsePredicate(Lexer& lex)
{
    auto node = std::make_unique<Node>();
    node->a = parseOperand(lex);
    if (lex.takeKeyword("IS")) {
        node->kind = Node::IsNull;
        node->negate = lex.takeKeyword("NOT");
        if (!lex.takeKeyword("NULL"))
            syntaxError(lex.source());
        return node;
    }
    const bool negate = lex.takeKeyword("NOT");
    if (lex.takeKeyword("LIKE")) {
        node->kind = Node::Like;
        node->negate = negate;
        node->b = parseOperand(lex);
        return node;
    }
    if (lex.takeKeyword("IN")) {
        node->kind = Node::In;
        node->negate = negate;
        if (lex.take().kind != Token::LParen)
            syntaxError(lex.source());
        // The comma is consumed inside the loop condition; an empty list '()' fails because ')' is
        // not an operand.
        do {
            node->list.append(parseOperand(lex));
        } while (lex.peek().kind == Token::Comma && (lex.take(), true));
        if (lex.take().kind != Token::RParen)
            syntaxError(lex.source());
        return node;
    }
    if (negate)
        syntaxError(lex.source());
    if (lex.peek().kind == Token::Op) {
        node->kind = Node::Compare;
        node->op = lex.take().text;
        node->b = parseOperand(lex);
    }
    return node;
}

// NOT applies only to the next unary term, so 'NOT A=1 AND B=2' means (NOT A=1) AND B=2;
// parentheses restart at OR level.
std::unique_ptr<Node> parseUnary(Lexer& lex)
{
    if (lex.takeKeyword("NOT")) {
        auto node = std::make_unique<Node>();
        node->kind = Node::Not;
        node->left = parseUnary(lex);
        return node;
    }
    if (lex.peek().kind == Token::LParen) {
        lex.take();
        auto inner = parseOr(lex);
        if (lex.take().kind != Token::RParen)
            syntaxError(lex.source());
        return inner;
    }
    return parsePredicate(lex);
}

// Builds a left-leaning chain below OR, so 'A=1 OR B=2 AND C=3' becomes A=1 OR (B=2 AND C=3).
std::unique_ptr<Node> parseAnd(Lexer& lex)
{
    auto left = parseUnary(lex);
    while (lex.takeKeyword("AND")) {
        auto node = std::make_unique<Node>();
        node->kind = Node::And;
        node->left = std::move(left);
        node->right = parseUnary(lex);
        left = std::move(node);
    }
    return left;
}

std::unique_ptr<Node> parseOr(Lexer& lex)
{
    auto left = parseAnd(lex);
    while (lex.takeKeyword("OR")) {
        auto node = std::make_unique<Node>();
        node->kind = Node::Or;
        node->left = std::move(left);
        node->right = parseAnd(lex);
        left = std::move(node);
    }
    return left;
}

// field is set only for field operands; typed uses it to decide which side's type the other side
// is converted to.
struct Value {
    QVariant value;
    TField* field = nullptr;
    bool isNullLiteral = false;
};

Value resolve(const TClientDataSet& ds, const Operand& operand)
{
    if (operand.kind == Operand::Field) {
        TField* field = ds.FieldByName(operand.name);
        return Value{field->Value(), field, false};
    }
    return Value{operand.value, nullptr, operand.kind == Operand::Null};
}

// Brings a literal into the type of the field it is compared with; text stays text when it
// cannot be converted, so the comparison falls back to text.
QVariant typed(const Value& literal, const Value& other)
{
    // Nothing is converted when the other side is a literal, when both sides are fields, or when
    // the literal is null.
    if (!other.field || literal.field || !literal.value.isValid())
        return literal.value;
    // Text fields compare as text, so the literal 5 against a text field becomes '5'.
    if (valueKindOf(other.field->DataType()) == TValueKind::Text)
        return literal.value.toString();
    try {
        return other.field->ConvertValue(literal.value);
    } catch (const EDatabaseError&) {
        return literal.value;
    }
}

bool compare(const Value& left, const Value& right, const QString& op, TFilterOptions options)
{
    // With the NULL keyword, '= NULL' is true for a null other side, '<> NULL' is true for a
    // non-null one, and every other operator gives false.
    if (left.isNullLiteral || right.isNullLiteral) {
        const bool isNull = !(left.isNullLiteral ? right.value : left.value).isValid();
        return op == u"<>" ? !isNull : (op == u"=" && isNull);
    }
    const QVariant a = typed(left, right);
    const QVariant b = typed(right, left);
    // A null field value equals only another null, and ordering comparisons involving null are
    // false.
    if (!a.isValid() || !b.isValid()) {
        const bool bothNull = !a.isValid() && !b.isValid();
        return op == u"=" ? bothNull : (op == u"<>" ? !bothNull : false);
    }
    const bool ci = options.testFlag(foCaseInsensitive);
    // Partial matching needs a text literal on the right ending in '*' and applies only to = and
    // <>. For example, Name = 'SM*' is true for SMITH and Name <> 'SM*' is false for it. A field
    // on the right never matches partially.
    const bool partial = !options.testFlag(foNoPartialCompare) && !right.field && b.typeId() == QMetaType::QString
        && b.toString().endsWith(u'*') && (op == u"=" || op == u"<>");
    if (partial) {
        const bool starts = a.toString().startsWith(b.toString().chopped(1), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return op == u"=" ? starts : !starts;
    }
    // Only the sign of compareValues is used, with the case flag passed through.
    const int c = TClientDataSet::compareValues(a, b, ci);
    if (op == u"=")
        return c == 0;
    if (op == u"<>")
        return c != 0;
    if (op == u"<")
        return c < 0;
    if (op == u">")
        return c > 0;
    if (op == u"<=")
        return c <= 0;
    return c >= 0;
}

// Translates the pattern into an anchored regular expression, so the whole text must match. 'A%'
// matches ABC but not XABC, and 'A_C' matches ABC. Every other character is escaped.
bool like(const QString& text, const QString& pattern, bool ci)
{
    QString rx;
    for (QChar c : pattern) {
        if (c == u'%')
            rx += QStringLiteral(".*");
        else if (c == u'_')
            rx += u'.';
        else
            rx += QRegularExpression::escape(QString(c));
    }
    const QRegularExpression re(QRegularExpression::anchoredPattern(rx),
                                ci ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption);
    return re.match(text).hasMatch();
}

bool evaluate(const Node& node, const TClientDataSet& ds, TFilterOptions options)
{
    switch (node.kind) {
    case Node::And:
        return evaluate(*node.left, ds, options) && evaluate(*node.right, ds, options);
    case Node::Or:
        return evaluate(*node.left, ds, options) || evaluate(*node.right, ds, options);
    case Node::Not:
        return !evaluate(*node.left, ds, options);
    case Node::IsNull:
        // IS NULL is true for a null value and IS NOT NULL for a valid one.
        return resolve(ds, node.a).value.isValid() == node.negate;
    case Node::Compare:
        return compare(resolve(ds, node.a), resolve(ds, node.b), node.op, options);
    case Node::Like: {
        const Value v = resolve(ds, node.a);
        // A null value makes both LIKE and NOT LIKE false.
        if (!v.value.isValid())
            return false;
        return like(v.value.toString(), resolve(ds, node.b).value.toString(), options.testFlag(foCaseInsensitive)) != node.negate;
    }
    case Node::In: {
        const Value v = resolve(ds, node.a);
        bool found = false;
        for (const Operand& item : node.list)
            found = found || compare(v, resolve(ds, item), QStringLiteral("="), options | foNoPartialCompare);
        return found != node.negate;
    }
    case Node::Truth: {
        // A null value is false; otherwise the value's own boolean conversion decides.
        const QVariant v = resolve(ds, node.a).value;
        return v.isValid() && v.toBool();
    }
    }
    return false;
}
}

TFilterExpression::TFilterExpression(const QString& text)
{
    Lexer lex(text);
    m_root = parseOr(lex);
    // Tokens left after a complete expression are rejected, as in 'A=1 B=2'.
    if (lex.peek().kind != Token::End)
        syntaxError(text);
}

TFilterExpression::~TFilterExpression() = default;

bool TFilterExpression::matches(const TClientDataSet& dataSet, TFilterOptions options) const
{
    return evaluate(*m_root, dataSet, options);
}
