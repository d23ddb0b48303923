/*
 * Builds and paints the start-up window: a frameless, fixed-size splash with the program picture
 * on the left, a name line, the title and the version to its right, and a status line below, all
 * over a diagonal gradient. The constructor only lays out the widgets. Form_Load must be called
 * afterwards to centre the window on the primary screen and fill in the title and version, as
 * mdlMain does before showing it. A double click inside the picture closes the window, which
 * deletes itself on close.
 */
#include "shell/frmSplash.h"

#include "core/mdlRegPos.h"
#include "shell/mdlIcons.h"
#include "shell/mdlSoftParm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

// ---- frmSplash -----------------------------------------------------------------------------------------

frmSplash::frmSplash(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // The widget deletes itself when closed, so anyone holding it must use a guarded pointer and
    // check it before each use.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(520, 300);

    imgSplash = new QLabel(this);
    imgSplash->setObjectName(QStringLiteral("imgSplash"));
    imgSplash->setPixmap(lwshell::IconForKey(QStringLiteral("Equip")).pixmap(96, 96));
    imgSplash->setFixedSize(110, 110);
    imgSplash->setAlignment(Qt::AlignCenter);

    lblSoftCorp = new QLabel(QStringLiteral("Korvane软件"), this);
    lblSoftCorp->setObjectName(QStringLiteral("lblSoftCorp"));
    lblTilte = new QLabel(this);
    lblTilte->setObjectName(QStringLiteral("lblTilte"));
    QFont big = lblTilte->font();
    // The title font is twice the label's default size and bold; for example, 9 pt becomes 18 pt.
    big.setPointSizeF(big.pointSizeF() * 2.0);
    big.setBold(true);
    lblTilte->setFont(big);
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblStatus = new QLabel(QStringLiteral("系统正在初始化，请稍候..."), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    picSplash = new QWidget(this);
    picSplash->setObjectName(QStringLiteral("picSplash"));

    // Every text label is drawn white so that it reads on the gradient painted by paintEvent.
    const QString white = QStringLiteral("color: white;");
    for (QLabel *l : {lblSoftCorp, lblTilte, lblVersion, lblStatus})
        l->setStyleSheet(white);

    auto *text = new QVBoxLayout;
    text->addWidget(lblSoftCorp);
    text->addStretch(1);
    text->addWidget(lblTilte);
    text->addWidget(lblVersion);
    // The stretch factors 1 and 2 give one third of the spare height above the title and two
    // thirds below it, which keeps the title and version in the upper part of the text column.
    text->addStretch(2);
    auto *top = new QHBoxLayout;
    top->addWidget(imgSplash, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(text, 1);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(28, 24, 28, 18);
    frame->addLayout(top, 1);
    frame->addWidget(lblStatus);
    frame->addWidget(picSplash);
}

QString frmSplash::VersionLabel()
{
    return QStringLiteral("版本：") + mdlSoftParm::VersionText();
}

void frmSplash::Form_Load()
{
    // Nothing here can fail short of memory: no trap is needed.
    QCoreApplication::processEvents();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centres on the screen's full geometry. For example, on a 1920×1080 screen at the origin,
        // the 520×300 window lands at (700, 390). With no primary screen the window stays where it
        // is.
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    // Lets the queued move and layout events run before the labels are repainted with their new
    // texts.
    QCoreApplication::processEvents();
    imgSplash->repaint();
    lblTilte->setText(mdlSoftParm::AppTitle());
    lblTilte->repaint();
    lblVersion->setText(VersionLabel());
    lblVersion->repaint();
    picSplash->hide();
}

void frmSplash::imgSplash_DblClick()
{
    close();
}

void frmSplash::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only a double click whose point lies inside the picture's rectangle closes the splash;
    // anywhere else the base class handles it.
    if (imgSplash->geometry().contains(event->position().toPoint()))
        imgSplash_DblClick();
    else
        QWidget::mouseDoubleClickEvent(event);
}

void frmSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0.0, QColor(0x1F, 0x4E, 0x8C));
    g.setColorAt(1.0, QColor(0x2E, 0x86, 0xC1));
    p.fillRect(rect(), g);
    p.setPen(QColor(255, 255, 255, 90));
    // A faint white rule (alpha 90) sits 48 px above the bottom edge, inset 28 px to match the
    // layout's side margins.
    p.drawLine(28, height() - 48, width() - 28, height() - 48);
}
