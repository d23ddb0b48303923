/*
 * Tests the period combo helpers. InitPeriodCmb appends four preset captions after the entries the
 * box already has. ProcPeriodDate reads the current caption and sets a start and an end in two
 * date-time pickers, returning whether the caption named a preset.
 */
#include "core/mdlSystemDates.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <gtest/gtest.h>

TEST(mdlSystemDates, PeriodComboGetsTheFourPresetsAfterItsEntries)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("上年"));
    mdlSystem::InitPeriodCmb(&combo);
    // One existing entry plus four presets gives 5. The existing entry keeps index 0, so the
    // preset data 0, 1 and 2 sit at indexes 1 to 3, and the custom entry at index 4 has no data.
    ASSERT_EQ(combo.count(), 5);
    const char *captions[] = {"上年", "所有", "本年至今", "本月至今", "自定义"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(combo.itemText(i), QString::fromUtf8(captions[i]));
    EXPECT_EQ(combo.itemData(1), QVariant(0));
    EXPECT_EQ(combo.itemData(2), QVariant(1));
    EXPECT_EQ(combo.itemData(3), QVariant(2));
    EXPECT_FALSE(combo.itemData(4).isValid());
    EXPECT_EQ(combo.currentIndex(), 0); // nothing selected by the call
    // The call with a null box is expected to return without crashing.
    mdlSystem::InitPeriodCmb(nullptr);
}

TEST(mdlSystemDates, PeriodChoiceSetsBothPickers)
{
    QComboBox combo;
    mdlSystem::InitPeriodCmb(&combo);
    QDateTimeEdit start(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    QDateTimeEdit end(QDateTime(QDate(2000, 1, 2), QTime(0, 0)));

    // For month to date, the start is midnight on the first of the current month and the end is
    // the last second of today.
    combo.setCurrentText(QStringLiteral("本月至今"));
    ASSERT_TRUE(mdlSystem::ProcPeriodDate(&combo, &start, &end));
    const QDate today = QDate::currentDate();
    EXPECT_EQ(start.dateTime(), QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0)));
    EXPECT_EQ(end.dateTime(), QDateTime(today, QTime(23, 59, 59)));

    // A typed text that names no preset leaves both pickers as they are.
    combo.setEditable(true);
    // The box is made editable so that a text outside its list can be the current text.
    combo.setEditText(QStringLiteral("上个世纪"));
    const QDateTime s = start.dateTime();
    const QDateTime e = end.dateTime();
    EXPECT_FALSE(mdlSystem::ProcPeriodDate(&combo, &start, &end));
    EXPECT_EQ(start.dateTime(), s);
    EXPECT_EQ(end.dateTime(), e);
}
