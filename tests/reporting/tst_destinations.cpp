// Where an export may not write, and what the written file looks like: a
// folder, a device, a pipe, a socket or a write-protected file given as
// the destination is refused before anything is written and stays as it
// was; the written file keeps the replaced file's mode and owner, or gets
// the umask's mode; a full temporary folder does not cut a workbook.
#include "ReportTestKit.h"

#include "reporting/Exporters.h"
#include "reporting/Generator.h"
#include "sheet/SheetExport.h"
#include "support/SheetReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace karvo::reporting;
using namespace karvo::reporting::test;

namespace {

enum class Format { Pdf, Xlsx, Csv };

// What is at the destination before the export.
enum class Destination {
    Folder,
    Fifo,
    CharacterDevice,
    Socket,
    ReadOnlyFile,
    ParentIsAFile,
    DeepParentIsAFile,
    NameTooLong
};

// A Sheet made by sheet() points at the table held here, so the Rows object must stay alive and
// unmoved until the export that uses the sheet has returned.
struct Rows {
    MemoryTable table{{QStringLiteral("K"), QStringLiteral("PESO")}};
    explicit Rows(int count)
    {
        // Counts from 1, so the last of n rows is "quarto n": Rows(3000) ends with "quarto 3000"
        // and 3750.0, and the whole-workbook test looks for that last text.
        for (int i = 1; i <= count; ++i)
            table.addRow({QStringLiteral("quarto %1").arg(i), i * 1.25});
    }
    Sheet sheet()
    {
        return {QStringLiteral("Mapa"),
                {{QStringLiteral("Quarto"), QStringLiteral("K")},
                 {QStringLiteral("Peso"), QStringLiteral("PESO"), SheetColumn::Decimal, 3}},
                &table};
    }
};

// The report gets a bare pointer to the rows, so both owners are handed back through the
// parameters and stay with the caller while the document is in use.
std::shared_ptr<Document> smallDocument(std::unique_ptr<Report> &report, std::unique_ptr<MemoryTable> &rows)
{
    report = smallReport(R"("detail": {"name": "detail", "height": 5, "items": [
        {"type": "dataText", "name": "dK", "left": 0, "top": 0, "width": 20, "height": 4, "field": "K"}]})");
    rows = table(QStringLiteral("K"), {"1", "2"});
    report->setRowSource(rows.get());
    return generate(*report);
}

// `rows` counts only for the XLSX and CSV formats; a PDF is made from the fixed two-row document
// whatever is passed.
ExportResult exportTo(Format format, const QString &path, int rows = 20)
{
    if (format == Format::Pdf) {
        std::unique_ptr<Report> report;
        std::unique_ptr<MemoryTable> table;
        // The document is a temporary that lasts to the end of this statement, so it is released
        // before the table and the report declared above it.
        return exportPdf(*smallDocument(report, table), path);
    }
    Rows data(rows);
    return format == Format::Xlsx ? exportXlsx({data.sheet()}, path) : exportCsv(data.sheet(), path);
}

QString suffixOf(Format format)
{
    return format == Format::Pdf    ? QStringLiteral("pdf")
           : format == Format::Xlsx ? QStringLiteral("xlsx")
                                    : QStringLiteral("csv");
}

// Uses lstat, so a symbolic link would be reported as a link and not as what it points to. Returns
// 0 when the path cannot be examined, which is also the answer for a destination that does not
// exist.
mode_t typeOf(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

// Follows links, unlike typeOf, and ends the whole test program when the file cannot be examined.
// Use it only where the file must exist, such as after an export that reported success.
struct stat statOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        qFatal("cannot stat %s", qPrintable(path));
    return info;
}

// A Unix socket bound at `path`; the node stays after the socket closes.
bool makeSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    // The extra byte copies the terminating zero. The size check above leaves room for it: with
    // the 108-byte sun_path of Linux, a name of up to 107 bytes is accepted.
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()) + 1);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// Sets up `kind` in `dir` and returns the destination's path, or an empty
// text when this machine cannot make it.
QString prepare(Destination kind, const QTemporaryDir &dir, Format format)
{
    const QString name = QStringLiteral("mapa.") + suffixOf(format);
    const QString path = dir.filePath(name);
    switch (kind) {
    case Destination::Folder: return QDir(dir.path()).mkdir(name) ? path : QString();
    // A FIFO has no reader in this test, so an exporter that opened it for writing in the ordinary
    // way would hang here instead of failing.
    case Destination::Fifo: return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0 ? path : QString();
    case Destination::CharacterDevice:
        // The node of the null device, made in a test folder: opening it
        // is never needed.
        return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? path : QString();
    case Destination::Socket: return makeSocket(path) ? path : QString();
    // Write protection on a file does not stop a rename over it, which needs write permission on
    // the folder only, and root may write to it in spite of the mode. The expected refusal
    // therefore cannot be left to a failing system call.
    case Destination::ReadOnlyFile:
        writeFile(path, "antigo");
        return QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther) ? path : QString();
    // "pasta" is a regular file, so in "pasta/mapa.pdf" the destination's direct parent is not a
    // folder. Nothing exists at the returned path itself.
    case Destination::ParentIsAFile:
        writeFile(dir.filePath(QStringLiteral("pasta")), "um arquivo");
        return dir.filePath(QStringLiteral("pasta/") + name);
    // Here the direct parent "pasta/dia" does not exist and the regular file sits one level
    // higher. The expected message still names "pasta", so the export has to look further up than
    // the direct parent.
    case Destination::DeepParentIsAFile:
        writeFile(dir.filePath(QStringLiteral("pasta")), "um arquivo");
        return dir.filePath(QStringLiteral("pasta/dia/") + name);
    // For a PDF this is 300 + 1 + 3 = 304 characters, above the 255 bytes that the usual Linux
    // file systems allow for one name. No file is made, so the folder is empty before the export
    // and must be empty after it.
    case Destination::NameTooLong: return dir.filePath(QString(300, u'm') + QLatin1Char('.') + suffixOf(format));
    }
    return {};
}

// Runs `body` in a child process with its own mount table, where it may
// mount file systems that no one else sees; returns what the body
// returned (a fault, or empty), or why it could not run.
QString inPrivateMounts(const std::function<QString()> &body, bool *unavailable)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return QStringLiteral("pipe failed");
    // The fork comes before unshare so that only the child changes its mount table; the test
    // process keeps the ordinary one for the checks and tests that follow.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        QByteArray text;
        // A new mount namespace starts as a copy whose mounts may still be shared with the
        // original. Marking the whole tree private, from "/" down, keeps the later mounts from
        // spreading back to the machine. Both calls need privileges; if either fails the body is
        // not run, and a single byte 1 is sent as the mark for "unavailable".
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            text = "\x01";
        else
            text = body().toUtf8();
        // After this write the child leaves through _exit, so it neither goes on with the rest of
        // the test run nor runs the exit handlers it inherited from the parent.
        [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], text.constData(), std::size_t(text.size()));
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    // The parent has closed its own copy of the write end; otherwise read would never report the
    // end of the data. Reading also comes before waitpid: a child with more text than the pipe can
    // hold would block in write while the parent waited for it to end.
    QByteArray text;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    *unavailable = text == "\x01";
    // A child killed by a signal may have sent nothing, and empty text means success to the
    // callers, so an abnormal end has to be turned into a fault here.
    if (!WIFEXITED(status))
        return QStringLiteral("the child process ended abnormally");
    return QString::fromUtf8(text);
}

// Hides whatever `where` held behind an empty file system of 64 KB. Call it only inside a body run
// by inPrivateMounts; elsewhere the mount would stay on the machine after the test.
bool mountSmallTmpfs(const QString &where)
{
    return ::mount("karvo-test", QFile::encodeName(where).constData(), "tmpfs", 0, "size=64k") == 0;
}

// A folder for destinations outside the temporary folder (which a test
// may fill), in the build folder the test runs in.
QString outsideTemporaryFolder() { return QDir::currentPath() + QStringLiteral("/destinos-XXXXXX"); }

} // namespace

// Lets both enums be stored as columns of the QTest data tables and fetched again by type. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Format)
Q_DECLARE_METATYPE(Destination)

class TestDestinations : public QObject {
    Q_OBJECT
private slots:
    void refusedDestinationStaysAsItWas_data();
    void refusedDestinationStaysAsItWas();
    void writtenFileTakesTheRightMode_data();
    void writtenFileTakesTheRightMode();
    void replacedFileKeepsItsOwner();
    void workbookIsWholeWhenTheTemporaryFolderIsFull();
    void fullDestinationFolderKeepsTheOldWorkbook();
};

// Three formats with five kinds of destination give 15 rows. The last three rows, about the path
// and not the file, run with PDF alone, which makes 18.
void TestDestinations::refusedDestinationStaysAsItWas_data()
{
    QTest::addColumn<Destination>("kind");
    QTest::addColumn<Format>("format");
    QTest::addColumn<QString>("reason");
    const QString notRegular = QStringLiteral("não é um arquivo comum");
    for (const auto &[name, format] :
         {std::pair{"PDF", Format::Pdf}, std::pair{"XLSX", Format::Xlsx}, std::pair{"CSV", Format::Csv}}) {
        QTest::addRow("%s, a folder", name) << Destination::Folder << format << QStringLiteral("é uma pasta");
        QTest::addRow("%s, a FIFO", name) << Destination::Fifo << format << notRegular;
        QTest::addRow("%s, a character device", name) << Destination::CharacterDevice << format << notRegular;
        QTest::addRow("%s, a socket", name) << Destination::Socket << format << notRegular;
        QTest::addRow("%s, a write-protected file", name)
            << Destination::ReadOnlyFile << format << QStringLiteral("o arquivo está protegido contra gravação");
    }
    QTest::newRow("parent is a file") << Destination::ParentIsAFile << Format::Pdf
                                      << QStringLiteral("/pasta não é uma pasta");
    QTest::newRow("a folder further up is a file")
        << Destination::DeepParentIsAFile << Format::Pdf << QStringLiteral("/pasta não é uma pasta");
    QTest::newRow("name too long") << Destination::NameTooLong << Format::Pdf
                                   << QStringLiteral("o nome do arquivo é longo demais");
}

void TestDestinations::refusedDestinationStaysAsItWas()
{
    QFETCH(Destination, kind);
    QFETCH(Format, format);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = prepare(kind, dir, format);
    // An empty path means the set-up was not possible, for instance a device node without root's
    // rights, so the row is skipped and not counted as a failure.
    if (path.isEmpty())
        QSKIP("this machine cannot make that kind of file here");
    const mode_t typeBefore = typeOf(path);
    // QDir leaves out FIFOs, sockets and device nodes unless System is given, and dot files unless
    // Hidden is. Without these flags a vanished node or a forgotten temporary file would go
    // unnoticed.
    const QStringList filesBefore =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const ExportResult r = exportTo(format, path);
    QCOMPARE(r.status, ExportResult::FileError);
    QVERIFY2(r.message.startsWith(QStringLiteral("Não foi possível gravar o arquivo %1: ").arg(path)),
             qPrintable(r.message));
    QVERIFY2(r.message.contains(reason), qPrintable(r.message));
    // In the rows with a bad parent or an overlong name both values are 0, so the check there is
    // that nothing appeared at the path. In the others it shows that the node was not swapped for
    // a regular file.
    QCOMPARE(typeOf(path), typeBefore);
    // Only this kind has contents that can be compared; reading the FIFO, for one, would block.
    if (kind == Destination::ReadOnlyFile)
        QCOMPARE(readFile(path), QByteArray("antigo"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             filesBefore);
}

void TestDestinations::writtenFileTakesTheRightMode_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<int>("umaskBits");
    QTest::addColumn<int>("oldMode"); // -1: no file before
    QTest::addColumn<int>("mode");
    for (const auto &[name, format] :
         {std::pair{"PDF", Format::Pdf}, std::pair{"XLSX", Format::Xlsx}, std::pair{"CSV", Format::Csv}}) {
        // A new file gets 0666 without the umask's bits: 022 leaves 0644, 077 leaves 0600 and 002
        // leaves 0664. A temporary file's private 0600 carried over to the destination would fail
        // the first and third of these rows.
        QTest::addRow("%s, new file, umask 022", name) << format << 022 << -1 << 0644;
        QTest::addRow("%s, new file, umask 077", name) << format << 077 << -1 << 0600;
        QTest::addRow("%s, new file, umask 002", name) << format << 002 << -1 << 0664;
        // Over an existing file the umask must not count. These two rows choose modes that differ
        // from a new file's: 0600 where the umask would give 0644, and 0664 where it would give
        // 0600.
        QTest::addRow("%s, over a mode-600 file", name) << format << 022 << 0600 << 0600;
        QTest::addRow("%s, over a mode-664 file, umask 077", name) << format << 077 << 0664 << 0664;
    }
}

void TestDestinations::writtenFileTakesTheRightMode()
{
    QFETCH(Format, format);
    QFETCH(int, umaskBits);
    QFETCH(int, oldMode);
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mapa.") + suffixOf(format));
    if (oldMode >= 0) {
        writeFile(path, "antigo");
        // chmod is not subject to the umask, so the old file has exactly the row's mode.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(oldMode)) == 0);
    }
    // The umask belongs to the whole process. It is put back right after the export and before the
    // first check, because a failing QVERIFY2 returns at once and would leave the changed umask to
    // the following rows.
    const mode_t before = ::umask(mode_t(umaskBits));
    const ExportResult r = exportTo(format, path);
    ::umask(before);
    QVERIFY2(r.ok(), qPrintable(r.message));
    // The mask 07777 drops the file type from st_mode and keeps the permission bits together with
    // set-uid, set-gid and sticky, so an unexpected special bit fails too.
    QCOMPARE(int(statOf(path).st_mode & 07777), mode);
}

// The owner and group of a file that someone else made stay; only root may
// give a file away.
void TestDestinations::replacedFileKeepsItsOwner()
{
    if (::geteuid() != 0)
        QSKIP("only root may give a file to another user");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mapa.pdf"));
    writeFile(path, "antigo");
    // The kernel takes plain numbers, so no such accounts need to exist. User and group differ,
    // which would show up an exchange of the two.
    QVERIFY(::chown(QFile::encodeName(path).constData(), 4321, 4322) == 0);
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    const ExportResult r = exportTo(Format::Pdf, path);
    QVERIFY2(r.ok(), qPrintable(r.message));
    const struct stat info = statOf(path);
    QCOMPARE(info.st_uid, uid_t(4321));
    QCOMPARE(info.st_gid, gid_t(4322));
    QCOMPARE(int(info.st_mode & 07777), 0640);
    // Owner and mode would also be right if the old file had simply been left alone; the PDF
    // header proves that the contents were replaced.
    QVERIFY(readFile(path).startsWith("%PDF-"));
}

// The spreadsheet library's scratch files go beside the workbook: a full
// temporary folder (a 64 KB one here) leaves the workbook whole.
void TestDestinations::workbookIsWholeWhenTheTemporaryFolderIsFull()
{
    QTemporaryDir dir(outsideTemporaryFolder());
    QVERIFY(dir.isValid());
    // The build folder may itself be under /tmp (a clone there): the export
    // reaches the destination through a bind mount outside /tmp.
    QTemporaryDir reach(QStringLiteral("/var/tmp/karvo-destino-XXXXXX"));
    QVERIFY(reach.isValid());
    // The same file under its ordinary name. The bind mount exists only in the child, so the
    // parent reads the result here and not through `reach`.
    const QString path = dir.filePath(QStringLiteral("mapa.xlsx"));
    bool unavailable = false;
    const QString fault = inPrivateMounts(
        [&]() -> QString {
            // This must come before the mount over /tmp: if the destination folder lies under
            // /tmp, its path can no longer be found once the small file system covers it.
            if (::mount(QFile::encodeName(dir.path()).constData(), QFile::encodeName(reach.path()).constData(), nullptr,
                        MS_BIND, nullptr)
                != 0)
                return QStringLiteral("bind mount of the destination folder failed");
            if (!mountSmallTmpfs(QStringLiteral("/tmp")))
                return QStringLiteral("mount of /tmp failed");
            const ExportResult r = exportTo(Format::Xlsx, reach.filePath(QStringLiteral("mapa.xlsx")), 3000);
            return r.ok() ? QString() : r.message;
        },
        &unavailable);
    if (unavailable)
        QSKIP("this process may not make a mount namespace of its own (root needed)");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    const QList<QJsonArray> rows = karvo::test::xlsxRows(karvo::test::readXlsx(path), QStringLiteral("Mapa"));
    // One heading row and 3000 data rows. The last row is checked as well, since a workbook cut
    // short would lose its end first.
    QCOMPARE(rows.size(), 3001);
    QCOMPARE(rows.last().at(0).toObject().value("v").toString(), QStringLiteral("quarto 3000"));
}

// A workbook that does not fit in its folder fails with the disk's reason
// and keeps the workbook that was there.
void TestDestinations::fullDestinationFolderKeepsTheOldWorkbook()
{
    QTemporaryDir dir(outsideTemporaryFolder());
    QVERIFY(dir.isValid());
    bool unavailable = false;
    const QString fault = inPrivateMounts(
        [&]() -> QString {
            // From here on the folder's path means the small file system, and only in the child.
            // The parent would find the folder empty, so every check on the files has to happen in
            // this body.
            if (!mountSmallTmpfs(dir.path()))
                return QStringLiteral("mount of the destination folder failed");
            const QString path = dir.filePath(QStringLiteral("mapa.xlsx"));
            // Ten rows must fit in the 64 KB, so that there is an old workbook to keep; the 20000
            // rows of the second export must not.
            const ExportResult small = exportTo(Format::Xlsx, path, 10);
            if (!small.ok())
                return QStringLiteral("the first workbook was not written: ") + small.message;
            const QByteArray old = readFile(path);
            const ExportResult r = exportTo(Format::Xlsx, path, 20000);
            if (r.ok())
                return QStringLiteral("a workbook larger than its disk was reported written");
            if (!r.message.contains(QStringLiteral("Não foi possível gravar o arquivo")))
                return QStringLiteral("unexpected message: ") + r.message;
            if (readFile(path) != old)
                return QStringLiteral("the old workbook changed");
            // Hidden files are listed because an unfinished export may leave a temporary file
            // whose name starts with a dot.
            const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
            if (left != QStringList{QStringLiteral("mapa.xlsx")})
                return QStringLiteral("files left: ") + left.join(u' ');
            return {};
        },
        &unavailable);
    if (unavailable)
        QSKIP("this process may not make a mount namespace of its own (root needed)");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

QTEST_MAIN(TestDestinations)
#include "tst_destinations.moc"
