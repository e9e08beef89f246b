// SPDX-License-Identifier: LGPL-2.1-or-later
#include <feedparser.h>

#include <TidelReader/messageorder.h>

#include <QtTest>

using namespace Tidel;

namespace {

const QString samples(TIDEL_TEST_DATA);
const QString expectations(TIDEL_EXPECTED);

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QUrl urlOf(const QString &name) { return QUrl("file:///feeds/" + QFileInfo(name).fileName()); }

tl::expected<ParsedFeed, FeedRefusal> parse(const QByteArray &document, const QUrl &address)
{
    return ParsedFeed::parse({document, address, {}, {}, {}}, address);
}

std::optional<ParsedFeed> parse(const QByteArray &document, QString *error, const QString &name = "feed.xml")
{
    auto feed = parse(document, urlOf(name));
    *error = feed ? QString() : feed.error().reason;
    return feed ? std::make_optional(*std::move(feed)) : std::nullopt;
}

/// The messages of \a feed, the newest first, without those with the links \a known.
QList<FeedMessage> messagesOf(const ParsedFeed &feed, const QSet<QString> &reserved = {},
                              const QSet<QString> &known = {})
{
    QList<FeedMessage> messages;
    for (const ClaimedItem &claimed : feed.claimedItems(reserved)) {
        if (!known.contains(claimed.link.toString()))
            messages.append(feed.message(claimed).message());
    }
    sortNewestFirst(messages);
    return messages;
}

QList<FeedMessage> messagesOf(const QByteArray &document, const QSet<QString> &known = {})
{
    QString error;
    const auto feed = parse(document, &error);
    return feed ? messagesOf(*feed, {}, known) : QList<FeedMessage>();
}

QStringList linksOf(const QList<FeedMessage> &messages)
{
    QStringList links;
    for (const FeedMessage &message : messages)
        links.append(message.link());
    return links;
}

QByteArray rss(const QByteArray &items)
{
    return "<rss version='2.0'><channel><title>T</title><link>https://example.org/</link>" + items
        + "</channel></rss>";
}

QByteArray statusItem(int number)
{
    return "<item><title>Status</title><link>https://example.org/log</link><guid isPermaLink='false'>"
        + QByteArray::number(number) + "</guid></item>";
}

/// \a text in one line of visible characters.
QString shown(const QString &text)
{
    QString line;
    for (QChar c : text) {
        const bool isInvisible = c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
        if (c == '\n')
            line += "\\n";
        else if (c == '\\')
            line += "\\\\";
        else if (isInvisible)
            line += QString("\\u%1").arg(c.unicode(), 4, 16, QChar('0'));
        else
            line += c;
    }
    return line;
}

void writeField(QString &text, const char *name, const QString &value)
{
    text += QString("%1: %2\n").arg(name, shown(value)).replace(QString(": \n"), QString(":\n"));
}

void writeMessage(QString &text, const FeedMessage &message)
{
    text += '\n';
    writeField(text, "link", message.link());
    writeField(text, "id", message.id());
    writeField(text, "date", message.publishedDate().toString(Qt::ISODate));
    writeField(text, "title", message.title());
    writeField(text, "description", message.description());
    writeField(text, "summary", message.summary());
    writeField(text, "base", QString::fromLatin1(message.baseUrl().toEncoded()));
    const auto enclosures = message.enclosures();
    for (const FeedEnclosure &enclosure : enclosures)
        writeField(
            text, "file",
            QString("%1 [%2] %3").arg(enclosure.length()).arg(enclosure.mimeType(), enclosure.remoteUrl()));
}

QString dump(const ParsedFeed &feed)
{
    QString text;
    const FeedChannel channel = feed.channel();
    writeField(text, "channel", channel.title());
    writeField(text, "link", channel.link());
    writeField(text, "type", channel.type());
    writeField(text, "description", channel.description());
    writeField(text, "image", channel.icon().remoteUrl());
    const auto messages = messagesOf(feed);
    for (const FeedMessage &message : messages)
        writeMessage(text, message);
    return text;
}

/// Returns true if \a found is the expected text of the sample \a name. Otherwise writes \a found to a file,
/// because Qt Test shortens long texts, and returns false.
bool isAsExpected(const QString &name, const QString &found)
{
    const QString expected = QString::fromUtf8(contentOf(expectations + '/' + name + ".txt"));
    if (found == expected)
        return true;
    QFile file(QString(name).replace('/', '-') + ".found");
    if (!file.open(QIODevice::WriteOnly) || file.write(found.toUtf8()) < 0)
        return false;
    qCritical("%s; found was %s", expected.isEmpty() ? "there is no expectation" : "not as expected",
              qPrintable(QFileInfo(file).absoluteFilePath()));
    return false;
}

bool isClean(const QString &link)
{
    static const QRegularExpression forbidden("[\\x00-\\x20<>\"{}|^`\\\\\\x7f-\\x{ffff}]");
    return QString::fromLatin1(QUrl::fromUserInput(link).toEncoded()) == link
        && !forbidden.match(link).hasMatch();
}

void addSamples(const QStringList &folders)
{
    QTest::addColumn<QString>("name");
    for (const QString &folder : folders) {
        const QStringList names = QDir(samples + '/' + folder).entryList(QDir::Files);
        QVERIFY2(!names.isEmpty(), qPrintable(folder));
        for (const QString &name : names)
            QTest::newRow(qPrintable(folder + '/' + name)) << folder + '/' + name;
    }
}

} // namespace

class TestFeedParser : public QObject
{
    Q_OBJECT

private slots:
    void localFilesOfTheNetwork();
    void passwordOfTheFeed();
    void samples_data();
    void samples();
    void expectationsHaveSamples();
    void valuesAreClean_data();
    void valuesAreClean();
    void knownLinksAreLeftOut();
    void channelLinksAreAvoided();
    void oldestItemKeepsSharedLink();
    void itemsWithoutLinkKeepTheirNames();
    void repeatedItemIsOneMessage();
    void titles_data();
    void titles();
    void detailsOfChannel();
    void detailsOfMessages();
    void detailsOfEnclosures();
    void noLocalFilesInDetails();
    void basesOfTexts();
    void localFilesInLocalFeedsOnly_data();
    void localFilesInLocalFeedsOnly();
    void hostileSizes_data();
    void hostileSizes();
    void generatedFeeds();
    void orderOfMessages();
};

void TestFeedParser::samples_data() { addSamples({"feeds", "feeds-later"}); }

void TestFeedParser::samples()
{
    QFETCH(QString, name);
    QString error;
    const auto feed = parse(contentOf(::samples + '/' + name), &error, name);
    QVERIFY2(feed, qPrintable(error));
    QVERIFY(isAsExpected(name, dump(*feed)));
}

void TestFeedParser::expectationsHaveSamples()
{
    QDirIterator files(expectations, QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    for (; files.hasNext(); ++count) {
        const QString name = QDir(expectations).relativeFilePath(files.next()).chopped(int(strlen(".txt")));
        QVERIFY2(QFile::exists(::samples + '/' + name), qPrintable(name));
    }
    QVERIFY(count > 0);
}

void TestFeedParser::valuesAreClean_data() { addSamples({"feeds", "feeds-later"}); }

void TestFeedParser::valuesAreClean()
{
    QFETCH(QString, name);
    QString error;
    const auto feed = parse(contentOf(::samples + '/' + name), &error, name);
    QVERIFY2(feed, qPrintable(error));
    const FeedChannel channel = feed->channel();
    QVERIFY(isClean(channel.link()));
    QVERIFY(!channel.title().isEmpty());
    QVERIFY(channel.icon().remoteUrl().isEmpty() || isClean(channel.icon().remoteUrl()));

    static const QRegularExpression mimeType("^([a-z0-9!#$&^_.+-]+/[a-z0-9!#$&^_.+-]+)?$");
    QSet<QString> links{channel.link()};
    const auto messages = messagesOf(*feed, {channel.link()});
    for (const FeedMessage &message : messages) {
        QVERIFY2(isClean(message.link()), qPrintable(message.link()));
        QVERIFY2(!links.contains(message.link()), qPrintable(message.link()));
        links.insert(message.link());
        QCOMPARE(message.title(), message.title().simplified());
        QVERIFY(!message.description().contains(QChar(0)));
        const auto enclosures = message.enclosures();
        for (const FeedEnclosure &enclosure : enclosures) {
            QVERIFY2(isClean(enclosure.remoteUrl()), qPrintable(enclosure.remoteUrl()));
            QVERIFY2(mimeType.match(enclosure.mimeType()).hasMatch(), qPrintable(enclosure.mimeType()));
        }
    }
}

void TestFeedParser::knownLinksAreLeftOut()
{
    const QByteArray document = rss("<item><link>https://example.org/2</link></item>"
                                    "<item><link>https://example.org/1</link></item>");
    QCOMPARE(linksOf(messagesOf(document, {"https://example.org/1"})), QStringList("https://example.org/2"));
    QVERIFY(messagesOf(document, {"https://example.org/1", "https://example.org/2"}).isEmpty());
}

void TestFeedParser::channelLinksAreAvoided()
{
    QString error;
    const auto feed = parse(rss("<item><link>file:///feeds/feed.xml</link></item>"
                                "<item><link>file:///feeds/other.xml</link></item>"
                                "<item><link>https://example.org/</link></item>"),
                            &error);
    QVERIFY2(feed, qPrintable(error));
    const QStringList links = linksOf(messagesOf(*feed, {"file:///feeds/other.xml"}));
    QCOMPARE(links.size(), 3);
    QVERIFY2(links.at(0).startsWith("file:///feeds/feed.xml#tidel-"), qPrintable(links.at(0)));
    QVERIFY2(links.at(1).startsWith("file:///feeds/other.xml#tidel-"), qPrintable(links.at(1)));
    QVERIFY2(links.at(2).startsWith("https://example.org/#tidel-"), qPrintable(links.at(2)));
}

// Stored items must be recognised when new items are added at the top and old ones are removed at the bottom.
void TestFeedParser::oldestItemKeepsSharedLink()
{
    const QStringList first = linksOf(messagesOf(rss(statusItem(2) + statusItem(1))));
    QCOMPARE(first.size(), 2);
    QCOMPARE(first.last(), QString("https://example.org/log"));

    const QSet<QString> known(first.begin(), first.end());
    const QStringList later = linksOf(messagesOf(rss(statusItem(3) + statusItem(2) + statusItem(1)), known));
    QCOMPARE(later.size(), 1);
    const QSet<QString> all = known + QSet<QString>(later.begin(), later.end());
    QCOMPARE(all.size(), 3);
    QVERIFY(messagesOf(rss(statusItem(3) + statusItem(2)), all).isEmpty());
    QCOMPARE(messagesOf(rss(statusItem(4) + statusItem(3)), all).size(), 1);
}

void TestFeedParser::itemsWithoutLinkKeepTheirNames()
{
    const QByteArray old = "<item><title>Old</title><description>x</description></item>";
    const QStringList first = linksOf(messagesOf(rss(old)));
    QCOMPARE(first.size(), 1);
    QVERIFY(first.first().startsWith("urn:tidel:item:"));
    // Markup in one title must not change the names of other items.
    const QByteArray marked = "<item><title>&lt;b&gt;New&lt;/b&gt;</title></item>";
    QVERIFY(linksOf(messagesOf(rss(marked + old))).contains(first.first()));
}

void TestFeedParser::titles_data()
{
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QString>("expected");

    QTest::newRow("markup") << QByteArray("A &lt;b&gt;bold&lt;/b&gt; &amp;amp; new one")
                            << "A bold & new one";
    QTest::newRow("ampersand") << QByteArray("R &amp; D") << "R & D";
    QTest::newRow("less") << QByteArray("3 &lt; 4") << "3 < 4";
    QTest::newRow("less and more") << QByteArray("a &lt; b and c &gt; d") << "a < b and c > d";
    QTest::newRow("heart") << QByteArray("I &lt;3 you -&gt; me") << "I <3 you -> me";
    QTest::newRow("heart and markup")
        << QByteArray("&lt;i&gt;I&lt;/i&gt; &lt;3 you -&gt; me") << "I <3 you -> me";
    QTest::newRow("arrow") << QByteArray("A &lt;-&gt; B &lt;= C") << "A <-> B <= C";
    QTest::newRow("at the end") << QByteArray("less is &lt;") << "less is <";
}

void TestFeedParser::titles()
{
    QFETCH(QByteArray, title);
    QFETCH(QString, expected);
    const QList<FeedMessage> messages = messagesOf(rss("<item><title>" + title + "</title></item>"));
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().title(), expected);
}

void TestFeedParser::repeatedItemIsOneMessage()
{
    QCOMPARE(messagesOf(rss(statusItem(1) + statusItem(1) + statusItem(1))).size(), 1);
    QCOMPARE(messagesOf(rss("<item/><item/>")).size(), 1);
    QCOMPARE(messagesOf(rss("<item><title>a</title></item><item><title>b</title></item>")).size(), 2);
}

void TestFeedParser::detailsOfChannel()
{
    const auto feed =
        parse("<rss version='2.0' xmlns:atom='http://www.w3.org/2005/Atom' "
              "xmlns:sy='http://purl.org/rss/1.0/modules/syndication/'><channel>"
              "<title>T</title><link>/blog/</link><description>About &amp;amp; more</description>"
              "<language>pt-BR</language><copyright>Ann</copyright><image><url>i.png</url></image>"
              "<ttl>90</ttl><skipHours><hour>3</hour></skipHours><skipDays><day>Sunday</day></skipDays>"
              "<sy:updatePeriod>daily</sy:updatePeriod><sy:updateFrequency>2</sy:updateFrequency>"
              "<sy:updateBase>2026-11-03T00:00Z</sy:updateBase>"
              "<atom:link rel='hub' href='https://hub.example.org/'/>"
              "<atom:link rel='self' href='feed.xml'/></channel></rss>",
              QUrl("https://example.org/feed.xml"));
    QVERIFY2(feed, qPrintable(feed.error().reason));
    const ChannelDetails details = feed->channelDetails();
    QCOMPARE(details.website.toString(), QString("https://example.org/blog/"));
    QCOMPARE(details.description, QString("About &amp; more"));
    QCOMPARE(details.language, QString("pt-BR"));
    QCOMPARE(details.copyright, QString("Ann"));
    QCOMPARE(details.image.toString(), QString("https://example.org/blog/i.png"));
    QCOMPARE(details.minutesToLive, 90);
    QCOMPARE(details.skipHours, QList<int>{3});
    QCOMPARE(details.skipDays, QStringList("Sunday"));
    QCOMPARE(details.updatePeriod, QString("daily"));
    QCOMPARE(details.updateFrequency, 2);
    QCOMPARE(details.updateBase, QDateTime(QDate(2026, 11, 3), QTime(0, 0), Qt::UTC));
    QCOMPARE(details.hub.toString(), QString("https://hub.example.org/"));
    QCOMPARE(details.self.toString(), QString("https://example.org/blog/feed.xml"));
    QCOMPARE(details.notes, QStringList("has no items"));
}

void TestFeedParser::detailsOfMessages()
{
    QString error;
    const auto feed =
        parse("<feed xmlns='http://www.w3.org/2005/Atom' xmlns:media='http://search.yahoo.com/mrss/'>"
              "<title>T</title><link href='https://example.org/'/><entry xml:lang='nl'><id>1</id>"
              "<author><name>Ann</name></author><category term='Beans'/><link href='one'/>"
              "<published>2026-11-03T10:00:00Z</published><updated>2026-11-04T10:00:00Z</updated>"
              "<link rel='replies' type='text/html' href='one#comments'/>"
              "<media:thumbnail url='one.png'/></entry></feed>",
              &error);
    QVERIFY2(feed, qPrintable(error));
    const auto items = feed->claimedItems();
    QCOMPARE(items.size(), size_t(1));
    const MessageDetails details = feed->messageDetails(items.front().item->record);
    QCOMPARE(details.authors, QStringList("Ann"));
    QCOMPARE(details.categories, QStringList("Beans"));
    QCOMPARE(details.updatedDate, QDateTime(QDate(2026, 11, 4), QTime(10, 0), Qt::UTC));
    QCOMPARE(details.comments.toString(), QString("https://example.org/one#comments"));
    QCOMPARE(details.language, QString("nl"));
    QCOMPARE(details.thumbnail.toString(), QString("https://example.org/one.png"));
    QCOMPARE(details.baseUrl, QUrl());
    QCOMPARE(feed->message(items.front()).message().publishedDate(),
             QDateTime(QDate(2026, 11, 3), QTime(10, 0), Qt::UTC));
}

void TestFeedParser::detailsOfEnclosures()
{
    QString error;
    const auto feed =
        parse("<rss version='2.0' xmlns:itunes='http://www.itunes.com/dtds/podcast-1.0.dtd' "
              "xmlns:podcast='https://podcastindex.org/namespace/1.0'><channel><title>T</title>"
              "<link>https://example.org/</link><item><title>I</title>"
              "<enclosure url='1.mp3' type='audio/mpeg' length='1'/>"
              "<itunes:duration>1:02:03</itunes:duration><itunes:season>2</itunes:season>"
              "<itunes:episode>7</itunes:episode><itunes:explicit>false</itunes:explicit>"
              "<podcast:chapters url='1.json' type='application/json+chapters'/></item></channel></rss>",
              &error);
    QVERIFY2(feed, qPrintable(error));
    const auto items = feed->claimedItems();
    QCOMPARE(items.front().item->record.files.size(), 1);
    const EnclosureDetails details = feed->enclosureDetails(items.front().item->record.files.first());
    QCOMPARE(details.duration, 3723);
    QCOMPARE(details.season, 2);
    QCOMPARE(details.episode, 7);
    QCOMPARE(details.chapters.toString(), QString("https://example.org/1.json"));
    QCOMPARE(details.isExplicit.value_or(true), false);
}

void TestFeedParser::noLocalFilesInDetails()
{
    const auto feed =
        parse("<feed xmlns='http://www.w3.org/2005/Atom' xmlns:media='http://search.yahoo.com/mrss/' "
              "xml:base='file:///etc/'><title>T</title><logo>logo.png</logo><entry><id>1</id>"
              "<media:thumbnail url='passwd'/></entry></feed>",
              QUrl("https://example.org/feed.xml"));
    QVERIFY2(feed, qPrintable(feed.error().reason));
    QVERIFY(feed->channelDetails().image.isNull());
    QVERIFY(feed->messageDetails(feed->claimedItems().front().item->record).thumbnail.isNull());
}

void TestFeedParser::basesOfTexts()
{
    const auto feed = parse("<feed xmlns='http://www.w3.org/2005/Atom' xml:base='/blog/'><title>T</title>"
                            "<entry xml:base='2026/'><id>1</id><link href='one'/><content>x</content></entry>"
                            "<entry xml:base='data:x'><id>2</id><content>x</content></entry></feed>",
                            QUrl("https://example.org/feed.xml"));
    QVERIFY2(feed, qPrintable(feed.error().reason));
    const auto items = feed->claimedItems();
    QCOMPARE(items.back().link.toString(), QString("https://example.org/blog/2026/one"));
    QCOMPARE(feed->messageDetails(items.back().item->record).baseUrl, QUrl("https://example.org/blog/2026/"));
    QCOMPARE(feed->messageDetails(items.front().item->record).baseUrl, QUrl("https://example.org/feed.xml"));
}

void TestFeedParser::localFilesInLocalFeedsOnly_data()
{
    QTest::addColumn<QUrl>("feed");
    QTest::addColumn<QStringList>("links");
    const QString elsewhere("https://example.org/a.mp3");
    QTest::newRow("file") << QUrl("file:///home/me/feed.xml") << QStringList{"file:///etc/motd", elsewhere};
    QTest::newRow("web") << QUrl("https://example.org/feed.xml") << QStringList{elsewhere};
}

void TestFeedParser::localFilesInLocalFeedsOnly()
{
    QFETCH(QUrl, feed);
    QFETCH(QStringList, links);
    const auto parsed = parse("<rss version='2.0'><channel><title>T</title><item><title>I</title>"
                              "<enclosure url='file:///etc/motd' length='1' type='text/plain'/>"
                              "<enclosure url='https://example.org/a.mp3' length='1' "
                              "type='audio/mpeg'/></item></channel></rss>",
                              feed);
    QVERIFY2(parsed, qPrintable(parsed.error().reason));
    QStringList found;
    const QList<FeedEnclosure> enclosures = messagesOf(*parsed).value(0).enclosures();
    for (const FeedEnclosure &enclosure : enclosures)
        found.append(enclosure.remoteUrl());
    QCOMPARE(found, links);
}

void TestFeedParser::hostileSizes_data()
{
    const auto declarations = [](int count) {
        QByteArray text;
        for (int i = 0; i < count; ++i)
            text += " xmlns:n" + QByteArray::number(i) + "='urn:n'";
        return text;
    };
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("expected");

    const QString deep = "the document is too complex: its elements are nested";
    QTest::newRow("deep") << rss(QByteArray("<a>").repeated(200000)) << deep;
    QTest::newRow("deep in UTF-16") << QByteArray("\xff\xfe")
            + QByteArray(reinterpret_cast<const char *>(QString("<a>").utf16()), 6).repeated(200000)
                                    << deep;
    QTest::newRow("many elements") << rss(QByteArray("<item/>").repeated(1000000))
                                   << "the document is too complex: it has more than";
    QTest::newRow("many attributes") << rss("<a " + QByteArray("b='' ").repeated(100000) + "/>") << "";
    QTest::newRow("many namespaces") << rss("<a " + declarations(250) + '>'
                                            + QByteArray("<b xmlns:q='w'/>").repeated(100000) + "</a>")
                                     << "";
    QTest::newRow("entities of entities")
        << QByteArray("<!DOCTYPE rss [<!ENTITY a 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa'>"
                      "<!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>"
                      "<!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'>]>")
            + rss("<item><title>" + QByteArray("&c;").repeated(100) + "</title></item>")
        << "the document is too complex: its entities stand for too much text";
}

// What a document costs grows with its size. It is read, or refused with the true reason.
void TestFeedParser::hostileSizes()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, expected);
    QString error;
    QCOMPARE(parse(document, &error).has_value(), expected.isEmpty());
    QCOMPARE(error.left(expected.size()), expected);
}

void TestFeedParser::generatedFeeds()
{
    QTemporaryDir dir;
    const QStringList arguments{
        ::samples + "/generate-feeds.py", "--feeds", "1", "--items", "5000", dir.path()};
    QCOMPARE(QProcess::execute(TIDEL_PYTHON, arguments), 0);

    const QList<FeedMessage> messages = messagesOf(contentOf(dir.filePath("feed-000.xml")));
    QCOMPARE(messages.size(), 5000);
    QCOMPARE(messages.first().link(), QString("https://feed-0.example.org/items/5000"));
    QCOMPARE(messages.last().link(), QString("https://feed-0.example.org/items/1"));
    QCOMPARE(messages.first().enclosures().size(), 1);
}

void TestFeedParser::orderOfMessages()
{
    const auto dated = [](const char *title, const QDateTime &date) {
        FeedMessage message;
        message.setTitle(title);
        message.setPublishedDate(date);
        return message;
    };
    const QDateTime day = QDateTime(QDate(2026, 11, 3), QTime(), Qt::UTC);
    QList<FeedMessage> messages{dated("none", {}), dated("old", day.addYears(-80)),
                                dated("a", day),   dated("none either", {}),
                                dated("b", day),   dated("new", day.addDays(1))};
    sortNewestFirst(messages);
    QStringList titles;
    for (const FeedMessage &message : qAsConst(messages))
        titles.append(message.title());
    QCOMPARE(titles, QStringList({"new", "b", "a", "old", "none either", "none"}));
}

void TestFeedParser::localFilesOfTheNetwork()
{
    const QByteArray document =
        "<feed xmlns='http://www.w3.org/2005/Atom'><link href='file:///home'/><title>T</title>"
        "<entry><id>file:///etc/1</id><link href='file:///etc/passwd'/><title>A</title></entry>"
        "<entry xml:base='FILE:///etc/'><id>urn:2</id><link href='passwd'/><title>B</title></entry>"
        "</feed>";
    const auto web = parse(document, QUrl("https://example.org/feed"));
    QVERIFY(web);
    QCOMPARE(web->channelDetails().website.toString(), QString());
    const QList<FeedMessage> messages = messagesOf(*web);
    QCOMPARE(messages.size(), 2);
    for (const FeedMessage &message : messages) {
        QVERIFY2(message.link().startsWith("urn:tidel:item:"), qPrintable(message.link()));
        QCOMPARE(message.baseUrl(), QUrl("https://example.org/feed"));
    }

    const auto local = parse(document, QUrl("file:///feeds/a.xml"));
    QVERIFY(local);
    QVERIFY(linksOf(messagesOf(*local)).contains("file:///etc/passwd"));
}

void TestFeedParser::passwordOfTheFeed()
{
    const auto feed = parse("<rss version='2.0'><channel><title>T</title><link>/</link>"
                            "<item><title>A</title><link>a.html</link><comments>c.html</comments>"
                            "<enclosure url='a.mp3'/></item>"
                            "<item><title>B</title><link>//example.org/b.html</link>"
                            "<enclosure url='https://example.org/b.mp3'/></item>"
                            "<item><title>C</title><link>https://example.org/c.html</link>"
                            "<enclosure xml:base='https://example.net/' url='c.mp3'/></item></channel></rss>",
                            QUrl("https://ann:s%40cret@example.org/feeds/1"));
    QVERIFY(feed);
    QCOMPARE(feed->channelDetails().website.toString(), QString("https://example.org/"));
    QStringList links;
    QStringList files;
    for (const ClaimedItem &claimed : feed->claimedItems()) {
        const FeedMessage message = feed->message(claimed).message();
        links.append(message.link());
        for (const FeedEnclosure &enclosure : message.enclosures())
            files.append(enclosure.remoteUrl());
        QCOMPARE(message.baseUrl().userInfo(), QString());
    }
    links.sort();
    files.sort();
    QCOMPARE(links,
             QStringList(
                 {"https://example.org/a.html", "https://example.org/b.html", "https://example.org/c.html"}));
    QCOMPARE(files,
             QStringList({"https://ann:s%40cret@example.org/a.mp3", "https://example.net/c.mp3",
                          "https://example.org/b.mp3"}));
}

QTEST_GUILESS_MAIN(TestFeedParser)
#include "tst_feedparser.moc"
