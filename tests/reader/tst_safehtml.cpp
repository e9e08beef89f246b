// SPDX-License-Identifier: LGPL-2.1-or-later
#include <TidelReader/safehtml.h>

#include <QtTest>

using namespace Tidel;

namespace {

const QUrl base(QStringLiteral("https://example.org/blog/one.html"));

QString shown(const QString &html) { return SafeHtml::fromHtml(html, base, SafeHtml::ShownPictures).html; }
QString linked(const QString &html) { return SafeHtml::fromHtml(html, base).html; }

/// The part of \a html that is neither text nor an allowed tag; empty if there is none.
QString forbiddenPart(const QString &html)
{
    static const QRegularExpression tag(
        "</?(p|div|h[1-6]|pre|blockquote|ul|ol|li|dl|dt|dd|table|caption|tr|td|th|b|i|u|s|big|small|sub|sup|code|"
        "kbd|samp|tt|var|cite|dfn|a|br|hr|img)"
        "( (dir=\"(ltr|rtl)\"|(start|colspan|rowspan|width|height)=\"[0-9]{1,5}\"|alt=\"[^\"<>]*\"|"
        "href=\"((https?|mailto):[^\"<>]*|tidel-pictures:)\"|"
        "src=\"(https?:[^\"<>]*|data:image/(png|jpeg|gif|webp);base64,[A-Za-z0-9+/=]*)\"))*>");
    QString rest = html;
    rest.remove(tag);
    const int at = rest.indexOf(QRegularExpression("[<>\"]"));
    return at < 0 ? QString() : rest.mid(at, 80);
}

} // namespace

class TestSafeHtml : public QObject
{
    Q_OBJECT

private slots:
    void cleaned_data();
    void cleaned();
    void picturesAreLinks_data();
    void picturesAreLinks();
    void picturesAreListed();
    void strangersDoNotAskForPictures();
    void longTexts_data();
    void longTexts();
    void indentsAreBounded();
    void elementsAreBounded();
    void anyTextIsSafe();
    void samplesAreSafe_data();
    void samplesAreSafe();
};

void TestSafeHtml::cleaned_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");

    const auto row = [](const char *html, const char *expected) {
        QTest::newRow(*html ? html : "nothing") << QString::fromUtf8(html) << QString::fromUtf8(expected);
    };
    row("", "");
    row("1 < 2 & \"x\"", "1 &lt; 2 &amp; &quot;x&quot;");
    row("&lt;script&gt;", "&lt;script&gt;");
    row("<p class=x style=\"color:red\" onclick=\"x()\">a</p>", "<p>a</p>");
    row("<p>a<p>b", "<p>a</p><p>b</p>");
    row("<p dir=RTL>a</p><p dir=\"x\">b", "<p dir=\"rtl\">a</p><p>b</p>");
    row("<strong>a</strong><em>b</em><del>c</del><ins>d</ins>", "<b>a</b><i>b</i><s>c</s><u>d</u>");
    row("<b>a<b>b</b></b>", "<b>ab</b>");
    row("<section><h2>a</h2></section>", "<div><h2>a</h2></div>");
    row("<unknown-element>a</unknown-element>", "a");
    row("<q>a</q>",
        "\xe2\x80\x9c"
        "a\xe2\x80\x9d");
    row("a<br>b<hr>c", "a<br>b<hr>c");
    row("<p>a<hr>b", "<p>a</p><hr>b");
    row("<ol start=5><li>a<li>b</ol>", "<ol start=\"5\"><li>a</li><li>b</li></ol>");
    row("<li>a", "<div>a</div>");
    row("<ul><div><li>a</div></ul>", "<ul><div><div>a</div></div></ul>");
    row("<dl><dt>a<dd>b</dl>", "<dl><dt>a</dt><dd>b</dd></dl>");
    row("<pre>\n\n  a\n b</pre>", "<pre>  a\n b</pre>");
    row("<h1><marquee><h2>a</h2></marquee></h1>", "<h1></h1><h2>a</h2>");
    row("<p><marquee>a<p>b</marquee>c", "<p>a</p><p>bc</p>");
    row("<p><b>a<div>b</div>", "<p><b>a</b></p><div>b</div>");
    row("<p><a href=x><div>b</div></a>",
        "<p><a href=\"https://example.org/blog/x\"></a></p>"
        "<a href=\"https://example.org/blog/x\"><div>b</div></a>");

    row("a<script>b</script><style>c</style><!-- d --><template>e</template>f", "af");
    row("a<script src=x />b", "ab");
    row("a<noscript>b</noscript>", "ab");
    row("<form><input value=a><select><option>b</select><textarea>c</textarea><button>d</button>e</form>",
        "e");
    row("<svg><script>a</script><a href=x>b</a></svg><math><mi>c</mi></math>d", "d");
    row("<svg><p>a", "<p>a</p>");
    row("<svg><script></svg><p>a</p></body><!-- b -->", "");
    row("a<!-- b --></body></html><!-- c -->", "a");
    row("<object data=x>a<embed src=x></object>b", "b");
    row("<p hidden>a</p><p style=\"DISPLAY : none\">b</p><p style=\"visibility:hidden\">c</p>d", "d");

    row("<a href=\"x.html\" target=y>a</a>", "<a href=\"https://example.org/blog/x.html\">a</a>");
    row("<a href=\"mailto:a@example.org\">a</a>", "<a href=\"mailto:a@example.org\">a</a>");
    row("<a href=\"#note\">a</a>", "a");
    row("<a href=\"javascript:alert(1)\">a</a>", "a");
    row("<a href=\" java&#10;script&colon;alert(1)\">a</a>", "a");
    row("<a href=\"file:///etc/passwd\">a</a>", "a");
    row("<a href=\"data:text/html,x\">a</a>", "a");
    row("<a href=\"ftp://example.org/\">a</a>", "a");
    row("<a href='x\"><script>'>a</a>", "<a href=\"https://example.org/blog/x%22%3E%3Cscript%3E\">a</a>");
    row("<a href=x>a<a href=y>b",
        "<a href=\"https://example.org/blog/x\">a</a>"
        "<a href=\"https://example.org/blog/y\">b</a>");
    row("<video><source src=v.mp4></video>",
        "<a href=\"https://example.org/blog/v.mp4\">https://example.org/blog/v.mp4</a>");
    row("<iframe src=\"https://ann:secret@video.example/1\" />a",
        "<a href=\"https://ann:secret@video.example/1\">https://ann@video.example/1</a>a");
    row("<iframe src=\"javascript:x\">a</iframe>", "");

    row("<img src=a.png alt=\"A  'cat'\" width=100px height=50% onerror=x()>",
        "<img src=\"https://example.org/blog/a.png\" alt=\"A 'cat'\" width=\"100\">");
    row("<img src=a.png width=99999>", "<img src=\"https://example.org/blog/a.png\">");
    row("<img src=\"data:image/png;base64,AAAA\">", "<img src=\"data:image/png;base64,AAAA\">");
    row("<img src=\"data:image/svg+xml;base64,AAAA\">", "");
    row("<img src=\"data:text/html,x\">", "");
    row("<img src=\"file:///etc/passwd\"><img src=\"qrc:/x\"><img src=\"\"><img>", "");
    row("<img src=a.png width=1><img src=a.png height=\"1px\"><img src=a.png width=0 height=0>", "");
    row("<img src=a.png hidden><div style=\"display:none\"><img src=a.png></div>", "");

    row("<table><tr><th>a<th>b<tr><td colspan=2>c</table>",
        "<table><tr><th>a</th><th>b</th></tr><tr><td colspan=\"2\">c</td></tr></table>");
    row("<table><tr><td rowspan=1000000000>a<td>b</table>", "<table><tr><td>a</td><td>b</td></tr></table>");
    row("<table><tr><td>a<tr><td>b</table>", "<div><div><div>a</div></div><div><div>b</div></div></div>");
    row("<table><tr><td><table><tr><td>a<td>b</table><td>c</table>",
        "<div><div><div><table><tr><td>a</td><td>b</td></tr></table></div><div>c</div></div></div>");
    row("<table><tr><td>a<td colspan=1000000>b</table>", "<div><div><div>a</div><div>b</div></div></div>");
}

void TestSafeHtml::cleaned()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(shown(html), expected);
    QCOMPARE(shown(expected), expected);
    QCOMPARE(forbiddenPart(expected), QString());
}

void TestSafeHtml::picturesAreLinks_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    QTest::newRow("described") << "<img src=a.png alt='A <cat>'>"
                               << "<a href=\"tidel-pictures:\">[A &lt;cat&gt;]</a>";
    QTest::newRow("named") << "<img src=/p/a.png?x=1>"
                           << "<a href=\"tidel-pictures:\">[a.png]</a>";
    QTest::newRow("neither") << "<img src='data:image/png;base64,AAAA'>"
                             << QString::fromUtf8("<a href=\"tidel-pictures:\">[\u2026]</a>");
    QTest::newRow("in a link") << "<a href=/><img src=a.png></a>"
                               << "<a href=\"https://example.org/\">[a.png]</a>";
    QTest::newRow("pixel") << "<img src=a.png width=1 height=1>" << QString();
}

void TestSafeHtml::picturesAreLinks()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(linked(html), expected);
    QCOMPARE(forbiddenPart(expected), QString());
}

void TestSafeHtml::picturesAreListed()
{
    const QString html = "<img src=a.png><img src=//b.example/b><img src=a.png><img src=c.png width=1>";
    const QStringList expected{"https://example.org/blog/a.png", "https://b.example/b"};
    QCOMPARE(SafeHtml::fromHtml(html, base).pictures, expected);
    QCOMPARE(SafeHtml::fromHtml(html, base, SafeHtml::ShownPictures).pictures, expected);
    QCOMPARE(SafeHtml::fromHtml(QString("<img src=%1>").repeated(1000), base).pictures.size(), 1);
    QString many;
    for (int i = 0; i < 1000; ++i)
        many += QString("<img src=%1>").arg(i);
    QCOMPARE(SafeHtml::fromHtml(many, base).pictures.size(), 500);
}

void TestSafeHtml::strangersDoNotAskForPictures()
{
    QCOMPARE(linked("<a href=\"tidel-pictures:\">Read on</a>"), QString("Read on"));
    QCOMPARE(SafeHtml::picturesAddress().toString(), QString("tidel-pictures:"));
}

void TestSafeHtml::longTexts_data()
{
    QTest::addColumn<QString>("part");
    for (const char *part : {"<div>",
                             "<div></x>",
                             "<li><dd>",
                             "<div><table></div></table>",
                             "<b class=%1>",
                             "<p><b class=%1>x",
                             "<a href=x>",
                             "<table><tr><td>",
                             "<table>",
                             "<td>a",
                             "<ul><li>",
                             "<blockquote>",
                             "<svg>",
                             "<p>a",
                             "<img src=%1>",
                             "<p hidden>",
                             "<select>",
                             "<!--",
                             "<a href='",
                             "&lt;",
                             "<q>",
                             "</p>",
                             "<div title=\"</\">"})
        QTest::newRow(part) << QString(part);
}

// Some of these texts would take hours or exhaust the memory if anything grew with the square of the length.
void TestSafeHtml::longTexts()
{
    QFETCH(QString, part);
    QString html;
    for (int i = 0; i < 100000; ++i)
        html += part.contains("%1") ? part.arg(i) : part;
    const QString clean = shown(html + "text");
    QCOMPARE(forbiddenPart(clean), QString());
    QVERIFY(clean.size() < 3 * html.size() + 100);
}

void TestSafeHtml::indentsAreBounded()
{
    const QString html = linked(QString("<blockquote><ul><li>").repeated(20) + "text");
    QCOMPARE(html.count("<blockquote>") + html.count("<ul>"), 12);
    QVERIFY(html.contains("text"));
}

void TestSafeHtml::elementsAreBounded()
{
    const QString html = linked(QString("<i>a</i>").repeated(50000));
    QCOMPARE(html.count("<i>"), 20000);
    QCOMPARE(html.count('a'), 50000);
}

void TestSafeHtml::anyTextIsSafe()
{
    const QStringList parts{"<p>",
                            "</p>",
                            "<div>",
                            "</div>",
                            "<li>",
                            "</li>",
                            "<ul>",
                            "</ul>",
                            "<b>",
                            "</b>",
                            "<i>",
                            "</i>",
                            "<a href=x>",
                            "</a>",
                            "<h1>",
                            "</h1>",
                            "<h2>",
                            "<table>",
                            "</table>",
                            "<tr>",
                            "<td>",
                            "<th>",
                            "</td>",
                            "<pre>",
                            "</pre>",
                            "\n",
                            "<dl>",
                            "<dd>",
                            "<dt>",
                            "<br>",
                            "<hr>",
                            "<img src=a>",
                            "<svg>",
                            "</svg>",
                            "<button>",
                            "</button>",
                            "<marquee>",
                            "</marquee>",
                            "<select>",
                            "</select>",
                            "<form>",
                            "</form>",
                            "<template>",
                            "</template>",
                            "<caption>",
                            "<object>",
                            "</object>",
                            "<x>",
                            "</x>",
                            "<q>",
                            "</q>",
                            "&lt;",
                            "&#13;",
                            "&",
                            "\"",
                            "a ",
                            "<blockquote>",
                            "</blockquote>",
                            "<script>",
                            "</script>",
                            "<title>",
                            "</title>",
                            "<textarea>",
                            "</textarea>",
                            "<!--",
                            "-->",
                            "<body>",
                            "</body>",
                            "<frameset>",
                            "<html>",
                            "<head>",
                            "</head>",
                            "<math>",
                            "<mi>",
                            "<foreignObject>",
                            "<desc>",
                            "<tbody>",
                            "<col>",
                            "<nobr>",
                            "<noscript>",
                            "<ruby>",
                            "<rt>",
                            "<option>",
                            "<plaintext>",
                            "<xmp>",
                            "<section>",
                            "<sub>",
                            "<code>",
                            "<center>",
                            "<font x>",
                            "<a href='\">'",
                            "<iframe src=x>",
                            "<iframe src=x/>",
                            "<video src=x>",
                            "</video>",
                            "<p dir=rtl>"};
    QRandomGenerator random(1);
    for (int round = 0; round < 20000; ++round) {
        QString html;
        for (int length = random.bounded(40); length > 0; --length)
            html += parts.at(random.bounded(int(parts.size())));
        const QString clean = shown(html);
        QVERIFY2(forbiddenPart(clean).isEmpty(), qPrintable(html + "\n" + clean));
        if (shown(clean) != clean)
            QFAIL(qPrintable(html + "\n" + clean + "\n" + shown(clean)));
    }
}

void TestSafeHtml::samplesAreSafe_data()
{
    QTest::addColumn<QString>("path");
    QDirIterator files(TIDEL_TEST_DATA, {"*.xml", "*.rss", "*.atom", "*.json", "*.html"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        QTest::newRow(qPrintable(files.next())) << files.filePath();
}

// The documents have most of what feeds of strangers contain. They are read as if each was one text.
void TestSafeHtml::samplesAreSafe()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll().left(1 << 20));
    for (const QString &text : {html, QString(html).replace("&lt;", "<").replace("<![CDATA[", "")}) {
        const QString clean = shown(text);
        QCOMPARE(forbiddenPart(clean), QString());
        QCOMPARE(shown(clean), clean);
    }
}

QTEST_GUILESS_MAIN(TestSafeHtml)
#include "tst_safehtml.moc"
