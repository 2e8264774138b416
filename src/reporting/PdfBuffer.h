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
    Buffer &operator<<(const char *s) { data += s; return *this; }
    Buffer &operator<<(const std::string &s) { data += s; return *this; }
    Buffer &operator<<(char c) { data += c; return *this; }
    Buffer &operator<<(int v) { return integer(v); }
    Buffer &operator<<(qint64 v) { return integer(v); }
    Buffer &operator<<(std::size_t v) { return integer(qint64(v)); }
    Buffer &operator<<(double v) { return real(v, 2); }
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
        if (v < 0) {
            data += '-';
            v = -v;
        }
        integer(v / 100);
        const int frac = v % 100;
        if (frac != 0) {
            data += '.';
            data += char('0' + frac / 10);
            if (frac % 10 != 0)
                data += char('0' + frac % 10);
        }
        return *this;
    }
    Buffer &hex4(quint32 v)
    {
        static const char digits[] = "0123456789ABCDEF";
        const char out[4] = {digits[(v >> 12) & 15], digits[(v >> 8) & 15], digits[(v >> 4) & 15], digits[v & 15]};
        data.append(out, 4);
        return *this;
    }
    // A two-byte glyph code inside a literal string: raw bytes, half the
    // size of hex; the string delimiters, the escape and end-of-line bytes
    // are escaped so readers see exactly these bytes.
    Buffer &glyph(quint32 g)
    {
        const char pair[2] = {char((g >> 8) & 0xFF), char(g & 0xFF)};
        auto plain = [](char byte) { return byte != '(' && byte != ')' && byte != '\\' && byte != '\r' && byte != '\n'; };
        if (plain(pair[0]) && plain(pair[1])) {
            data.append(pair, 2);
            return *this;
        }
        for (const char byte : pair) {
            switch (byte) {
            case '(': case ')': case '\\': data += '\\'; data += byte; break;
            case '\r': data += "\\r"; break;
            case '\n': data += "\\n"; break;
            default: data += byte;
            }
        }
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
