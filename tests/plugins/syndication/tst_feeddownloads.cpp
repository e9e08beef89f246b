// SPDX-License-Identifier: LGPL-2.1-or-later
#include "plugintest.h"

#include <feedtrackersparql.h>
#include <soon.h>

#include <QNetworkProxy>
#include <QProcess>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QtTest>

class TestFeedDownloads : public PluginTest
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(prepare()); }
    void init() { QVERIFY(begin()); }
    void cleanup() { end(); }

    void settings();
    void subscribeOverHttp();
    void subscribeToFile();
    void failures_data();
    void failures();
    void connectionRefused();
    void serverWithoutEncryption();
    void charsetOfServer();
    void types_data();
    void types();
    void redirects_data();
    void redirects();
    void unsafeRedirects_data();
    void unsafeRedirects();
    void relativeLinksUseRedirectTarget();
    void compressed();
    void sizeLimit();
    void manyHeaders();
    void requestHeaders();
    void credentials_data();
    void credentials();
    void proxy();
    void selfSignedCertificate();
    void noRedirectFromHttpsToHttp();
    void subscribeTwice();
    void validators_data();
    void validators();
    void largeValidators();
    void validatorsOfOtherServer();
    void validatorsWithLineBreak();
    void newMessages();
    void newMessagesProperty();
    void headlines();
    void linksOfChannels();
    void messageLinkBecomesChannelLink();
    void refreshKeepsTitleAndImage();
    void unchangedFile();
    void newFileIsNotTrusted();
    void droppedLinks();
    void channelDeletedDuringDownload();
    void unknownChannel();
    void someChannelsFail();
    void noChannels();
    void storeCannotBeOpened();
    void cancelBeforeStart();
    void cancelDuringDownload();
    void cancelSeveralDownloads();
    void cancelWithoutDownload();
    void busy();
    void deletedDuringDownload();
    void manyDownloaders();

private:
    QString makeCertificate() const;
};

void TestFeedDownloads::settings()
{
    const FeedPluginInterface &plugin = downloader();
    QCOMPARE(plugin.property("timeout"), QVariant(30000));
    QCOMPARE(plugin.property("maximumFeedSize"), QVariant(Q_INT64_C(33554432)));
    QCOMPARE(plugin.property("maximumEnclosureSize"), QVariant(Q_INT64_C(4294967295)));
    downloader().setProperty("timeout", 1);
    downloader().setProperty("maximumFeedSize", 2);
    downloader().setProperty("maximumEnclosureSize", 3);
    const std::unique_ptr<FeedPluginInterface> copy(plugin.createDownloader(nullptr));
    QCOMPARE(copy->property("timeout"), QVariant(1));
    QCOMPARE(copy->property("maximumFeedSize"), QVariant(Q_INT64_C(2)));
    QCOMPARE(copy->property("maximumEnclosureSize"), QVariant(Q_INT64_C(3)));
    QObject parent;
    QCOMPARE(plugin.createDownloader(&parent)->parent(), &parent);
}

void TestFeedDownloads::subscribeOverHttp()
{
    const QString link = m_server->url("/feed/Morning");
    downloader().subscribe(QUrl(link));
    // No signal is emitted before subscribe() has returned, so ending() receives all of them.
    const Ending subscribed = ending(downloader());
    VERIFY_ENDING(subscribed, "downloadFeedsFinished");
    QCOMPARE(subscribed.text, QString());
    const FeedChannel channel = FeedTrackerSparql::instance()->channelForUri(channelUri());
    QCOMPARE(channel.link(), link);
    QCOMPARE(channel.title(), QString("Morning"));
    QVERIFY(channel.updatedTime().isValid());
    QCOMPARE(messageLinks(), QStringList("http://127.0.0.1/one.html"));
    QCOMPARE(m_server->takeRequests(), QStringList("GET /feed/Morning 200"));
}

void TestFeedDownloads::subscribeToFile()
{
    const QString path = write("local.xml", feed("<item><link>https://example.org/1</link></item>"));
    VERIFY_ENDING(subscribe("file://" + path), "downloadFeedsFinished");
    QCOMPARE(messageLinks(), QStringList("https://example.org/1"));
    QVERIFY(!channelUri("file://" + path).isEmpty());
}

void TestFeedDownloads::failures_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");

    const QString answered = "the server answered ";
    const QString tooSlow = "the download takes too long; try again later";
    const QString tooLarge = "the file is larger than the limit of 1 MiB";
    const QString badAddress = "only files and http and https addresses are supported";
    QTest::newRow("404") << "/nothing" << 404 << answered + "404 Not Found";
    QTest::newRow("410") << "/status/410" << 410 << answered + "410 Gone: the file was removed permanently";
    QTest::newRow("500") << "/status/500" << 500 << answered + "500 Internal Server Error";
    QTest::newRow("401") << "/status/401" << 401 << answered + "401 Unauthorized";
    QTest::newRow("503") << "/status/503" << 503 << answered + "503 Service Unavailable";
    QTest::newRow("204") << "/status/204" << 204 << answered + "204 No Content";
    QTest::newRow("unexpected 304") << "/status/304" << 304 << answered + "304 Not Modified";
    QTest::newRow("empty") << "/empty" << int(FeedDownloadNotAFeed) << "the document is empty";
    QTest::newRow("silent") << "/silent" << int(FeedDownloadTimedOut)
                            << "the server does not answer; try again later";
    QTest::newRow("stalled") << "/stalled" << int(FeedDownloadTimedOut) << tooSlow;
    QTest::newRow("drip") << "/drip" << int(FeedDownloadTimedOut) << tooSlow;
    QTest::newRow("truncated") << "/truncated" << int(FeedDownloadConnectionFailed)
                               << "the server closed the connection too early; try again later";
    QTest::newRow("endless") << "/endless" << int(FeedDownloadTooLarge) << tooLarge;
    QTest::newRow("huge") << "/huge" << int(FeedDownloadTooLarge) << tooLarge;
    QTest::newRow("bomb") << "/bomb" << int(FeedDownloadTooLarge) << tooLarge;
    const QString largeHead = "the answer of the server has more than 256 headers or 128 KiB of them";
    for (const char *path :
         {"/headers/300000", "/headers/257", "/headers/20/10000", "/headers/1/1000000", "/endless-headers",
          "/endless-line", "/endless-continue", "/trailers", "/phrase/200000"})
        QTest::newRow(path) << path << int(FeedDownloadTooLarge) << largeHead;
    QTest::newRow("long phrase") << "/phrase/5000" << 404 << answered + "404 " + QString(100, 'x');
    QTest::newRow("no http") << "/no-http" << int(FeedDownloadConnectionFailed)
                             << "the server does not answer in HTTP";
    QTest::newRow("no such host") << "http://no-such-host.invalid/" << int(FeedDownloadNotFound)
                                  << "the host no-such-host.invalid was not found; check the address and the "
                                     "network connection";
    QTest::newRow("no host") << "http:///feed" << int(FeedDownloadBadAddress) << badAddress;
    QTest::newRow("ftp") << "ftp://127.0.0.1/feed" << int(FeedDownloadBadAddress) << badAddress;
    QTest::newRow("relative") << "feed.xml" << int(FeedDownloadBadAddress) << badAddress;
    QTest::newRow("no address") << "" << int(FeedDownloadBadAddress) << badAddress;
    QTest::newRow("no file") << "file:///no/such/file" << int(FeedDownloadNotFound) << "no such file";
    QTest::newRow("folder") << "file:///" << int(FeedDownloadNotAFeed)
                            << "the path is a directory, not a feed";
}

void TestFeedDownloads::failures()
{
    QFETCH(QString, address);
    QFETCH(int, error);
    QFETCH(QString, text);
    const int usualTimeout = downloader().property("timeout").toInt();
    if (error == FeedDownloadTimedOut)
        downloader().setProperty("timeout", 1000);
    downloader().setProperty("maximumFeedSize", 1024 * 1024);
    const Ending failed = subscribe(address.startsWith('/') ? m_server->url(address) : address);
    VERIFY_ENDING(failed, "downloadFeedsFailed");
    QCOMPARE(failed.error, error);
    QCOMPARE(failed.text, text);
    QCOMPARE(m_store->count("?c a mfo:FeedChannel"), 0);
    QCOMPARE(m_store->count("?m a mfo:FeedMessage"), 0);

    // The next download succeeds.
    downloader().setProperty("timeout", usualTimeout);
    const Ending next = subscribe(m_server->url("/feed/Next"));
    VERIFY_ENDING(next, "downloadFeedsFinished");
    QCOMPARE(next.text, QString());
}

void TestFeedDownloads::connectionRefused()
{
    QString address;
    {
        const FeedServer gone(m_folder->path());
        address = gone.url("/feed");
    }
    const Ending failed = subscribe(address);
    QCOMPARE(failed.error, int(FeedDownloadConnectionFailed));
    QCOMPARE(failed.text, QString("the server refused the connection"));
}

void TestFeedDownloads::serverWithoutEncryption()
{
    const Ending failed = subscribe(m_server->url("/feed").replace("http:", "https:"));
    QCOMPARE(failed.error, int(FeedDownloadConnectionFailed));
    QVERIFY2(failed.text.startsWith("the server offers no secure connection; check whether the address "
                                    "begins with http:// ("),
             qPrintable(failed.text));
}

void TestFeedDownloads::charsetOfServer()
{
    write("charset.xml", feed({}, "\xd7\xc5\xd3\xcb\xc1"));
    VERIFY_ENDING(subscribe(m_server->url("/type/charset.xml?text/xml;charset=koi8-u")),
                  "downloadFeedsFinished");
    QCOMPARE(m_store->texts("SELECT ?t { ?c a mfo:FeedChannel ; nie:title ?t }"),
             QStringList(QStringLiteral("\u0432\u0435\u0441\u043a\u0430")));
}

void TestFeedDownloads::types_data()
{
    QTest::addColumn<QString>("type");
    for (const char *type : {"text/html", "application/octet-stream", "image/png", "", "nonsense"})
        QTest::newRow(*type ? type : "none") << QString(type);
}

// Many servers send a wrong content type. Only the document counts.
void TestFeedDownloads::types()
{
    QFETCH(QString, type);
    VERIFY_ENDING(subscribe(m_server->url("/type?" + type)), "downloadFeedsFinished");
    QCOMPARE(messageLinks().size(), 1);
}

void TestFeedDownloads::redirects_data()
{
    QTest::addColumn<int>("status");
    for (int status : {301, 302, 303, 307, 308})
        QTest::newRow(qPrintable(QString::number(status))) << status;
}

void TestFeedDownloads::redirects()
{
    QFETCH(int, status);
    const QString link = m_server->url(QString("/redirect/%1?/feed/There").arg(status));
    VERIFY_ENDING(subscribe(link), "downloadFeedsFinished");
    QCOMPARE(channelUri(link), channelUri());
    VERIFY_ENDING(refresh(), "downloadFeedsFinished");
    const QString first = QString("GET /redirect/%1?/feed/There %1").arg(status);
    QCOMPARE(m_server->takeRequests(),
             QStringList({first, "GET /feed/There 200", first, "GET /feed/There 200"}));
}

void TestFeedDownloads::unsafeRedirects_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("file") << "file:///etc/hostname";
    QTest::newRow("ftp") << "ftp://127.0.0.1/";
    QTest::newRow("data") << "data:text/xml,<rss/>";
    QTest::newRow("qrc") << "qrc:/feed.xml";
    QTest::newRow("loop") << "/loop";
}

void TestFeedDownloads::unsafeRedirects()
{
    QFETCH(QString, target);
    const Ending failed =
        subscribe(m_server->url("/redirect/302?" + QString(QUrl::toPercentEncoding(target))));
    VERIFY_ENDING(failed, "downloadFeedsFailed");
    QCOMPARE(failed.error, int(FeedDownloadUnsafeRedirect));
    QCOMPARE(failed.text,
             target == "/loop" ? QString("the server redirects more than 10 times")
                               : QString("the server redirects to an unsafe address"));
}

void TestFeedDownloads::relativeLinksUseRedirectTarget()
{
    write("relative.xml", feed("<item><link>one.html</link></item>"));
    VERIFY_ENDING(subscribe(m_server->url("/redirect/301?/files/relative.xml")), "downloadFeedsFinished");
    QCOMPARE(messageLinks(), QStringList(m_server->url("/files/one.html")));
}

void TestFeedDownloads::compressed()
{
    VERIFY_ENDING(subscribe(m_server->url("/gzip")), "downloadFeedsFinished");
    QCOMPARE(m_store->texts("SELECT ?t { ?c a mfo:FeedChannel ; nie:title ?t }"), QStringList("Compressed"));
}

void TestFeedDownloads::sizeLimit()
{
    const QByteArray document = feed("");
    const QString path = write("limit.xml", document);
    for (const QString &address : {m_server->url("/files/limit.xml"), "file://" + path}) {
        downloader().setProperty("maximumFeedSize", document.size() - 1);
        const Ending failed = subscribe(address);
        QCOMPARE(failed.error, int(FeedDownloadTooLarge));
        QCOMPARE(failed.text,
                 QString("the file is larger than the limit of %1 bytes").arg(document.size() - 1));
        downloader().setProperty("maximumFeedSize", document.size());
        VERIFY_ENDING(subscribe(address), "downloadFeedsFinished");
    }
}

void TestFeedDownloads::manyHeaders()
{
    VERIFY_ENDING(subscribe(m_server->url("/headers/100/1000")), "downloadFeedsFinished");
}

void TestFeedDownloads::requestHeaders()
{
    for (int i = 0; i < 2; ++i)
        VERIFY_ENDING(subscribe(m_server->url(QString("/agent/%1").arg(i))), "downloadFeedsFinished");
    // Both channels have the same title, so the second request sent no cookie.
    const QStringList titles = m_store->texts("SELECT DISTINCT ?t { ?c a mfo:FeedChannel ; nie:title ?t }");
    QCOMPARE(titles.size(), 1);
    const QRegularExpression expected(
        "^User-Agent=Tidel/\\d+\\.\\d+\\.\\d+ Cookie=None Referer=None Accept-Language=None$");
    QVERIFY2(expected.match(titles.first()).hasMatch(), qPrintable(titles.first()));
}

void TestFeedDownloads::credentials_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("redirect");
    QTest::addColumn<int>("error");
    const FeedServer &server = *m_server;
    const QString here = server.url({}).remove("http://");
    QTest::newRow("none") << "http://" + here + "/locked"
                          << "" << 401;
    QTest::newRow("wrong") << "http://Ann:wrong@" + here + "/locked"
                           << "" << 401;
    const QString right = "http://Ann:open%20sesame@" + here;
    QTest::newRow("right") << right + "/locked"
                           << "" << 0;
    QTest::newRow("same server") << right + "/redirect/302?"
                                 << "/locked" << 0;
    QTest::newRow("same server, in full") << right + "/redirect/302?" << server.url("/locked") << 0;
    QTest::newRow("other server") << right + "/redirect/302?"
                                  << "http://OTHER/locked" << 401;
    QTest::newRow("other server, credentials of the redirect")
        << right + "/redirect/302?"
        << "http://Ann:open%2520sesame@OTHER/locked" << 401;
}

// A user name and a password are for the server of their address alone.
void TestFeedDownloads::credentials()
{
    QFETCH(QString, address);
    QFETCH(QString, redirect);
    QFETCH(int, error);
    const FeedServer other(m_folder->path());
    const Ending ended = subscribe(address + redirect.replace("OTHER", other.url({}).remove("http://")));
    QCOMPARE(ended.error, error);
    QVERIFY2(!ended.text.contains("sesame"), qPrintable(ended.text));
}

void TestFeedDownloads::proxy()
{
    const QNetworkProxy before = QNetworkProxy::applicationProxy();
    const auto restore = qScopeGuard([&] { QNetworkProxy::setApplicationProxy(before); });
    const QUrl server(m_server->url({}));
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, server.host(), quint16(server.port())));
    VERIFY_ENDING(subscribe("http://behind-the-proxy.invalid/feed/Proxied"), "downloadFeedsFinished");
    QCOMPARE(m_server->takeRequests(), QStringList("GET http://behind-the-proxy.invalid/feed/Proxied 200"));
}

/// Creates a file with a new key and its self-signed certificate for 127.0.0.1; empty on failure.
QString TestFeedDownloads::makeCertificate() const
{
    const QString key = m_folder->filePath("key.pem");
    const QString certificate = m_folder->filePath("certificate.pem");
    const int exitCode = QProcess::execute(
        "openssl",
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
         "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", certificate});
    QFile both(m_folder->filePath("both.pem"));
    if (exitCode != 0 || !both.open(QIODevice::WriteOnly))
        return QString();
    for (const QString &name : {key, certificate}) {
        QFile part(name);
        if (!part.open(QIODevice::ReadOnly))
            return QString();
        both.write(part.readAll());
    }
    return both.fileName();
}

void TestFeedDownloads::selfSignedCertificate()
{
    const FeedServer secure(m_folder->path(), makeCertificate());
    QVERIFY(secure.isRunning());
    QVERIFY(secure.url("/").startsWith("https:"));
    const Ending failed = subscribe(secure.url("/feed/Secret"));
    VERIFY_ENDING(failed, "downloadFeedsFailed");
    QCOMPARE(failed.error, int(FeedDownloadConnectionFailed));
    QVERIFY2(failed.text.startsWith("the certificate of the server is not trusted: "),
             qPrintable(failed.text));
    QCOMPARE(m_store->count("?c a mfo:FeedChannel"), 0);
}

void TestFeedDownloads::noRedirectFromHttpsToHttp()
{
    const QString certificate = makeCertificate();
    const FeedServer secure(m_folder->path(), certificate);
    QVERIFY(secure.isRunning());
    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = before;
    QVERIFY(trusting.addCaCertificates(certificate));
    QSslConfiguration::setDefaultConfiguration(trusting);
    const auto restore = qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(before); });

    VERIFY_ENDING(subscribe(secure.url("/redirect/301?/feed/Secret")), "downloadFeedsFinished");
    m_server->forgetRequests();
    const Ending failed = subscribe(secure.url("/redirect/302?" + m_server->url("/feed/Open")));
    VERIFY_ENDING(failed, "downloadFeedsFailed");
    QCOMPARE(failed.error, int(FeedDownloadUnsafeRedirect));
    QCOMPARE(failed.text, QString("the server redirects to an unsafe address"));
    QCOMPARE(m_server->takeRequests(), QStringList());
}

void TestFeedDownloads::subscribeTwice()
{
    const QString link = m_server->url("/feed/Once");
    VERIFY_ENDING(subscribe(link), "downloadFeedsFinished");
    m_server->forgetRequests();
    const Ending again = subscribe(link);
    VERIFY_ENDING(again, "downloadFeedsFailed");
    QCOMPARE(again.error, int(FeedDownloadAlreadyStored));
    QCOMPARE(m_server->takeRequests(), QStringList());

    // Two downloaders subscribe to the same feed at the same time.
    const auto rival = another();
    const QString other = m_server->url("/feed/Twice");
    downloader().subscribe(QUrl(other));
    rival->subscribe(QUrl(other));
    QSignalSpy stored(&downloader(), &FeedPluginInterface::downloadFeedsFinished);
    QSignalSpy refused(&downloader(), &FeedPluginInterface::downloadFeedsFailed);
    const Ending ofRival = ending(*rival);
    COMPARE_SOON(stored.size() + refused.size(), 1);
    QCOMPARE((ofRival.error == 0 ? 1 : 0) + stored.size(), 1);
    QCOMPARE(m_store->count("?c nie:title 'Twice'"), 1);
}

void TestFeedDownloads::validators_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("hasTag");
    QTest::addColumn<bool>("hasDate");
    QTest::newRow("both") << "" << true << true;
    QTest::newRow("tag alone") << "?tag" << true << false;
    QTest::newRow("date alone") << "?date" << false << true;
}

void TestFeedDownloads::validators()
{
    QFETCH(QString, query);
    QFETCH(bool, hasTag);
    QFETCH(bool, hasDate);
    write("conditional.xml", feed("<item><link>https://example.org/1</link></item>"));
    const QString path = "/files/conditional.xml" + query;
    VERIFY_ENDING(subscribe(m_server->url(path)), "downloadFeedsFinished");
    QCOMPARE(m_store->count("?c tidel:entityTag ?e"), int(hasTag));
    QCOMPARE(m_store->count("?c tidel:lastModified ?m"), int(hasDate));
    QCOMPARE(FeedTrackerSparql::instance()->channelForUri(channelUri()).lastModifiedTime().isEmpty(),
             !hasDate);

    const QString everything = "SELECT ?s ?p ?o { ?s ?p ?o } ORDER BY ?s ?p ?o";
    const QStringList before = m_store->texts(everything);
    m_server->forgetRequests();
    for (int i = 0; i < 2; ++i) {
        const Ending unchanged = refresh();
        VERIFY_ENDING(unchanged, "downloadFeedsFinished");
        QCOMPARE(unchanged.text, QString());
        QCOMPARE(m_server->takeRequests(), QStringList("GET " + path + " 304"));
    }
    QCOMPARE(m_store->texts(everything), before);

    QFile::remove(m_folder->filePath("conditional.xml"));
    QFile changed(m_folder->filePath("conditional.xml"));
    QVERIFY(changed.open(QIODevice::WriteOnly));
    changed.write(feed("<item><link>https://example.org/2</link></item>"));
    changed.close();
    VERIFY_ENDING(refresh(), "downloadFeedsFinished");
    QCOMPARE(m_server->takeRequests(), QStringList("GET " + path + " 200"));
    QCOMPARE(messageLinks(), QStringList({"https://example.org/1", "https://example.org/2"}));
    VERIFY_ENDING(refresh(), "downloadFeedsFinished");
    QCOMPARE(m_server->takeRequests(), QStringList("GET " + path + " 304"));
    QCOMPARE(m_store->count("?c tidel:entityTag ?e"), int(hasTag));
}

// Validators of more than 1024 bytes are not stored.
void TestFeedDownloads::largeValidators()
{
    VERIFY_ENDING(subscribe(m_server->url("/tagged/5000")), "downloadFeedsFinished");
    QCOMPARE(m_store->count("?c tidel:entityTag ?e"), 0);
    VERIFY_ENDING(subscribe(m_server->url("/tagged/500")), "downloadFeedsFinished");
    QCOMPARE(m_store->count("?c tidel:entityTag ?e"), 1);
}

// Servers recognize readers by the validators that they gave them.
void TestFeedDownloads::validatorsOfOtherServer()
{
    FeedServer other(m_folder->path());
    const QString path = "/moved?" + other.url("/conditional");
    VERIFY_ENDING(subscribe(m_server->url(path)), "downloadFeedsFinished");
    QCOMPARE(m_store->texts("SELECT ?e { ?c tidel:entityTag ?e }"), QStringList("\"moved\""));
    m_server->forgetRequests();
    VERIFY_ENDING(refresh(), "downloadFeedsFinished");
    QCOMPARE(m_server->takeRequests(), QStringList("GET " + path + " 302"));
    QCOMPARE(other.takeRequests(), QStringList("GET /conditional 200"));
    QCOMPARE(m_store->texts("SELECT ?e { ?c tidel:entityTag ?e }"), QStringList());
}

// A line break would begin another header of the request.
void TestFeedDownloads::validatorsWithLineBreak()
{
    VERIFY_ENDING(subscribe(m_server->url("/conditional")), "downloadFeedsFinished");
    m_store->update("DELETE { ?c tidel:entityTag ?e } WHERE { ?c tidel:entityTag ?e }");
    m_store->update("INSERT { <" + channelUri() + "> tidel:entityTag 'a\\r\\nIf-None-Match: b' }");
    m_server->forgetRequests();
    VERIFY_ENDING(refresh(), "downloadFeedsFinished");
    QCOMPARE(m_server->takeRequests(), QStringList("GET /conditional 200"));
}

void TestFeedDownloads::newMessages()
{
    const QString path = write("growing.xml", feed("<item><link>https://example.org/1</link></item>"));
    for (const QString &address : {m_server->url("/files/growing.xml"), "file://" + path})
        VERIFY_ENDING(subscribe(address), "downloadFeedsFinished");
    write("growing.xml",
          feed("<item><link>https://example.org/2</link></item>"
               "<item><link>https://example.org/1</link></item>"));
    VERIFY_ENDING(refresh(m_store->texts("SELECT ?c { ?c a mfo:FeedChannel }")), "downloadFeedsFinished");
    QCOMPARE(messageLinks(), QStringList({"https://example.org/1", "https://example.org/2"}));
    // Each message belongs to both channels.
    QCOMPARE(m_store->count("?m a mfo:FeedMessage ; nie:isLogicalPartOf ?c"), 4);
}

// A message that another feed has brought has the title of that feed.
void TestFeedDownloads::headlines()
{
    const auto lastHeadlines = [this] {
        QStringList lines;
        const QVariantList headlines = downloader().property("headlines").toList();
        for (const QVariant &headline : headlines) {
            const QVariantMap map = headline.toMap();
            lines.append(map.value("link").toString() + ' ' + map.value("title").toString() + ' '
                         + map.value("date").toDateTime().toString(Qt::ISODate));
        }
        return lines;
    };
    const QByteArray first = "<item><link>https://example.org/1</link><title>First &amp;amp; best</title>"
                             "<pubDate>Sun, 22 Nov 2026 01:02:03 +0100</pubDate></item>";
    write("a.xml", feed(first));
    write("b.xml",
          feed("<item><link>https://example.org/2</link><title>Second</title></item>"
               "<item><link>https://example.org/1</link><title>Other</title></item>"));
    VERIFY_ENDING(subscribe(m_server->url("/files/a.xml")), "downloadFeedsFinished");
    QCOMPARE(lastHeadlines(), QStringList("https://example.org/1 First & best 2026-11-22T00:02:03Z"));
    VERIFY_ENDING(subscribe(m_server->url("/files/b.xml")), "downloadFeedsFinished");
    QCOMPARE(lastHeadlines(), QStringList("https://example.org/2 Second "));
}

void TestFeedDownloads::newMessagesProperty()
{
    const auto lastNewMessages = [this] {
        QStringList links = downloader().property("newMessages").toStringList();
        links.sort();
        return links;
    };
    const QByteArray first = "<item><link>https://example.org/1</link></item>";
    const QByteArray second = "<item><link>https://example.org/2</link></item>";
    write("a.xml", feed(first));
    write("b.xml", feed(second));
    const QString a = m_server->url("/files/a.xml");
    const QString b = m_server->url("/files/b.xml");
    QCOMPARE(lastNewMessages(), QStringList());
    VERIFY_ENDING(subscribe(a), "downloadFeedsFinished");
    QCOMPARE(lastNewMessages(), QStringList("https://example.org/1"));
    VERIFY_ENDING(subscribe(b), "downloadFeedsFinished");
    QCOMPARE(lastNewMessages(), QStringList("https://example.org/2"));
    VERIFY_ENDING(refresh({channelUri(a), channelUri(b)}), "downloadFeedsFinished");
    QCOMPARE(lastNewMessages(), QStringList());

    // A stored message of another channel is new to this channel.
    write("a.xml", feed(second + first));
    write("b.xml", feed(first + second + "<item><link>https://example.org/3</link></item>"));
    VERIFY_ENDING(refresh({channelUri(a), channelUri(b)}), "downloadFeedsFinished");
    QCOMPARE(lastNewMessages(),
             QStringList({"https://example.org/1", "https://example.org/2", "https://example.org/3"}));
    VERIFY_ENDING(subscribe(m_server->url("/missing")), "downloadFeedsFailed");
    QCOMPARE(lastNewMessages(), QStringList());
}

// Two things in the store must not have the same link.
void TestFeedDownloads::linksOfChannels()
{
    const QString other = m_server->url("/feed/Other");
    VERIFY_ENDING(subscribe(other), "downloadFeedsFinished");
    const QByteArray item =
        "<item><guid isPermaLink='false'>1</guid><link>" + other.toUtf8() + "</link></item>";
    write("about.xml", feed(item));
    const QString link = m_server->url("/files/about.xml");
    VERIFY_ENDING(subscribe(link), "downloadFeedsFinished");
    const auto linksOf = [this](const QString &channel) {
        return m_store->texts("SELECT ?l { ?m a mfo:FeedMessage ; nie:links ?l ; nie:isLogicalPartOf <"
                              + channel + "> }");
    };
    const QStringList first = linksOf(channelUri(link));
    QCOMPARE(first.size(), 1);
    QVERIFY2(first.first().startsWith(other + "#tidel-"), qPrintable(first.first()));

    // Now a channel has the alternative link too.
    m_store->update("DELETE { ?m a rdfs:Resource } WHERE { ?m nie:links <" + first.first() + "> }");
    m_store->update("INSERT { <urn:odd> a mfo:FeedChannel ; nie:links <" + first.first() + "> }");
    write("about.xml", feed(item + "<item><link>https://example.org/</link></item>"));
    VERIFY_ENDING(refresh({channelUri(link)}), "downloadFeedsFinished");
    const QStringList second = linksOf(channelUri(link));
    QCOMPARE(second.filter(other + "#tidel-").size(), 1);
    QVERIFY(!second.contains(first.first()));
    QCOMPARE(m_store->count("?c a mfo:FeedChannel"), 3);
}

// A stored message keeps its link, even if a channel gets the same link later.
void TestFeedDownloads::messageLinkBecomesChannelLink()
{
    const QString other = m_server->url("/feed/Other");
    const QByteArray item = "<item><link>" + other.toUtf8() + "</link></item>";
    write("about.xml", feed(item));
    const QString link = m_server->url("/files/about.xml");
    VERIFY_ENDING(subscribe(link), "downloadFeedsFinished");
    VERIFY_ENDING(subscribe(other), "downloadFeedsFinished");
    const QStringList before = messageLinks();
    write("about.xml", feed(item + "<!-- touched -->"));
    VERIFY_ENDING(refresh({channelUri(link)}), "downloadFeedsFinished");
    QCOMPARE(messageLinks(), before);
    QCOMPARE(m_store->count("?c a mfo:FeedChannel"), 2);
}

void TestFeedDownloads::refreshKeepsTitleAndImage()
{
    const QString path = write("title.xml", feed("", "As the feed has it"));
    VERIFY_ENDING(subscribe("file://" + path), "downloadFeedsFinished");
    FeedChannel channel = FeedTrackerSparql::instance()->channelForUri(channelUri());
    channel.setTitle("As the user has it");
    FeedEnclosure icon;
    icon.setLocalUrl("/icons/feed.png");
    channel.setIcon(icon);
    QVERIFY(FeedTrackerSparql::instance()->updateChannel(channel));
    write("title.xml", feed("<item><link>https://example.org/1</link></item>", "As the feed has it now"));
    VERIFY_ENDING(refresh(), "downloadFeedsFinished");
    QCOMPARE(messageLinks().size(), 1);
    QCOMPARE(m_store->texts("SELECT ?t ?i { ?c a mfo:FeedChannel ; nie:title ?t ; mfo:image ?i }"),
             QStringList("As the user has it /icons/feed.png"));
}

void TestFeedDownloads::unchangedFile()
{
    const QByteArray first = feed("<item><link>https://example.org/1</link></item>");
    const QByteArray second = feed("<item><link>https://example.org/2</link></item>");
    const QString path = write("same.xml", first);
    const QDateTime time = QFileInfo(path).lastModified();
    const auto setTime = [&](const QDateTime &changed) {
        QFile file(path);
        return file.open(QIODevice::ReadWrite)
            && file.setFileTime(changed, QFileDevice::FileModificationTime);
    };
    VERIFY_ENDING(subscribe("file://" + path), "downloadFeedsFinished");

    // A file with the same size and time is not read.
    write("same.xml", second);
    QVERIFY(setTime(time));
    VERIFY_ENDING(refresh(), "downloadFeedsFinished");
    QCOMPARE(messageLinks(), QStringList("https://example.org/1"));

    QVERIFY(setTime(time.addMSecs(1)));
    VERIFY_ENDING(refresh(), "downloadFeedsFinished");
    QCOMPARE(messageLinks().size(), 2);

    write("same.xml", feed("<item><link>https://example.org/three</link></item>"));
    QVERIFY(setTime(time.addMSecs(1)));
    VERIFY_ENDING(refresh(), "downloadFeedsFinished");
    QCOMPARE(messageLinks().size(), 3);

    QVERIFY(QFile::remove(path));
    const Ending gone = refresh();
    QCOMPARE(gone.error, int(FeedDownloadNotFound));
    QCOMPARE(gone.text, QString("no such file"));
}

// A file that was just written may change again without a new time.
void TestFeedDownloads::newFileIsNotTrusted()
{
    const QString path = write("new.xml", feed("<item><link>https://example.org/1</link></item>"));
    const auto setTime = [&](const QDateTime &changed) {
        QFile file(path);
        return file.open(QIODevice::ReadWrite)
            && file.setFileTime(changed, QFileDevice::FileModificationTime);
    };
    const QDateTime soon = QDateTime::currentDateTime().addSecs(60);
    QVERIFY(setTime(soon));
    VERIFY_ENDING(subscribe("file://" + path), "downloadFeedsFinished");
    QCOMPARE(m_store->count("?c tidel:entityTag ?e"), 0);
    write("new.xml", feed("<item><link>https://example.org/2</link></item>"));
    QVERIFY(setTime(soon));
    VERIFY_ENDING(refresh(), "downloadFeedsFinished");
    QCOMPARE(messageLinks().size(), 2);
}

void TestFeedDownloads::droppedLinks()
{
    const auto item = [](int i) {
        return QString("<item><link>https://example.org/%1</link></item>").arg(i).toUtf8();
    };
    const QString path = write("dropping.xml", feed(item(2) + item(1)));
    VERIFY_ENDING(subscribe("file://" + path), "downloadFeedsFinished");
    const QString uri = channelUri();
    m_store->update(QString("DELETE { ?m a rdfs:Resource } WHERE { ?m a mfo:FeedMessage }"));
    m_store->update(QString("INSERT DATA { <%1> tidel:droppedLink 'https://example.org/1' , "
                            "'https://example.org/2' }")
                        .arg(uri));

    write("dropping.xml", feed(item(3) + item(2) + item(1)));
    VERIFY_ENDING(refresh(), "downloadFeedsFinished");
    QCOMPARE(messageLinks(), QStringList("https://example.org/3"));
    QCOMPARE(m_store->count("?c tidel:droppedLink ?l"), 2);

    // The channel forgets links that the feed no longer contains.
    write("dropping.xml", feed(item(4) + item(3) + item(2)));
    VERIFY_ENDING(refresh(), "downloadFeedsFinished");
    QCOMPARE(messageLinks(), QStringList({"https://example.org/3", "https://example.org/4"}));
    QCOMPARE(m_store->texts("SELECT ?l { ?c tidel:droppedLink ?l }"), QStringList("https://example.org/2"));
}

void TestFeedDownloads::channelDeletedDuringDownload()
{
    write("late.xml", feed("<item><link>https://example.org/1</link></item>"));
    VERIFY_ENDING(subscribe(m_server->url("/later/late.xml")), "downloadFeedsFinished");
    m_store->update("DELETE { ?c tidel:entityTag ?e } WHERE { ?c tidel:entityTag ?e }");
    m_server->forgetRequests();
    downloader().downloadFeeds({channelUri()});
    COMPARE_SOON(m_server->requests(), QStringList("GET /later/late.xml 0"));
    FeedTrackerSparql::instance()->deleteAllChannels();
    const Ending failed = ending(downloader());
    VERIFY_ENDING(failed, "downloadFeedsFailed");
    QCOMPARE(failed.error, int(FeedDownloadNotFound));
    QCOMPARE(failed.text, QString("the channel was deleted during the download"));
    QCOMPARE(m_store->count("?m a mfo:FeedMessage"), 0);
}

void TestFeedDownloads::unknownChannel()
{
    for (const char *uri : {"urn:nothing", "", "> } INSERT { <urn:x> a mfo:FeedChannel } #"}) {
        const Ending failed = refresh({uri});
        VERIFY_ENDING(failed, "downloadFeedsFailed");
        QCOMPARE(failed.error, int(FeedDownloadNotFound));
        QCOMPARE(failed.text, QString("no such channel"));
    }
}

void TestFeedDownloads::someChannelsFail()
{
    const QString good = write("good.xml", feed("<item><link>https://example.org/1</link></item>"));
    const QString bad = write("bad.xml", feed(""));
    const QString worse = write("worse.xml", feed(""));
    for (const QString &path : {good, bad, worse})
        VERIFY_ENDING(subscribe("file://" + path), "downloadFeedsFinished");
    write("good.xml", feed("<item><link>https://example.org/2</link></item>"));
    write("bad.xml", "no XML");
    QFile::remove(worse);
    const Ending failed =
        refresh({channelUri("file://" + bad), channelUri("file://" + worse), channelUri("file://" + good)});
    VERIFY_ENDING(failed, "downloadFeedsFailed");
    QCOMPARE(failed.error, int(FeedDownloadNotAFeed));
    QVERIFY2(failed.text.startsWith("the document is not a feed: it is neither XML nor JSON"),
             qPrintable(failed.text));
    QCOMPARE(messageLinks().size(), 2);
}

void TestFeedDownloads::noChannels() { VERIFY_ENDING(refresh(QStringList()), "downloadFeedsFinished"); }

void TestFeedDownloads::storeCannotBeOpened()
{
    const QString store = m_store->dataFolder() + "/tidel";
    QVERIFY(!QFile::exists(store));
    QFile file(store);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const Ending failed = subscribe(m_server->url("/feed"));
    VERIFY_ENDING(failed, "downloadFeedsFailed");
    QCOMPARE(failed.error, int(FeedDownloadStoreFailed));
    QVERIFY2(failed.text.startsWith("could not open the store: "), qPrintable(failed.text));
    QVERIFY(file.remove());
    VERIFY_ENDING(subscribe(m_server->url("/feed")), "downloadFeedsFinished");
}

void TestFeedDownloads::cancelBeforeStart()
{
    downloader().subscribe(QUrl(m_server->url("/feed")));
    downloader().cancel();
    const Ending canceled = ending(downloader());
    VERIFY_ENDING(canceled, "downloadFeedsFailed");
    QCOMPARE(canceled.error, int(FeedDownloadCanceled));
    QCOMPARE(canceled.text, QString("canceled"));
    QCOMPARE(m_server->takeRequests(), QStringList());
}

void TestFeedDownloads::cancelDuringDownload()
{
    downloader().subscribe(QUrl(m_server->url("/silent")));
    COMPARE_SOON(m_server->requests(), QStringList("GET /silent 0"));
    downloader().cancel();
    downloader().cancel();
    const Ending canceled = ending(downloader());
    VERIFY_ENDING(canceled, "downloadFeedsFailed");
    QCOMPARE(canceled.error, int(FeedDownloadCanceled));
    VERIFY_ENDING(subscribe(m_server->url("/feed")), "downloadFeedsFinished");
}

void TestFeedDownloads::cancelSeveralDownloads()
{
    const QString first = write("first.xml", feed(""));
    VERIFY_ENDING(subscribe("file://" + first), "downloadFeedsFinished");
    write("first.xml", feed("<item><link>https://example.org/1</link></item>"));
    const QString later = m_server->url("/later/late.xml");
    write("late.xml", feed(""));
    VERIFY_ENDING(subscribe(later), "downloadFeedsFinished");
    m_server->forgetRequests();
    downloader().downloadFeeds({channelUri("file://" + first), channelUri(later), channelUri(later)});
    COMPARE_SOON(m_server->requests(), QStringList("GET /later/late.xml 0"));
    downloader().cancel();
    QCOMPARE(ending(downloader()).error, int(FeedDownloadCanceled));
    QCOMPARE(messageLinks(), QStringList("https://example.org/1"));
    // The server notes its late answer, which the next test must not take for its own.
    COMPARE_SOON(m_server->requests(), QStringList({"GET /later/late.xml 0", "GET /later/late.xml 304"}));
}

void TestFeedDownloads::cancelWithoutDownload()
{
    QSignalSpy failed(&downloader(), &FeedPluginInterface::downloadFeedsFailed);
    downloader().cancel();
    VERIFY_ENDING(subscribe(m_server->url("/feed")), "downloadFeedsFinished");
    QCOMPARE(failed.size(), 0);
}

void TestFeedDownloads::busy()
{
    QList<int> errors;
    connect(&downloader(), &FeedPluginInterface::downloadFeedsFailed, this,
            [&](int error) { errors.append(error); });
    connect(&downloader(), &FeedPluginInterface::downloadEnclosureFailed, this,
            [&](int error) { errors.append(-error); });
    QSignalSpy finished(&downloader(), &FeedPluginInterface::downloadFeedsFinished);
    downloader().subscribe(QUrl(m_server->url("/feed/First")));
    downloader().subscribe(QUrl(m_server->url("/feed/Second")));
    downloader().downloadEnclosure("urn:x", m_folder->path());
    QCOMPARE(errors, QList<int>());
    COMPARE_SOON(finished.size(), 1);
    QCOMPARE(errors, QList<int>({FeedDownloadBusy, -FeedDownloadBusy}));
    QCOMPARE(m_store->texts("SELECT ?t { ?c a mfo:FeedChannel ; nie:title ?t }"), QStringList("First"));
    QCOMPARE(downloader().errorString(), QString());
}

void TestFeedDownloads::deletedDuringDownload()
{
    auto other = another();
    other->subscribe(QUrl(m_server->url("/silent")));
    COMPARE_SOON(m_server->requests(), QStringList("GET /silent 0"));
    other.reset();
    auto unstarted = another();
    unstarted->subscribe(QUrl(m_server->url("/feed")));
    unstarted.reset();
    VERIFY_ENDING(subscribe(m_server->url("/feed/After")), "downloadFeedsFinished");
    QCOMPARE(m_store->count("?c a mfo:FeedChannel"), 1);
}

void TestFeedDownloads::manyDownloaders()
{
    constexpr int count = 24;
    std::vector<std::unique_ptr<FeedPluginInterface>> downloaders;
    int finished = 0;
    for (int i = 0; i < count; ++i) {
        downloaders.push_back(another());
        connect(downloaders.back().get(), &FeedPluginInterface::downloadFeedsFinished, this,
                [&] { ++finished; });
        downloaders.back()->subscribe(QUrl(m_server->url(QString("/feed/Number%1").arg(i))));
    }
    COMPARE_SOON(finished, count);
    QCOMPARE(m_store->count("?c a mfo:FeedChannel"), count);
    // All feeds contain the same message.
    QCOMPARE(m_store->count("?m a mfo:FeedMessage"), 1);
    QCOMPARE(m_store->count("?m a mfo:FeedMessage ; nie:isLogicalPartOf ?c"), count);
}

QTEST_GUILESS_MAIN(TestFeedDownloads)
#include "tst_feeddownloads.moc"
