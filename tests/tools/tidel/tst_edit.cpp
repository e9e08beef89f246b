// SPDX-License-Identifier: LGPL-2.1-or-later
#include "commandtest.h"

#include <commands.h>

#include <QDir>
#include <QtTest>

using namespace Tidel;

namespace {

const QString validators =
    "tidel:entityTag '\"tag\"' ; tidel:lastModified 'yesterday' ; tidel:droppedLink 'x'";

} // namespace

class TestEdit : public CommandTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void misuse_data();
    void misuse();
    void title();
    void link();
    void both();
    void pathAsLink();
    void unchangedValues();
    void newLinkRemovesValidators();
    void firstLinkIsKept();
    void newTitleKeepsValidators();
    void linkOfAnotherChannel();
    void linkOfAMessage();
    void unknownChannel();
    void ambiguousTitle();
    void failures_data();
    void failures();

private:
    QDateTime subscribedTime(const QString &uri) const
    {
        const auto rows =
            store().select(QString("SELECT ?t { <%1> nie:links ?l . ?l nie:created ?t }").arg(uri));
        return rows.size() == 1 ? rows.front().value(0).toDateTime() : QDateTime();
    }
    QString titleOf(const QString &uri) const { return tracker()->channelForUri(uri).title(); }
    QString linkOfChannel(const QString &uri) const { return tracker()->channelForUri(uri).link(); }
};

void TestEdit::misuse_data()
{
    QTest::addColumn<Options>("options");
    QTest::addColumn<QString>("problem");
    const QString noTitle = "--title needs a text";
    const QString noLink = "--link needs a file or URL";
    QTest::newRow("nothing") << Options() << "nothing to change: give --title, --link, --every or --login";
    QTest::newRow("empty title") << Options{{"title", ""}} << noTitle;
    QTest::newRow("blank title") << Options{{"title", " \t\n"}} << noTitle;
    QTest::newRow("empty link") << Options{{"link", ""}} << noLink;
    QTest::newRow("blank link") << Options{{"link", "  "}} << noLink;
    QTest::newRow("title, blank link") << Options{{"title", "a"}, {"link", " "}} << noLink;
    const QString noFeed = "--link needs a file, or an address that begins with https:// or http://";
    for (const char *link : {"ftp://example.org/feed.xml", "https://", "https:///feed.xml", "gemini://a/b",
                             "https://exa mple.org/", "urn://x"})
        QTest::newRow(link) << Options{{"link", link}} << noFeed;
    QTest::newRow("password") << Options{{"link", "https://user:secret@example.org/"}} << QString();
    QTest::newRow("title") << Options{{"title", "a"}} << QString();
    QTest::newRow("link") << Options{{"link", "a"}} << QString();
    QTest::newRow("both") << Options{{"title", "a"}, {"link", "b"}} << QString();
}

void TestEdit::misuse()
{
    QFETCH(Options, options);
    QTEST(editCommand.misuse({{}, options}), "problem");
}

void TestEdit::title()
{
    const QString uri = addChannel("News", {message("a")});
    const QString other = addChannel("Radio");
    const CommandResult result = runCommand(editCommand, {"News"}, {{"title", "  Old\n %1 \"News\" "}});
    QCOMPARE(result.err, QString());
    QVERIFY(result.isFine);
    QCOMPARE(result.out, QString("Changed: Old %1 \"News\" (https://example.org/News)\n"));
    QCOMPARE(titleOf(uri), QString("Old %1 \"News\""));
    QCOMPARE(linkOfChannel(uri), linkOf("News"));
    QCOMPARE(titleOf(other), QString("Radio"));
    QCOMPARE(titles(uri), QStringList("a"));
}

void TestEdit::link()
{
    const QString uri = addChannel("News", {message("a")});
    const QDateTime subscribed = subscribedTime(uri);
    const CommandResult result = runCommand(editCommand, {"News"}, {{"link", " https://example.org/moved "}});
    QVERIFY(result.isFine);
    QCOMPARE(result.out, QString("Changed: News (https://example.org/moved)\n"));
    QCOMPARE(linkOfChannel(uri), linkOf("moved"));
    QCOMPARE(titleOf(uri), QString("News"));
    QCOMPARE(titles(uri), QStringList("a"));
    QVERIFY(subscribed.isValid());
    QCOMPARE(subscribedTime(uri), subscribed);
    QCOMPARE(store().count("?l a nie:DataObject"), 1);
}

void TestEdit::both()
{
    const QString uri = addChannel("News");
    QCOMPARE(runCommand(editCommand, {linkOf("News")}, {{"title", "Moved"}, {"link", linkOf("moved")}}).out,
             QString("Changed: Moved (https://example.org/moved)\n"));
    QCOMPARE(titleOf(uri), QString("Moved"));
    QCOMPARE(linkOfChannel(uri), linkOf("moved"));
}

void TestEdit::pathAsLink()
{
    const QString uri = addChannel("News");
    QVERIFY(runCommand(editCommand, {"News"}, {{"link", "/some where/../feed.xml"}}).isFine);
    QCOMPARE(linkOfChannel(uri), QString("file:///feed.xml"));
    QVERIFY(runCommand(editCommand, {"News"}, {{"link", "feed.xml"}}).isFine);
    QCOMPARE(linkOfChannel(uri),
             QUrl::fromLocalFile(QDir::current().filePath("feed.xml")).toString(QUrl::FullyEncoded));
}

void TestEdit::unchangedValues()
{
    const QString uri = addChannel("News");
    store().update("INSERT DATA { <" + uri + "> " + validators + " }");
    const QStringList before = everythingIn(store());
    const CommandResult result =
        runCommand(editCommand, {"News"}, {{"title", "News "}, {"link", linkOf("News")}});
    QVERIFY(result.isFine);
    QCOMPARE(result.out, QString("Nothing to change: News (https://example.org/News)\n"));
    QCOMPARE(everythingIn(store()), before);
}

void TestEdit::newLinkRemovesValidators()
{
    const QString uri = addChannel("News");
    const QString other = addChannel("Radio");
    for (const QString &channel : {uri, other})
        store().update("INSERT DATA { <" + channel + "> " + validators + " }");
    QCOMPARE(store().count("?c tidel:entityTag ?e ; tidel:lastModified ?m"), 2);
    QVERIFY(runCommand(editCommand, {"News"}, {{"link", linkOf("moved")}}).isFine);
    QCOMPARE(store().count("<" + uri + "> tidel:entityTag ?e"), 0);
    QCOMPARE(store().count("<" + uri + "> tidel:lastModified ?m"), 0);
    QCOMPARE(dropped(uri), QStringList("x"));
    QCOMPARE(store().count("<" + other + "> tidel:entityTag ?e ; tidel:lastModified ?m"), 1);
}

void TestEdit::firstLinkIsKept()
{
    const QString uri = addChannel("News");
    const QString pattern = "SELECT ?i { <" + uri + "> nie:identifier ?i }";
    QVERIFY(runCommand(editCommand, {"News"}, {{"title", "Old News"}}).isFine);
    QCOMPARE(store().texts(pattern), QStringList());
    for (const char *link : {"moved", "again", "News"}) {
        QVERIFY(runCommand(editCommand, {"Old News"}, {{"link", linkOf(link)}}).isFine);
        QCOMPARE(store().texts(pattern), QStringList(linkOf("News")));
    }
}

void TestEdit::newTitleKeepsValidators()
{
    const QString uri = addChannel("News");
    store().update("INSERT DATA { <" + uri + "> " + validators + " }");
    QVERIFY(runCommand(editCommand, {"News"}, {{"title", "Old News"}, {"link", linkOf("News")}}).isFine);
    QCOMPARE(store().count("<" + uri + "> tidel:entityTag ?e ; tidel:lastModified ?m ; tidel:droppedLink ?l"),
             1);
}

void TestEdit::linkOfAnotherChannel()
{
    addChannel("News");
    addChannel("Radio");
    const QStringList before = everythingIn(store());
    const CommandResult result =
        runCommand(editCommand, {"News"}, {{"title", "Old"}, {"link", linkOf("Radio")}});
    QVERIFY(!result.isFine);
    QCOMPARE(result.out, QString());
    QCOMPARE(
        result.err,
        QString(
            "tidel: https://example.org/Radio is the link of another channel, Radio; choose another link\n"));
    QCOMPARE(everythingIn(store()), before);
}

void TestEdit::linkOfAMessage()
{
    addChannel("News", {message("a")});
    addChannel("Radio");
    const QStringList before = everythingIn(store());
    const CommandResult result = runCommand(editCommand, {"Radio"}, {{"link", linkOf("a")}});
    QVERIFY(!result.isFine);
    QCOMPARE(result.err,
             QString("tidel: https://example.org/a is the link of a message; choose another link\n"));
    QCOMPARE(everythingIn(store()), before);
}

void TestEdit::unknownChannel()
{
    addChannel("News");
    const QStringList before = everythingIn(store());
    const CommandResult result = runCommand(editCommand, {"Nowhere"}, {{"title", "a"}});
    QVERIFY(!result.isFine);
    QCOMPARE(result.err, QString("tidel: Nowhere: no such channel; \"tidel channels\" lists the channels\n"));
    QCOMPARE(everythingIn(store()), before);
}

void TestEdit::ambiguousTitle()
{
    addChannel("News");
    addChannel("Radio");
    QVERIFY(runCommand(editCommand, {"Radio"}, {{"title", "News"}}).isFine);
    const QStringList before = everythingIn(store());
    const CommandResult result = runCommand(editCommand, {"News"}, {{"title", "a"}});
    QVERIFY(!result.isFine);
    QVERIFY2(result.err.startsWith("tidel: News: 2 channels have such a title"), qPrintable(result.err));
    QCOMPARE(everythingIn(store()), before);
}

void TestEdit::failures_data()
{
    QTest::addColumn<Options>("options");
    QTest::newRow("title") << Options{{"title", "Old"}};
    QTest::newRow("link") << Options{{"link", linkOf("moved")}};
    QTest::newRow("both") << Options{{"title", "Old"}, {"link", linkOf("moved")}};
}

void TestEdit::failures()
{
    QFETCH(Options, options);
    QString uri;
    const auto fill = [&] { uri = addChannel("News", {message("a")}); };
    const auto check = [&] {
        QCOMPARE(titles(uri), QStringList("a"));
        QVERIFY(QStringList({"News", "Old"}).contains(titleOf(uri)));
        QVERIFY(runCommand(editCommand, {uri}, options).isFine);
        QCOMPARE(titleOf(uri), options.value("title", "News"));
        QCOMPARE(linkOfChannel(uri), options.value("link", linkOf("News")));
    };
    failEverywhere(editCommand, {"News"}, options, fill, check);
}

QTEST_GUILESS_MAIN(TestEdit)
#include "tst_edit.moc"
