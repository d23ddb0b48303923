/*
 * Builds the "计费设置" settings page as nine line edits, each under a caption label, and keeps in
 * m_valid the last text of each box that passed HotelJFCheck. load calls LoadHotelJFSet and fills
 * both the boxes and m_valid from gHotelJFSet. Leaving a box runs checkBox, which stores the
 * trimmed text when it passes and puts the stored text back when it fails. collectSettings gives
 * the dialog only checked texts. saveParms refuses while any box fails, then calls LoadHotelJFSet
 * again.
 */
#include "hospitality/HotelJFPage.h"

#include "hospitality/HotelBilling.h"
#include "platform/ui/DialogHub.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace mdlHotel {

HotelJFPage::HotelJFPage(QWidget *parent)
{
    m_widget = new QWidget(parent);
    m_widget->setObjectName(QStringLiteral("pageHotelJF"));
    auto *outer = new QVBoxLayout(m_widget);
    auto *form = new QFormLayout;
    for (int i = 0; i < int(m_boxes.size()); ++i) {
        auto *box = new QLineEdit(m_widget);
        box->setObjectName(QStringLiteral("txtJF%1").arg(i));
        box->setMaximumWidth(90);
        m_boxes[size_t(i)] = box;
        // The captions carry control names, so that the interface texts reach them.
        auto *caption = new QLabel(HotelJFCaption(i) + QStringLiteral("："), m_widget);
        caption->setObjectName(QStringLiteral("lblJF%1").arg(i));
        form->addRow(caption, box);
        // editingFinished fires on Return or when the box loses focus. The box is the connection's
        // context object, so the connection ends when the box is destroyed.
        QObject::connect(box, &QLineEdit::editingFinished, box, [this, i] { checkBox(i); });
    }
    outer->addLayout(form);
    auto *note = new QLabel(QStringLiteral("时间按“时:分”填写（如 06:00），其余为分钟或小时数。"), m_widget);
    note->setObjectName(QStringLiteral("lblJFNote"));
    note->setWordWrap(true);
    outer->addWidget(note);
    outer->addStretch(1);
}

HotelJFPage::~HotelJFPage() = default;

bool HotelJFPage::load(QString *)
{
    LoadHotelJFSet();
    for (int i = 0; i < int(m_boxes.size()); ++i) {
        m_valid[size_t(i)] = gHotelJFSet.value(i);
        m_boxes[size_t(i)]->setText(m_valid[size_t(i)]);
    }
    return true;
}

bool HotelJFPage::checkBox(int index)
{
    QLineEdit *box = m_boxes.at(size_t(index));
    // A set result is the refusal text. The text is checked as typed, but it is stored trimmed.
    if (const auto why = HotelJFCheck(index, box->text())) {
        // Put the last valid text back before the message, so that the box is sound whatever the user does next.
        box->setText(m_valid[size_t(index)]);
        lw::MsgBox(*why, lw::vbExclamation);
        return false;
    }
    m_valid[size_t(index)] = box->text().trimmed();
    return true;
}

void HotelJFPage::collectSettings(QList<QPair<QString, QVariant>> &settings)
{
    for (int i = 0; i < int(m_boxes.size()); ++i) {
        const QString text = m_boxes[size_t(i)]->text();
        // A box that still fails its check contributes its last valid text. For example, if box 3
        // was loaded with "06:00" and now holds a bad text, "06:00" is the value written.
        settings.append({HotelJFSettingName(i), HotelJFCheck(i, text) ? m_valid[size_t(i)] : text.trimmed()});
    }
}

bool HotelJFPage::saveParms(QString *why)
{
    for (int i = 0; i < int(m_boxes.size()); ++i) {
        if (const auto bad = HotelJFCheck(i, m_boxes[size_t(i)]->text())) {
            if (why)
                *why = *bad;
            return false;
        }
    }
    // This runs only after every box has passed.
    LoadHotelJFSet();
    return true;
}

}  // namespace mdlHotel
