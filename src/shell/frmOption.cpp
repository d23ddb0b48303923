/*
 * A single non-modal dialog sets the program's skin, command bar theme, colour and program font
 * size. ShowOption builds it once and keeps it in a guarded pointer, so later calls bring the same
 * window forward. The constructor lays out the controls, then Form_Load fills them from the
 * current global settings. Theme, colour and the apply boxes act on the skin framework at once.
 * The skin itself acts only when SaveSysSetting runs ApplySkinEx, writes the choices to the
 * registry, reloads the settings and refreshes the main window's command bars. done saves the
 * window's position and deletes it.
 */
#include "shell/frmOption.h"

#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "core/mdlSettings.h"
#include "shell/frmMain.h"
#include "startup/mdlSystemSetting.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// QPointer turns null when the dialog is deleted, so a closed window reads as absent and the next
// ShowOption builds a fresh one.
QPointer<frmOption> gOptionWindow;

// The program font sizes, in the order the list shows them.
const QStringList &optionFontSizes()
{
    // These strings are the stored SysFontSize values, and a row in cmbFontSize has the same index
    // as its entry here, which Form_Load relies on when it selects the stored size.
    static const QStringList sizes = {QStringLiteral("NormalSize"), QStringLiteral("MiddleSize"),
                                      QStringLiteral("LargeSize")};
    return sizes;
}

// The new button belongs to parent; the object name matches the member it is stored in.
QRadioButton *optionRadio(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QRadioButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

// The first call creates the dialog under owner with WA_DeleteOnClose set, so closing it frees it
// and clears gOptionWindow.
frmOption *frmOption::ShowOption(QWidget *owner)
{
    if (!gOptionWindow) {
        gOptionWindow = new frmOption(owner);
        gOptionWindow->setAttribute(Qt::WA_DeleteOnClose);
        gOptionWindow->show();
        return gOptionWindow;
    }
    // Already open: brought to the front as it stands.
    gOptionWindow->show();
    gOptionWindow->raise();
    gOptionWindow->activateWindow();
    return gOptionWindow;
}

// Null when no options window is open.
frmOption *frmOption::Instance()
{
    return gOptionWindow;
}

// Form_Load reads and sets the controls, so buildControls must run first.
frmOption::frmOption(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("界面方案"));
    setModal(false);
    buildControls();
    Form_Load();
}

frmOption::~frmOption() = default;

void frmOption::buildControls()
{
    auto *root = new QVBoxLayout(this);

    frmOptions = new QGroupBox(QStringLiteral("皮肤选项"), this);
    frmOptions->setObjectName(QStringLiteral("frmOptions"));
    // Row 0 holds the three source buttons, column 0 holds the skin list over rows 1–4, and
    // columns 1–2 hold the combos and the apply boxes.
    auto *skinGrid = new QGridLayout(frmOptions);
    optSkinType = optionRadio(QStringLiteral("optSkinType"), QStringLiteral("无皮肤"), frmOptions);
    optLocalSkins = optionRadio(QStringLiteral("optLocalSkins"), QStringLiteral("本地皮肤"), frmOptions);
    optSystemSkins = optionRadio(QStringLiteral("optSystemSkins"), QStringLiteral("系统皮肤"), frmOptions);
    optSkinType->setChecked(true);
    auto *sources = new QHBoxLayout;
    sources->addWidget(optSkinType);
    sources->addWidget(optLocalSkins);
    sources->addWidget(optSystemSkins);
    sources->addStretch(1);
    skinGrid->addLayout(sources, 0, 0, 1, 3);
    lstSkins = new QListWidget(frmOptions);
    lstSkins->setObjectName(QStringLiteral("lstSkins"));
    lstSkins->setMinimumHeight(110);
    skinGrid->addWidget(lstSkins, 1, 0, 4, 1);
    lblColorScheme = new QLabel(QStringLiteral("颜色设置:"), frmOptions);
    lblColorScheme->setObjectName(QStringLiteral("lblColorScheme"));
    cboColorScheme = new QComboBox(frmOptions);
    cboColorScheme->setObjectName(QStringLiteral("cboColorScheme"));
    lblFontSize = new QLabel(QStringLiteral("字体:"), frmOptions);
    lblFontSize->setObjectName(QStringLiteral("lblFontSize"));
    cboFontSize = new QComboBox(frmOptions);
    cboFontSize->setObjectName(QStringLiteral("cboFontSize"));
    for (QComboBox *c : {cboColorScheme, cboFontSize})
        c->setMinimumContentsLength(10);
    skinGrid->addWidget(lblColorScheme, 1, 1);
    skinGrid->addWidget(cboColorScheme, 1, 2);
    skinGrid->addWidget(lblFontSize, 2, 1);
    skinGrid->addWidget(cboFontSize, 2, 2);
    chkApplyMetrics = new QCheckBox(QStringLiteral("应用皮肤字号"), frmOptions);
    chkApplyMetrics->setObjectName(QStringLiteral("chkApplyMetrics"));
    chkApplyFrameSkin = new QCheckBox(QStringLiteral("应用窗口边框"), frmOptions);
    chkApplyFrameSkin->setObjectName(QStringLiteral("chkApplyFrameSkin"));
    chkApplyColors = new QCheckBox(QStringLiteral("应用皮肤颜色"), frmOptions);
    chkApplyColors->setObjectName(QStringLiteral("chkApplyColors"));
    auto *applies = new QVBoxLayout;
    // All three start checked; Form_Load does not change them, so the dialog always opens with
    // them on.
    for (QCheckBox *c : {chkApplyMetrics, chkApplyFrameSkin, chkApplyColors}) {
        c->setChecked(true);
        applies->addWidget(c);
    }
    skinGrid->addLayout(applies, 3, 1, 2, 2);
    skinGrid->setColumnStretch(0, 1);
    root->addWidget(frmOptions);

    frmThemes = new QGroupBox(QStringLiteral("菜单和工具栏外观"), this);
    frmThemes->setObjectName(QStringLiteral("frmThemes"));
    auto *themeGrid = new QGridLayout(frmThemes);
    // One group: choosing a colour leaves none of the five themes selected.
    m_themeGroup = new QButtonGroup(this);
    // Themes fill columns three at a time: row i % 3, column i / 3, so theme 4 lands at row 1,
    // column 1.
    for (int i = 0; i < mdlSkin::kThemeCount; ++i) {
        optCommandBarTheme[i] = optionRadio(QStringLiteral("optCommandBarTheme%1").arg(i),
                                            mdlSkin::ThemeCaption(i), frmThemes);
        m_themeGroup->addButton(optCommandBarTheme[i]);
        themeGrid->addWidget(optCommandBarTheme[i], i % 3, i / 3);
        // i is captured by value, so each button reports its own index.
        connect(optCommandBarTheme[i], &QRadioButton::clicked, this, [this, i] { optCommandBarTheme_Click(i); });
    }
    optBlue = optionRadio(QStringLiteral("optBlue"), mdlSkin::ColorCaption(mdlSkin::kColorBlue), frmThemes);
    optOlive = optionRadio(QStringLiteral("optOlive"), mdlSkin::ColorCaption(mdlSkin::kColorOlive), frmThemes);
    optMetallic = optionRadio(QStringLiteral("optMetallic"), mdlSkin::ColorCaption(mdlSkin::kColorSilver), frmThemes);
    const QList<QPair<QRadioButton *, int>> colors = {
        {optBlue, mdlSkin::kColorBlue}, {optOlive, mdlSkin::kColorOlive}, {optMetallic, mdlSkin::kColorSilver}};
    for (int i = 0; i < colors.size(); ++i) {
        QRadioButton *b = colors.at(i).first;
        const int clr = colors.at(i).second;
        // Colour buttons share the themes' exclusive group, which is why a colour unchecks every
        // theme.
        m_themeGroup->addButton(b);
        themeGrid->addWidget(b, i, 2);
        connect(b, &QRadioButton::clicked, this, [this, clr] { optColor_Click(clr); });
    }
    root->addWidget(frmThemes);

    auto *misc = new QHBoxLayout;
    chkSaveToolBar = new QCheckBox(QStringLiteral("允许工具栏自定义保存"), this);
    chkSaveToolBar->setObjectName(QStringLiteral("chkSaveToolBar"));
    misc->addWidget(chkSaveToolBar);
    misc->addStretch(1);
    auto *lblAppFont = new QLabel(QStringLiteral("程序字体:"), this);
    lblAppFont->setObjectName(QStringLiteral("lblAppFont"));
    misc->addWidget(lblAppFont);
    cmbFontSize = new QComboBox(this);
    cmbFontSize->setObjectName(QStringLiteral("cmbFontSize"));
    cmbFontSize->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    misc->addWidget(cmbFontSize);
    root->addLayout(misc);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdApply = new QPushButton(QStringLiteral("应用(&A)"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdOK = new QPushButton(QStringLiteral("确  定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("取  消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *b : {cmdApply, cmdOK, cmdCancel}) {
        // With autoDefault off, pressing Enter does not press whichever button has focus.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);
    setMinimumWidth(480);

    connect(optSkinType, &QRadioButton::clicked, this, [] { /* acts when the skin is applied */ });
    connect(optLocalSkins, &QRadioButton::clicked, this, [this] { fillSkinList(mdlSkin::kSkinLocal); });
    connect(optSystemSkins, &QRadioButton::clicked, this, [this] { fillSkinList(mdlSkin::kSkinSystem); });
    // This runs lstSkins_Click for every row change, including the change to row -1 that
    // fillSkinList makes.
    connect(lstSkins, &QListWidget::currentRowChanged, this, [this] { lstSkins_Click(); });
    connect(cboColorScheme, &QComboBox::currentIndexChanged, this, [this] { ApplySkin(); });
    connect(cboFontSize, &QComboBox::currentIndexChanged, this, [this] { ApplySkin(); });
    connect(chkApplyMetrics, &QCheckBox::clicked, this, [this] { chkApply_Click(chkApplyMetrics, mdlSkin::kApplyMetrics); });
    connect(chkApplyFrameSkin, &QCheckBox::clicked, this,
            [this] { chkApply_Click(chkApplyFrameSkin, mdlSkin::kApplyFrameSkin); });
    connect(chkApplyColors, &QCheckBox::clicked, this, [this] { chkApply_Click(chkApplyColors, mdlSkin::kApplyColors); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { SaveSysSetting(); });
    // OK saves first, then accept goes through done, which stores the position and deletes the
    // window.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        SaveSysSetting();
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void frmOption::Form_Load()
{
    m_loading = true;
    // m_main is null when the owner is not a QMainWindow, and it is passed on as it is to the
    // theme and skin calls.
    m_main = qobject_cast<QMainWindow *>(parentWidget());
    // A stored theme outside the range leaves no theme button checked.
    if (gVisualTheme >= 0 && gVisualTheme < mdlSkin::kThemeCount) {
        optCommandBarTheme[gVisualTheme]->setChecked(true);
        // setChecked emits no clicked signal, so the theme is applied here directly.
        optCommandBarTheme_Click(gVisualTheme);
    }
    mdlReg::LoadFormPos(this, false, 0, 0, 0, 0);
    if (gSkinType == mdlSkin::kSkinLocal) {
        optLocalSkins->setChecked(true);
        fillSkinList(mdlSkin::kSkinLocal);
    } else if (gSkinType == mdlSkin::kSkinSystem) {
        optSystemSkins->setChecked(true);
        fillSkinList(mdlSkin::kSkinSystem);
    } else {
        optSkinType->setChecked(true);
    }
    // gSkinFile is a row index into the list filled just above. With no skin the list is empty and
    // this is skipped. setCurrentRow runs lstSkins_Click, which refills the combos and selects
    // their first entries.
    if (gSkinFile >= 0 && gSkinFile < lstSkins->count()) {
        lstSkins->setCurrentRow(gSkinFile);
        // The stored variant is shown when the skin still has it, so that saving again keeps it.
        const int color = cboColorScheme->findData(gSkinColor);
        const int size = cboFontSize->findData(gSkinFontSize);
        // Both values must be found; otherwise the first entries chosen by lstSkins_Click stay.
        if (color >= 0 && size >= 0) {
            cboColorScheme->setCurrentIndex(color);
            cboFontSize->setCurrentIndex(size);
        }
    }
    chkSaveToolBar->setChecked(gSkinSaveToolBar != 0);
    cmbFontSize->clear();
    for (const QString &size : optionFontSizes())
        cmbFontSize->addItem(mdlSkin::FontSizeCaption(size), size);
    // A stored size that is not one of the three acts as the normal size, and is shown as such.
    cmbFontSize->setCurrentIndex(qMax(0, int(optionFontSizes().indexOf(gSysFontSize))));
    m_loading = false;
}

void frmOption::fillSkinList(int source)
{
    // Signals are blocked so that clearing does not run lstSkins_Click while Descriptions still
    // holds the previous source's skins.
    lstSkins->blockSignals(true);
    lstSkins->clear();
    lstSkins->blockSignals(false);
    cboColorScheme->clear();
    cboFontSize->clear();
    Descriptions = mdlSkin::EnumerateSkins(source);
    for (const mdlSkin::SkinDescription &d : Descriptions)
        lstSkins->addItem(d.name);
    // No skin starts selected, so the combos stay empty until a row is picked.
    lstSkins->setCurrentRow(-1);
}

void frmOption::lstSkins_Click()
{
    const int row = lstSkins->currentRow();
    // For an invalid row the combos keep what they had; only a valid row clears and refills them.
    if (row >= 0 && row < Descriptions.size()) {
        cboColorScheme->clear();
        cboFontSize->clear();
        for (const mdlSkin::SkinVariant &v : Descriptions.at(row).variants)
            AddIniFile(v);
    }
    if (cboColorScheme->count() > 0)
        cboColorScheme->setCurrentIndex(0);
    if (cboFontSize->count() > 0)
        cboFontSize->setCurrentIndex(0);
    ApplySkin();
}

// Variants that share a value show it once. For example, variants (Blue, Normal) and (Blue, Large)
// give one Blue entry and two size entries.
void frmOption::AddIniFile(const mdlSkin::SkinVariant &iniFile)
{
    // The lists show captions; the names the settings and the skin's description use are the items' data.
    if (cboColorScheme->findData(iniFile.colorScheme) < 0)
        cboColorScheme->addItem(mdlSkin::SchemeCaption(iniFile.colorScheme), iniFile.colorScheme);
    if (cboFontSize->findData(iniFile.fontSize) < 0)
        cboFontSize->addItem(mdlSkin::FontSizeCaption(iniFile.fontSize), iniFile.fontSize);
}

void frmOption::ApplySkin()
{
    // The choice acts when it is saved.
}

void frmOption::SetColorSystemTheme(int clr)
{
    mdlSkin::SetColorSystemTheme(clr);
}

void frmOption::ApplyTheme(int iIndex)
{
    // An index outside the themes is ignored.
    if (iIndex < 0 || iIndex >= mdlSkin::kThemeCount)
        return;
    // The colour goes back to neutral first, so a colour picked earlier with a colour button does
    // not carry over into a numbered theme.
    SetColorSystemTheme(mdlSkin::kColorNeutral);
    mdlSkin::SetCommandBarTheme(m_main, iIndex);
    if (auto *main = qobject_cast<frmMain *>(m_main.data()))
        main->UpdateCommandBars();
}

void frmOption::optCommandBarTheme_Click(int index)
{
    gVisualTheme = index;
    ApplyTheme(index);
}

void frmOption::optColor_Click(int clr)
{
    // The theme index is left unchanged, so saving after a colour click writes no VisualTheme.
    SetColorSystemTheme(clr);
    mdlSkin::SetCommandBarTheme(m_main, mdlSkin::kThemeGradient);
}

void frmOption::chkApply_Click(QCheckBox *box, int bit)
{
    mdlSkin::SkinFramework &fw = mdlSkin::SkinFramework::instance();
    // The bit is set or cleared in the framework's current flags. For example, flags 5 with bit 4
    // unchecked give 1.
    const int flags = box->isChecked() ? (fw.ApplyOptions() | bit) : (fw.ApplyOptions() & ~bit);
    fw.SetApplyOptions(flags);
    // The skin's font size combo is usable only while skin metrics are applied.
    if (box == chkApplyMetrics)
        cboFontSize->setEnabled(box->isChecked());
}

void frmOption::ApplySkinEx()
{
    mdlSkin::SkinFramework &fw = mdlSkin::SkinFramework::instance();
    if (optSkinType->isChecked()) {
        // Empty paths unload any skin.
        fw.LoadSkin(QString(), QString());
        return;
    }
    const int row = lstSkins->currentRow();
    // With no skin or variant chosen, the framework keeps whatever skin it has.
    if (row < 0 || row >= Descriptions.size() || cboFontSize->currentIndex() < 0 || cboColorScheme->currentIndex() < 0)
        return;
    const mdlSkin::SkinDescription &skin = Descriptions.at(row);
    bool loaded = false;
    for (const mdlSkin::SkinVariant &v :
         mdlSkin::MatchingVariants(skin, cboColorScheme->currentData().toString(), cboFontSize->currentData().toString()))
        loaded = fw.LoadSkin(skin.path, v.iniFile) || loaded;
    // When nothing loaded, the framework falls back to no skin instead of being left half set.
    if (!loaded || !fw.HasSkin())
        fw.LoadSkin(QString(), QString());
    fw.ApplyWindow(m_main);
    // The stored theme is applied again after the skin is loaded and applied to the main window.
    ApplyTheme(gVisualTheme);
}

void frmOption::SaveSysSetting()
{
    // The skin is applied before the choices are stored, so a skin that fails to load is still
    // saved as chosen.
    ApplySkinEx();
    const int type = optLocalSkins->isChecked() ? mdlSkin::kSkinLocal
                     : optSystemSkins->isChecked() ? mdlSkin::kSkinSystem
                                                   : mdlSkin::kSkinNone;
    mdlReg::SetRegSetting(QStringLiteral("SkinType"), type);
    // A row index is stored, and it is -1 when no skin is selected.
    mdlReg::SetRegSetting(QStringLiteral("SkinFile"), lstSkins->currentRow());
    mdlReg::SetRegSetting(QStringLiteral("SkinColor"), cboColorScheme->currentData().toString());
    mdlReg::SetRegSetting(QStringLiteral("SkinFontSize"), cboFontSize->currentData().toString());
    mdlReg::SetRegSetting(QStringLiteral("SysFontSize"), cmbFontSize->currentData().toString());
    // The option numbers follow frame, metrics, colours, which is not the order of the boxes on
    // screen.
    mdlReg::SetRegSetting(QStringLiteral("SkinOption0"), chkApplyFrameSkin->isChecked() ? 1 : 0);
    mdlReg::SetRegSetting(QStringLiteral("SkinOption1"), chkApplyMetrics->isChecked() ? 1 : 0);
    mdlReg::SetRegSetting(QStringLiteral("SkinOption2"), chkApplyColors->isChecked() ? 1 : 0);
    mdlReg::SetRegSetting(QStringLiteral("SkinSaveToolBar"), chkSaveToolBar->isChecked() ? 1 : 0);
    // VisualTheme is written only while a theme button is checked; after a colour click the stored
    // value stays.
    for (int i = 0; i < mdlSkin::kThemeCount; ++i) {
        if (optCommandBarTheme[i]->isChecked())
            mdlReg::SetRegSetting(QStringLiteral("VisualTheme"), i);
    }
    // The program's globals are reloaded from the settings just written, before the command bars
    // are redrawn.
    mdlSystem::LoadSysSetting();
    if (auto *main = qobject_cast<frmMain *>(m_main.data()))
        main->UpdateCommandBars();
}

// accept, reject, the close box and Escape all end up here, so the position is saved however the
// window closes.
void frmOption::done(int r)
{
    mdlReg::SaveFormPos(this);
    QDialog::done(r);
    // Closed by a button, the close box or Escape: the window goes (once).
    if (testAttribute(Qt::WA_DeleteOnClose)) {
        // Clearing the attribute before deleteLater keeps a later close of the same object from
        // scheduling a second deletion.
        setAttribute(Qt::WA_DeleteOnClose, false);
        deleteLater();
    }
}
