/*
 * Collects where an export goes and hands the choice back through public fields. Init fills the
 * remembered folder list and kind, then suggests a file name from the caption and today's date.
 * lstType_Click keeps the kind, its note, the Excel option's visibility and the saved ExportType
 * in step with the list. cmdOK_Click checks the name, kind and folder, stores the folder list and
 * index, and copies the choices into mstrPath, mstrFileName and mlngExportType. It asks before
 * replacing an existing target and closes with mRet 1, after which the caller reads TargetPath and
 * TidyExcel.
 */
#include "exchange/dlgExport.h"

#include "core/mdlDraw.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlReg.h"
#include "core/mdlSettings.h"
#include "exchange/ExportTargets.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ShellOpen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One row per export kind: the caption fills the list and the note fills lblNote. A row's position
// is the kind stored as item data, so lstType_Click indexes this table with mlngExportType
// directly.
struct ExportTypeRow {
    const char16_t *caption;
    const char16_t *note;
};
// The kinds in the order of their item data (0, 1, 2).
const ExportTypeRow kExportTypes[] = {
    {u"Excel文件", u"导出为 Excel 文件格式"},
    {u"导出到 SQLite 数据库文件", u"导出为 SQLite 数据库文件格式"},
    {u"导出到 CSV 文件", u""},
};

} // namespace

dlgExport::dlgExport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgExport"));
    setWindowTitle(QStringLiteral("导出向导"));
    auto *grid = new QGridLayout(this);
    lblType = new QLabel(QStringLiteral("导出类型："), this);
    lblType->setObjectName(QStringLiteral("lblType"));
    lstType = new QListWidget(this);
    lstType->setObjectName(QStringLiteral("lstType"));
    lblNote = new QPlainTextEdit(this);
    lblNote->setReadOnly(true);
    // Caps the note box height so the short description does not take room from the folder and
    // name rows below it.
    lblNote->setMaximumHeight(60);
    chkExcelType = new QCheckBox(QStringLiteral("导出到Excel时自动调整格式"), this);
    chkExcelType->setObjectName(QStringLiteral("chkExcelType"));
    chkExcelType->setChecked(true);
    cmbFilePath = new QComboBox(this);
    cmbFilePath->setObjectName(QStringLiteral("cmbFilePath"));
    // Editable so a folder can be typed; cmdOK_Click checks that it is an existing directory
    // before accepting it.
    cmbFilePath->setEditable(true);
    cmbFilePath->setMinimumWidth(360);
    auto *cmdBrowse = new QPushButton(QStringLiteral("..."), this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setFixedWidth(40);
    auto *cmdOpen = new QPushButton(QStringLiteral("打开"), this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    txtFileName = new QLineEdit(this);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // Enter anywhere in the dialog presses OK and runs the same checks as a click.
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));

    grid->addWidget(lblType, 0, 0, 1, 3);
    grid->addWidget(lstType, 1, 0, 1, 3);
    auto *lblDesc = new QLabel(QStringLiteral("描述："), this);
    lblDesc->setObjectName(QStringLiteral("lblDesc"));
    grid->addWidget(lblDesc, 2, 0, 1, 3);
    grid->addWidget(lblNote, 3, 0, 1, 3);
    grid->addWidget(chkExcelType, 4, 0, 1, 3);
    auto *lblFilePath = new QLabel(QStringLiteral("文件路径："), this);
    lblFilePath->setObjectName(QStringLiteral("lblFilePath"));
    grid->addWidget(lblFilePath, 5, 0);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(cmbFilePath, 1);
    pathRow->addWidget(cmdBrowse);
    pathRow->addWidget(cmdOpen);
    grid->addLayout(pathRow, 5, 1, 1, 2);
    auto *lblFileName = new QLabel(QStringLiteral("文件名称："), this);
    lblFileName->setObjectName(QStringLiteral("lblFileName"));
    grid->addWidget(lblFileName, 6, 0);
    grid->addWidget(txtFileName, 6, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 7, 0, 1, 3);

    connect(ok, &QPushButton::clicked, this, &dlgExport::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &dlgExport::cmdCancel_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &dlgExport::cmdBrowse_Click);
    connect(cmdOpen, &QPushButton::clicked, this, &dlgExport::cmdOpen_Click);
    // The row number is dropped; lstType_Click reads the current item itself and returns when
    // there is none.
    connect(lstType, &QListWidget::currentRowChanged, this, [this](int) { lstType_Click(); });
    resize(560, 420);
}

// Must run before the dialog is shown. The folder list comes first so that the remembered index
// can be applied, and the kinds come before the saved kind is selected.
void dlgExport::Init(int mode, QWidget *caller, const QString &caption)
{
    mdlReg::LoadListItems(this, cmbFilePath);
    // When the saved list leaves no current text, the default output folder is added and selected,
    // so the box is never empty at first.
    if (cmbFilePath->currentText().isEmpty()) {
        mdlDraw::AddToComboBoxList(cmbFilePath, QDir::toNativeSeparators(gDftPathOutput));
        cmbFilePath->setCurrentIndex(0);
    }
    const int folder = mdlReg::GetRegSetting(QStringLiteral("ImpExpcmbFilePath"), 0).toInt();
    // A remembered index outside the list is ignored. For example, a saved 5 with three folders
    // keeps the current entry.
    if (folder >= 0 && folder < cmbFilePath->count())
        cmbFilePath->setCurrentIndex(folder);
    mlImpExpType = mode;
    m_caption = caption;
    m_caller = caller;
    lblType->setText(QStringLiteral("导出类型："));
    // Signals are blocked so lstType_Click neither runs nor saves ExportType while the list is
    // cleared and half filled.
    lstType->blockSignals(true);
    lstType->clear();
    for (int i = 0; i < int(std::size(kExportTypes)); ++i) {
        auto *item = new QListWidgetItem(QString::fromUtf16(kExportTypes[i].caption), lstType);
        item->setData(Qt::UserRole, i);
    }
    lstType->blockSignals(false);
    int v = mdlReg::GetRegSetting(QStringLiteral("ExportType"), 0).toInt();
    // A saved kind outside the list falls back to the first kind.
    if (v < 0 || v >= lstType->count())
        v = 0;
    lstType->setCurrentRow(v);
    // Called directly as well, so the note, the Excel option and mlngExportType are set even when
    // selecting the row emits no change.
    lstType_Click();
    txtFileName->setText(lwexchange::DefaultExportName(caption, QDate::currentDate()));
}

void dlgExport::lstType_Click()
{
    QListWidgetItem *item = lstType->currentItem();
    if (!item)
        return;
    // The item data is the index into kExportTypes, so 2 picks the CSV row and its empty note.
    mlngExportType = item->data(Qt::UserRole).toInt();
    // The name typed so far is kept when the kind changes.
    chkExcelType->setVisible(mlngExportType == lwexchange::kExportExcel);
    // The row is saved, which equals the kind because item data and row follow the same order.
    mdlReg::SetRegSetting(QStringLiteral("ExportType"), lstType->currentRow());
    lblNote->setPlainText(QString::fromUtf16(kExportTypes[mlngExportType].note));
}

void dlgExport::cmdBrowse_Click()
{
    const QString chosen = mdlFile::BrowseFolderEx(cmbFilePath->currentText());
    // An empty result leaves the folder box unchanged.
    if (chosen.isEmpty())
        return;
    // AddToComboBoxList returns the index of the folder in the list, whether newly added or
    // already present, and that entry becomes current.
    const int i = mdlDraw::AddToComboBoxList(cmbFilePath, QDir::toNativeSeparators(chosen));
    cmbFilePath->setCurrentIndex(i);
}

void dlgExport::cmdOpen_Click()
{
    const QString folder = cmbFilePath->currentText();
    if (!lw::shellOpen(QDir::fromNativeSeparators(folder)))
        lw::MsgBox(QStringLiteral("文件夹不存在或无法打开【%1】").arg(folder), lw::vbExclamation);
}

QString dlgExport::TargetPath() const
{
    // Built from the fields cmdOK_Click stores, not from the widgets, so it gives the accepted
    // target only after OK has succeeded.
    return lwexchange::ExportTargetPath(QDir::fromNativeSeparators(mstrPath), mstrFileName, mlngExportType);
}

bool dlgExport::TidyExcel() const
{
    return chkExcelType->isChecked();
}

void dlgExport::cmdOK_Click()
{
    try {
        // A blank name is refused, and so is a name from which ExportBaseName keeps nothing; focus
        // returns to the name box.
        if (txtFileName->text().trimmed().isEmpty() || lwexchange::ExportBaseName(txtFileName->text()).isEmpty()) {
            lw::MsgBox(QStringLiteral("文件名不能为空！请重新输入！"), lw::vbExclamation);
            txtFileName->setFocus();
            return;
        }
        if (!lstType->currentItem()) {
            lw::MsgBox(QStringLiteral("请选择导出文件类型！"), lw::vbExclamation);
            return;
        }
        const QString folder = cmbFilePath->currentText().trimmed();
        // The folder must exist as a directory. A typed path that does not exist keeps the dialog
        // open.
        if (folder.isEmpty() || !QFileInfo(QDir::fromNativeSeparators(folder)).isDir()) {
            lw::MsgBox(QStringLiteral("文件夹不存在【%1】，请重新选择！").arg(folder), lw::vbExclamation);
            cmbFilePath->setFocus();
            return;
        }
        // A typed folder joins the list like a browsed one.
        cmbFilePath->setCurrentIndex(mdlDraw::AddToComboBoxList(cmbFilePath, folder));
        // The list and chosen index are saved before the overwrite question, so they stay saved
        // even if the user then declines.
        mdlReg::SaveListItems(this, cmbFilePath);
        mdlReg::SetRegSetting(QStringLiteral("ImpExpcmbFilePath"), cmbFilePath->currentIndex());
        mstrPath = cmbFilePath->currentText();
        mstrFileName = txtFileName->text();
        // The kind is read again from the list rather than relying on the value lstType_Click last
        // stored.
        mlngExportType = lstType->currentItem()->data(Qt::UserRole).toInt();
        const QString full = TargetPath();
        if (QFileInfo::exists(full)) {
            const int answer = lw::MsgBox(QStringLiteral("文件") + QDir::toNativeSeparators(full) + QStringLiteral("已经存在！确实要覆盖吗？"),
                                          lw::vbOKCancel | lw::vbInformation);
            // Declining keeps the dialog open with mRet unchanged and the focus on the name, so
            // another name can be typed.
            if (answer != lw::vbOK) {
                txtFileName->setFocus();
                return;
            }
        }
        mRet = 1;
        hide();
        done(QDialog::Accepted);
    } catch (const std::exception &e) {
        // An exception is only logged; the dialog stays open and mRet is unchanged.
        mdlFile::SaveErrorLog(this, QStringLiteral("cmdOK_Click"), QString(), QString::fromUtf8(e.what()));
    }
}

void dlgExport::cmdCancel_Click()
{
    // 2 marks an explicit cancel, as distinct from 0 when the dialog is closed another way.
    mRet = 2;
    done(QDialog::Rejected);
}
