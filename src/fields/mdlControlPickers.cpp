/*
 * Handles the "..." button of a field panel. CtrlItems_ButtonClick gets the field's list key,
 * ClassifyButton maps it to an action, and the action either calls an opener from the shared
 * Pickers() table or runs a local helper for files, code lists, departments or accounting
 * subjects. A missing opener shows ShowNotProvided with the picker's caption. A std::exception
 * thrown while a picker runs is logged through pickerLog, and nothing is shown to the user. The
 * file helper copies the chosen document into the shared server folder when that mode is on, then
 * fills the FileExt, FileName and RelPath companion fields.
 */
#include "fields/mdlControlPickers.h"

#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlSystemProgress.h"
#include "fields/ControlItems.h"
#include "fields/FieldEditor.h"
#include "fields/IPickerHost.h"
#include "fields/mdlControlFillIns.h"
#include "lists/mdlSystemLists.h"
#include "lists/mdlSystemTypeList.h"
#include "platform/ui/DialogHub.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <exception>

namespace mdlControl {

using lwfields::ControlItem;
using lwfields::ControlItems;

namespace {

void pickerLog(const QString &listKey, const QString &description)
{
    mdlFile::SaveErrorLog(QStringLiteral("mdlControl"), QStringLiteral("CtrlItems_Click"), listKey, description);
}

// The text of a tree node after its first "|" (code|name), or the whole text.
QString pickerNodeName(const QString &nodeText)
{
    // Only the first bar splits: "01|Cash" gives "Cash", and "a|b|c" gives "b|c".
    const int bar = nodeText.indexOf(QLatin1Char('|'));
    return bar < 0 ? nodeText : nodeText.mid(bar + 1);
}

void pickerSetCompanion(ControlItems *panel, const char *field, const QString &text)
{
    // The panel may have no such companion field; it is then silently skipped.
    if (ControlItem *item = panel->GetItem(QString::fromLatin1(field)))
        item->SetText(text);
}

QString pickerLabelCaption(ControlItems *panel, const char *field)
{
    // Returns the caption of the label linked to the field. It is empty when there is no label
    // item or its control is not a QLabel.
    ControlItem *label = panel->GetLableItem(QString::fromLatin1(field));
    const auto *shown = label ? qobject_cast<const QLabel *>(label->mCtrl()) : nullptr;
    return shown ? shown->text() : QString();
}

void pickerFileAction(ControlItems *panel, ControlItem *field, const QString &listKey)
{
    QString kind = QStringLiteral("doc");
    const QString chosen = mdlFile::ShowOpenFileDlg(QString(), kind, false);
    // The host window is the frame's parent widget when the panel sits in a frame, otherwise the
    // form. That window's IPickerHost supplies the relative path and receives the chosen file
    // name.
    QWidget *window = panel->frameParent() ? panel->frameParent()->parentWidget() : panel->mForm();
    if (!window)
        window = panel->mForm();
    lwfields::IPickerHost *host = lwfields::PickerHostOf(window);
    const QString relPath = host ? host->GetRelPath() : QString();
    if (chosen.isEmpty())
        return;
    const QFileInfo source(chosen);
    QString stored = source.fileName();
    // In shared-folder mode the file is copied into the RelPath subfolder and the field keeps only
    // the stored file name. Otherwise the field keeps the full path of the chosen file and nothing
    // is copied.
    if (gUseServerShare.trimmed() == QLatin1String("1")) {
        const QString folder = mdlFile::GetSubFolder(gServerSharePath, relPath);
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
            lw::MsgBox(QStringLiteral("创建文件失败，请确定服务器是否开放了文件上传权限，正确设置服务器共享问题！"),
                       lw::vbOKOnly);
            return;
        }
        QString target = mdlFile::JoinPath(folder, stored);
        if (QFileInfo::exists(target)) {
            // Every record outside the editor shares this folder: replacing is the user's choice.
            const int answer = lw::MsgBox(QStringLiteral("共享文件夹中已有同名文件“") + stored +
                                              QStringLiteral("”，是否替换？\n选择“否”将以新的文件名保存。"),
                                          lw::vbYesNoCancel | lw::vbQuestion);
            if (answer == lw::vbCancel)
                return;
            // The existing file is removed first because QFile::copy does not overwrite an
            // existing target. Answering No stores the copy under a free name from FreeFileName.
            if (answer == lw::vbYes) {
                if (!QFile::remove(target)) {
                    lw::MsgBox(QStringLiteral("无法替换文件“") + target + QStringLiteral("”，它可能正被使用。"),
                               lw::vbExclamation);
                    pickerLog(listKey, QStringLiteral("remove failed: ") + target);
                    return;
                }
            } else {
                stored = FreeFileName(folder, stored);
                target = mdlFile::JoinPath(folder, stored);
            }
        }
        QFile file(chosen);
        if (!file.copy(target)) {
            lw::MsgBox(QStringLiteral("文件复制失败：") + file.errorString(), lw::vbExclamation);
            pickerLog(listKey, chosen + QStringLiteral(" -> ") + target + QStringLiteral(": ") + file.errorString());
            return;
        }
        field->SetText(stored);
    } else {
        field->SetText(chosen);
    }
    // The host is given the original chosen path, not the stored copy.
    if (host)
        host->setFileName(chosen);
    // The companions come from the stored name: "report(1).doc" gives FileExt "doc" and FileName
    // "report(1)". A name like "a.tar.gz" gives "a.tar" and "gz".
    const QFileInfo storedInfo(stored);
    pickerSetCompanion(panel, "FileExt", storedInfo.suffix());
    pickerSetCompanion(panel, "FileName", storedInfo.completeBaseName());
    pickerSetCompanion(panel, "RelPath", relPath);
}

void pickerDictionary(ControlItems *panel, ControlItem *field, QWidget *host)
{
    PickerOpeners &o = Pickers();
    // The field's tag caches the code-list id. The first click resolves it from the field name
    // (through the installed lookup, or GetTypeListID) and stores it, so later clicks skip the
    // lookup. A tag that is empty or not a number counts as 0.
    qint64 listId = field->Tag().toString().trimmed().toLongLong();
    if (listId == 0) {
        listId = o.typeListId ? o.typeListId(field->FieldName) : mdlSystem::GetTypeListID(field->FieldName);
        field->SetTag(QString::number(listId));
    }
    if (!o.typeSet) {
        mdlSystem::ShowNotProvided(QStringLiteral("代码表"));
        return;
    }
    TypeSetRequest request;
    // Example: list id 35 gives the key "35K".
    request.key = QString::number(listId) + QLatin1Char('K');
    request.table = QStringLiteral("Pub_TypeDetail");
    request.readMode = listId == 197 || listId == 227;
    const QString lower = field->FieldName.toLower();
    // The tree view is requested only for the fields address and lbsubject, compared
    // case-insensitively.
    request.showTree = lower == QLatin1String("address") || lower == QLatin1String("lbsubject");
    request.host = host;
    request.item = field;
    const TypeSetChoice choice = o.typeSet(request);
    if (!choice.accepted)
        return;
    // A tree choice only writes the node's name into the field; the combo list is not reloaded.
    if (choice.tree) {
        if (choice.hasNode)
            field->SetText(pickerNodeName(choice.nodeText));
        return;
    }
    // For a grid choice the combo is reloaded, so entries just edited in the code-list editor
    // appear. UpdateCtrlCodeByName then selects the chosen id, and the name is written only when
    // that selection succeeds.
    field->IsLoadList = false;
    if (QComboBox *combo = field->cmbBox())
        mdlSystem::LoadCmbList(combo, field->FieldName, true, 0);
    qint64 id = choice.id;
    if (UpdateCtrlCodeByName(panel, field->FieldName, id))
        field->SetText(choice.name);
}

void pickerDepartment(ControlItems *panel, ControlItem *field, QWidget *host, const QString &listKey)
{
    // The group tree is used only when gUseSysUGruopDept is 1; any other value treats the
    // department as an ordinary code list.
    if (gUseSysUGruopDept != 1) {
        pickerDictionary(panel, field, host);
        return;
    }
    qint64 groupId = 0;
    // A department kept in a plain text box opens the tree without a preselected group.
    if (QComboBox *combo = field->cmbBox()) {
        const QString text = field->Text();
        // A combo with no current entry is filled first so the shown text can be matched. The
        // match is on exact item text, and the matched item's data becomes the preselected group.
        // No match keeps groupId 0.
        if (combo->currentIndex() < 0)
            mdlSystem::LoadCmbList(combo, listKey, true, 0);
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemText(i) == text) {
                combo->setCurrentIndex(i);
                break;
            }
        }
        if (combo->currentIndex() >= 0)
            groupId = combo->currentData().toLongLong();
    }
    PickerOpeners &o = Pickers();
    if (!o.treeSel) {
        mdlSystem::ShowNotProvided(QStringLiteral("分组选择"));
        return;
    }
    lwfields::IPickerHost *h = lwfields::PickerHostOf(host);
    // The host's message id is 0 when the window has no IPickerHost. The opener's return value is
    // not used here.
    o.treeSel(host, h ? h->GetMsgID() : 0, groupId, QStringLiteral("Sys_UGroup"), 0);
}

void pickerSubject(ControlItem *field, QWidget *host)
{
    PickerOpeners &o = Pickers();
    if (!o.typeSet) {
        mdlSystem::ShowNotProvided(QStringLiteral("会计科目"));
        return;
    }
    // Accounting subjects always open as a tree over CW_SubjectNew under key "191K", and no field
    // item is passed. Only a chosen node changes the field.
    TypeSetRequest request;
    request.key = QStringLiteral("191K");
    request.table = QStringLiteral("CW_SubjectNew");
    request.showTree = true;
    request.host = host;
    const TypeSetChoice choice = o.typeSet(request);
    if (choice.accepted && choice.hasNode)
        field->SetText(pickerNodeName(choice.nodeText));
}

} // namespace

// The entry is picked without a field. The name is written only on success, and a tree answer
// without a node counts as cancelled.
bool PickCodeListEntry(QWidget *host, qint64 listId, QString *name)
{
    const PickerOpeners &o = Pickers();
    if (!o.typeSet) {
        mdlSystem::ShowNotProvided(QStringLiteral("代码表"));
        return false;
    }
    TypeSetRequest request;
    request.key = QString::number(listId) + QLatin1Char('K');
    request.table = QStringLiteral("Pub_TypeDetail");
    request.host = host;
    const TypeSetChoice choice = o.typeSet(request);
    if (!choice.accepted || (choice.tree && !choice.hasNode))
        return false;
    *name = choice.tree ? pickerNodeName(choice.nodeText) : choice.name;
    return true;
}

PickerOpeners &Pickers()
{
    // A function-local static, so every caller shares one table, built on first use; subsystems
    // install their openers by assigning its members.
    static PickerOpeners openers;
    return openers;
}

ButtonAction ClassifyButton(const QString &listKey)
{
    // Matching is on the lower-cased key, so "Y_CorpName" gives Vender. Any key not listed falls
    // through to Dictionary.
    const QString k = listKey.toLower();
    const auto is = [&k](std::initializer_list<const char *> keys) {
        for (const char *key : keys) {
            if (k == QLatin1String(key))
                return true;
        }
        return false;
    };
    if (is({"filepath", "gdpath"}))
        return ButtonAction::File;
    if (is({"customer"}))
        return ButtonAction::Customer;
    if (is({"vender", "y_corpname"}))
        return ButtonAction::Vender;
    if (is({"j_corpname"}))
        return ButtonAction::CustomerNoCaption;
    if (is({"clcode"}))
        return ButtonAction::Goods;
    if (is({"htcode", "projname"}))
        return ButtonAction::EditTypeList;
    if (is({"xmname"}))
        return ButtonAction::ProjectSel;
    if (is({"zlcode", "zlname"}))
        return ButtonAction::ContractSel;
    if (is({"empman", "userlistsee"}))
        return ButtonAction::Employee;
    if (is({"subname"}))
        return ButtonAction::Subject;
    if (is({"department"}))
        return ButtonAction::Department;
    return ButtonAction::Dictionary;
}

QString FreeFileName(const QString &folder, const QString &fileName)
{
    if (!QFileInfo::exists(mdlFile::JoinPath(folder, fileName)))
        return fileName;
    const QFileInfo info(fileName);
    const QString base = info.completeBaseName();
    const QString ext = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // The numbering starts at 1 and stops at the first free name: with "a.doc" and "a(1).doc"
    // taken the result is "a(2).doc". A name without a suffix gives "a(1)".
    for (int n = 1;; ++n) {
        const QString candidate = base + QLatin1Char('(') + QString::number(n) + QLatin1Char(')') + ext;
        if (!QFileInfo::exists(mdlFile::JoinPath(folder, candidate)))
            return candidate;
    }
}

void CtrlItems_ButtonClick(ControlItems *panel, ControlItem *button)
{
    // Only button items are handled; null arguments and other kinds return at once.
    if (!panel || !button || button->ControlType != lwfields::kKindButton)
        return;
    const QString listKey = lwlists::GetFieldListKey(button->FieldName.toLower()).toLower();
    QWidget *host = panel->mForm();
    PickerOpeners &o = Pickers();
    const auto notProvided = [](const char *caption) { mdlSystem::ShowNotProvided(QString::fromUtf8(caption)); };
    try {
        // The edited field is the panel item with the button's field name. When it is missing, the
        // File, Subject, Department and Dictionary actions do nothing.
        ControlItem *field = panel->GetItem(button->FieldName);
        switch (ClassifyButton(listKey)) {
        case ButtonAction::File:
            if (field)
                pickerFileAction(panel, field, listKey);
            break;
        case ButtonAction::Customer:
        case ButtonAction::CustomerNoCaption: {
            // Only Customer passes the caption of the "customer" label; j_corpname
            // (CustomerNoCaption) opens with an empty caption.
            const QString caption = ClassifyButton(listKey) == ButtonAction::Customer
                                        ? pickerLabelCaption(panel, "customer")
                                        : QString();
            if (o.customer)
                o.customer(host, 0, caption);
            else
                notProvided("客户选择");
            break;
        }
        case ButtonAction::Vender:
            if (o.vender)
                o.vender(host, 0, pickerLabelCaption(panel, "vender"));
            else
                notProvided("供应商选择");
            break;
        case ButtonAction::Goods:
            if (o.goods)
                o.goods(host);
            else
                notProvided("商品目录");
            break;
        case ButtonAction::EditTypeList:
            if (o.editTypeList)
                o.editTypeList(host, panel, button, 0);
            else
                notProvided("代码表");
            break;
        case ButtonAction::ProjectSel:
            if (o.projects)
                o.projects(host);
            else
                notProvided("项目选择");
            break;
        case ButtonAction::ContractSel:
            if (o.contracts)
                o.contracts(host);
            else
                notProvided("合同选择");
            break;
        case ButtonAction::Employee:
            if (o.employee)
                o.employee(host, 0);
            else
                notProvided("员工选择");
            break;
        case ButtonAction::Subject:
            if (field)
                pickerSubject(field, host);
            break;
        case ButtonAction::Department:
            if (field)
                pickerDepartment(panel, field, host, listKey);
            break;
        case ButtonAction::Dictionary:
            if (field)
                pickerDictionary(panel, field, host);
            break;
        }
    } catch (const std::exception &ex) {
        pickerLog(listKey, QString::fromUtf8(ex.what()));
    }
}

} // namespace mdlControl
