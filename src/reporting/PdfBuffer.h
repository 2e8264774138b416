#pragma once

#include <QRgb>
#include <QString>
#include <QtGlobal>

#include <charconv>
#include <string>

namespace karvo::reporting::pdf {

// A PDF output buffer with the few formatting operations content streams
// and object dictionaries need.
class Buffer {
public:
    std::string data;
    Buffer &operator<<(const char *s)
    {
        data += s;
        return *this;
    }
    Buffer &operator<<(const std::string &s)
    {
        data += s;
        return *this;
    }
    Buffer &operator<<(char c)
    {
        data += c;
        return *this;
    }
    Buffer &operator<<(int v) { return integer(v); }
    Buffer &operator<<(qint64 v) { return integer(v); }
    Buffer &operator<<(std::size_t v) { return integer(qint64(v)); }
    Buffer &operator<<(double v) { return real(v, 2); }
    // Room for at most `most` bytes, written through the pointer given;
    // close() keeps what was written, up to `end`. One size check for a
    // whole run of small writes.
    char *open(std::size_t most)
    {
        const std::size_t at = data.size();
        data.resize(at + most);
        return data.data() + at;
    }
    void close(const char *end) { data.resize(std::size_t(end - data.data())); }
    Buffer &integer(qint64 v)
    {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        data.append(buf, r.ptr);
        return *this;
    }
    // Fixed decimals without trailing zeros, as PDF wants plain numbers.
    Buffer &real(double v, int decimals)
    {
        char buf[40];
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
        char *end = r.ptr;
        if (decimals > 0) {
            while (end[-1] == '0')
                --end;
            if (end[-1] == '.')
                --end;
        }
        if (end - buf == 2 && buf[0] == '-' && buf[1] == '0')
            data += '0';
        else
            data.append(buf, end);
        return *this;
    }
    // A length in hundredths of a point, written as points.
    Buffer &hundredths(qint32 v)
    {
        char buf[16];
        data.append(buf, hundredthsAt(buf, v));
        return *this;
    }
    // Writes `v` hundredths of a point as points at `out` ("-12.5", "3",
    // "0.07"); gives the end. At most 13 bytes.
    static char *hundredthsAt(char *out, qint32 v)
    {
        quint32 u = quint32(v);
        if (v < 0) {
            *out++ = '-';
            u = 0u - u;
        }
        const quint32 whole = u / 100, frac = u % 100;
        char digits[10];
        char *d = digits + sizeof digits;
        quint32 w = whole;
        do {
            *--d = char('0' + w % 10);
            w /= 10;
        } while (w != 0);
        while (d < digits + sizeof digits)
            *out++ = *d++;
        if (frac != 0) {
            *out++ = '.';
            *out++ = char('0' + frac / 10);
            if (frac % 10 != 0)
                *out++ = char('0' + frac % 10);
        }
        return out;
    }
    Buffer &hex4(quint32 v)
    {
        static const char digits[] = "0123456789ABCDEF";
        const char out[4] = {digits[(v >> 12) & 15], digits[(v >> 8) & 15], digits[(v >> 4) & 15], digits[v & 15]};
        data.append(out, 4);
        return *this;
    }
    Buffer &colour(QRgb c)
    {
        real(qRed(c) / 255.0, 3) << ' ';
        real(qGreen(c) / 255.0, 3) << ' ';
        return real(qBlue(c) / 255.0, 3);
    }
    // A text string (titles, bookmarks): UTF-16 with its byte-order mark, in hex.
    Buffer &text(const QString &s)
    {
        data += "<FEFF";
        for (QChar ch : s)
            hex4(ch.unicode());
        data += '>';
        return *this;
    }
};

} // namespace karvo::reporting::pdf
