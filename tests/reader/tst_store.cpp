// SPDX-License-Identifier: LGPL-2.1-or-later
#include <TidelReader/channels.h>
#include <TidelReader/messages.h>
#include <TidelReader/store.h>

#include <messagelog.h>
#include <statementgate.h>
#include <teststore.h>

#include <QDir>
#include <QFile>
#include <QtTest>

#include <optional>

using namespace Tidel;

class TestStoreHandle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void isCreated();
    void isOpenedAgain();
    void folderIsAFile();
    void damagedDatabase();
    void copiesShareOneConnection();
    void assignment();
    void failuresAreTraced();
    void resultsNeedNoEventLoop();
    void passwordsAreNotTraced();

private:
    QString folder() const { return m_store->dataFolder() + "/tidel/store"; }
    void verifyUnavailable();

    std::unique_ptr<MessageLog> m_log;
    std::unique_ptr<TestStore> m_store;
};

void TestStoreHandle::init()
{
    m_log = std::make_unique<MessageLog>();
    m_store = std::make_unique<TestStore>();
    StatementGate::reset();
}

void TestStoreHandle::cleanup()
{
    m_store.reset();
    m_log.reset();
}

void TestStoreHandle::verifyUnavailable()
{
    const Result<Store> store = Store::open();
    QVERIFY(!store);
    QCOMPARE(store.error().kind(), Error::StoreUnavailable);
    QCOMPARE(store.error().attempt(), QString("open the store"));
    QVERIFY(!store.error().reason().isEmpty());
    QVERIFY2(store.error().text().startsWith("could not open the store: "), qPrintable(store.error().text()));
}

void TestStoreHandle::isCreated()
{
    QVERIFY(!QFile::exists(folder()));
    const Result<Store> store = Store::open();
    QVERIFY(store);
    QVERIFY(QFile::exists(folder() + "/meta.db"));
    const auto channels = Channels(*store).all();
    QVERIFY(channels);
    QCOMPARE(channels->size(), 0);
}

void TestStoreHandle::isOpenedAgain()
{
    FeedChannel channel;
    channel.setTitle("News");
    channel.setLink("https://example.org/news");
    {
        const Result<Store> store = Store::open();
        QVERIFY(store);
        QVERIFY(Channels(*store).add(channel));
    }
    const Result<Store> store = Store::open();
    QVERIFY(store);
    QCOMPARE(*Channels(*store).title("https://example.org/news"), QString("News"));
}

void TestStoreHandle::folderIsAFile()
{
    QVERIFY(QDir().mkpath(m_store->dataFolder() + "/tidel"));
    QFile file(folder());
    QVERIFY(file.open(QIODevice::WriteOnly));
    verifyUnavailable();
    QVERIFY(file.remove());
    QVERIFY(Store::open());
}

void TestStoreHandle::damagedDatabase()
{
    QVERIFY(Store::open());
    QFile file(folder() + "/meta.db");
    QVERIFY(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    QVERIFY(file.write(QByteArray(int(size), 'x')) == size);
    file.close();
    verifyUnavailable();
    QCOMPARE(QFileInfo(file).size(), size);
}

void TestStoreHandle::copiesShareOneConnection()
{
    std::optional<Store> store = *Store::open();
    QVERIFY(Channels(*store).all());
    const QPointer<QSparqlConnection> connection = StatementGate::connection();
    QVERIFY(connection);
    std::optional<Store> copy = *store;
    std::optional<Channels> channels(std::in_place, *copy);
    store.reset();
    copy.reset();
    QVERIFY(connection);
    QVERIFY(channels->all());
    QVERIFY(StatementGate::connection() == connection);
    channels.reset();
    QVERIFY(!connection);
}

void TestStoreHandle::assignment()
{
    Store store = *Store::open();
    QVERIFY(Channels(store).all());
    const QPointer<QSparqlConnection> first = StatementGate::connection();
    store = *Store::open();
    QVERIFY(!first);
    QVERIFY(Channels(store).all());
}

void TestStoreHandle::failuresAreTraced()
{
    const Store store = *Store::open();
    m_log->take();
    QVERIFY(Channels(store).all());
    QCOMPARE(m_log->texts(QtCriticalMsg), QStringList());
    QVERIFY(m_log->texts(QtDebugMsg).filter("read the channels from the store").size() == 1);
    m_log->take();
    for (StatementGate::Verdict verdict : {StatementGate::Refuse, StatementGate::NoResult}) {
        StatementGate::reset();
        StatementGate::failAt(0, verdict);
        QVERIFY(!Channels(store).all());
        std::vector<LoggedMessage> criticals;
        for (const LoggedMessage &message : m_log->take()) {
            if (message.type == QtCriticalMsg)
                criticals.push_back(message);
        }
        QCOMPARE(int(criticals.size()), 1);
        QCOMPARE(criticals.front().parts().constFirst(), QString("TidelReader"));
        const QString text = criticals.front().message();
        QVERIFY2(text.contains("read the channels from the store") && text.contains("SELECT ?c ?title ?link"),
                 qPrintable(text));
    }
}

/// A host that never returns to its event loop does not collect results.
void TestStoreHandle::resultsNeedNoEventLoop()
{
    const Store store = *Store::open();
    FeedChannel channel;
    channel.setTitle("News");
    channel.setLink("https://example.org/news");
    const auto uri = Channels(store).add(channel);
    QVERIFY(uri);
    QVERIFY(Messages(store).ofChannel(*uri));
    QVERIFY(!Messages(store).uri("https://example.org/none"));
    StatementGate::failAt(0, StatementGate::Refuse);
    QVERIFY(!Messages(store).ofChannel(*uri));

    const QList<QPointer<QSparqlResult>> results = StatementGate::results();
    QVERIFY(results.size() > 3);
    for (const QPointer<QSparqlResult> &result : results)
        QVERIFY(result.isNull());
}

void TestStoreHandle::passwordsAreNotTraced()
{
    const Store store = *Store::open();
    StatementGate::reset();
    StatementGate::failAt(0, StatementGate::Refuse);
    m_log->take();
    QVERIFY(!Channels(store).uri("https://ann:secret@example.org/"));
    const QStringList traces = m_log->texts(QtCriticalMsg);
    QCOMPARE(traces.size(), 1);
    QVERIFY2(traces.first().contains("https://ann@example.org/"), qPrintable(traces.first()));
}

QTEST_GUILESS_MAIN(TestStoreHandle)
#include "tst_store.moc"
