#pragma once

// The built program run as a script runs it: no display, its status, exit and standard error kept.

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

struct Run
{
    int status = -1;
    QProcess::ExitStatus exit = QProcess::CrashExit;
    QString errors;
};

// The program with no display at all, as from a script over ssh.
inline QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// DESIGNER_BINARY with the arguments; prepare may change the process (its environment, say)
// before it starts. A program still running after five minutes is killed: a hang fails the test.
inline Run runProgram(const QStringList& arguments, const std::function<void(QProcess&)>& prepare = {})
{
    QProcess process;
    process.setProcessEnvironment(withoutDisplay());
    if (prepare)
        prepare(process);
    process.start(qEnvironmentVariable("DESIGNER_BINARY"), arguments);
    if (!process.waitForFinished(300000))
        process.kill();
    process.waitForFinished(30000);
    return Run{process.exitCode(), process.exitStatus(), QString::fromUtf8(process.readAllStandardError())};
}

inline QStringList filesIn(const QTemporaryDir& folder)
{
    return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}
