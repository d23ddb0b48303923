// The editor's option boxes: remembered per bill type (the window's name, the option's key word and the
// bill type's id make the setting's name), read back when the window opens and stored when it closes.
#include "bills/editor/dlgOrder.h"

#include "core/mdlReg.h"
#include "core/mdlSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace {

struct OptionBoxDef {
    const char *name;
    const char *caption;
    const char *setting;
    int defaultValue;
    int dlgOrder::EditorOptions::*member;
};

const OptionBoxDef kOptionBoxDefs[] = {
    {"chkPrintDirect", "直接到打印机", "PrintDirect", 0, &dlgOrder::EditorOptions::PrintDirect},
    {"chkPrintGroup", "按照商品类别打印", "PrintGroup", 0, &dlgOrder::EditorOptions::PrintGroup},
    {"chkMergeCode", "编码相同打印合并", "PrintMergeCode", 0, &dlgOrder::EditorOptions::MergeCode},
    {"chkPrintOrder", "确定后打印", "chkPrintOrder", 0, &dlgOrder::EditorOptions::PrintOrder},
    {"chkBarCodeMode", "带防伪码混合输入", "BarCodeMode", 0, &dlgOrder::EditorOptions::BarCodeMode},
    {"chkShowFZInPut", "辅助输入", "ShowTMInput", 0, &dlgOrder::EditorOptions::ShowTMInput},
    {"chkShowCode", "显示编码", "ShowCode", 1, &dlgOrder::EditorOptions::ShowCode},
};

const char *const kOptionSeparators[] = {"Tab键", "逗号"};

// A stored 0/1 value; anything that is not a number (a hand-edited file) gives the default.
int optionValue(const QVariant &stored, int defaultValue)
{
    bool ok = false;
    const int value = stored.toString().trimmed().toInt(&ok);
    return ok ? (value != 0 ? 1 : 0) : defaultValue;
}

} // namespace

void dlgOrder::buildOptionBar(QBoxLayout *root)
{
    auto *row = new QHBoxLayout;
    for (const OptionBoxDef &def : kOptionBoxDefs) {
        auto *box = new QCheckBox(QString::fromUtf8(def.caption), this);
        box->setObjectName(QString::fromLatin1(def.name));
        row->addWidget(box);
        const auto member = def.member;
        connect(box, &QCheckBox::toggled, this, [this, member](bool on) { m_options.*member = on ? 1 : 0; });
    }
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("条码分隔符"), this));
    m_cmbSep = new QComboBox(this);
    m_cmbSep->setObjectName(QStringLiteral("cmbSep"));
    for (const char *sep : kOptionSeparators)
        m_cmbSep->addItem(QString::fromUtf8(sep));
    connect(m_cmbSep, &QComboBox::currentTextChanged, this, [this](const QString &text) { m_options.BarCodeSep = text; });
    row->addWidget(m_cmbSep);
    // "多单位" only mirrors the program-wide switch read at start-up and stays hidden; "显示尺码" is one
    // setting for all bill types.
    auto *fzUnit = new QCheckBox(QStringLiteral("多单位"), this);
    fzUnit->setObjectName(QStringLiteral("chkFZUnit"));
    fzUnit->setEnabled(false);
    fzUnit->hide();
    row->addWidget(fzUnit);
    auto *sizes = new QCheckBox(QStringLiteral("显示尺码"), this);
    sizes->setObjectName(QStringLiteral("chkGCLInPutType"));
    connect(sizes, &QCheckBox::toggled, this, [](bool on) { gGCLInPutType = on ? 1 : 0; });
    row->addWidget(sizes);
    row->addSpacing(12);
    buildTemplateCombo(row);
    row->addStretch(1);
    root->addLayout(row);
}

QCheckBox *dlgOrder::OptionBox(const QString &name) const
{
    return findChild<QCheckBox *>(name);
}

QString dlgOrder::OptionSettingName(const QString &keyWord) const
{
    return QStringLiteral("dlgOrder") + keyWord + QString::number(mlngID);
}

void dlgOrder::LoadOptions()
{
    EditorOptions restored;
    for (const OptionBoxDef &def : kOptionBoxDefs)
        restored.*def.member = optionValue(
            mdlReg::GetRegSetting(OptionSettingName(QString::fromLatin1(def.setting)), def.defaultValue), def.defaultValue);
    restored.BarCodeSep = mdlReg::GetRegSetting(QStringLiteral("BarCodeSep"), QString::fromUtf8(kOptionSeparators[0])).toString();
    if (m_cmbSep->findText(restored.BarCodeSep) < 0)
        restored.BarCodeSep = QString::fromUtf8(kOptionSeparators[0]);
    // Setting a box from code raises no click: the boxes are set quietly and the values applied here.
    for (const OptionBoxDef &def : kOptionBoxDefs) {
        if (QCheckBox *box = OptionBox(QString::fromLatin1(def.name))) {
            const QSignalBlocker quiet(box);
            box->setChecked(restored.*def.member == 1);
        }
    }
    {
        const QSignalBlocker quiet(m_cmbSep);
        m_cmbSep->setCurrentText(restored.BarCodeSep);
    }
    m_options = restored;
    if (QCheckBox *fzUnit = OptionBox(QStringLiteral("chkFZUnit"))) {
        const QSignalBlocker quiet(fzUnit);
        fzUnit->setChecked(gUseFZUnit == 1);
    }
    gGCLInPutType = optionValue(mdlReg::GetRegSetting(QStringLiteral("GCLInPutType"), 1), 1);
    if (QCheckBox *sizes = OptionBox(QStringLiteral("chkGCLInPutType"))) {
        const QSignalBlocker quiet(sizes);
        sizes->setChecked(gGCLInPutType == 1);
    }
}

void dlgOrder::SaveOptions() const
{
    for (const OptionBoxDef &def : kOptionBoxDefs)
        mdlReg::SetRegSetting(OptionSettingName(QString::fromLatin1(def.setting)), m_options.*def.member);
    mdlReg::SetRegSetting(QStringLiteral("BarCodeSep"), m_options.BarCodeSep);
    mdlReg::SetRegSetting(QStringLiteral("GCLInPutType"), gGCLInPutType);
}
