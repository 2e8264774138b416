// A settings file that holds a password is refused when its access list
// lets anyone but its owner, the administrators and the system read it,
// with the same message as on other systems; a private one is accepted.
#include "session/AccessList_windows.h"
#include "session/Errors.h"
#include "session/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

using namespace karvo;

namespace {

// The account running the test, which owns the files it creates, in SDDL.
QString currentUserSid()
{
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    QByteArray buffer(int(size), '\0');
    GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    CloseHandle(token);
    wchar_t *text = nullptr;
    ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid, &text);
    const QString sid = QString::fromWCharArray(text);
    LocalFree(text);
    return sid;
}

// Entries of an access list in SDDL after the owner's own full access:
// "(A;;FR;;;WD)" lets Everyone read.
bool setAccessList(const QString &path, const QString &entries, bool nullList = false)
{
    const std::wstring name = path.toStdWString();
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!nullList) {
        const std::wstring sddl = (QStringLiteral("D:P(A;;FA;;;%1)").arg(currentUserSid()) + entries).toStdWString();
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
            return false;
        BOOL present = FALSE, defaulted = FALSE;
        GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted);
    }
    const DWORD rc = SetNamedSecurityInfoW(const_cast<wchar_t *>(name.c_str()), SE_FILE_OBJECT,
                                           DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                           nullptr, acl, nullptr);
    if (descriptor)
        LocalFree(descriptor);
    return rc == ERROR_SUCCESS;
}

// The file's access list as the system keeps it, in SDDL.
QString storedAccessList(const QString &path)
{
    const std::wstring name = path.toStdWString();
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                              nullptr, &descriptor)
        != ERROR_SUCCESS)
        return QString();
    wchar_t *text = nullptr;
    ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text,
                                                         nullptr);
    const QString sddl = QString::fromWCharArray(text);
    LocalFree(text);
    LocalFree(descriptor);
    return sddl;
}

// The account an SDDL entry "(A;;FR;;;BU)" names.
QString trustee(const QString &entry) { return entry.section(QLatin1Char(';'), -1).chopped(1); }

} // namespace

class TestSettingsAccess : public QObject {
    Q_OBJECT
private slots:
    void init();
    void accessList_data();
    void accessList();
    void fileAccessList_data();
    void fileAccessList();
    void fileWithoutPasswordIsReadAnyway();

private:
    QTemporaryDir m_dir;
    QString writeIni(const QByteArray &content);
};

void TestSettingsAccess::init()
{
    for (const char *name : {"KARVO_SETTINGS", "KARVO_ROLE_PASSWORD", "KARVO_PDV_PASSWORD"})
        qunsetenv(name);
}

QString TestSettingsAccess::writeIni(const QByteArray &content)
{
    const QString path = m_dir.filePath(QStringLiteral("karvo.ini"));
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the settings file");
    file.write(content);
    return path;
}

void TestSettingsAccess::accessList_data()
{
    QTest::addColumn<QString>("entries");
    QTest::addColumn<bool>("nullList");
    QTest::addColumn<bool>("refused");
    QTest::newRow("owner only") << QString() << false << false;
    QTest::newRow("administrators and system") << QStringLiteral("(A;;FA;;;BA)(A;;FA;;;SY)") << false << false;
    QTest::newRow("Everyone reads") << QStringLiteral("(A;;FR;;;WD)") << false << true;
    QTest::newRow("Users read") << QStringLiteral("(A;;FR;;;BU)") << false << true;
    QTest::newRow("Authenticated Users read") << QStringLiteral("(A;;FR;;;AU)") << false << true;
    QTest::newRow("Everyone has full control") << QStringLiteral("(A;;GA;;;WD)") << false << true;
    QTest::newRow("another account reads")
        << QStringLiteral("(A;;FR;;;S-1-5-21-1004336348-1177238915-682003330-1013)") << false << true;
    QTest::newRow("Users may only write") << QStringLiteral("(A;;FW;;;BU)") << false << false;
    QTest::newRow("Users only on new files") << QStringLiteral("(A;OIIO;FR;;;BU)") << false << false;
}

void TestSettingsAccess::fileAccessList_data()
{
    accessList_data();
    QTest::newRow("no access list: open to all") << QString() << true << true;
}

// The rule on every kind of entry, on descriptors in memory.
void TestSettingsAccess::accessList()
{
    QFETCH(QString, entries);
    QFETCH(bool, refused);
    const QString owner = currentUserSid();
    QCOMPARE(descriptorReadableByOthers(QStringLiteral("O:%1D:P(A;;FA;;;%1)%2").arg(owner, entries)), refused);
    // An owner other than the running account may read its file too.
    const QString otherOwner = QStringLiteral("S-1-5-21-1004336348-1177238915-682003330-2020");
    QCOMPARE(descriptorReadableByOthers(QStringLiteral("O:%1D:P(A;;FA;;;%1)%2").arg(otherOwner, entries)), refused);
}

// The same on a settings file, for the entries the file system keeps,
// through the module's settings.
void TestSettingsAccess::fileAccessList()
{
    QFETCH(QString, entries);
    QFETCH(bool, nullList);
    QFETCH(bool, refused);
    const QString path = writeIni("[Database]\nRolePassword=ABC123\n");
    QVERIFY2(setAccessList(path, entries, nullList), "the access list could not be set");
    if (!entries.isEmpty() && !storedAccessList(path).contains(trustee(entries))) {
        setAccessList(path, QString());
        QSKIP("this file system does not keep an entry for that account (Wine keeps the owner's and Everyone's)");
    }
    QCOMPARE(readableByOthers(path), refused);
    qputenv("KARVO_SETTINGS", path.toUtf8());
    try {
        const ModuleSettings s = ModuleSettings::load();
        QVERIFY2(!refused, "a settings file others can read was accepted");
        QCOMPARE(s.rolePassword, QStringLiteral("ABC123"));
    } catch (const Error &e) {
        QVERIFY2(refused, qPrintable(e.text()));
        QCOMPARE(e.text(), QStringLiteral("O arquivo de configuração %1 guarda senhas e pode ser lido por outros "
                                          "usuários; deixe-o legível só pelo dono (chmod 600).")
                               .arg(path));
    }
    setAccessList(path, QString()); // let the temporary folder go
}

void TestSettingsAccess::fileWithoutPasswordIsReadAnyway()
{
    const QString path = writeIni("[Database]\nDriver=QODBC\n");
    QVERIFY(setAccessList(path, QStringLiteral("(A;;FR;;;WD)")));
    qputenv("KARVO_SETTINGS", path.toUtf8());
    QCOMPARE(ModuleSettings::load().driver, QStringLiteral("QODBC"));
}

QTEST_GUILESS_MAIN(TestSettingsAccess)
#include "tst_SettingsAccess.moc"
