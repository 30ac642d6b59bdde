/*
 * A top-level window that reads the remote on demand and shows its identity, a status line, block
 * and slot gauges, a sortable key table and a table of unused codes. refresh() does all the
 * reading: it asks the source whether reading is allowed now, reads the remote only when no reason
 * is given, and fills or clears every part. Double-clicking a key row emits keyDetailsRequested
 * with the record index kept in that row's Name cell.
 */
#include "remoteoverviewwindow.h"

#include "keytutortexts.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Cells are enabled and selectable; without ItemIsEditable they cannot be edited.
QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QTableWidgetItem *numberCell(int value)
{
    auto *item = cell({});
    // Kept as an int so sorting compares numbers: 9 comes before 10, not after it as text would.
    item->setData(Qt::DisplayRole, value); // sorts as a number
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// No column stretches here; callers choose which column takes the remaining width.
QTableWidget *table(QWidget *parent, const char *name, const QStringList &headers)
{
    auto *t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(QLatin1String(name));
    t->setHorizontalHeaderLabels(headers);
    t->verticalHeader()->hide();
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setStretchLastSection(false);
    return t;
}

} // namespace

RemoteOverviewWindow::RemoteOverviewWindow(RemoteSource source, std::function<QString(const QString &)> nameOf,
                                           QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_source(std::move(source))
    , m_nameOf(std::move(nameOf))
{
    setObjectName(QStringLiteral("remoteOverview"));
    setWindowTitle(keytutortext::overviewTitle());
    auto *layout = new QVBoxLayout(this);
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);

    m_identity = new QLabel(this);
    m_identity->setObjectName(QStringLiteral("identity"));
    m_identity->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_blocks = new QProgressBar(this);
    m_blocks->setObjectName(QStringLiteral("blockGauge"));
    m_blocks->setFormat(keytutortext::blockGaugeFormat());
    m_slots = new QProgressBar(this);
    m_slots->setObjectName(QStringLiteral("slotGauge"));
    m_slots->setFormat(keytutortext::slotGaugeFormat());
    m_gauge = new QLabel(this);
    m_gauge->setObjectName(QStringLiteral("gauge"));

    m_keys = table(this, "keyTable", keytutortext::keyTableHeadings());
    m_keys->setToolTip(keytutortext::keyTableToolTip());
    m_keys->horizontalHeader()->setSectionResizeMode(What, QHeaderView::Stretch);
    m_keys->sortByColumn(KeyCode, Qt::AscendingOrder); // the remote's own order first
    // row is the row as currently sorted, and the record index is read from that row's Name cell,
    // so the right key opens whatever the sort order.
    connect(m_keys, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (const QTableWidgetItem *item = m_keys->item(row, Name))
            emit keyDetailsRequested(item->data(Qt::UserRole).toInt());
    });
    m_unusedTitle = new QLabel(keytutortext::unusedCodesTitle(), this);
    m_unused = table(this, "unusedCodes", keytutortext::unusedTableHeadings());
    // Column 3 holds the description and takes the remaining width.
    m_unused->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    m_unused->setMaximumHeight(110);

    auto *refreshButton = new QPushButton(keytutortext::refreshButton(), this);
    connect(refreshButton, &QPushButton::clicked, this, &RemoteOverviewWindow::refresh);

    layout->addWidget(m_identity);
    layout->addWidget(m_status);
    layout->addWidget(m_blocks);
    layout->addWidget(m_slots);
    layout->addWidget(m_gauge);
    layout->addWidget(m_keys, 1);
    layout->addWidget(m_unusedTitle);
    layout->addWidget(m_unused);
    layout->addWidget(refreshButton, 0, Qt::AlignRight);
    resize(760, 640);
}

// Identity lines, then the status and gauge lines only when those labels are not empty.
QStringList RemoteOverviewWindow::summaryLines() const
{
    QStringList lines = m_identity->text().split(QLatin1Char('\n'));
    if (!m_status->text().isEmpty())
        lines << m_status->text();
    if (!m_gauge->text().isEmpty())
        lines << m_gauge->text().split(QLatin1Char('\n'));
    return lines;
}

void RemoteOverviewWindow::refresh()
{
    m_identity->setText(remoteoverview::identityLines(m_source.tables()).join(QLatin1Char('\n')));
    // Without a whyNotNow function the remote is always read. A non-empty reason skips the read,
    // and readRemote may also put its failure into why, which the status line then shows.
    QString why = m_source.whyNotNow ? m_source.whyNotNow() : QString();
    std::optional<RemoteContents> remote;
    if (why.isEmpty())
        remote = keyreading::readRemote(*m_source.link, &why);
    m_status->setText(why);
    if (!remote) {
        // Nothing stale: what cannot be read now is not shown.
        m_gauge->clear();
        // A 0..1 range at 0 shows an empty bar; a 0..0 range would make QProgressBar show a busy
        // indicator instead.
        m_blocks->setRange(0, 1);
        m_blocks->setValue(0);
        m_slots->setRange(0, 1);
        m_slots->setValue(0);
        showRows({});
        showUnused({});
        return;
    }
    const MemoryGauge g = remoteoverview::gauge(remote->tables);
    // max keeps the range at least 0..1 for the same reason: a gauge with a block count of 0 shows
    // 0 of 1, not a busy bar.
    m_blocks->setRange(0, std::max(1, g.blockCount));
    m_blocks->setValue(g.blocksUsed);
    m_slots->setRange(0, std::max(1, g.slotCount));
    m_slots->setValue(g.slotsUsed);
    m_gauge->setText(remoteoverview::gaugeLines(g).join(QLatin1Char('\n')));
    showRows(remoteoverview::rows(*remote, m_nameOf));
    showUnused(remoteoverview::unusedCodes(*remote));
}

void RemoteOverviewWindow::showRows(const QList<OverviewRow> &rows)
{
    // Sorting is off while filling, or a row could be re-sorted and moved between its setItem
    // calls; turning it back on sorts by the header's current column.
    m_keys->setSortingEnabled(false);
    m_keys->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const OverviewRow &row = rows[r];
        QTableWidgetItem *name = cell(row.name);
        // The record index rides in the Name cell's UserRole, which is what the double-click
        // handler reads.
        name->setData(Qt::UserRole, row.index);
        m_keys->setItem(r, Name, name);
        m_keys->setItem(r, KeyCode, cell(row.keyCode));
        m_keys->setItem(r, State, cell(row.state));
        m_keys->setItem(r, Code, cell(row.codeId));
        m_keys->setItem(r, What, cell(row.what));
        m_keys->setItem(r, Bytes, numberCell(row.bytes));
    }
    m_keys->setSortingEnabled(true);
    m_keys->resizeColumnsToContents();
    // Stretch is set again on What after the columns are sized to their contents.
    m_keys->horizontalHeader()->setSectionResizeMode(What, QHeaderView::Stretch);
}

// Sorting is never enabled on this table, so codes stay in the order given.
void RemoteOverviewWindow::showUnused(const QList<UnusedCode> &codes)
{
    m_unused->setRowCount(int(codes.size()));
    for (int r = 0; r < codes.size(); ++r) {
        m_unused->setItem(r, 0, cell(codes[r].id));
        m_unused->setItem(r, 1, numberCell(codes[r].firstBlock));
        m_unused->setItem(r, 2, numberCell(codes[r].blocks));
        m_unused->setItem(r, 3, cell(codes[r].what));
    }
    // The title and the table are hidden together when there are no unused codes.
    m_unusedTitle->setVisible(!codes.isEmpty());
    m_unused->setVisible(!codes.isEmpty());
}
