// SPDX-License-Identifier: LGPL-2.1-or-later
#include <TidelReader/channels.h>

#include <QtTest>

using namespace Tidel;

namespace {

FeedChannel channel(const QString &uri, const QString &link, const QString &title)
{
    FeedChannel result;
    result.setUri(uri);
    result.setLink(link);
    result.setTitle(title);
    return result;
}

} // namespace

class TestFindChannel : public QObject
{
    Q_OBJECT

private slots:
    void find_data();
    void find();
    void twoOfOneTitle();
    void twoShownAlike();

private:
    const QList<FeedChannel> m_channels{
        channel("urn:uuid:1", "file:///feeds/a%20b.xml", "First"),
        channel("urn:uuid:2", "file:///feeds/c.xml", "Twin"),
        channel("urn:uuid:3", "file:///feeds/d.xml", "Twin"),
        channel("urn:uuid:4", "https://example.org/e.xml", "file:///feeds/c.xml"),
        channel("urn:uuid:5", "https://ann:one@example.org/f.xml", "Secret"),
        channel("urn:uuid:6", "https://bob:one@example.org/f.xml", "https://ann@example.org/f.xml"),
        channel("urn:uuid:7", "https://bob:two@example.org/f.xml", "Secret"),
    };
};

void TestFindChannel::find_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("uri");

    QTest::newRow("URI") << "urn:uuid:1"
                         << "urn:uuid:1";
    QTest::newRow("link") << "file:///feeds/a%20b.xml"
                          << "urn:uuid:1";
    QTest::newRow("link, not encoded") << "file:///feeds/a b.xml"
                                       << "urn:uuid:1";
    QTest::newRow("web link") << "https://example.org/e.xml"
                              << "urn:uuid:4";
    QTest::newRow("link with its password") << "https://ann:one@example.org/f.xml"
                                            << "urn:uuid:5";
    QTest::newRow("link as it is shown") << "https://ann@example.org/f.xml"
                                         << "urn:uuid:5";
    QTest::newRow("another password") << "https://ann:two@example.org/f.xml"
                                      << "";
    QTest::newRow("path") << "/feeds/a b.xml"
                          << "urn:uuid:1";
    QTest::newRow("title") << "First"
                           << "urn:uuid:1";
    QTest::newRow("title with blanks") << "  First "
                                       << "urn:uuid:1";
    QTest::newRow("link before title") << "file:///feeds/c.xml"
                                       << "urn:uuid:2";
    QTest::newRow("part of a title") << "Fir"
                                     << "";
    QTest::newRow("other case") << "first"
                                << "";
    QTest::newRow("nothing") << ""
                             << "";
    QTest::newRow("unknown") << "urn:uuid:9"
                             << "";
}

void TestFindChannel::find()
{
    QFETCH(QString, name);
    QFETCH(QString, uri);
    const Result<FeedChannel> found = Channels::find(m_channels, name);
    QCOMPARE(found ? found->uri() : QString(), uri);
    if (!found) {
        QCOMPARE(found.error().kind(), Error::NotFound);
        QCOMPARE(found.error().text(), QString("no such channel"));
    }
}

void TestFindChannel::twoOfOneTitle()
{
    const Result<FeedChannel> found = Channels::find(m_channels, "Twin");
    QVERIFY(!found);
    QCOMPARE(found.error().kind(), Error::Ambiguous);
    QCOMPARE(found.error().text(), QString("2 channels have this title"));
}

void TestFindChannel::twoShownAlike()
{
    const Result<FeedChannel> found = Channels::find(m_channels, "https://bob@example.org/f.xml");
    QVERIFY(!found);
    QCOMPARE(found.error().kind(), Error::Ambiguous);
    QCOMPARE(found.error().text(), QString("2 channels differ from it in their users or passwords alone"));
}

QTEST_GUILESS_MAIN(TestFindChannel)
#include "tst_findchannel.moc"
