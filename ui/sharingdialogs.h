#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The windows of backing up, restoring, exporting and importing: file
// choosers, the list of changes to confirm, and the outcome. They are the
// program's own windows, apart from its described message boxes; tests
// script the answers and record what was shown.
class SharingDialogs
{
public:
    virtual ~SharingDialogs() = default;

    // A file to read; empty when the user gave up.
    virtual QString openFile(const QString &title, const QString &filters) = 0;
    // A file to write and the filter chosen; empty when the user gave up.
    virtual QString saveFile(const QString &title, const QString &filters, QString *chosenFilter) = 0;
    // One of several signals of a file; -1 when the user gave up.
    virtual int chooseSignal(const QString &title, const QStringList &names) = 0;
    // What will change, before anything is written; true to go ahead.
    virtual bool confirm(const QString &title, const QString &text, const QStringList &changes) = 0;
    // What happened.
    virtual void outcome(const QString &title, const QString &text, const QStringList &details) = 0;
};

// The same as file dialogs and message windows over `parent`.
class WidgetSharingDialogs : public SharingDialogs
{
public:
    explicit WidgetSharingDialogs(QWidget *parent);

    QString openFile(const QString &title, const QString &filters) override;
    QString saveFile(const QString &title, const QString &filters, QString *chosenFilter) override;
    int chooseSignal(const QString &title, const QStringList &names) override;
    bool confirm(const QString &title, const QString &text, const QStringList &changes) override;
    void outcome(const QString &title, const QString &text, const QStringList &details) override;

private:
    QWidget *m_parent;
};
