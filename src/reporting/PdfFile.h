#pragma once

#include "reporting/PdfBuffer.h"

#include <QString>

#include <memory>
#include <vector>

class QIODevice;

namespace karvo::reporting::pdf {

// The objects of one PDF file as they are streamed to the device: object
// numbers, the offset of each, compressed streams and, at the end, the
// cross-reference table and trailer. A failed write stops every later one.
class File {
public:
    explicit File(QIODevice &out);
    ~File();
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    // A new object number (from 1); its offset is set by beginObject.
    int newObject();
    // Starts object `id` at the end of what `b` holds; `b` is written next.
    void beginObject(int id, Buffer &b);
    // Writes `b` and empties it; false once the device has failed.
    bool flush(Buffer &b);
    // Object `id` as a stream of `data`, deflated; `dict` is what the
    // stream's dictionary holds before its filter and length.
    void flateStream(int id, const std::string &dict, const char *data, qsizetype size);
    void flateStream(int id, const std::string &dict, const std::string &data)
    {
        flateStream(id, dict, data.data(), qsizetype(data.size()));
    }
    // The cross-reference table and trailer after the last object.
    void finish(int catalog, int info);

    bool failed() const { return failed_; }
    QString errorString() const;

private:
    class Deflater;
    bool write(const char *data, qint64 size);

    QIODevice &out_;
    bool failed_ = false;
    qint64 written_ = 0;
    std::vector<qint64> offsets_;
    std::unique_ptr<Deflater> deflate_; // every stream of the file
};

} // namespace karvo::reporting::pdf
