// SPDX-License-Identifier: LGPL-2.1-or-later
#include <logging.h>

#include <qsttrace.h>

#include <QtTest>

class TestLogging : public QObject
{
    Q_OBJECT

private slots:
    void passwordsAreNotLogged();
};

void TestLogging::passwordsAreNotLogged()
{
    const QTemporaryDir folder;
    QFile settings(folder.filePath("log.ini"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[log-settings]\ndir-path=" + folder.path().toUtf8()
                   + "\nfile-name=log\n[log-format]\nformat=<message>\n[Tests]\ndebug=true\n"
                     "[default]\nwarning=true\n");
    settings.close();
    QString error;
    const auto logger = Tidel::startLogging(settings.fileName(), &error);
    QVERIFY2(logger, qPrintable(error));
    QST_DEBUG("Tests") << QString("structured http://ann:secret@example.org/");
    qWarning("plain http://ann:secret@example.org/");
    QFile log(folder.filePath("log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(log.readAll());
    QVERIFY2(lines.contains("structured http://ann@example.org/"), qPrintable(lines));
    QVERIFY2(lines.contains("plain http://ann@example.org/"), qPrintable(lines));
}

QTEST_GUILESS_MAIN(TestLogging)
#include "tst_logging.moc"
