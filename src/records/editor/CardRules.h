#pragma once
// The ranges an asset card's figures keep, whichever way the card comes in: the card form's save and an
// import's row check call the same rules. The depreciation divides by the life, takes the residual off the
// original value and counts months from the start date; a value outside these ranges gives figures nobody
// can use, and the user would hear of it only at the depreciation run.
// The figures are checked without widgets or database; the category check reads the category table.
// Threading: any (the category check: the thread of `db`).
#include <QDate>
#include <QString>

#include <optional>

class Quarrydb11;

namespace lweditor {

// The figures of a card as the caller has them; a figure not given (nullopt) is not checked.
struct CardFigures {
    std::optional<double> quantity; // the registered quantity
    std::optional<double> price; // the unit value
    std::optional<double> origin; // the original value
    std::optional<double> rate; // the residual rate, in per cent
    std::optional<double> residual; // the residual value
    // The original value the residual is held to: the card's, whether or not it was changed.
    std::optional<double> originForResidual;
    std::optional<double> years; // the service life
    std::optional<QDate> begin; // the start date
    bool checkBeginRange = true; // false: the start date is held to the purchase date only (a date kept as stored)
    // The purchase date; the start date is never before it. Checked when the start date is given.
    std::optional<QDate> buy;
};

// A figure outside its range: the card's column, the value as the user sees it and the rule it breaks.
struct CardRuleBreach {
    QString field; // the column of EquipMent (OriginValue, JRate, EndValue, UseYears, BeginDate …)
    QString caption; // 原值, 残值率 …
    QString value; // the value, as shown
    QString rule; // what the value must be, as a phrase ("必须在 1 到 100 年之间")
    // The card form's message: the field, the value, the rule, and that the card was not saved.
    QString FormMessage() const;
};

// The first figure outside its range, nullopt when every given figure keeps it. `today` bounds the start
// date (at most a year ahead).
std::optional<CardRuleBreach> CardFiguresBreach(const CardFigures &card, const QDate &today);

// Why a card may not be filed in the category `groupId` of Equip_Group: the tree's root ("所有") stands for
// every category and is none itself. Empty when the category is a real one, or none is given (0); a
// category the table cannot be read for says so (`failed` set).
QString CardCategoryProblem(Quarrydb11 &db, qint64 groupId, bool *failed = nullptr);

} // namespace lweditor
