#pragma once
// Finishing a file written under a temporary name beside its destination:
// the destination is replaced in one step, so whoever opens it sees either
// the whole old file or the whole new one, never a part. Every export that
// writes a file (PDF, spreadsheets, text) finishes it this way.

#include <QString>

class QTemporaryFile;

namespace karvo::reporting {

// A QTemporaryFile pattern for a hidden file beside `target`, in the same
// folder (so the final move never crosses volumes) and with the target's
// suffix last (a printer picks its output format from the suffix).
QString stagingPattern(const QString &target);

// Why `target` cannot be replaced by an exported file, in the user's words
// ("%1 é uma pasta"); empty when it can. Checked before anything is
// written: a folder, a device, a pipe or a socket is never replaced by a
// regular file, a write-protected file is not overwritten, a folder that
// is missing or is a file and a name the file system cannot hold are said
// as such.
QString destinationProblem(const QString &target);

// Gives the finished file the permissions the destination should have: an
// existing destination's mode (and its owner and group where the process
// may change them), else the mode the user's umask gives a new file.
bool takeDestinationPermissions(const QString &finished, const QString &target, QString *error);

// Moves the finished file over `target`, replacing an existing file, in
// one step on POSIX and on Windows. On failure returns false, leaves
// `target` as it was and puts the system's text in *error.
bool replaceFile(const QString &finished, const QString &target, QString *error);

// Finishes a file written through a QTemporaryFile made with stagingPattern:
// lets go of its handle (a temporary file keeps it open after close(), and
// Windows moves no open file), gives it the destination's permissions,
// then replaces `target` with it. On failure
// the temporary file is still removed with the QTemporaryFile.
bool replaceWithStaged(QTemporaryFile &staged, const QString &target, QString *error);

} // namespace karvo::reporting
