#pragma once

#include "remoteoverview.h"
#include "remotesource.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QTableWidget;

// The remote overview: the remote's identity and versions, a gauge of its
// memory, a sortable table of its keys (a double-click asks for a key's
// details) and the stored codes no key uses any more.
class RemoteOverviewWindow : public QWidget
{
    Q_OBJECT

public:
    enum Column { Name, KeyCode, State, Code, What, Bytes, ColumnCount };

    explicit RemoteOverviewWindow(RemoteSource source, std::function<QString(const QString &)> nameOf,
                                  QWidget *parent = nullptr);

    QTableWidget *keyTable() const { return m_keys; }
    QTableWidget *unusedTable() const { return m_unused; }
    // What the window shows above the tables, line by line.
    QStringList summaryLines() const;

public slots:
    // Reads the remote again (after a learn, a delete, the link's return).
    void refresh();

signals:
    void keyDetailsRequested(int index);

private:
    void showRows(const QList<OverviewRow> &rows);
    void showUnused(const QList<UnusedCode> &codes);

    RemoteSource m_source;
    std::function<QString(const QString &)> m_nameOf;
    QLabel *m_identity;
    QLabel *m_status;
    QProgressBar *m_blocks;
    QProgressBar *m_slots;
    QLabel *m_gauge;
    QTableWidget *m_keys;
    QLabel *m_unusedTitle;
    QTableWidget *m_unused;
};
