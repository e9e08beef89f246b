// SPDX-License-Identifier: LGPL-2.1-or-later
#include <TidelReader/logins.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Tidel;

class TestLogins : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void nothingIsKept();
    void ofOneServer_data();
    void ofOneServer();
    void severalUsers();
    void takeApart();
    void trials();
    void forget();
    void onlyOwnerMayRead();
    void damagedFile();
    void folderCannotBeWritten();

private:
    static QString passwordOf(const QString &address) { return Logins::of(QUrl(address)).password; }
    static bool keep(const QString &address, const QString &password)
    {
        return Logins::set(QUrl(address), password).has_value();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLogins::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", m_dir->filePath("data").toUtf8());
}

void TestLogins::nothingIsKept()
{
    QCOMPARE(Logins::of(QUrl("https://ann@example.org/feed")).user, QString("ann"));
    QCOMPARE(passwordOf("https://ann@example.org/feed"), QString());
    QCOMPARE(passwordOf("https://ann:secret@example.org/feed"), QString("secret"));
    QCOMPARE(Logins::of(QUrl("https://example.org/feed")).user, QString());
    QVERIFY(!QFile::exists(Logins::path()));
}

void TestLogins::ofOneServer_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("isSame");
    QTest::newRow("same") << "https://ann@example.org/feed" << true;
    QTest::newRow("other page") << "https://ann@example.org/other?a=b" << true;
    QTest::newRow("usual port") << "https://ann@example.org:443/" << true;
    QTest::newRow("without user") << "https://example.org/episode.mp3" << true;
    QTest::newRow("other user") << "https://bob@example.org/" << false;
    QTest::newRow("other port") << "https://ann@example.org:444/" << false;
    QTest::newRow("other scheme") << "http://ann@example.org/" << false;
    QTest::newRow("host above") << "https://ann@org/" << false;
    QTest::newRow("host below") << "https://ann@www.example.org/" << false;
    QTest::newRow("similar host") << "https://ann@example.org.evil.example/" << false;
    QTest::newRow("file") << "file:///example.org" << false;
}

void TestLogins::ofOneServer()
{
    QFETCH(QString, address);
    QFETCH(bool, isSame);
    QVERIFY(keep("https://ann@example.org/feed", "secret"));
    QCOMPARE(passwordOf(address), isSame ? QString("secret") : QString());
}

void TestLogins::severalUsers()
{
    QVERIFY(keep("https://ann@example.org/", "one"));
    QVERIFY(keep("https://b%40b:x@example.org/", "t\"w\u00f6"));
    QCOMPARE(passwordOf("https://ann@example.org/"), QString("one"));
    QCOMPARE(passwordOf("https://b%40b@example.org/"), QString("t\"w\u00f6"));
    // Nobody knows which of them is meant.
    QCOMPARE(Logins::of(QUrl("https://example.org/")).user, QString());
}

void TestLogins::takeApart()
{
    const auto bare = Logins::takeApart(QUrl("https://ann:a%20b%2F@example.org/feed?x#y"));
    QVERIFY(bare);
    QCOMPARE(bare->toString(QUrl::FullyEncoded), QString("https://ann@example.org/feed?x#y"));
    QCOMPARE(passwordOf("https://ann@example.org/"), QString("a b/"));
    const QUrl plain("https://ann@example.org/other");
    QCOMPARE(*Logins::takeApart(plain), plain);
    QCOMPARE(passwordOf("https://ann@example.org/"), QString("a b/"));
}

/// A password that does not work leaves no trace.
void TestLogins::trials()
{
    const auto first = Logins::tryOut(QUrl("https://ann:one@example.org/feed"));
    QVERIFY(first);
    QCOMPARE(first->address, QUrl("https://ann@example.org/feed"));
    QCOMPARE(passwordOf("https://ann@example.org/"), QString("one"));
    const auto second = Logins::tryOut(QUrl("https://ann:two@example.org/feed"));
    QVERIFY(second);
    QCOMPARE(passwordOf("https://ann@example.org/"), QString("two"));
    QVERIFY(Logins::restore(*second));
    QCOMPARE(passwordOf("https://ann@example.org/"), QString("one"));
    // An address without a password tries nothing.
    const auto third = Logins::tryOut(QUrl("https://ann@example.org/feed"));
    QVERIFY(third);
    keep("https://ann@example.org/", "three");
    QVERIFY(Logins::restore(*third));
    QCOMPARE(passwordOf("https://ann@example.org/"), QString("three"));
    keep("https://ann@example.org/", "one");
    QVERIFY(Logins::restore(*first));
    QCOMPARE(passwordOf("https://ann@example.org/"), QString());
}

void TestLogins::forget()
{
    QVERIFY(keep("https://ann@example.org/", "one"));
    QVERIFY(keep("https://bob@example.org/", "two"));
    QVERIFY(keep("https://ann@example.org/", {}));
    QCOMPARE(passwordOf("https://ann@example.org/"), QString());
    QCOMPARE(passwordOf("https://bob@example.org/"), QString("two"));
    QVERIFY(keep("https://carol@example.org/", {}));
}

void TestLogins::onlyOwnerMayRead()
{
    const QFileDevice::Permissions owner =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    QVERIFY(keep("https://ann@example.org/", "one"));
    QCOMPARE(QFile::permissions(Logins::path()), owner);
    QVERIFY(QFile::setPermissions(Logins::path(), owner | QFileDevice::ReadOther));
    QVERIFY(keep("https://ann@example.org/", "two"));
    QCOMPARE(QFile::permissions(Logins::path()), owner);
}

// It may have passwords that nobody remembers.
void TestLogins::damagedFile()
{
    QVERIFY(keep("https://ann@example.org/", "one"));
    QFile file(Logins::path());
    QVERIFY(file.open(QIODevice::ReadWrite) && file.resize(file.size() - 3));
    const qint64 size = file.size();
    QVERIFY(!keep("https://bob@example.org/", "two"));
    QCOMPARE(QFileInfo(Logins::path()).size(), size);
    QCOMPARE(passwordOf("https://ann@example.org/"), QString());
}

void TestLogins::folderCannotBeWritten()
{
    qputenv("XDG_DATA_HOME", "/dev/null");
    const Result<void> kept = Logins::set(QUrl("https://ann@example.org/"), "secret");
    QVERIFY(!kept);
    QVERIFY(kept.error().text().startsWith("could not keep the password in /dev/null/tidel/logins.json"));
    QVERIFY(!kept.error().text().contains("secret"));
}

QTEST_GUILESS_MAIN(TestLogins)
#include "tst_logins.moc"
