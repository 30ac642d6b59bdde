/*
 * Builds a top-level window about one remote key: a large bold title, a wrapped selectable text, a
 * plot of the signal's durations, a line echoing what the plot points at, and a row of buttons.
 * showKey stores the key's index, name and code and calls refresh, which either records why the
 * remote cannot be read now or reads the key through the source's link and tables. It then fills
 * every part of the window from the resulting details. Copying is offered only while those details
 * hold a signal.
 */
#include "keydetailswindow.h"

#include "keysignal.h"
#include "keytutortexts.h"
#include "signalplotwidget.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

KeyDetailsWindow::KeyDetailsWindow(RemoteSource source, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_source(std::move(source))
{
    setObjectName(QStringLiteral("keyDetails"));
    // Closing only hides the window, so the same window can show a later key.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(this);
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("keyName"));
    QFont big = m_title->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    m_title->setFont(big);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("keyText"));
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setWordWrap(true);
    m_plot = new SignalPlotWidget(this);
    m_plot->setObjectName(QStringLiteral("keyPlot"));
    m_pointer = new QLabel(this);
    m_pointer->setObjectName(QStringLiteral("pointedDuration"));
    // One line of height is kept even while the label is empty, so the layout does not jump when
    // pointing starts or stops.
    m_pointer->setMinimumHeight(m_pointer->fontMetrics().lineSpacing());
    connect(m_plot, &SignalPlotWidget::pointedAt, m_pointer, &QLabel::setText);

    m_actions = new QHBoxLayout;
    m_copy = new QPushButton(keytutortext::copyAsText(), this);
    m_copy->setObjectName(QStringLiteral("copyAsText"));
    m_copy->setToolTip(keytutortext::copyAsTextToolTip());
    connect(m_copy, &QPushButton::clicked, this, &KeyDetailsWindow::copyAsText);
    auto *close = new QPushButton(keytutortext::closeButton(), this);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    m_actions->addWidget(m_copy);
    m_actions->addStretch(1);
    m_actions->addWidget(close);

    layout->addWidget(m_title);
    layout->addWidget(m_text);
    layout->addWidget(m_plot, 1);
    layout->addWidget(m_pointer);
    layout->addLayout(m_actions);
    resize(620, 380);
}

void KeyDetailsWindow::showKey(int index, const QString &name, const QString &keyCode)
{
    m_index = index;
    m_name = name;
    m_keyCode = keyCode;
    setWindowTitle(keytutortext::keyDetailsTitle(name));
    refresh();
}

void KeyDetailsWindow::refresh()
{
    // Before the first showKey the name is empty and a refresh reads nothing.
    if (m_name.isEmpty())
        return;
    // A non-empty reason from whyNotNow wins: the link is not touched and the details carry the
    // name, key code and that reason.
    const QString why = m_source.whyNotNow ? m_source.whyNotNow() : QString();
    if (!why.isEmpty()) {
        m_details = keydetails::unread(m_name, m_keyCode, why);
    } else {
        QString error;
        const auto contents = keyreading::readKey(*m_source.link, m_source.tables(), m_index, &error);
        m_details = contents ? keydetails::fromContents(m_name, *contents)
                             : keydetails::unread(m_name, m_keyCode, error);
    }
    m_title->setText(m_name);
    // The text shows every line of the details but the first.
    m_text->setText(m_details.lines().mid(1).join(QLatin1Char('\n')));
    // With no signal the plot gets an empty list, clearing the previous key's curve.
    m_plot->setSignal(m_details.signal ? m_details.signal->durations : ircodec::Durations{});
    m_copy->setEnabled(m_details.signal.has_value());
}

QString KeyDetailsWindow::signalText() const
{
    return m_details.signal ? keysignal::signalText(*m_details.signal) : QString();
}

void KeyDetailsWindow::copyAsText()
{
    if (m_details.signal)
        QApplication::clipboard()->setText(signalText());
}
