#pragma once
// A fresh account set for each test: the generated template copied into a temporary folder and opened
// as gDbAdo, a program folder with its Log folder, a registry stand-in of its own, a fixed session key,
// and the program-wide user, permission and session state put back to how a fresh process finds it.
#include "TempDataDir.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace lwtest {

class AccountEnv {
public:
    // The account set copied from a generated file of the build (the template, or the demo "kvdemo.sys").
    explicit AccountEnv(const QString &shippedFile = QStringLiteral("kvtmp.sys"));
    ~AccountEnv();
    AccountEnv(const AccountEnv &) = delete;
    AccountEnv &operator=(const AccountEnv &) = delete;

    bool ok() const { return m_ok; }
    QString accountPath() const { return m_account; }
    QString prog() const { return m_prog; }
    QString path(const QString &name) const { return m_dir.file(name); }

    // Statements and queries on the open account set (gDbAdo); query gives the first column as text.
    bool exec(const QString &sql, const QVariantList &params = {});
    QStringList query(const QString &sql, const QVariantList &params = {});
    QString value(const QString &sql, const QVariantList &params = {});
    // A script run on the account file through a connection of its own (triggers and other DDL the
    // program's dialect does not carry); false with the engine's text in *error.
    bool execRaw(const QString &script, QString *error = nullptr);
    // Every column of the first row as text, joined by "|"; "<no row>" when there is none.
    QString firstRow(const QString &sql, const QVariantList &params = {});

    // A user below the user folder (password stored encoded).
    void addUser(int id, const QString &name, const QString &password, int permId = 0, int userAuthId = 0,
                 int isTemp = 0);
    // A permission row of a holder (kind 0 user, 1 permission group).
    void setPerm(int holder, int kind, int roleId, const QString &permString);
    // Logs the user in as the main window would: current user values and the full permission load.
    bool loginAs(int userId, const QString &name);

    // The error-log lines of the program folder.
    QStringList logLines() const;

    static void resetState();

private:
    TempDataDir m_dir;
    QString m_prog;
    QString m_account;
    bool m_ok = false;
};

} // namespace lwtest
