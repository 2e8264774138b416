// The daily log file: names by date, the INICIO/FIM/time-stamp rules,
// appending, CR LF lines, and a folder that cannot be made.
#include "session/Errors.h"
#include "session/Global_Library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace karvo;

// Checks the daily log writer through files in temporary folders, and at the end through the
// session's SaveLog. writeDailyLog gets the folder, the time, the message and a name prefix as
// arguments, so a fixed time gives file names and contents that can be compared byte by byte.
// SaveLog is called without a time or folder, which is why its test works in the real log folder
// and removes its file afterwards.
class TestDailyLog : public QObject {
    Q_OBJECT
private slots:
    void entries_data();
    void entries();
    void appendsToTheDayFile();
    void folderThatCannotBeMadeIsSilent();
    void saveLogWritesBesideTheProgram();
};

namespace {
// Single-digit day, month, hour parts and seconds show the zero padding: 260305 in the file name,
// 05/03/2026 14:07:09 in the stamp.
const QDateTime march5(QDate(2026, 3, 5), QTime(14, 7, 9));

// The marker text keeps a file that is not there apart from one that is empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

void TestDailyLog::entries_data()
{
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("INICIO without stamp") << "INICIO da carga 12"
                                          << ""
                                          << "Notificacoes_260305.txt" << QByteArray("INICIO da carga 12\r\n");
    // A message with FIM is followed by an empty line, which sets one block off from the next.
    QTest::newRow("FIM then empty line") << "FIM"
                                         << "Carga"
                                         << "Carga260305.txt" << QByteArray("FIM\r\n\r\n");
    // INICIO is looked for first: with both words in the message there is no stamp, but no empty
    // line either.
    QTest::newRow("INICIO wins over FIM") << "FIM e INICIO"
                                          << "X"
                                          << "X260305.txt" << QByteArray("FIM e INICIO\r\n");
    QTest::newRow("stamped") << "pedido enviado"
                             << ""
                             << "Notificacoes_260305.txt" << QByteArray("05/03/2026 14:07:09 - pedido enviado\r\n");
    // Small letters do not count as the marker words, so this message is stamped like any other.
    QTest::newRow("case-sensitive words")
        << "inicio fim"
        << ""
        << "Notificacoes_260305.txt" << QByteArray("05/03/2026 14:07:09 - inicio fim\r\n");
}

void TestDailyLog::entries()
{
    QFETCH(QString, msg);
    QFETCH(QString, nome);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    // None of these three levels exists yet, so the writer has to make them all. The slash at the
    // end matters, as the file name is simply appended to the folder.
    const QString folder = dir.filePath(QStringLiteral("a/b/LogPDV/"));
    writeDailyLog(folder, march5, msg, nome);
    // Compares the whole listing, so a second, unexpected file would fail the row too.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{file});
    QCOMPARE(readAll(folder + file), content);
}

void TestDailyLog::appendsToTheDayFile()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("LogPDV/"));
    writeDailyLog(folder, march5, QStringLiteral("INICIO"), QStringLiteral("L"));
    writeDailyLog(folder, march5.addSecs(1), QStringLiteral("meio"), QStringLiteral("L"));
    writeDailyLog(folder, march5.addSecs(2), QStringLiteral("FIM"), QStringLiteral("L"));
    // Same time on the next day: the entry goes to L260306.txt, and the file of the 5th stays as
    // it was.
    writeDailyLog(folder, march5.addDays(1), QStringLiteral("outro dia"), QStringLiteral("L"));
    QCOMPARE(readAll(folder + QStringLiteral("L260305.txt")),
             QByteArray("INICIO\r\n05/03/2026 14:07:10 - meio\r\nFIM\r\n\r\n"));
    QCOMPARE(readAll(folder + QStringLiteral("L260306.txt")), QByteArray("06/03/2026 14:07:09 - outro dia\r\n"));
}

void TestDailyLog::folderThatCannotBeMadeIsSilent()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("LogPDV")));
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    // Must return without throwing, because a log that cannot be written may not stop the caller.
    writeDailyLog(dir.filePath(QStringLiteral("LogPDV/")), march5, QStringLiteral("x"), QString());
    // The file in the way is left alone, still empty.
    QCOMPARE(QFileInfo(blocker.fileName()).size(), 0);
}

void TestDailyLog::saveLogWritesBesideTheProgram()
{
    const QString folder = TGlobal_Library::logFolder();
    QCOMPARE(folder, QCoreApplication::applicationDirPath() + QStringLiteral("/LogPDV/"));
    // The process id keeps this file apart from other logs in the folder and from a test running
    // at the same time.
    const QString name = QStringLiteral("tst_DailyLog_%1_").arg(QCoreApplication::applicationPid());
    TGlobal_Library session(ModuleSettings{});
    // INICIO lines carry no time stamp, so the content can be compared exactly although SaveLog
    // uses the current time.
    session.SaveLog(QStringLiteral("INICIO teste"), name);
    const QString file = folder + name + QDate::currentDate().toString(QStringLiteral("yyMMdd"))
                         + QStringLiteral(".txt");
    const QByteArray content = readAll(file);
    // Removed before the comparison, since a failing QCOMPARE returns at once and would leave the
    // file behind.
    QFile::remove(file);
    QCOMPARE(content, QByteArray("INICIO teste\r\n"));
}

QTEST_GUILESS_MAIN(TestDailyLog)
#include "tst_DailyLog.moc"
