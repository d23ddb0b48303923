#pragma once
// SqlDialectDetail: the passes of the dialect translator, shared by its source files only.
//
// Role: the tokenizer's ranges (`scanTokens`), the parenthesis tree the translator walks (`SqlNode`),
//       the translator itself (clause pass in SqlTranslator.cpp, expressions in SqlExpressions.cpp,
//       function calls in SqlFunctionCalls.cpp) and the text passes that run before it (joined UPDATE in
//       SqlJoinedUpdate.cpp, text-column collation in SqlSchemaText.cpp). Nothing here is used outside
//       `platform/db`; callers use SqlDialect.h.
// Threading: a Translator works on one text in one thread; the free functions are pure.
// Error contract: never throws; the translator collects the first error of a text in `error`.
#include "platform/db/SqlDialect.h"

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <optional>
#include <vector>

namespace SqlDialect::detail {

// A token as a range of the source text (the translator works on these, without copies).
struct RawToken {
    Token::Kind kind;
    int pos;
    int len;
};

std::vector<RawToken> scanTokens(const QString &sql, QString *error);

enum class WordClass : quint8 { None, Plain, Keyword, KeywordOrFunction };

// Whether a word ends an operand of an arithmetic expression (a keyword) or may be a function name too.
WordClass classifyWord(QStringView w);

struct SqlNode {
    Token::Kind kind = Token::Kind::Other;
    int pos = 0, len = 0;              // the token in the source ('(' for a group)
    int triviaPos = 0, triviaLen = 0;  // blanks and comments before it
    bool group = false;
    bool closed = true;
    WordClass word = WordClass::None;
    int closeTriviaPos = 0, closeTriviaLen = 0;  // blanks before ')'
    std::vector<SqlNode> kids;                   // inside the parentheses
};

struct Item {
    const SqlNode *node = nullptr;
    QString text;       // replacement text of the token (when replaced)
    bool replaced = false;
    QString suffix;     // a clause to write after the item (a LIMIT at the end of a SELECT)
    bool truth = false;      // a name standing alone as a condition (DialectRules::truthTest)
    bool asValue = false;    // a parenthesised condition used as a value (DialectRules::conditionValue)
    bool condition = false;  // a group in the place of a condition: its inside is one
};

// T-SQL date parts and Access interval codes -> the Access code ('yyyy', 'q', 'm', ...); empty if none.
QString accessInterval(const QString &word);

class Translator {
public:
    Translator(const QString &source, const DialectRules &rules) : m_src(source), m_rules(rules) {}

    QString error;
    bool unsupported() const { return m_unsupported; }

    std::vector<SqlNode> build(const std::vector<RawToken> &tokens);
    // One statement (a top-level run of nodes without semicolons).
    Statement statement(const std::vector<const SqlNode *> &nodes);

private:
    const QString &m_src;
    const DialectRules &m_rules;
    int m_paramIndex = 0;
    const std::vector<Item> *m_items = nullptr;

    struct Out {
        QStringView lead;  // trivia before the expression (in the source)
        QString body;
        bool numeric = false;
    };

    QStringView text(const SqlNode &n) const { return QStringView(m_src).mid(n.pos, n.len); }
    QStringView trivia(const SqlNode &n) const { return QStringView(m_src).mid(n.triviaPos, n.triviaLen); }
    QStringView closeTrivia(const SqlNode &n) const { return QStringView(m_src).mid(n.closeTriviaPos, n.closeTriviaLen); }

    bool isWord(const SqlNode *n, QStringView word) const;
    QString unquoted(const SqlNode &n) const;

    // Clause pass (SqlTranslator.cpp).
    QString sequence(const std::vector<const SqlNode *> &nodes, bool statementTop, QString *intoTable,
                     bool conditionStart = false);
    // The passes of one run of items (SqlTranslator.cpp); each marks items or fails the text.
    void markConditions(std::vector<Item> &items, const std::vector<bool> &removed, bool conditionStart);
    void markLikeClasses(std::vector<Item> &items, std::vector<bool> &removed);
    void markTop(std::vector<Item> &items, std::vector<bool> &removed, int select, int top);
    void markDerivedTables(std::vector<Item> &items, const std::vector<bool> &removed);
    // Whether a SELECT (items [select, end)) names a qualifier its FROM does not declare (a correlated
    // subquery).
    bool refersOutside(const std::vector<Item> &items, int select, int from, int order, int end) const;
    // The translated text of items [from, to) of a run, parameters written as numbered ?N from `firstParam`.
    QString copyOf(const std::vector<Item> &items, const std::vector<bool> &removed, int from, int to, int firstParam);
    void fail(const QString &message, bool unsupported = false);
    // The number of bound-parameter markers before a source offset.
    int paramsBefore(int pos) const;
    std::vector<int> m_paramPositions;  // source offsets of the markers, ascending
    bool m_unsupported = false;
    int m_derivedTables = 0;
    int m_numberParams = -1;  // >= 0 while copyOf writes parameters as ?N
    QString nameText(const SqlNode *n) const;

    // Expression pass (SqlExpressions.cpp).
    bool isOp(int i, QStringView op) const;
    void expressions(const std::vector<Item> &items, QString &out);
    void appendRaw(const Item &it, QString &out);
    void appendGroup(const SqlNode &g, QString &out, bool condition = false);
    QString groupText(const SqlNode &g);
    QString leafText(const SqlNode &t);
    bool isBoundary(int i) const;
    bool isFunctionCallAt(int i) const;
    std::optional<Out> parseConcat(int &i, int n);
    std::optional<Out> parseAdditive(int &i, int n);
    std::optional<Out> parseMultiplicative(int &i, int n);
    std::optional<Out> parseUnary(int &i, int n);
    std::optional<Out> parsePrimary(int &i, int n);
    void dottedTail(int &i, int n, QString *body);

    // Function calls (SqlFunctionCalls.cpp).
    static std::vector<std::vector<const SqlNode *>> splitArgs(const SqlNode &g);
    QString rawNodes(const std::vector<const SqlNode *> &nodes) const;
    QString functionText(const SqlNode &nameNode, const SqlNode &group);
};

// Whether the text's first word is one of `words` (always true for a text of several statements).
bool beginsWithAny(const QString &sql, std::initializer_list<QStringView> words);
// Every joined UPDATE of a text in the form both engines read; the text itself when there is none.
QString rewriteJoinedUpdates(const QString &sql);
// The column definitions of CREATE TABLE and ALTER TABLE ... ADD: each text column without a COLLATE
// gets `collation` after its type.
QString addTextCollation(const QString &sql, const QString &collation);

} // namespace SqlDialect::detail
