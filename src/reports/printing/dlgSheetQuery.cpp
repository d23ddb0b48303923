/*
 * Lets the user set one SELECT statement for the template's data, either typed or generated from a
 * table and its checked fields, and preview its first rows. The table and field lists come from
 * lwprint helpers over the shared database handle. With no handle, a typed query is still
 * accepted, but nothing can be listed or previewed. preview() and accept() both check the trimmed
 * text with isReadOnlySelect; only preview() runs it, capped at kPreviewRows rows. Messages go to
 * the status label, and accept() also raises the dialog hub's message box before staying open.
 */
#include "reports/printing/dlgSheetQuery.h"

#include "platform/db/Quarrydb11.h"
#include "platform/print/SheetQuery.h"
#include "platform/ui/DialogHub.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lwreports {

// The handle may be null; each later use checks it before touching the database.
dlgSheetQuery::dlgSheetQuery(std::shared_ptr<Quarrydb11> db, const QString &query, QWidget *parent)
    : QDialog(parent), m_db(std::move(db))
{
    setWindowTitle(QStringLiteral("数据库向导"));
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *lblTable = new QLabel(QStringLiteral("数据表："), this);
    lblTable->setObjectName(QStringLiteral("lblTable"));
    left->addWidget(lblTable);
    m_tables = new QComboBox(this);
    if (m_db)
        m_tables->addItems(lwprint::sheetQueryTables(*m_db));
    // No table starts selected, so the field list is empty and the user's first pick emits
    // currentIndexChanged, which loads that table's fields.
    m_tables->setCurrentIndex(-1);
    left->addWidget(m_tables);
    auto *lblFields = new QLabel(QStringLiteral("字段（不选即全部字段）："), this);
    lblFields->setObjectName(QStringLiteral("lblFields"));
    left->addWidget(lblFields);
    m_fields = new QListWidget(this);
    left->addWidget(m_fields);
    auto *build = new QPushButton(QStringLiteral("生成查询语句"), this);
    build->setObjectName(QStringLiteral("cmdBuild"));
    left->addWidget(build);
    top->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    auto *lblQuery = new QLabel(QStringLiteral("查询语句（只能是一条 SELECT 语句）："), this);
    lblQuery->setObjectName(QStringLiteral("lblQuery"));
    right->addWidget(lblQuery);
    m_query = new QPlainTextEdit(this);
    // The caller's existing query is shown for editing; it is not checked until preview or OK.
    m_query->setPlainText(query);
    right->addWidget(m_query);
    auto *run = new QPushButton(QStringLiteral("预览数据"), this);
    run->setObjectName(QStringLiteral("cmdRun"));
    right->addWidget(run);
    top->addLayout(right, 2);
    layout->addLayout(top);

    m_preview = new QTableWidget(this);
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_preview, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    if (!m_db)
        m_status->setText(QStringLiteral("账套没有打开：可以输入查询语句，但无法预览数据"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &dlgSheetQuery::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_tables, &QComboBox::currentIndexChanged, this, [this] { loadFields(); });
    connect(build, &QPushButton::clicked, this, [this] { buildFromChoice(); });
    connect(run, &QPushButton::clicked, this, [this] { preview(); });
    resize(760, 560);
}

QString dlgSheetQuery::statusText() const
{
    return m_status->text();
}

void dlgSheetQuery::loadFields()
{
    // Clearing comes first, so a table change or a missing database never leaves the previous
    // table's fields listed.
    m_fields->clear();
    if (!m_db || m_tables->currentIndex() < 0)
        return;
    for (const QString &name : lwprint::sheetQueryFields(*m_db, m_tables->currentText())) {
        auto *item = new QListWidgetItem(name, m_fields);
        // Every field starts unchecked, which the label above the list reads as all fields.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void dlgSheetQuery::buildFromChoice()
{
    if (m_tables->currentIndex() < 0) {
        m_status->setText(QStringLiteral("请先选择数据表"));
        return;
    }
    // Checked names are collected in list order. An empty list is passed on as is, meaning all
    // fields.
    QStringList chosen;
    for (int i = 0; i < m_fields->count(); ++i)
        if (m_fields->item(i)->checkState() == Qt::Checked)
            chosen.append(m_fields->item(i)->text());
    const QString sql = lwprint::buildSheetSelect(m_tables->currentText(), chosen);
    // An empty result is read as a table or field name that cannot be written into a query. The
    // editor keeps its previous text in that case.
    if (sql.isEmpty()) {
        m_status->setText(QStringLiteral("表名或字段名中含有无法写入查询的字符"));
        return;
    }
    m_query->setPlainText(sql);
    m_status->clear();
}

bool dlgSheetQuery::preview()
{
    // The grid is emptied first, so any failure below leaves no rows from an earlier preview.
    m_preview->clear();
    m_preview->setRowCount(0);
    m_preview->setColumnCount(0);
    const QString sql = m_query->toPlainText().trimmed();
    QString error;
    // The read-only check runs before the database check, so a bad statement is reported even when
    // no database is open.
    if (!lwprint::isReadOnlySelect(sql, &error)) {
        m_status->setText(error);
        return false;
    }
    if (!m_db) {
        m_status->setText(QStringLiteral("账套没有打开，无法预览数据"));
        return false;
    }
    std::shared_ptr<lwprint::BoundTable> table = lwprint::runSheetQuery(*m_db, sql, &error, kPreviewRows);
    if (!table) {
        m_status->setText(error);
        return false;
    }
    m_preview->setColumnCount(int(table->fields.size()));
    m_preview->setHorizontalHeaderLabels(table->fields);
    m_preview->setRowCount(int(table->rows.size()));
    for (int r = 0; r < int(table->rows.size()); ++r)
        for (int c = 0; c < int(table->fields.size()); ++c)
            m_preview->setItem(r, c, new QTableWidgetItem(table->rows[size_t(r)].value(c).toString()));
    // The count is the number of rows actually returned, which can be fewer than kPreviewRows.
    m_status->setText(QStringLiteral("显示前%1行数据").arg(table->rows.size()));
    return true;
}

void dlgSheetQuery::accept()
{
    const QString sql = m_query->toPlainText().trimmed();
    QString error;
    // An empty query skips the check and is handed on as an empty string. Any other text must pass
    // the same read-only check as the preview, but it is not run here.
    if (!sql.isEmpty() && !lwprint::isReadOnlySelect(sql, &error)) {
        m_status->setText(error);
        lw::MsgBox(error, lw::vbExclamation);
        return;
    }
    // onQuery receives the trimmed text, before the dialog closes.
    if (onQuery)
        onQuery(sql);
    QDialog::accept();
}

} // namespace lwreports
