/*
 * Rewrites the arithmetic and concatenation inside one run of items into target text, using a
 * recursive-descent parser over m_items with precedence concat < additive < multiplicative < unary
 * < primary. expressions() makes the run current and parses from each index; any item that cannot
 * start an operand is copied as written. Each parse function moves the shared index i past what it
 * read and puts i back when a right operand fails, so a failed step reads nothing. Operators
 * become text through m_rules, and groups go back to the clause pass through sequence(), which may
 * call expressions() again for the inner run. Out keeps an operand's leading trivia apart from its
 * body, so spacing is written before the rewritten text.
 */
#include "platform/db/SqlDialectDetail.h"

namespace SqlDialect::detail {

bool Translator::isOp(int i, QStringView op) const
{
    // A group never counts as an operator, whatever token it holds.
    const SqlNode *n = (*m_items)[std::size_t(i)].node;
    return !n->group && n->kind == Token::Kind::Operator && text(*n) == op;
}

void Translator::expressions(const std::vector<Item> &items, QString &out)
{
    // The caller's run is saved because groups reach sequence(), which can call expressions()
    // again and replace m_items; it is restored before returning.
    const std::vector<Item> *saved = m_items;
    m_items = &items;
    int i = 0;
    const int n = int(items.size());
    while (i < n) {
        const int start = i;
        if (auto e = parseConcat(i, n)) {
            out += e->lead;
            out += e->body;
        } else {
            // A failed parse leaves nothing read, so the item at start is copied raw below.
            i = start;
        }
        // Only a failed parse leaves i at start, because every successful primary moves i forward;
        // copying one item raw means each loop step makes progress.
        if (i == start) {
            appendRaw(items[std::size_t(i)], out);
            ++i;
        }
    }
    m_items = saved;
}

// The item as written (boundaries, keywords, operators that are not rewritten).
void Translator::appendRaw(const Item &it, QString &out)
{
    const SqlNode *n = it.node;
    out += trivia(*n);
    // A replaced item's text takes precedence over the node's own kind.
    if (it.replaced) {
        out += it.text;
    } else if (n->group && it.asValue) {
        QString g;
        appendGroup(*n, g, true);
        out += m_rules.conditionValue(g);
    } else if (n->group) {
        appendGroup(*n, out, it.condition);
    } else {
        out += leafText(*n);
    }
}

void Translator::appendGroup(const SqlNode &g, QString &out, bool condition)
{
    std::vector<const SqlNode *> kids;
    kids.reserve(g.kids.size());
    for (const SqlNode &k : g.kids)
        kids.push_back(&k);
    out += QLatin1Char('(');
    // The inside is translated as a nested sequence that is never a statement top and has no INTO
    // target.
    out += sequence(kids, false, nullptr, condition);
    out += closeTrivia(g);
    // A group with no matching ')' in the source gets none in the output either.
    if (g.closed)
        out += QLatin1Char(')');
}

QString Translator::groupText(const SqlNode &g)
{
    QString s;
    appendGroup(g, s);
    return s;
}

QString Translator::leafText(const SqlNode &t)
{
    switch (t.kind) {
    case Token::Kind::DateLiteral: {
        const QString inside = unquoted(t);
        QDateTime dt;
        bool hasTime = false;
        if (parseDateLiteral(inside, &dt, &hasTime))
            return m_rules.dateLiteral(dt, hasTime);
        // Never a text in its place: a comparison with it would quietly find nothing.
        fail(QStringLiteral("日期格式不正确：%1").arg(text(t)));
        // fail records the error; NULL fills the literal's place in the text.
        return QStringLiteral("NULL");
    }
    case Token::Kind::Bracketed:
        return m_rules.bracketedName(unquoted(t));
    case Token::Kind::DoubleQuoted:
        return m_rules.doubleQuoted(unquoted(t));
    case Token::Kind::Parameter:
        // While copyOf numbers parameters, the counter is pre-incremented: at 3 the marker is
        // written as ?4 and the counter stays at 4.
        if (m_numberParams >= 0)
            return QLatin1Char('?') + QString::number(++m_numberParams);
        // Otherwise the running index is post-incremented, so the first marker of a text gets
        // index 0.
        return m_rules.parameter(m_paramIndex++, text(t).toString());
    case Token::Kind::Word:
        // A bare true or false word becomes the dialect's boolean: -1 with the base rules, True
        // for Access.
        if (isWord(&t, u"true"))
            return m_rules.booleanLiteral(true);
        if (isWord(&t, u"false"))
            return m_rules.booleanLiteral(false);
        return text(t).toString();
    default:
        return text(t).toString();
    }
}

bool Translator::isBoundary(int i) const
{
    const SqlNode *n = (*m_items)[std::size_t(i)].node;
    if (n->group)
        return false;
    switch (n->kind) {
    case Token::Kind::Comma:
    case Token::Kind::Semicolon:
    case Token::Kind::Other:
    case Token::Kind::RParen:
        return true;
    case Token::Kind::Operator: {
        const QStringView op = text(*n);
        // A single '|' stops an operand, while '||' is read as an operator in parseAdditive and
        // '&' in parseConcat.
        return op == u"=" || op == u"<" || op == u">" || op == u"<=" || op == u">=" || op == u"<>" || op == u"!="
            || op == u"==" || op == u"!" || op == u"~" || op == u"|";
    }
    case Token::Kind::Word:
        // A word such as one classed KeywordOrFunction still ends an operand unless a group
        // follows it as a call.
        return (n->word == WordClass::Keyword || n->word == WordClass::KeywordOrFunction) && !isFunctionCallAt(i);
    default:
        return false;
    }
}

bool Translator::isFunctionCallAt(int i) const
{
    const int n = int(m_items->size());
    const SqlNode *w = (*m_items)[std::size_t(i)].node;
    if (w->group || w->kind != Token::Kind::Word || i + 1 >= n)
        return false;
    const SqlNode *next = (*m_items)[std::size_t(i + 1)].node;
    // A call needs a word followed directly by a group; a word classed Keyword never starts a call
    // even before parentheses.
    if (!next->group || w->word == WordClass::Keyword)
        return false;
    // "Left (Select ...)" is a join, not a call.
    if (w->word == WordClass::KeywordOrFunction && !next->kids.empty() && isWord(&next->kids.front(), u"select"))
        return false;
    return true;
}

std::optional<Translator::Out> Translator::parseConcat(int &i, int n)
{
    // The whole chain a & b & c is collected into one list, so the dialect builds a single
    // concatenation.
    auto first = parseAdditive(i, n);
    if (!first)
        return std::nullopt;
    if (i >= n || !isOp(i, u"&"))
        return first;
    QStringList operands{first->body};
    Out out;
    // Only the first operand's lead trivia is kept; the spacing around each & and before later
    // operands is left out because the rules join the operands.
    out.lead = first->lead;
    while (i < n && isOp(i, u"&")) {
        const int save = i;
        ++i;
        auto next = parseAdditive(i, n);
        if (!next) {
            // A trailing & with no operand is left unread, and the following raw copy writes it.
            i = save;
            break;
        }
        operands << next->body;
    }
    out.body = m_rules.concat(operands);
    return out;
}

std::optional<Translator::Out> Translator::parseAdditive(int &i, int n)
{
    auto left = parseMultiplicative(i, n);
    if (!left)
        return std::nullopt;
    // Left-associative: a - b + c builds arithmetic('+', arithmetic('-', a, b), c), which under
    // SqliteRules is lw_add(lw_sub(a, b), c). An || operator is written back unchanged with its
    // own spacing.
    while (i < n && (isOp(i, u"+") || isOp(i, u"-") || isOp(i, u"||"))) {
        const int save = i;
        const SqlNode &opNode = *(*m_items)[std::size_t(i)].node;
        const QStringView op = text(opNode);
        ++i;
        auto right = parseMultiplicative(i, n);
        if (!right) {
            i = save;
            break;
        }
        Out o;
        o.lead = left->lead;
        if (op == u"||") {
            o.body = std::move(left->body);
            o.body += trivia(opNode);
            o.body += op;
            o.body += right->lead;
            o.body += right->body;
        } else {
            // Only '+' or '-' reach this branch, so op[0] is the whole operator.
            o.body = m_rules.arithmetic(op[0], left->body, right->body);
        }
        left = std::move(o);
    }
    return left;
}

std::optional<Translator::Out> Translator::parseMultiplicative(int &i, int n)
{
    auto left = parseUnary(i, n);
    if (!left)
        return std::nullopt;
    while (i < n) {
        const SqlNode &opNode = *(*m_items)[std::size_t(i)].node;
        // The word Mod binds at the same level as *, / and \.
        const bool isMod = isWord(&opNode, u"mod");
        const bool plain = isOp(i, u"*") || isOp(i, u"/") || isOp(i, u"%");
        const bool idiv = isOp(i, u"\\");
        if (!isMod && !plain && !idiv)
            break;
        const int save = i;
        ++i;
        auto right = parseUnary(i, n);
        if (!right) {
            i = save;
            break;
        }
        Out o;
        o.lead = left->lead;
        // % and Mod both go to modulo: with the base rules 7 Mod 3 gives (7 % 3).
        if (isMod || text(opNode) == u"%") {
            o.body = m_rules.modulo(left->body, right->body);
        } else if (idiv) {
            o.body = m_rules.intDivide(left->body, right->body);
        } else if (text(opNode) == u"/") {
            o.body = m_rules.divide(left->body, right->body);
        } else {
            // A '*' between operands is written back as it was, with its spacing.
            o.body = std::move(left->body);
            o.body += trivia(opNode);
            o.body += text(opNode);
            o.body += right->lead;
            o.body += right->body;
        }
        left = std::move(o);
    }
    return left;
}

std::optional<Translator::Out> Translator::parseUnary(int &i, int n)
{
    // A sign is joined to its operand's text and the numeric flag passes through, so -1 + 2
    // reaches arithmetic as "-1" and "2" and stays "-1 + 2" under SqliteRules.
    if (i < n && (isOp(i, u"-") || isOp(i, u"+"))) {
        const SqlNode &opNode = *(*m_items)[std::size_t(i)].node;
        const int save = i;
        ++i;
        auto operand = parseUnary(i, n);
        if (!operand) {
            i = save;
            return std::nullopt;
        }
        Out o;
        o.lead = trivia(opNode);
        o.body = text(opNode).toString();
        o.body += operand->lead;
        o.body += operand->body;
        o.numeric = operand->numeric;
        return o;
    }
    return parsePrimary(i, n);
}

std::optional<Translator::Out> Translator::parsePrimary(int &i, int n)
{
    // Past the end or at a boundary there is no operand; the caller puts i back.
    if (i >= n || isBoundary(i))
        return std::nullopt;
    const Item &it = (*m_items)[std::size_t(i)];
    const SqlNode *node = it.node;
    Out o;
    o.lead = trivia(*node);
    if (it.replaced) {
        o.body = it.text;
        ++i;
        return o;
    }
    if (node->group) {
        if (it.asValue) {
            QString g;
            appendGroup(*node, g, true);
            o.body = m_rules.conditionValue(g);
        } else {
            appendGroup(*node, o.body, it.condition);
        }
        ++i;
        return o;
    }
    switch (node->kind) {
    case Token::Kind::Word:
        // X'CAFE': the hexadecimal text of a binary value.
        if (node->len == 1 && (text(*node) == u"x" || text(*node) == u"X") && i + 1 < n) {
            const SqlNode *hex = (*m_items)[std::size_t(i + 1)].node;
            if (!hex->group && hex->kind == Token::Kind::String && hex->pos == node->pos + 1) {
                o.body = m_rules.blobLiteral(unquoted(*hex));
                i += 2;
                return o;
            }
        }
        if (isFunctionCallAt(i)) {
            // The call reads both the name and its argument group, hence the step of two.
            o.body = functionText(*node, *(*m_items)[std::size_t(i + 1)].node);
            i += 2;
            return o;
        }
        o.body = leafText(*node);
        ++i;
        dottedTail(i, n, &o.body);
        // The dotted tail is read first, so a truth test wraps the whole qualified name, such as
        // t.active.
        if (it.truth)
            o.body = m_rules.truthTest(o.body);
        return o;
    case Token::Kind::Bracketed:
    case Token::Kind::DoubleQuoted:
    case Token::Kind::BackQuoted:
        o.body = leafText(*node);
        ++i;
        dottedTail(i, n, &o.body);
        if (it.truth)
            o.body = m_rules.truthTest(o.body);
        return o;
    case Token::Kind::Number:
        o.body = text(*node).toString();
        // A number tested as a condition is no longer a plain numeric operand once wrapped.
        o.numeric = !it.truth;
        if (it.truth)
            o.body = m_rules.truthTest(o.body);
        ++i;
        return o;
    case Token::Kind::String:
    case Token::Kind::DateLiteral:
    case Token::Kind::Parameter:
        // Strings, dates and parameters take neither a dotted tail nor a truth test.
        o.body = leafText(*node);
        ++i;
        return o;
    case Token::Kind::Operator:
        // "*" standing alone (Select *, Count(*)) is not an operator.
        if (text(*node) == u"*" && (i + 1 >= n || isBoundary(i + 1))) {
            o.body = QStringLiteral("*");
            ++i;
            return o;
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// .name / .[name] / .* after a name.
void Translator::dottedTail(int &i, int n, QString *body)
{
    // Both the dot and the part after it must lie in the run; a trailing dot stays unread for the
    // raw copy.
    while (i + 1 < n) {
        const SqlNode *dot = (*m_items)[std::size_t(i)].node;
        if (dot->group || dot->kind != Token::Kind::Dot)
            return;
        const SqlNode *next = (*m_items)[std::size_t(i + 1)].node;
        if (next->group)
            return;
        if (next->kind == Token::Kind::Word) {
            // A name after a dot is never True/False.
            *body += QLatin1Char('.');
            *body += text(*next);
            i += 2;
            continue;
        }
        if (next->kind == Token::Kind::Bracketed || next->kind == Token::Kind::DoubleQuoted
            || next->kind == Token::Kind::BackQuoted) {
            *body += QLatin1Char('.');
            *body += leafText(*next);
            i += 2;
            continue;
        }
        if (next->kind == Token::Kind::Operator && text(*next) == u"*") {
            *body += QStringLiteral(".*");
            i += 2;
            return;
        }
        return;
    }
}

} // namespace SqlDialect::detail
