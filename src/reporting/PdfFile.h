#pragma once

#include "reporting/PdfBuffer.h"

#include <QString>

#include <memory>
#include <vector>

class QIODevice;

namespace karvo::reporting::pdf {

// The objects of one PDF file as they are streamed to the device: object
// numbers, compressed streams and, at the end, a cross-reference stream
// (PDF 1.5). Objects other than streams (pages, fonts, bookmarks, a few
// hundred bytes of dictionary each, hundreds of them) are packed into
// compressed object streams instead of each being written on its own. A
// failed write stops every later one.
class File {
public:
    explicit File(QIODevice &out);
    ~File();
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    // A new object number (from 1); its offset is set by beginObject.
    int newObject();
    // Starts object `id` at the end of what `b` holds; `b` is written next.
    // What follows, up to the next object begun in `b` or the end, is the
    // object's body, without "obj" or "endobj" (it goes into an object
    // stream); it must be whole when `b` is flushed.
    void beginObject(int id, Buffer &b);
    // Writes `b` and empties it: the objects begun in it go into an object
    // stream, what comes before the first of them to the device. False once
    // the device has failed.
    bool flush(Buffer &b);
    // Object `id` as a stream of `data`, deflated; `dict` is what the
    // stream's dictionary holds before its filter and length.
    void flateStream(int id, const std::string &dict, const char *data, qsizetype size);
    void flateStream(int id, const std::string &dict, const std::string &data)
    {
        flateStream(id, dict, data.data(), qsizetype(data.size()));
    }
    // The last object stream and the cross-reference stream, which holds
    // the trailer.
    void finish(int catalog, int info);

    bool failed() const { return failed_; }
    QString errorString() const;

private:
    class Deflater;
    // Where an object is: at an offset of the file, or the index-th object
    // of an object stream.
    struct Place {
        qint64 offset = -1; // or the object stream's number
        int index = -1;     // -1: written at `offset`
    };
    struct Begun {
        const Buffer *buffer;
        std::size_t at;
        int id;
    };
    bool write(const char *data, qint64 size);
    void pack(int id, const char *body, std::size_t size);
    void writeObjectStream();

    QIODevice &out_;
    bool failed_ = false;
    qint64 written_ = 0;
    std::vector<Place> places_;
    std::vector<Begun> begun_;                          // objects begun and not flushed yet
    std::string packed_;                                // the bodies of the object stream being filled
    std::vector<std::pair<int, std::size_t>> packedAt_; // its objects and their offsets in `packed_`
    std::unique_ptr<Deflater> deflate_;                 // every stream of the file
};

} // namespace karvo::reporting::pdf
