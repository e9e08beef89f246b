// SPDX-License-Identifier: LGPL-2.1-or-later
#include "feedserver.h"

#include <articlebrowser.h>
#include <articlecolors.h>
#include <articleview.h>
#include <picturebar.h>
#include <soon.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBlock>
#include <QtTest>

using namespace Tidel;

namespace {

ShownMessage messageOf(const QString &html, const QString &uri = QStringLiteral("urn:message:1"))
{
    ShownMessage shown;
    shown.uri = uri;
    shown.channelUri = QStringLiteral("urn:channel:1");
    shown.channelTitles = QStringList{QStringLiteral("Garden Notes")};
    shown.message.setTitle(QStringLiteral("Beans & <poles>"));
    shown.message.setLink(QStringLiteral("https://example.org/beans.html"));
    shown.message.setDescription(html);
    return shown;
}

QByteArray pictureBytes(const QSize &size, const char *format = "PNG")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

class TestArticleView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void headAndText();
    void titlesAreNoHtml();
    void nothingIsFetchedUnasked();
    void allowedPicturesAreFetched();
    void permissionsOfChannelsAreKept();
    void permissionsForOnceAreForOneMessage();
    void theLinkOfAPictureAllowsIt();
    void serversLearnNothing();
    void picturesFitTheWidth();
    void picturesThatBreakLimits_data();
    void picturesThatBreakLimits();
    void dataPicturesAreShown();
    void otherSchemesAreNotFollowed_data();
    void otherSchemesAreNotFollowed();
    void linksAreSignals();
    void enclosures();
    void spaceReadsOn();
    void zoomIsRemembered();
    void darkPalettes();
    void theSameMessageKeepsItsPlace();

private:
    ArticleBrowser *browser() const { return m_view->findChild<ArticleBrowser *>(); }
    PictureBar *bar() const { return m_view->findChild<PictureBar *>(); }
    QString text() const { return browser()->toPlainText(); }
    void click(const QString &link) { Q_EMIT browser()->anchorClicked(QUrl(link)); }
    QString saved(const QString &name, const QByteArray &bytes);
    /// The size of the first picture on the screen; null if it is not known yet.
    QSizeF shownSize() const;
    int shownWidth() const { return int(shownSize().width()); }
    void settle();

    QTemporaryDir m_folder;
    std::unique_ptr<FeedServer> m_server;
    std::unique_ptr<ArticleView> m_view;
};

void TestArticleView::initTestCase()
{
    QCoreApplication::setOrganizationName("tidel");
    QCoreApplication::setApplicationName("tst_articleview");
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
    QVERIFY(QDir(m_folder.path()).mkdir("served"));
    m_server = std::make_unique<FeedServer>(m_folder.filePath("served"));
    QVERIFY(m_server->isRunning());
}

void TestArticleView::init()
{
    QSettings().clear();
    m_server->forgetRequests();
    m_view = std::make_unique<ArticleView>();
    m_view->resize(600, 500);
    m_view->QWidget::show();
    m_view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
    browser()->setFocus();
}

QString TestArticleView::saved(const QString &name, const QByteArray &bytes)
{
    QFile file(m_folder.filePath("served/" + name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("Could not write %s", qPrintable(file.fileName()));
    return m_server->url("/files/" + name);
}

QSizeF TestArticleView::shownSize() const
{
    const QTextDocument *document = browser()->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextImageFormat format = it.fragment().charFormat().toImageFormat();
            if (format.isValid())
                return {format.width(), format.height()};
        }
    }
    return {};
}

/// Draws, and lets a request that has begun reach the server: a picture that is allowed comes after it.
void TestArticleView::settle()
{
    m_view->grab();
    const QString last = saved("last.png", pictureBytes({10, 10}));
    ArticleView other;
    other.show(messageOf(QString("<img src=\"%1\">").arg(last)));
    Q_EMIT other.findChild<PictureBar *>()->allowedOnce();
    other.grab();
    VERIFY_SOON(m_server->requests().contains("GET /files/last.png 200"));
}

void TestArticleView::headAndText()
{
    ShownMessage shown = messageOf("<p>Text <b>bold</b><script>no()</script></p>");
    shown.message.setPublishedDate(QDateTime({2026, 11, 22}, {12, 0}, Qt::UTC));
    shown.details.updatedDate = QDateTime({2026, 11, 24}, {12, 0}, Qt::UTC);
    shown.details.authors = QStringList{"Ann"};
    shown.details.categories = QStringList{"beans", "poles"};
    m_view->show(shown);
    for (const char *part :
         {"Beans & <poles>", "Garden Notes", "Ann", "2026", "updated", "beans", "Text bold"})
        QVERIFY2(text().contains(part), part);
    QVERIFY(!text().contains("no()"));
    QCOMPARE(browser()->accessibleName(), QString("Article"));
    QCOMPARE(browser()->accessibleDescription(), QString("Beans & <poles>"));
    m_view->clear();
    QCOMPARE(text(), QString());

    shown.message.setDescription(QString());
    shown.message.setSummary("short");
    m_view->show(shown);
    QVERIFY(text().contains("short"));
}

void TestArticleView::titlesAreNoHtml()
{
    const QString evil =
        "<img src=\"" + saved("title.png", pictureBytes({10, 10})) + "\"><a href=\"tidel-open:0\">x</a>";
    ShownMessage shown = messageOf("text");
    shown.message.setTitle(evil);
    shown.channelTitles = shown.details.authors = shown.details.categories = QStringList{evil};
    shown.details.language = evil;
    FeedEnclosure enclosure;
    enclosure.setUri("urn:enclosure:1");
    enclosure.setMimeType(evil);
    enclosure.setRemoteUrl("https://example.org/" + evil);
    shown.enclosures = {enclosure};
    EnclosureDetails details;
    details.title = evil;
    shown.enclosureDetails = {{enclosure.uri(), details}};
    m_view->show(shown);
    QCOMPARE(text().count(evil), 6);
    settle();
    QVERIFY(!m_server->takeRequests().join(' ').contains("title.png"));
}

void TestArticleView::nothingIsFetchedUnasked()
{
    const QString picture = saved("a.png", pictureBytes({10, 10}));
    m_view->show(messageOf(
        QString("<img src=\"%1\"><img src='%1' width=1><link rel=stylesheet href='%1'>"
                "<style>body{background:url(%1)}</style><table background='%1'><td>a<td>b</table>"
                "<p style=\"background-image:url(%1)\">c<ul style=\"list-style-image:url(%1)\"><li>d</ul>"
                "<iframe src='%1'></iframe><object data='%1'></object><video poster='%1' src='%1'>")
            .arg(picture)));
    QVERIFY(bar()->isVisible());
    settle();
    QCOMPARE(m_server->takeRequests(), QStringList{"GET /files/last.png 200"});
}

void TestArticleView::allowedPicturesAreFetched()
{
    const QString picture = saved("a.png", pictureBytes({100, 50}));
    const QString pixel = saved("pixel.png", pictureBytes({1, 1}));
    m_view->show(
        messageOf(QString("<img src=\"%1\"><img src=\"%1\"><img src=\"%2\" width=1>").arg(picture, pixel)));
    QTest::mouseClick(bar()->findChildren<QPushButton *>().first(), Qt::LeftButton);
    QVERIFY(!bar()->isVisible());
    COMPARE_SOON(shownWidth(), 100);
    settle();
    QCOMPARE(m_server->takeRequests(), (QStringList{"GET /files/a.png 200", "GET /files/last.png 200"}));
}

void TestArticleView::permissionsOfChannelsAreKept()
{
    const QString picture = saved("a.png", pictureBytes({100, 50}));
    const QString html = QString("<img src=\"%1\">").arg(picture);
    m_view->show(messageOf(html));
    QTest::mouseClick(bar()->findChildren<QPushButton *>().last(), Qt::LeftButton);
    COMPARE_SOON(shownWidth(), 100);

    ArticleView later;
    later.show(messageOf(html, "urn:message:2"));
    QVERIFY(!later.findChild<PictureBar *>()->isVisibleTo(&later));
    QAction *action = later.viewActions().constLast();
    QVERIFY(action->isChecked());
    action->trigger();
    QVERIFY(later.findChild<PictureBar *>()->isVisibleTo(&later));

    ShownMessage other = messageOf(html, "urn:message:3");
    other.channelUri = "urn:channel:2";
    m_view->show(other);
    QVERIFY(bar()->isVisible());
}

void TestArticleView::permissionsForOnceAreForOneMessage()
{
    const QString html = QString("<img src=\"%1\">").arg(saved("a.png", pictureBytes({100, 50})));
    m_view->show(messageOf(html));
    Q_EMIT bar()->allowedOnce();
    QVERIFY(!bar()->isVisible());
    m_view->show(messageOf(html, "urn:message:2"));
    QVERIFY(bar()->isVisible());
}

void TestArticleView::theLinkOfAPictureAllowsIt()
{
    m_view->show(messageOf(QString("<img src=\"%1\">").arg(saved("a.png", pictureBytes({100, 50})))));
    QVERIFY(text().contains("[a.png]"));
    QSignalSpy activated(m_view.get(), &ArticleView::linkActivated);
    click("tidel-pictures:");
    COMPARE_SOON(shownWidth(), 100);
    QCOMPARE(activated.size(), 0);
}

void TestArticleView::serversLearnNothing()
{
    PictureLoader loader;
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    loader.fetch(QUrl(QString("http://ann:secret@127.0.0.1:%1/a.png").arg(server.serverPort())));
    VERIFY_SOON(server.hasPendingConnections());
    QTcpSocket *socket = server.nextPendingConnection();
    QByteArray request;
    VERIFY_SOON((request += socket->readAll()).contains("\r\n\r\n"));
    const QByteArray lower = request.toLower();
    for (const char *header : {"cookie", "referer", "authorization", "secret"})
        QVERIFY2(!lower.contains(header), request.constData());
    QVERIFY2(lower.contains("user-agent: tidel\r\n"), request.constData());
}

void TestArticleView::picturesFitTheWidth()
{
    const QString picture = saved("wide.jpg", pictureBytes({3000, 300}, "JPG"));
    m_view->show(messageOf(QString("<img src=\"%1\" width=2000 height=5>").arg(picture)));
    Q_EMIT bar()->allowedOnce();
    QVERIFY(shownWidth() > 400 && shownWidth() < 600);
    // The picture keeps its proportions, whatever the feed says.
    VERIFY_SOON(qAbs(shownSize().width() / 10 - shownSize().height()) < 1);
    m_view->resize(400, 500);
    QVERIFY(shownWidth() < 400);
    COMPARE_SOON(browser()->horizontalScrollBar()->maximum(), 0);
    m_view->resize(600, 500);
    QVERIFY(shownWidth() > 400);
}

void TestArticleView::picturesThatBreakLimits_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("no picture") << saved("x.png", "no picture");
    QTest::newRow("vector") << saved("x.svg",
                                     "<svg xmlns='http://www.w3.org/2000/svg' width='9' height='9'/>");
    QTest::newRow("too many pixels") << saved(
        "huge.gif", QByteArray("GIF89a\xff\xff\xff\xff\x80\x00\x00", 13) + QByteArray(6, '\0') + ",");
    QTest::newRow("too large") << saved("large.png",
                                        pictureBytes({10, 10}) + QByteArray(9 * 1024 * 1024, ' '));
    QTest::newRow("endless") << m_server->url("/endless");
    QTest::newRow("not there") << m_server->url("/nothing");
    QTest::newRow("locked") << m_server->url("/locked");
    QTest::newRow("loop") << m_server->url("/loop");
    QTest::newRow("file") << m_server->url("/redirect/302?file://" + m_folder.filePath("served/a.png"));
}

void TestArticleView::picturesThatBreakLimits()
{
    QFETCH(QString, address);
    saved("a.png", pictureBytes({100, 50}));
    const QString good = saved("good.png", pictureBytes({100, 50}));
    PictureLoader loader;
    QSignalSpy fetched(&loader, &PictureLoader::fetched);
    for (int i = 0; i < 6; ++i)
        loader.fetch(QUrl(address + (address.contains('?') ? "#" : "?") + QString::number(i)));
    // It is fetched when the others have ended.
    loader.fetch(QUrl(good));
    QTRY_VERIFY_WITH_TIMEOUT(!fetched.isEmpty(), 30000);
    QCOMPARE(fetched.size(), 1);
    QCOMPARE(fetched.first().first().toUrl(), QUrl(good));
}

void TestArticleView::dataPicturesAreShown()
{
    m_view->show(messageOf("<img src=\"data:image/png;base64," + pictureBytes({100, 50}).toBase64() + "\">"));
    Q_EMIT bar()->allowedOnce();
    COMPARE_SOON(shownWidth(), 100);
    QCOMPARE(decodedPicture(pictureBytes({5000, 10})).size(), QSize(2048, 4));
    QVERIFY(decodedPicture(QByteArray()).isNull());
}

void TestArticleView::otherSchemesAreNotFollowed_data()
{
    QTest::addColumn<QString>("link");
    for (const char *link : {"javascript:alert(1)", "file:///etc/passwd", "data:text/html,x", "tidel-open:0",
                             "tidel-download:-1", "ftp://example.org/", "http:///x", "qrc:/x", "x", ""})
        QTest::newRow(link) << QString(link);
}

void TestArticleView::otherSchemesAreNotFollowed()
{
    QFETCH(QString, link);
    QSignalSpy activated(m_view.get(), &ArticleView::linkActivated);
    QSignalSpy hovered(m_view.get(), &ArticleView::linkHovered);
    QSignalSpy opened(m_view.get(), &ArticleView::openRequested);
    QSignalSpy downloaded(m_view.get(), &ArticleView::downloadRequested);
    m_view->show(messageOf(QString("<a href=\"%1\">x</a>").arg(link)));
    QVERIFY(!browser()->toHtml().contains(QString("href=\"%1\"").arg(link)));
    click(link);
    Q_EMIT browser()->highlighted(QUrl(link));
    QCOMPARE(activated.size() + opened.size() + downloaded.size(), 0);
    QCOMPARE(hovered.first().first().toUrl(), QUrl());
}

void TestArticleView::linksAreSignals()
{
    m_view->show(messageOf("<p>a</p>"));
    QSignalSpy activated(m_view.get(), &ArticleView::linkActivated);
    QSignalSpy hovered(m_view.get(), &ArticleView::linkHovered);
    // The first link is that of the title.
    QTest::keyClick(browser(), Qt::Key_Tab);
    QVERIFY(!hovered.isEmpty());
    QCOMPARE(hovered.last().first().toUrl(), QUrl("https://example.org/beans.html"));
    QTest::keyClick(browser(), Qt::Key_Return);
    QCOMPARE(activated.last().first().toUrl(), QUrl("https://example.org/beans.html"));
    click("mailto:ann@example.org");
    QCOMPARE(activated.last().first().toUrl(), QUrl("mailto:ann@example.org"));
}

void TestArticleView::enclosures()
{
    ShownMessage shown = messageOf("text");
    FeedEnclosure remote;
    remote.setUri("urn:enclosure:1");
    remote.setRemoteUrl("https://example.org/episode.mp3");
    remote.setMimeType("audio/mpeg");
    remote.setLength(3 * 1024 * 1024);
    FeedEnclosure local = remote;
    local.detach();
    local.setUri("urn:enclosure:2");
    local.setLocalUrl("file:///tmp/other.mp3");
    EnclosureDetails details;
    details.duration = 3723;
    details.title = "Episode 2";
    shown.enclosures = {remote, local};
    shown.enclosureDetails = {{local.uri(), details}};
    m_view->show(shown);
    QVERIFY(!text().contains("Continue"));
    FeedEnclosure begun = remote;
    begun.detach();
    begun.setUri("urn:enclosure:3");
    shown.enclosures.append(begun);
    shown.partSizes = {{begun.uri(), 1024 * 1024}};
    m_view->show(shown);
    QVERIFY2(text().contains("Continue (1.00 MiB there)"), qPrintable(text()));
    for (const char *part :
         {"episode.mp3", "audio/mpeg", "3.00 MiB", "Download", "Episode 2", "1:02:03", "Open"})
        QVERIFY2(text().contains(part), qPrintable(text()));

    QSignalSpy opened(m_view.get(), &ArticleView::openRequested);
    QSignalSpy downloaded(m_view.get(), &ArticleView::downloadRequested);
    click("tidel-download:0");
    click("tidel-open:1");
    QCOMPARE(downloaded.last().first().toString(), QString("urn:enclosure:1"));
    QCOMPARE(opened.last().first().toString(), QString("urn:enclosure:2"));
}

void TestArticleView::spaceReadsOn()
{
    m_view->show(messageOf(QString("<p>line</p>").repeated(60)));
    QSignalSpy ended(m_view.get(), &ArticleView::endReached);
    const QScrollBar *bar = browser()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QTest::keyClick(browser(), Qt::Key_Space);
    QVERIFY(bar->value() > 0);
    for (int page = 0; page < 20 && bar->value() < bar->maximum(); ++page)
        QTest::keyClick(browser(), Qt::Key_Space);
    QCOMPARE(ended.size(), 0);
    QTest::keyClick(browser(), Qt::Key_Space);
    QCOMPARE(ended.size(), 1);
}

void TestArticleView::zoomIsRemembered()
{
    m_view->show(messageOf("<p>text</p>"));
    const qreal usual = browser()->font().pointSizeF();
    QAction *larger = m_view->viewActions().constFirst();
    larger->trigger();
    larger->trigger();
    QCOMPARE(browser()->font().pointSizeF(), usual + 2);
    ArticleView later;
    QCOMPARE(later.findChild<ArticleBrowser *>()->font().pointSizeF(), usual + 2);
    for (int i = 0; i < 100; ++i)
        larger->trigger();
    QVERIFY(browser()->font().pointSizeF() < usual + 30);
    m_view->viewActions().at(2)->trigger();
    QCOMPARE(browser()->font().pointSizeF(), usual);
}

void TestArticleView::darkPalettes()
{
    m_view->show(messageOf("<p>text <a href=x>link</a></p>"));
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
    dark.setColor(QPalette::Link, Qt::darkBlue);
    m_view->setPalette(dark);
    QCoreApplication::processEvents();
    QVERIFY(browser()->toHtml().contains("color:#e0e0e0"));
    const ArticleColors colors(dark);
    QVERIFY(qGray(colors.link.rgb()) > 120);
    QVERIFY(browser()->toHtml().contains("color:" + colors.link.name()));
    QVERIFY(qGray(colors.faint.rgb()) > qGray(colors.line.rgb()));
}

void TestArticleView::theSameMessageKeepsItsPlace()
{
    const ShownMessage shown = messageOf(QString("<p>line</p>").repeated(60));
    m_view->show(shown);
    browser()->verticalScrollBar()->setValue(100);
    m_view->show(shown);
    QCOMPARE(browser()->verticalScrollBar()->value(), 100);
    m_view->show(messageOf(QString("<p>line</p>").repeated(60), "urn:message:2"));
    QCOMPARE(browser()->verticalScrollBar()->value(), 0);
}

QTEST_MAIN(TestArticleView)
#include "tst_articleview.moc"
