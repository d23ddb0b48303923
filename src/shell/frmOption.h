#pragma once
// frmOption ("界面方案"): the user's choice of skin (source, skin, colour scheme and font size, the parts
// of the skin that act), of the menu and tool-bar theme and its colour, of the program font size and of
// whether customised tool bars are saved.
// Theme, colour and apply-option choices act on the main window at once; the skin, its variant and the
// program font size act when saved ("应用(&A)" or "确  定"); the save writes the settings and reads every
// program setting back (mdlSystem::LoadSysSetting). One window at a time, modeless, owned by the main
// window; it deletes itself when closed and stores its placement.
// Threading: user-interface thread only.
// Errors: nothing is reported to the user: a skin that cannot be found or loaded leaves the program
// without a skin (written to the error log by the skin framework).
#include "shell/mdlSkin.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMainWindow;
class QPushButton;
class QRadioButton;

class frmOption : public QDialog {
    Q_OBJECT
public:
    // Shows the window (made and loaded when none is open, else brought to the front) with the main
    // window as owner.
    static frmOption *ShowOption(QWidget *owner);
    // The open window, or nullptr.
    static frmOption *Instance();

    explicit frmOption(QWidget *owner = nullptr);
    ~frmOption() override;

    // The skin descriptions of the current source.
    QList<mdlSkin::SkinDescription> Descriptions;

    void SetColorSystemTheme(int clr);
    // Theme 0 to 4 in the neutral colours; any other value does nothing.
    void ApplyTheme(int iIndex);
    // Called on every change of the skin or variant selection: the choice acts only when saved.
    void ApplySkin();
    // Puts the skin chosen in the window into effect.
    void ApplySkinEx();
    // Applies and saves everything, then reads the program settings back.
    void SaveSysSetting();
    // Adds the variant's colour-scheme and font-size names to their lists, each name once.
    void AddIniFile(const mdlSkin::SkinVariant &iniFile);

    // ---- controls -------------------------------------------------------------------------------------
    QGroupBox *frmOptions = nullptr;
    QRadioButton *optSkinType = nullptr;
    QRadioButton *optLocalSkins = nullptr;
    QRadioButton *optSystemSkins = nullptr;
    QListWidget *lstSkins = nullptr;
    QLabel *lblColorScheme = nullptr;
    QComboBox *cboColorScheme = nullptr;
    QLabel *lblFontSize = nullptr;
    QComboBox *cboFontSize = nullptr;
    QCheckBox *chkApplyMetrics = nullptr;
    QCheckBox *chkApplyFrameSkin = nullptr;
    QCheckBox *chkApplyColors = nullptr;
    QGroupBox *frmThemes = nullptr;
    QRadioButton *optCommandBarTheme[mdlSkin::kThemeCount] = {};
    QRadioButton *optBlue = nullptr;
    QRadioButton *optOlive = nullptr;
    QRadioButton *optMetallic = nullptr;
    QCheckBox *chkSaveToolBar = nullptr;
    QComboBox *cmbFontSize = nullptr;
    QPushButton *cmdApply = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    void done(int r) override;

private:
    void Form_Load();
    void buildControls();
    void fillSkinList(int source);
    void lstSkins_Click();
    void optCommandBarTheme_Click(int index);
    void optColor_Click(int clr);
    void chkApply_Click(QCheckBox *box, int bit);

    QPointer<QMainWindow> m_main;
    QButtonGroup *m_themeGroup = nullptr;
    bool m_loading = false;
};
