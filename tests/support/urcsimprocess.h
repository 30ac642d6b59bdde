#pragma once

// A urc-sim started by a test, on a private socket and memory image.

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class UrcSimProcess
{
public:
    static QString program() { return QStringLiteral(KT_BIN_DIR "/urc-sim"); }

    explicit UrcSimProcess(const QString &folder)
        : m_socket(folder + QStringLiteral("/hlv718.sock"))
        , m_memory(folder + QStringLiteral("/memory.img"))
    {
    }
    ~UrcSimProcess() { stop(); }

    QString socket() const { return m_socket; }
    QString memory() const { return m_memory; }

    // Starts the remote and waits until it listens; false when it ended first.
    bool start(const QStringList &extra = {})
    {
        m_process = std::make_unique<QProcess>();
        m_process->start(program(),
                         QStringList{QStringLiteral("--headless"), QStringLiteral("--socket"), m_socket,
                                     QStringLiteral("--memory"), m_memory}
                             + extra);
        if (!m_process->waitForStarted())
            return false;
        while (!m_process->canReadLine()) {
            if (!m_process->waitForReadyRead(10000))
                return false;
        }
        return m_process->readLine().startsWith("urc-sim listening on ");
    }

    // Ends it as a user would (SIGTERM); returns its exit status.
    int stop()
    {
        if (!m_process || m_process->state() == QProcess::NotRunning)
            return m_process ? m_process->exitCode() : 0;
        m_process->terminate();
        m_process->waitForFinished(10000);
        return m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
    }

    // Ends it without any chance to tidy up.
    void kill()
    {
        m_process->kill();
        m_process->waitForFinished(10000);
    }

    QProcess &process() { return *m_process; }

    struct Result
    {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    // `urc-sim ctl --socket SOCKET args...`
    Result ctl(const QStringList &args) const { return ctlOn(m_socket, args); }

    static Result ctlOn(const QString &socket, const QStringList &args)
    {
        QProcess p;
        p.start(program(), QStringList{QStringLiteral("ctl"), QStringLiteral("--socket"), socket} + args);
        p.waitForFinished(20000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
                p.readAllStandardError()};
    }

private:
    QString m_socket;
    QString m_memory;
    std::unique_ptr<QProcess> m_process;
};
