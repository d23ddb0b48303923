// Choices handed back by pickers: to the opener or the host window above it, the id read from text, and
// lost without a failure when no window is a host.
#include "fields/IPickerHost.h"

#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

using namespace lwfields;

namespace {

class RecordingHost : public QWidget, public IPickerHost {
public:
    void SetControlText(const QString &code, const QString &text, qint64 id) override
    {
        calls << QStringLiteral("%1|%2|%3").arg(code, text).arg(id);
    }
    int GetMsgID() const override { return 1156; }
    QStringList calls;
};

TEST(PickerHost, ChoicesReachTheHost)
{
    RecordingHost host;
    auto *field = new QLineEdit(&host);
    QWidget stranger;
    struct Case {
        QWidget *opener;
        const char *code, *text, *id;
        bool delivered;
        const char *recorded;
    } cases[] = {
        {&host, "", "财务部", "12", true, "|财务部|12"},
        {field, "E01", "张三", "7abc", true, "E01|张三|7"},
        {&stranger, "E01", "张三", "7", false, nullptr},
        {nullptr, "E01", "张三", "7", false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        host.calls.clear();
        EXPECT_EQ(DeliverChoice(c.opener, QString::fromUtf8(c.code), QString::fromUtf8(c.text), QString::fromLatin1(c.id)),
                  c.delivered);
        EXPECT_EQ(host.calls, c.recorded ? QStringList{QString::fromUtf8(c.recorded)} : QStringList());
    }
    EXPECT_EQ(PickerHostOf(field), &host);
    EXPECT_EQ(PickerHostOf(field)->GetRelPath(), QString());
}

} // namespace
