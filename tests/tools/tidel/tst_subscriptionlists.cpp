// SPDX-License-Identifier: LGPL-2.1-or-later
#include "commandtest.h"

#include <commands.h>

#include <QtTest>

#include <sys/stat.h>

using namespace Tidel;

namespace {

QByteArray contentOf(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSubscriptionLists : public CommandTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void folder();
    void foldersInTheListOfChannels();
    void misuse();
    void exportLists();
    void exportEmptyArchive();
    void exportToFile();
    void exportToNoFile_data();
    void exportToNoFile();
    void passwords();
    void dryRun();
    void unusableFiles_data();
    void unusableFiles();
    void failures_data();
    void failures();

private:
    QString write(const QString &name, const QByteArray &content) const
    {
        QFile file(home() + '/' + name);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() ? file.fileName()
                                                                                        : QString();
    }
};

void TestSubscriptionLists::folder()
{
    const QString uri = addChannel("News");
    const auto folders = [&] { return store().texts("SELECT ?f { <" + uri + "> tidel:folder ?f }"); };
    QCOMPARE(runCommand(folderCommand, {"News", " Far / Away/"}).out, QString("In Far/Away: News\n"));
    QCOMPARE(folders(), QStringList("Far/Away"));
    QCOMPARE(runCommand(folderCommand, {"News", ""}).out, QString("In no folder: News\n"));
    QCOMPARE(folders(), QStringList());
    QVERIFY(!runCommand(folderCommand, {"Olds", "A"}).isFine);
}

void TestSubscriptionLists::foldersInTheListOfChannels()
{
    addChannel("News", {message("a")});
    addChannel("Radio");
    const QString without = runCommand(channelsCommand, {}).out;
    QVERIFY2(without.startsWith("1  News   1/1  https"), qPrintable(without));
    QVERIFY(runCommand(folderCommand, {"Radio", "A/B"}).isFine);
    const QStringList lines = runCommand(channelsCommand, {}).out.split('\n');
    QVERIFY2(lines.value(0).startsWith("1  News        1/1  https"), qPrintable(lines.value(0)));
    QVERIFY2(lines.value(1).startsWith("2  Radio  A/B  0/0  https"), qPrintable(lines.value(1)));
}

void TestSubscriptionLists::misuse()
{
    QCOMPARE(folderCommand.misuse({{"News", QString("a/").repeated(19)}}), QString());
    QCOMPARE(folderCommand.misuse({{"News", QString("a/").repeated(20)}}),
             QString("folders can be nested 20 deep"));
    QCOMPARE(exportCommand.misuse({{}, {{"json", ""}}}), QString());
    QCOMPARE(exportCommand.misuse({{}, {{"json", ""}, {"opml", ""}}}),
             QString("--opml and --json exclude each other"));
}

void TestSubscriptionLists::exportLists()
{
    addChannel("News");
    const QString radio = addChannel("Radio");
    store().update("INSERT { <" + radio + "> tidel:website 'https://radio.example.org/' }");
    QVERIFY(runCommand(folderCommand, {"Radio", "A/B"}).isFine);
    const CommandResult opml = runCommand(exportCommand, {});
    QCOMPARE(opml.err, QString());
    QVERIFY(opml.out.contains("    <outline type=\"rss\" text=\"News\" title=\"News\" "
                              "xmlUrl=\"https://example.org/News\"/>\n"
                              "    <outline text=\"A\" title=\"A\">\n"
                              "      <outline text=\"B\" title=\"B\">\n"));
    QVERIFY(opml.out.contains("htmlUrl=\"https://radio.example.org/\"/>"));
    QCOMPARE(runCommand(exportCommand, {}, {{"opml", ""}}).out, opml.out);
    QCOMPARE(runCommand(exportCommand, {}, {{"json", ""}}).out,
             QString("{\"link\":\"https://example.org/News\",\"title\":\"News\"}\n"
                     "{\"folder\":\"A/B\",\"link\":\"https://example.org/Radio\",\"title\":\"Radio\","
                     "\"website\":\"https://radio.example.org/\"}\n"));
}

void TestSubscriptionLists::exportEmptyArchive()
{
    const CommandResult opml = runCommand(exportCommand, {});
    QVERIFY(opml.isFine);
    QVERIFY(opml.out.contains("<body/>"));
    QCOMPARE(runCommand(exportCommand, {}, {{"json", ""}}).out, QString());
}

void TestSubscriptionLists::exportToFile()
{
    addChannel("News");
    const QString file = write("list.opml", "before");
    chmod(QFile::encodeName(file).constData(), 0644);
    const CommandResult result = runCommand(exportCommand, {file});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, file + ": 1 channel\n");
    QCOMPARE(QString::fromUtf8(contentOf(file)), runCommand(exportCommand, {}).out);
    struct stat info;
    QCOMPARE(stat(QFile::encodeName(file).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 0777), 0600);
}

void TestSubscriptionLists::exportToNoFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << "/tmp"
                            << "this is not a file; give the name of a file";
    QTest::newRow("device") << "/dev/null"
                            << "this is not a file; give the name of a file";
    QTest::newRow("no such folder") << "/none/list.opml"
                                    << "No such file or directory";
}

void TestSubscriptionLists::exportToNoFile()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    const CommandResult result = runCommand(exportCommand, {name});
    QVERIFY(!result.isFine);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, "tidel: could not export to " + name + ": " + reason + '\n');
}

void TestSubscriptionLists::passwords()
{
    addChannel("News");
    // As older versions stored it.
    const QString closed = addChannel("Closed");
    store().update("DELETE { <" + closed + "> nie:links ?l } WHERE { <" + closed
                   + "> nie:links ?l } INSERT { <" + closed
                   + "> nie:links <https://me:secret@example.org/> }");
    const CommandResult result = runCommand(exportCommand, {});
    QVERIFY(result.isFine);
    QVERIFY(result.out.contains("xmlUrl=\"https://me:secret@example.org/\""));
    QCOMPARE(result.err,
             QString("tidel: the addresses of 1 channel contain passwords; keep the list to yourself\n"));
}

void TestSubscriptionLists::dryRun()
{
    addChannel("News");
    const QStringList before = everythingIn(store());
    const QString file =
        write("a.opml",
              "<opml><body><outline text='x' xmlUrl='https://example.org/News'/>"
              "<outline text='F'><outline text='G'>"
              "<outline text='b' xmlUrl='https://me:secret@example.org/'/></outline></outline>"
              "<outline text='c' xmlUrl='https://example.org/c'/></body></opml>");
    const CommandResult result = runCommand(importCommand, {file}, {{"dry-run", ""}});
    QCOMPARE(result.err, QString());
    QVERIFY(result.isFine);
    QCOMPARE(result.out,
             "Would subscribe: b (https://me@example.org/) in F/G\n"
             "Would subscribe: c (https://example.org/c)\n"
                 + file + ": 3 channels, 1 already subscribed\n");
    QCOMPARE(everythingIn(store()), before);
}

void TestSubscriptionLists::unusableFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    const QString advice = "; nothing was imported, correct the file or export it again";
    QTest::newRow("damaged")
        << QByteArray("<opml><body>\n<outline text='a' xmlUrl='https://example.org/a'/>\n")
        << "tidel: %1: could not read the list of feeds: line 3: Premature end of document" + advice;
    QTest::newRow("large") << QByteArray(20 * 1024 * 1024, ' ')
                           << "tidel: %1: could not read the list of feeds: it is larger than 10 MiB"
            + advice;
    QTest::newRow("no feeds") << QByteArray("<opml><body/></opml>") << "%1: the file lists no feeds";
    QTest::newRow("missing")
        << QByteArray() << "tidel: %1: could not open the file: No such file or directory; check its name";
}

void TestSubscriptionLists::unusableFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString file = content.isEmpty() ? home() + "/none" : write("a.opml", content);
    const CommandResult result = runCommand(importCommand, {file});
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, message.arg(file) + '\n');
    QCOMPARE(result.isFine, message.endsWith("no feeds"));
    QCOMPARE(everythingIn(store()), QStringList());
}

void TestSubscriptionLists::failures_data()
{
    QTest::addColumn<const Command *>("command");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("folder") << &folderCommand << QStringList{"News", "A"};
    QTest::newRow("export") << &exportCommand << QStringList();
    QTest::newRow("channels") << &channelsCommand << QStringList();
}

void TestSubscriptionLists::failures()
{
    QFETCH(const Command *, command);
    QFETCH(QStringList, names);
    failEverywhere(
        *command, names, {}, [&] { addChannel("News"); },
        [&] { QCOMPARE(store().count("?c tidel:folder ?f"), 0); });
}

QTEST_GUILESS_MAIN(TestSubscriptionLists)
#include "tst_subscriptionlists.moc"
