// SPDX-License-Identifier: LGPL-2.1-or-later
#include <TidelReader/logging.h>

#include <qsttrace.h>

#include <QtTest>

using namespace Tidel;

namespace {

QStringList shownTexts;

void show(QtMsgType, const QMessageLogContext &, const QString &text) { shownTexts.append(text); }

void print(QtMsgType, const QMessageLogContext &, const QString &text) { puts(qPrintable(text)); }

/// Prints what a person is told by a program whose logger has the settings file \a settingsPath.
int runProgram(const QString &settingsPath)
{
    qInstallMessageHandler(print);
    const auto logger = startLogging(settingsPath);
    QST_DEBUG("Tests") << "trace";
    qWarning("what");
    return logger ? 0 : 1;
}

} // namespace

// A process has one logger, so the order of these tests matters.
class TestLogging : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { shownTexts.clear(); }
    void failureLeavesTheMessageHandler_data();
    void failureLeavesTheMessageHandler();
    void startsOnce();
    void onlyTracesAreKeptFromThePerson_data();
    void onlyTracesAreKeptFromThePerson();
    void passwordsAreLeftOut();
    void thePersonIsToldWhenTheLoggerHasGone();
    void thePersonIsToldIfNothingIsLogged();

private:
    QString path(const QString &name) const { return m_folder.filePath(name); }
    void writeSettings(const QString &name, const QByteArray &logFile) const;
    QString takeLog() const;

    const QTemporaryDir m_folder;
    std::unique_ptr<QstLogger> m_logger;
};

void TestLogging::writeSettings(const QString &name, const QByteArray &logFile) const
{
    QFile settings(path(name));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[log-settings]\ndir-path=" + m_folder.path().toUtf8() + "\nfile-name=" + logFile
                   + "\n[log-format]\nformat=<msgtype>:<message>\nmsgtype-length=0\n"
                     "[Tests]\ndebug=true\nwarning=true\n[default]\nwarning=true\n");
}

/// Returns what was logged since the last call.
QString TestLogging::takeLog() const
{
    QFile log(path("log"));
    if (!log.open(QIODevice::ReadWrite))
        return log.errorString();
    const QString text = QString::fromUtf8(log.readAll());
    log.resize(0);
    return text;
}

void TestLogging::initTestCase()
{
    writeSettings("good.ini", "log");
    writeSettings("bad.ini", "none/log");
    qInstallMessageHandler(show);
}

void TestLogging::failureLeavesTheMessageHandler_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("text");
    QTest::newRow("no settings") << "none.ini"
                                 << "could not read the log settings: no such file";
    QTest::newRow("no log file")
        << "bad.ini"
        << "could not open the log file: it cannot be written; check dir-path and file-name";
}

void TestLogging::failureLeavesTheMessageHandler()
{
    QFETCH(const QString, settings);
    const auto logger = startLogging(path(settings));
    QVERIFY(!logger);
    QCOMPARE(logger.error().kind(), Error::FileFailed);
    QTEST(logger.error().text(), "text");
    shownTexts.clear();
    qWarning("first\nsecond");
    QCOMPARE(shownTexts, QStringList("first\nsecond"));
}

void TestLogging::startsOnce()
{
    auto logger = startLogging(path("good.ini"));
    QVERIFY2(logger, logger ? "" : qPrintable(logger.error().text()));
    m_logger = std::move(*logger);
    const auto second = startLogging(path("good.ini"));
    QVERIFY(!second);
    QCOMPARE(second.error().text(),
             QString("could not open the log file: the program has had a logger before"));
    QCOMPARE(QstLogger::instance(), m_logger.get());
}

void TestLogging::onlyTracesAreKeptFromThePerson_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isTrace");
    QTest::addColumn<QString>("logged");
    QTest::newRow("trace") << "Tests\nfile\n12\nf()\nf\n what" << true << "Warning:what\n";
    QTest::newRow("trace of another category") << "Other\nfile\n12\nf()\nf\n what" << true << "";
    QTest::newRow("sentence") << "what" << false << "Warning:what\n";
    QTest::newRow("six lines") << "a list:\none\ntwo\nthree\nfour\nfive" << false
                               << "Warning:a list:\none\ntwo\nthree\nfour\nfive\n";
    QTest::newRow("five numbers") << "1\n2\n3\n4\n5" << false << "Warning:1\n2\n3\n4\n5\n";
    QTest::newRow("an empty line first") << "\n2\n3\n4\n5\n6" << false << "Warning:\n2\n3\n4\n5\n6\n";
    QTest::newRow("nothing") << "" << false << "Warning:\n";
}

void TestLogging::onlyTracesAreKeptFromThePerson()
{
    QFETCH(const QString, text);
    QFETCH(const bool, isTrace);
    takeLog();
    qWarning("%s", qPrintable(text));
    QCOMPARE(shownTexts, isTrace ? QStringList() : QStringList(text));
    QTEST(takeLog(), "logged");
}

void TestLogging::passwordsAreLeftOut()
{
    QST_DEBUG("Tests") << QString("http://ann:secret@example.org/");
    qWarning("http://ann:secret@example.org/");
    QCOMPARE(takeLog(), QString("Debug:\"http://ann@example.org/\" \nWarning:http://ann@example.org/\n"));
    QCOMPARE(shownTexts, QStringList("http://ann@example.org/"));
}

void TestLogging::thePersonIsToldWhenTheLoggerHasGone()
{
    m_logger.reset();
    QST_DEBUG("Tests") << "trace";
    qWarning("what");
    QCOMPARE(takeLog(), QString());
    QCOMPARE(shownTexts, QStringList("what"));
}

void TestLogging::thePersonIsToldIfNothingIsLogged()
{
    QFile settings(path("silent.ini"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[Tests]\ndebug=true\n");
    settings.close();
    QProcess program;
    program.start(QCoreApplication::applicationFilePath(), {"--program", settings.fileName()});
    QVERIFY(program.waitForFinished());
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(program.readAllStandardOutput(), QByteArray("what\n"));
}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == "--program")
        return runProgram(arguments.value(2));
    TestLogging test;
    return QTest::qExec(&test, arguments);
}

#include "tst_logging.moc"
