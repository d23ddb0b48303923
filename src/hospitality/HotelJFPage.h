#pragma once
// The billing page "计费设置" of the system settings dialog: the boxes txtJF(0) to txtJF(8) of the hotel billing
// settings. A box left with a text its element does not accept gets the message and its last valid text back;
// the page stores only valid texts and refuses the dialog's save while one is invalid.
// Threading: UI thread. Errors: messages through the dialog hub.
#include "startup/dlgSysSet.h"

#include <QList>
#include <QString>

#include <array>

class QLineEdit;
class QWidget;

namespace mdlHotel {

class HotelJFPage : public dlgSysSetPage {
public:
    explicit HotelJFPage(QWidget *parent);
    ~HotelJFPage() override;

    QString pageKey() const override { return QStringLiteral("06K"); }
    QString caption() const override { return QStringLiteral("计费设置"); }
    QWidget *widget() override { return m_widget; }
    bool load(QString *why) override;
    void collectSettings(QList<QPair<QString, QVariant>> &settings) override;
    bool saveParms(QString *why) override;

    QLineEdit *txtJF(int index) const { return m_boxes.at(size_t(index)); }
    // Checks box i: on a bad text says why and puts the last valid text back; false then.
    bool checkBox(int index);

private:
    QWidget *m_widget = nullptr;
    std::array<QLineEdit *, 9> m_boxes{};
    std::array<QString, 9> m_valid;
};

}  // namespace mdlHotel
