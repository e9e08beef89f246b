// SPDX-License-Identifier: LGPL-2.1-or-later
#include <TidelReader/error.h>
#include <TidelReader/usertext.h>

#include <QtTest>

using namespace Tidel;

class TestUserText : public QObject
{
    Q_OBJECT

private slots:
    void passwords_data();
    void passwords();
    void manyAddresses();
    void lengthIsLimited();
    void pairsAreNotSplit();
    void errorsAreFitToBeShown();
};

void TestUserText::passwords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    const auto row = [](const char *name, const char *text, const char *shown) {
        QTest::newRow(name) << QString(text) << QString(shown);
    };
    const auto same = [&](const char *name, const char *text) { row(name, text, text); };
    row("address", "https://ann:secret@example.org/feed", "https://ann@example.org/feed");
    row("without a path", "https://ann:secret@example.org", "https://ann@example.org");
    row("with a port", "http://ann:secret@example.org:8080/", "http://ann@example.org:8080/");
    row("empty user", "http://:secret@example.org/", "http://@example.org/");
    row("empty password", "http://ann:@example.org/", "http://ann@example.org/");
    row("colon in the password", "http://ann:se:cret@example.org/", "http://ann@example.org/");
    row("at sign in the password", "http://ann:se@cret@example.org/", "http://ann@example.org/");
    row("encoded", "http://ann:s%40%2F%C3%A9@example.org/", "http://ann@example.org/");
    row("other scheme", "ftp://ann:secret@example.org/", "ftp://ann@example.org/");
    row("in a statement", "{ ?m nie:links <https://a:b@c> }", "{ ?m nie:links <https://a@c> }");
    row("in a sentence", "\"http://a:b@c/d\" failed: http://e:f@g?h, try http://i:j@k",
        "\"http://a@c/d\" failed: http://e@g?h, try http://i@k");
    same("no address", "ann:secret@example.org");
    same("empty", "");
    same("no password", "https://ann@example.org/feed");
    same("no user", "https://example.org/feed");
    same("port", "https://example.org:8080/@ann");
    same("at sign in a path", "https://example.org/a:b@c");
    same("at sign in a query", "https://example.org?a:b@c");
    same("at sign of another word", "https://example.org:80 or ann:b@c");
    same("only the mark", "://");
}

void TestUserText::passwords()
{
    QFETCH(QString, text);
    QTEST(withoutPasswords(text), "shown");
    QTEST(shownReason(text), "shown");
}

// This takes less than a second. It would take hours if the time grew with the square of the size.
void TestUserText::manyAddresses()
{
    constexpr int count = 2000000;
    QCOMPARE(withoutPasswords(QString("://a:b").repeated(count)), QString("://a:b").repeated(count));
    QCOMPARE(withoutPasswords(QString("://a:b@").repeated(count)), QString("://a@").repeated(count));
    QCOMPARE(withoutPasswords("://" + QString("a:@").repeated(count)), QString("://a@"));
}

void TestUserText::lengthIsLimited()
{
    const QString longest(1000, 'x');
    QCOMPARE(shownReason(longest), longest);
    const QString reason = shownReason("not XML: " + QString(20000000, 'x') + "; use another address");
    QCOMPARE(reason.size(), 1005);
    QVERIFY(reason.startsWith("not XML: xxx"));
    QVERIFY(reason.contains("xxx ... xxx"));
    QVERIFY(reason.endsWith("xxx; use another address"));
}

void TestUserText::pairsAreNotSplit()
{
    const QString pair = QString::fromUtf8("\xf0\x9f\x98\x80");
    for (int before : {0, 1}) {
        for (int after : {0, 1}) {
            const QString reason =
                shownReason(QString(before, 'x') + pair.repeated(1000) + QString(after, 'x'));
            QCOMPARE(QString::fromUtf8(reason.toUtf8()), reason);
            QVERIFY(!reason.contains(QChar(QChar::ReplacementCharacter)));
        }
    }
}

void TestUserText::errorsAreFitToBeShown()
{
    const Error error(Error::StoreFailed, "read the channel",
                      "no <https://ann:secret@example.org/>" + QString(2000, 'x'));
    QVERIFY(error.reason().startsWith("no <https://ann@example.org/>xxx"));
    QCOMPARE(error.reason().size(), 1005);
    QCOMPARE(error.text(), "could not read the channel: " + error.reason());
}

QTEST_GUILESS_MAIN(TestUserText)
#include "tst_usertext.moc"
