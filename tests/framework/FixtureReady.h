#pragma once
// A fixture's constructor cannot stop the test with QVERIFY: that only
// returns from the constructor, and the test then goes on with a fixture
// half set up. The constructor notes what went wrong instead, and the test
// checks the fixture with VERIFY_READY before it uses it.

#include <QString>
#include <QTest>

namespace karvo::test {

class FixtureReady {
public:
    // False, and `what` noted, when `ok` is; the first failure is the one kept.
    bool expect(bool ok, const char *what)
    {
        if (!ok && m_failure.isEmpty())
            m_failure = QString::fromUtf8(what);
        return ok;
    }
    bool ready() const { return m_failure.isEmpty(); }
    const QString &failure() const { return m_failure; }

private:
    QString m_failure;
};

} // namespace karvo::test

#define VERIFY_READY(fixture) QVERIFY2((fixture).ready(), qPrintable((fixture).failure()))
