// SPDX-License-Identifier: LGPL-2.1-or-later
#include "readertest.h"

#include <TidelReader/channels.h>
#include <TidelReader/folders.h>
#include <TidelReader/subscriptions.h>

using namespace Tidel;

namespace {

Subscription wanted(const QString &name, const QStringList &folder = {}, const QString &website = {})
{
    return {Link::fromText(linkOf(name)), name, Link::fromText(website), folder};
}

QStringList described(const QList<Subscription> &subscriptions)
{
    QStringList lines;
    for (const Subscription &subscription : subscriptions)
        lines.append(QStringList{subscription.folder.join('/'), subscription.title,
                                 subscription.link.toString(), subscription.website.toString()}
                         .join('|'));
    return lines;
}

} // namespace

class TestSubscriptions : public ReaderTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void paths_data();
    void paths();
    void pathsAreNormalForms();
    void move();
    void moveUnknownChannel();
    void folderGoesWithItsChannel();
    void add();
    void addAgain();
    void addMany();
    void hostileTexts();
    void order();
    void describe();
    void describeKeepsGivenTitle();
    void describeTwice();

private:
    QString newChannel(const Subscription &subscription)
    {
        const auto added = Subscriptions(reader()).add({subscription});
        return added && added->size() == 1 ? added->constFirst().uri() : QString();
    }
    static FeedChannel feed(const QString &link);
};

void TestSubscriptions::paths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("slashes") << "/ // " << QStringList();
    QTest::newRow("one") << "News" << QStringList{"News"};
    QTest::newRow("blanks") << " / New  \t things//World/ " << QStringList{"New things", "World"};
    QTest::newRow("control characters") << QString("a\u0007\x1b/\u202fb") << QStringList{"a", "b"};
    QTest::newRow("long name") << QString(199, 'a') + " b/c" << QStringList{QString(199, 'a'), "c"};
    QTest::newRow("half a character") << QString(199, 'a') + "\U0001F600" << QStringList{QString(199, 'a')};
    QTest::newRow("deep") << QString("a/").repeated(30) << QString("a ").repeated(20).trimmed().split(' ');
}

void TestSubscriptions::paths()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QCOMPARE(Folders::names(text), names);
    QCOMPARE(Folders::path(names), names.join('/'));
}

void TestSubscriptions::pathsAreNormalForms()
{
    QCOMPARE(Folders::path({"AC/DC", "", "b"}), QString("AC-DC/b"));
    QCOMPARE(Folders::names("AC-DC/b"), (QStringList{"AC-DC", "b"}));
}

void TestSubscriptions::move()
{
    addChannel("a");
    addChannel("b");
    Folders folders(reader());
    QVERIFY(folders.all()->isEmpty());
    const QString hostile = "x' } ; DELETE { ?s a rdfs:Resource } # \\ \"\"\" ?:y %1";
    VERIFY_OK(folders.move(channelUri("a"), hostile));
    VERIFY_OK(folders.move(channelUri("b"), " News /World"));
    QHash<QString, QString> expected{{channelUri("a"), hostile}, {channelUri("b"), "News/World"}};
    QCOMPARE(*folders.all(), expected);
    VERIFY_OK(folders.move(channelUri("a"), "Other"));
    VERIFY_OK(folders.move(channelUri("b"), ""));
    QCOMPARE(store().texts("SELECT ?f { ?c tidel:folder ?f }"), QStringList("Other"));
}

void TestSubscriptions::moveUnknownChannel()
{
    const QStringList before = contents();
    const Result<void> moved = Folders(reader()).move("urn:uuid:none", "News");
    QVERIFY(!moved);
    QCOMPARE(moved.error().kind(), Error::StoreRefused);
    QCOMPARE(contents(), before);
}

void TestSubscriptions::folderGoesWithItsChannel()
{
    addChannel("a");
    VERIFY_OK(Folders(reader()).move(channelUri("a"), "News"));
    const auto channels = Channels(reader()).all();
    VERIFY_OK(Channels(reader()).remove(channels->constFirst(), [](int, const QList<FeedEnclosure> &) {}));
    QCOMPARE(store().count("?c tidel:folder ?f"), 0);
}

void TestSubscriptions::add()
{
    const Subscription untitled{Link::fromText("https://me:secret@example.org/b"), {}, {}, {}};
    const auto added =
        Subscriptions(reader()).add({wanted("a", {"AC/DC", "World"}, "https://example.org/"), untitled});
    VERIFY_OK(added);
    QCOMPARE(added->size(), 2);
    QCOMPARE(added->constLast().title(), QString("https://me@example.org/b"));
    QCOMPARE(described(*Subscriptions(reader()).all()),
             (QStringList{"|https://me@example.org/b|https://me:secret@example.org/b|",
                          "AC-DC/World|a|https://example.org/a|https://example.org/"}));
    const auto channels = Channels(reader()).all();
    QCOMPARE(channels->size(), 2);
    QCOMPARE(channels->constFirst().uri(), added->constFirst().uri());
    QVERIFY(channels->constFirst().subscribedTime().isValid());
}

void TestSubscriptions::addAgain()
{
    const QList<Subscription> list = {wanted("a", {"F"}), wanted("b"), wanted("a", {"G"})};
    QCOMPARE(Subscriptions(reader()).missing(list)->size(), 2);
    QCOMPARE(Subscriptions(reader()).add(list)->size(), 2);
    const QStringList before = contents();
    QVERIFY(Subscriptions(reader()).missing(list)->isEmpty());
    QVERIFY(Subscriptions(reader()).add({wanted("a", {"Other"}, "https://example.org/")})->isEmpty());
    QCOMPARE(contents(), before);
}

void TestSubscriptions::addMany()
{
    QList<Subscription> list;
    for (const QString &name : numberedNames("n", 250))
        list.append(wanted(name));
    list.append(list.constFirst());
    QCOMPARE(Subscriptions(reader()).add(list)->size(), 250);
    QCOMPARE(store().count("?c a mfo:FeedChannel"), 250);
    QCOMPARE(Subscriptions(reader()).all()->size(), 250);
}

void TestSubscriptions::hostileTexts()
{
    const Subscription hostile{
        Link::fromText("https://example.org/?'%3E%20;DELETE"), "\" } ; DELETE", {}, {}};
    QCOMPARE(Subscriptions(reader()).add({hostile})->size(), 1);
    QCOMPARE(described(*Subscriptions(reader()).all()).filter("DELETE"),
             QStringList("|\" } ; DELETE|https://example.org/?'%3E%20;DELETE|"));
}

void TestSubscriptions::order()
{
    const QStringList a{"A"};
    VERIFY_OK(Subscriptions(reader()).add({wanted("5", {"A", "B"}), wanted("4", {"A B"}), wanted("2", a),
                                           wanted("1"), wanted("3", {"A", "C"}), wanted("0", {"A", "B"})}));
    QStringList order;
    const QList<Subscription> all = *Subscriptions(reader()).all();
    for (const Subscription &subscription : all)
        order.append(subscription.title);
    QCOMPARE(order.join(' '), QString("1 2 0 5 3 4"));
}

FeedChannel TestSubscriptions::feed(const QString &link)
{
    FeedEnclosure icon;
    icon.setRemoteUrl("https://example.org/icon.png");
    FeedChannel feed;
    feed.setLink(link);
    feed.setTitle("From the feed");
    feed.setType("rss");
    feed.setIcon(icon);
    return feed;
}

void TestSubscriptions::describe()
{
    const QString uri = newChannel({Link::fromText(linkOf("a")), {}, {}, {"F"}});
    VERIFY_OK(Channels(reader()).describe(uri, feed(linkOf("a"))));
    const FeedChannel channel = Channels(reader()).all()->constFirst();
    QCOMPARE(channel.title(), QString("From the feed"));
    QCOMPARE(channel.type(), QString("rss"));
    QCOMPARE(store().texts("SELECT ?i { ?e nie:isLogicalPartOf <" + uri + "> ; mfo:remoteLink ?i }"),
             QStringList("https://example.org/icon.png"));
    QCOMPARE(Folders(reader()).all()->value(uri), QString("F"));
}

void TestSubscriptions::describeKeepsGivenTitle()
{
    const QString uri = newChannel(wanted("a"));
    VERIFY_OK(Channels(reader()).describe(uri, feed(linkOf("a"))));
    QCOMPARE(Channels(reader()).all()->constFirst().title(), QString("a"));
    QCOMPARE(Channels(reader()).all()->constFirst().type(), QString("rss"));
}

void TestSubscriptions::describeTwice()
{
    const QString uri = newChannel(wanted("a"));
    VERIFY_OK(Channels(reader()).describe(uri, feed(linkOf("a"))));
    const QStringList before = contents();
    VERIFY_OK(Channels(reader()).describe(uri, feed(linkOf("a"))));
    QCOMPARE(contents(), before);
}

QTEST_GUILESS_MAIN(TestSubscriptions)
#include "tst_subscriptions.moc"
