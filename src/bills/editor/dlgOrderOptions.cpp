// The editor's option boxes: remembered per bill type (the window's name, the option's key word and the
// bill type's id make the setting's name), read back when the window opens and stored when it closes.
#include "bills/editor/dlgOrder.h"

#include "core/mdlReg.h"
#include "core/mdlSettings.h"
#include "fields/mdlControlPanes.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTimer>

#include <algorithm>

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
    // Two rows, so that a window of 1024 pixels shows every caption whole: the print options with the
    // template, then the entry options.
    auto *printRow = new QHBoxLayout;
    auto *entryRow = new QHBoxLayout;
    for (const OptionBoxDef &def : kOptionBoxDefs) {
        auto *box = new QCheckBox(QString::fromUtf8(def.caption), this);
        box->setObjectName(QString::fromLatin1(def.name));
        const bool printOption = QByteArray(def.setting).startsWith("Print") || QByteArray(def.setting) == "chkPrintOrder";
        (printOption ? printRow : entryRow)->addWidget(box);
        const auto member = def.member;
        connect(box, &QCheckBox::toggled, this, [this, member](bool on) { m_options.*member = on ? 1 : 0; });
    }
    // Codes scanned with the lines: the code grid under the lines shows while codes are scanned through the
    // entry strip (both boxes ticked) and while it holds codes, at the height it was left with.
    if (QCheckBox *codes = OptionBox(QStringLiteral("chkBarCodeMode")))
        connect(codes, &QCheckBox::toggled, this, [this](bool) {
            if (m_grdDetail && m_initialised && m_type.PropType == mdlBillEditor::PropGoods && m_type.ChildGridType != 0
                && DetailGridType() != 92)
                m_grdDetail->setVisible(CodeGridWanted());
        });
    // "辅助输入": the entry strip (bar-code box and manual line) shows or hides at once; the code grid follows
    // the next time the bar-code box is clicked or the window is laid out.
    if (QCheckBox *strip = OptionBox(QStringLiteral("chkShowFZInPut")))
        connect(strip, &QCheckBox::toggled, this, [this](bool) {
            if (m_initialised && m_formLoaded)
                showEntryStrip();
        });
    entryRow->addSpacing(12);
    auto *lblSplit = new QLabel(QStringLiteral("条码分隔符"), this);
    lblSplit->setObjectName(QStringLiteral("lblSplit"));
    entryRow->addWidget(lblSplit);
    m_cmbSep = new QComboBox(this);
    m_cmbSep->setObjectName(QStringLiteral("cmbSep"));
    for (const char *sep : kOptionSeparators)
        m_cmbSep->addItem(QString::fromUtf8(sep));
    connect(m_cmbSep, &QComboBox::currentTextChanged, this, [this](const QString &text) { m_options.BarCodeSep = text; });
    entryRow->addWidget(m_cmbSep);
    // "多单位" only mirrors the program-wide switch read at start-up and stays hidden; "显示尺码" is one
    // setting for all bill types.
    auto *fzUnit = new QCheckBox(QStringLiteral("多单位"), this);
    fzUnit->setObjectName(QStringLiteral("chkFZUnit"));
    fzUnit->setEnabled(false);
    fzUnit->hide();
    entryRow->addWidget(fzUnit);
    auto *sizes = new QCheckBox(QStringLiteral("显示尺码"), this);
    sizes->setObjectName(QStringLiteral("chkGCLInPutType"));
    connect(sizes, &QCheckBox::toggled, this, [](bool on) { gGCLInPutType = on ? 1 : 0; });
    entryRow->addWidget(sizes);
    entryRow->addStretch(1);
    printRow->addSpacing(12);
    buildTemplateCombo(printRow);
    printRow->addStretch(1);
    root->addLayout(printRow);
    root->addLayout(entryRow);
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

// ---- pane sizes

QString dlgOrder::PaneEntryName(const QString &keyWord) const
{
    return QStringLiteral("dlgOrder") + keyWord + QString::number(mlngID);
}

void dlgOrder::restorePane(QWidget *pane)
{
    if (!m_panesRestored || !pane || !pane->isVisibleTo(this))
        return;
    // The code grid keeps its height and the attachments their width, both under the "elcGrid" entry.
    if (pane == m_grdDetail)
        mdlControl::RegLoadSaveElasticPos(PaneEntryName(QStringLiteral("elcGrid")), m_elcGrid, 4, m_elcGrid->indexOf(pane));
    else if (pane == m_framePic)
        mdlControl::RegLoadSaveElasticPos(PaneEntryName(QStringLiteral("elcGrid")), m_elcPic, 5, m_elcPic->indexOf(pane));
}

void dlgOrder::RestorePaneSizes()
{
    if (!m_formLoaded || !m_initialised || m_closed)
        return;
    // A bill type without lines gives the header the whole window.
    if (QWidget *detail = m_elcMain->widget(1))
        detail->setVisible(m_type.ChildGridType != 0);
    // Until the user has sized it, the header pane shows all its fields, up to half of the line area.
    const QList<int> sizes = m_elcMain->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (total > 0 && m_type.ChildGridType != 0) {
        const int wanted = std::min(m_frameLine->height() + 6, std::max(total / 2, 80));
        m_elcMain->setSizes({wanted, std::max(total - wanted, 0)});
    }
    if (m_type.ChildGridType != 0) {
        const int codeHeight = std::min(120, std::max(m_elcGrid->height() / 4, 60));
        if (m_grdDetail->isVisibleTo(this))
            m_elcGrid->setSizes({std::max(m_elcGrid->height() - codeHeight, 0), codeHeight});
        mdlControl::RegLoadSaveElasticPos(PaneEntryName(QStringLiteral("elcRight")), m_elcMain, 4, 0);
    }
    m_panesRestored = true;
    restorePane(m_grdDetail);
    restorePane(m_framePic);
}

void dlgOrder::StorePaneSizes()
{
    if (!m_panesRestored || m_type.ChildGridType == 0)
        return;
    mdlControl::RegSaveElasticPos(PaneEntryName(QStringLiteral("elcRight")), m_elcMain, 4, 0, 1);
    // A hidden pane has no size: its entry keeps the size it reopens with.
    const QString grid = PaneEntryName(QStringLiteral("elcGrid"));
    if (m_grdDetail->isVisibleTo(this))
        mdlControl::RegSaveElasticPos(grid, m_elcGrid, 4, m_elcGrid->indexOf(m_grdDetail), 1);
    if (m_framePic->isVisibleTo(this))
        mdlControl::RegSaveElasticPos(grid, m_elcPic, 5, m_elcPic->indexOf(m_framePic), 1);
}

bool dlgOrder::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && (watched == m_grdDetail || watched == m_framePic)) {
        // Once the splitter has laid the pane out.
        QPointer<QWidget> pane = static_cast<QWidget *>(watched);
        QTimer::singleShot(0, this, [this, pane] { restorePane(pane); });
    }
    return QDialog::eventFilter(watched, event);
}
