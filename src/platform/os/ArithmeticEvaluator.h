#pragma once
// Evaluates an arithmetic expression text: numbers (12, 1.5, .5, 1E+20), + - * / ^, parentheses,
// unary minus and plus, blanks anywhere between tokens. * and / bind tighter than + and -; ^ binds
// tighter than unary minus (-2^2 = -4) and groups to the right.
// Threading: any thread (pure). Errors: nothing throws; a text it cannot evaluate -- a name, a
// stray character, unbalanced parentheses, division by zero, a result that is no finite number --
// gives nullopt, with the reason in *error when asked.
#include <QString>

#include <optional>

namespace lw {

std::optional<double> evaluateArithmetic(const QString &expression, QString *error = nullptr);

} // namespace lw
