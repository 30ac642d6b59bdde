/*
 * Builds the desktop front panel of the virtual remote: USB and swap switches, a wait light, tabs
 * with keypads of other remotes' signals and with the remote's own keys, and a readout of the last
 * signal with its plot. Pressing any key starts the shared m_held timer; releasing it measures the
 * hold, sends through panelsender or ownkeys into the core, and updates the plot, texts and
 * status. A poll timer calls refresh, which mirrors the core's plugged, swapped and waiting state
 * onto the switches and the light and greys own keys that hold no code. After showInfrared, the
 * station's signals feed received presses and send failures into the same readout.
 */
#include "frontpanel.h"

#include "backgroundload.h"
#include "infraredstation.h"
#include "ownkeys.h"
#include "panelplacement.h"
#include "signalplot.h"
#include "signaltext.h"
#include "timingplot.h"
#include "urcsimlog.h"
#include "urcsimtexts.h"
#include "virtualremote.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

// Other remotes' keys fill rows of three and own keys rows of five; for example own key index 7
// lands in row 1, column 2.
constexpr int kKeyColumns = 3;
constexpr int kOwnKeyColumns = 5;
constexpr int kOwnKeyHeight = 20;
// The smallest caption type still legible; a caption that fits neither on one
// line nor on two at that size is elided.
constexpr qreal kSmallestCaptionPt = 5.5;
// Border and padding of an own key's style, on both sides together.
constexpr QSize kOwnKeyFrame(4, 2);

// Leading words of the keypad's names written in capitals without a space
// ("STEPFORWARD"), where no capital shows where the second word begins.
constexpr QLatin1StringView kLeadingWords[] = {QLatin1StringView("STEP")};

// The caption in two lines, split at the space or the inner capital nearest
// its middle ("Step" / "Backward") or after a leading word; empty when it has
// none of these.
QString inTwoLines(const QString &caption)
{
    // Traced: "StepBackward" (middle 6) splits at the capital B, index 4, giving "Step" /
    // "Backward"; "STEPFORWARD" has no lowercase letters or spaces, so only the leading word sets
    // the split at 4, giving "STEP" / "FORWARD".
    const qsizetype middle = caption.size() / 2;
    qsizetype split = -1;
    for (const QLatin1StringView word : kLeadingWords) {
        // The caption must be longer than the word, or the second line would be empty.
        if (caption.size() > word.size() && caption.startsWith(word))
            split = word.size();
    }
    for (qsizetype i = 1; i < caption.size(); ++i) {
        // A boundary at i splits before i: after a space, or where a capital follows a lowercase
        // letter, so an all-capital name like "TV" has none.
        const bool boundary = caption[i - 1] == QLatin1Char(' ') || (caption[i].isUpper() && caption[i - 1].isLower());
        // A boundary nearer the middle replaces a leading-word split; on a tie the earlier split
        // stays, since the comparison is strict.
        if (boundary && (split < 0 || std::abs(i - middle) < std::abs(split - middle)))
            split = i;
    }
    if (split < 0)
        return {};
    return caption.left(split).trimmed() + QLatin1Char('\n') + caption.mid(split).trimmed();
}

bool captionFits(const QFont &font, const QString &text, const QSize &room)
{
    const QFontMetrics metrics(font);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (metrics.horizontalAdvance(line) > room.width())
            return false;
    }
    // Every line must fit the width, and the lines stacked at the font's height must fit the
    // height.
    return lines.size() * metrics.height() <= room.height();
}

// A key of the HLV-718 whose caption shrinks, and if need be takes two lines,
// to read whole in its column of a narrow panel.
class CaptionKey : public QPushButton
{
public:
    CaptionKey(const QString &caption, const QFont &font, QWidget *parent)
        : QPushButton(caption, parent)
        , m_caption(caption)
        , m_font(font)
    {
        setFont(m_font);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QPushButton::resizeEvent(event);
        // Text is measured inside the style's border and padding, not across the whole button.
        const QSize room = size() - kOwnKeyFrame;
        // The one-line caption is tried at every size down to the smallest before the two-line
        // form; a caption with no split point has an empty two-line form, which is skipped.
        for (const QString &text : {m_caption, inTwoLines(m_caption)}) {
            if (text.isEmpty())
                continue;
            // Each attempt restarts from the full font, so a key that grows back also regains its
            // larger caption.
            QFont font = m_font;
            for (;;) {
                if (captionFits(font, text, room)) {
                    setFont(font);
                    setText(text);
                    return;
                }
                if (font.pointSizeF() <= kSmallestCaptionPt)
                    break;
                // Steps of half a point, clamped so the last try is exactly the smallest size;
                // from 8 pt the tries are 8, 7.5, … 5.5, and from 5.7 they are 5.7 then 5.5.
                font.setPointSizeF(std::max(kSmallestCaptionPt, font.pointSizeF() - 0.5));
            }
        }
        // When nothing fits, the one-line caption at the smallest size is elided on the right to
        // the available width.
        QFont smallest = m_font;
        smallest.setPointSizeF(kSmallestCaptionPt);
        setFont(smallest);
        setText(QFontMetrics(smallest).elidedText(m_caption, Qt::ElideRight, room.width()));
    }

private:
    QString m_caption;
    QFont m_font;
};

// The HLV-718's key groups tinted apart, as on the remote's body.
QString ownKeyStyle(const QString &path)
{
    // The group is the path's first '/'-separated part, so "TV/…" gives "TV" and a path without a
    // slash is its own group; unlisted groups take the last tint.
    const QString group = path.section(QLatin1Char('/'), 0, 0);
    const QString tint = group == QLatin1String("POWER") ? QStringLiteral("#f3d2cf")
        : group == QLatin1String("TV")                   ? QStringLiteral("#d6e4f5")
        : group == QLatin1String("CBL")                  ? QStringLiteral("#dcefd8")
        : group == QLatin1String("DVD")                  ? QStringLiteral("#f5ead0")
                                                         : QStringLiteral("#e6dcf2");
    return QStringLiteral(
               "QPushButton { background: %1; border: 1px solid #8a8f98; border-radius: 3px; padding: 0 1px; }"
               " QPushButton:pressed { background: #ffffff; }"
               " QPushButton:disabled { background: #e4e4e4; color: #a0a0a0; border-color: #c8c8c8; }")
        .arg(tint);
}
// How many left-out signal names chooseFile lists before summing up the rest.
constexpr int kMaxSkippedShown = 12;
// Durations of a raw press written out on the panel; the plot shows them all.
constexpr std::size_t kRawDurationsShown = 12;

// What a received press is: its protocol and fields, or raw with its durations.
QString pressText(const std::vector<int> &durationsUs)
{
    const QString decoded = ownkeys::decodedText(durationsUs);
    // A press counts as raw when the decoder returns exactly the raw-code text.
    if (decoded != urcsimtext::rawCode())
        return decoded;
    QStringList words;
    // For example 15 durations show the first 12 followed by "…".
    for (std::size_t i = 0; i < durationsUs.size() && i < kRawDurationsShown; ++i)
        words << QString::number(durationsUs[i]);
    if (durationsUs.size() > kRawDurationsShown)
        words << QStringLiteral("…");
    return urcsimtext::receivedRaw(words.join(QLatin1Char(' ')));
}

QString lightStyle(bool lit)
{
    return QStringLiteral("border-radius: 7px; border: 1px solid #555; background: %1;")
        .arg(lit ? QStringLiteral("#ff4530") : QStringLiteral("#5a1d18"));
}

QString keyToolTip(const NamedSignal &key)
{
    // A raw key's tip gives its duration count; any other key's tip shows its code as send text.
    if (key.isRaw())
        return urcsimtext::rawKeyToolTip(qsizetype(key.signal.durations.size()));
    return urcsimtext::protocolKeyToolTip(sendText(*key.code));
}

} // namespace

FrontPanel::FrontPanel(VirtualRemote &core, QWidget *parent)
    : QWidget(parent)
    , m_core(core)
{
    setObjectName(QStringLiteral("frontPanel"));
    setWindowTitle(urcsimtext::panelTitle());
    // The width is fixed, which is why own key captions shrink or wrap instead of widening their
    // columns.
    setFixedWidth(kWidth);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);

    m_usb = new QPushButton(this);
    m_usb->setObjectName(QStringLiteral("usbSwitch"));
    m_usb->setCheckable(true);
    m_usb->setToolTip(urcsimtext::usbToolTip());
    // clicked is emitted only for user clicks, not for setChecked, so refresh() setting the switch
    // state does not plug or unplug the core again.
    connect(m_usb, &QPushButton::clicked, this, [this](bool plugged) {
        qCDebug(lcUrcsimPanel, "USB switch: %s", plugged ? "plugged in" : "unplugged");
        plugged ? m_core.plug() : m_core.unplug();
        refresh();
    });
    m_swap = new QPushButton(this);
    m_swap->setObjectName(QStringLiteral("swapSwitch"));
    m_swap->setCheckable(true);
    m_swap->setToolTip(urcsimtext::swapToolTip());
    connect(m_swap, &QPushButton::clicked, this, [this](bool other) {
        qCDebug(lcUrcsimPanel, "swap switch: %s", other ? "the other remote" : "the desk remote");
        other ? m_core.swap() : m_core.swapBack();
        refresh();
    });
    // A switch that is on looks it: green for the link, amber for a swap.
    m_usb->setStyleSheet(
        QStringLiteral("QPushButton:checked { background: #3c9a50; color: white; border: 1px solid #2c7a3c;"
                       " border-radius: 3px; padding: 4px; }"));
    m_swap->setStyleSheet(
        QStringLiteral("QPushButton:checked { background: #d08a1c; color: white; border: 1px solid #a86c10;"
                       " border-radius: 3px; padding: 4px; }"));
    layout->addWidget(m_usb);
    layout->addWidget(m_swap);

    auto *lightRow = new QHBoxLayout;
    m_light = new QLabel(this);
    m_light->setObjectName(QStringLiteral("waitLight"));
    m_light->setFixedSize(14, 14);
    m_lightText = new QLabel(this);
    lightRow->addWidget(m_light);
    lightRow->addWidget(m_lightText, 1);
    layout->addLayout(lightRow);

    // Two pages: remotes of other equipment in front of it, and its own keys.
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("panelPages"));
    auto *sources = new QWidget;
    auto *sourcesLayout = new QVBoxLayout(sources);
    sourcesLayout->setContentsMargins(4, 4, 4, 4);
    m_remotes = new QComboBox(sources);
    m_remotes->setObjectName(QStringLiteral("sourceRemotes"));
    m_keypads = new QStackedWidget(sources);
    // Combo index and stack page stay aligned because addRemote adds to both in the same order.
    connect(m_remotes, &QComboBox::currentIndexChanged, m_keypads, &QStackedWidget::setCurrentIndex);
    sourcesLayout->addWidget(new QLabel(urcsimtext::remoteInFront(), sources));
    sourcesLayout->addWidget(m_remotes);
    sourcesLayout->addWidget(m_keypads, 1);

    auto *load = new QPushButton(urcsimtext::loadButton(), sources);
    load->setObjectName(QStringLiteral("loadSignals"));
    load->setToolTip(urcsimtext::loadToolTip());
    connect(load, &QPushButton::clicked, this, &FrontPanel::chooseFile);
    sourcesLayout->addWidget(load);
    m_tabs->addTab(sources, urcsimtext::otherRemotesTab());
    m_tabs->addTab(buildOwnKeypad(), urcsimtext::ownKeysTab());
    layout->addWidget(m_tabs, 1);

    m_lastSignal = new QLabel(urcsimtext::noSignalYet(), this);
    m_lastSignal->setObjectName(QStringLiteral("lastSignal"));
    m_lastSignal->setWordWrap(true);
    // Room for two lines from the start, so a long name does not squeeze the keys.
    m_lastSignal->setMinimumHeight(2 * m_lastSignal->fontMetrics().lineSpacing());
    m_lastSignal->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_plot = new SignalPlot(this);
    m_plot->setObjectName(QStringLiteral("signalPlot"));
    m_status = new QLabel(urcsimtext::holdHint(), this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_status->setMinimumHeight(2 * m_status->fontMetrics().lineSpacing());
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_lastSignal);
    layout->addWidget(m_plot);
    layout->addWidget(m_status);

    // The built-in remotes show whole; a long file of signals scrolls.
    int tallest = 0;
    for (const SourceRemote &remote : builtInRemotes()) {
        addRemote(remote);
        // buildKeypad always wraps its pad in a QScrollArea, so the last page holds one; the
        // tallest built-in pad sets the minimum height, and files loaded later do not raise it.
        const auto *scroll = static_cast<QScrollArea *>(m_keypads->widget(m_keypads->count() - 1));
        tallest = std::max(tallest, scroll->widget()->sizeHint().height());
    }
    m_keypads->setMinimumHeight(tallest);
    m_remotes->setCurrentIndex(0);

    m_keepInFront.setInterval(kKeepInFrontInterval);
    // Started only by placeOnScreen, and only when the panel overlaps another window.
    connect(&m_keepInFront, &QTimer::timeout, this, [this] {
        // Not over its own dialogs and menus.
        if (isVisible() && !QApplication::activeModalWidget() && !QApplication::activePopupWidget())
            raise();
    });

    m_poll.setInterval(kPollInterval);
    connect(&m_poll, &QTimer::timeout, this, &FrontPanel::refresh);
    // Polling runs for the panel's whole life so changes made by link clients show without any
    // signal from the core.
    m_poll.start();
    refresh();
}

QWidget *FrontPanel::buildOwnKeypad()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("ownKeys"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *hint = new QLabel(urcsimtext::ownKeysHint(), page);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto *grid = new QGridLayout;
    grid->setSpacing(2);
    QFont small = font();
    // Own key captions start at 80% of the panel font and shrink further in CaptionKey if needed.
    small.setPointSizeF(small.pointSizeF() * 0.8);
    const QList<ownkeys::Key> keys = ownkeys::keys();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const ownkeys::Key key = keys[i];
        auto *button = new CaptionKey(key.caption, small, page);
        button->setObjectName(QStringLiteral("ownKey") + key.code);
        // refresh() reads this property to enable only keys whose code is in memory.
        button->setProperty("keyCode", key.code);
        button->setToolTip(urcsimtext::ownKeyToolTip(key.path, key.code));
        button->setStyleSheet(ownKeyStyle(key.path));
        button->setMinimumWidth(0);
        button->setFixedHeight(kOwnKeyHeight);
        // The Ignored horizontal policy makes columns share the panel width regardless of caption
        // width; captions adapt instead.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(button, &QPushButton::pressed, this, [this, path = key.path] { keyPressed(path); });
        connect(button, &QPushButton::released, this, [this, key] { ownKeyReleased(key.code, key.path); });
        grid->addWidget(button, int(i / kOwnKeyColumns), int(i % kOwnKeyColumns));
        m_ownKeys.append(button);
    }
    layout->addLayout(grid);
    layout->addStretch(1);
    return page;
}

void FrontPanel::showOwnKeys(bool own)
{
    m_tabs->setCurrentIndex(own ? 1 : 0);
}

void FrontPanel::ownKeyReleased(const QString &code, const QString &path)
{
    // The hold is capped at kMaxHoldMs, and a release with no recorded press counts as 0 ms.
    const int holdMs = m_held.isValid() ? int(std::min<qint64>(m_held.elapsed(), kMaxHoldMs)) : 0;
    // Invalidated so a later release without a fresh press does not reuse this start time.
    m_held.invalidate();
    const ownkeys::Press press = ownkeys::press(m_core, code, holdMs);
    qCDebug(lcUrcsimPanel, "own key %s held %d ms: %s", qUtf8Printable(path), holdMs,
            press.sent ? "sent" : qUtf8Printable(press.message));
    if (press.sent) {
        m_plot->setSignal(press.signal.durations);
        m_lastSignal->setText(urcsimtext::ownKeySignal(
            path, press.what, timingplot::summary(press.signal.carrierHz, press.signal.durations)));
        m_status->setText(urcsimtext::ownKeySent(path));
    } else {
        m_status->setText(urcsimtext::ownKeySentNothing(path, press.message));
    }
    emit ownKeySent(code, press.sent);
}

QWidget *FrontPanel::buildKeypad(const SourceRemote &remote)
{
    auto *pad = new QWidget;
    auto *grid = new QGridLayout(pad);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    for (qsizetype i = 0; i < remote.keys.size(); ++i) {
        const NamedSignal key = remote.keys[i];
        auto *button = new QPushButton(key.name, pad);
        button->setToolTip(keyToolTip(key));
        button->setMinimumWidth(0);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(button, &QPushButton::pressed, this, [this, name = key.name] { keyPressed(name); });
        connect(button, &QPushButton::released, this, [this, key] { keyReleased(key); });
        grid->addWidget(button, int(i / kKeyColumns), int(i % kKeyColumns));
    }
    // An empty stretching row below the keys keeps them packed at the top.
    grid->setRowStretch(grid->rowCount(), 1);

    auto *scroll = new QScrollArea;
    scroll->setWidget(pad);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With horizontal scrolling off and the pad resizable, the pad follows the panel's fixed width
    // and only scrolls vertically.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

void FrontPanel::addRemote(const SourceRemote &remote)
{
    m_keypads->addWidget(buildKeypad(remote));
    m_remotes->addItem(remote.name);
}

int FrontPanel::remoteCount() const
{
    return m_remotes->count();
}

void FrontPanel::showRemote(int index)
{
    m_remotes->setCurrentIndex(index);
}

QList<QPushButton *> FrontPanel::keyButtons() const
{
    const auto *scroll = qobject_cast<QScrollArea *>(m_keypads->currentWidget());
    if (!scroll || !scroll->widget())
        return {};
    // Direct children only: the keypad's own buttons, in the order they were added.
    return scroll->widget()->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
}

bool FrontPanel::loadSignals(const QString &path, QString *error, QStringList *skipped)
{
    std::optional<SignalFile> loaded;
    QString why;
    const backgroundload::Texts texts{urcsimtext::loadTitle(), urcsimtext::readingSignals(QFileInfo(path).fileName()),
                                      urcsimtext::cancelReading()};
    // run() returns false when reading was cancelled; the error is cleared so chooseFile shows no
    // message for a cancel.
    if (!backgroundload::run(this, texts,
                             [&](LoadProgress &progress) { loaded = signalfile::read(path, &why, &progress); })) {
        qCDebug(lcUrcsimPanel, "signals of %s: load cancelled", qUtf8Printable(path));
        error->clear();
        return false;
    }
    *error = why;
    if (!loaded) {
        qCWarning(lcUrcsimPanel, "signals of %s: not loaded: %s", qUtf8Printable(path), qUtf8Printable(*error));
        return false;
    }
    qCDebug(lcUrcsimPanel, "signals of %s: %lld loaded, %lld left out", qUtf8Printable(path),
            qlonglong(loaded->keys.size()), qlonglong(loaded->skipped.size()));
    if (skipped)
        *skipped = loaded->skipped;
    // The new remote is appended and shown; the combo's index signal switches the stacked page to
    // it.
    addRemote({QFileInfo(path).fileName(), loaded->keys});
    showRemote(remoteCount() - 1);
    return true;
}

void FrontPanel::chooseFile()
{
    const QString path = QFileDialog::getOpenFileName(this, urcsimtext::loadTitle(), QString(),
                                                      urcsimtext::loadFilter());
    if (path.isEmpty())
        return;
    QString error;
    QStringList skipped;
    if (!loadSignals(path, &error, &skipped)) {
        if (!error.isEmpty())
            QMessageBox::warning(this, urcsimtext::loadTitle(), error);
        return;
    }
    if (!skipped.isEmpty()) {
        // For example 20 left-out names show the first 12 and then a line for the other 8.
        QStringList shown = skipped.mid(0, kMaxSkippedShown);
        if (skipped.size() > kMaxSkippedShown)
            shown << urcsimtext::andMore(skipped.size() - kMaxSkippedShown);
        QMessageBox::warning(this, urcsimtext::loadTitle(),
                             urcsimtext::signalsLeftOut(skipped.size(), shown.join(QLatin1Char('\n'))));
    }
}

void FrontPanel::keyPressed(const QString &name)
{
    // Shared by both keypads, so the hold measured on release belongs to the most recent press.
    m_held.start();
    m_status->setText(urcsimtext::holding(name));
}

void FrontPanel::keyReleased(const NamedSignal &key)
{
    const int holdMs = m_held.isValid() ? int(std::min<qint64>(m_held.elapsed(), kMaxHoldMs)) : 0;
    m_held.invalidate();
    const panelsender::Outcome outcome = panelsender::press(m_core, key, holdMs);
    qCDebug(lcUrcsimPanel, "key %s held %d ms: %s", qUtf8Printable(key.name), holdMs,
            outcome.taken ? "taken by the remote" : qUtf8Printable(outcome.message));
    const QString source = m_remotes->currentText();
    if (outcome.emitted) {
        m_plot->setSignal(outcome.emitted->durationsUs);
        m_lastSignal->setText(urcsimtext::lastSignal(
            source, key.name, timingplot::summary(outcome.emitted->carrierHz, outcome.emitted->durationsUs)));
    }
    m_status->setText(outcome.message);
    // Refreshed after sending, since a taken capture changes whether the remote is still waiting.
    refresh();
    emit signalSent(key.name, outcome.taken);
}

void FrontPanel::refresh()
{
    const bool plugged = m_core.plugged();
    const bool swapped = m_core.swapped();
    // Lit only while the remote waits and the host has collected within kHostGaveUpAfter.
    const bool waiting = m_core.waitingForSignal() && m_core.hostCollecting(kHostGaveUpAfter);
    m_usb->setChecked(plugged);
    m_usb->setText(urcsimtext::usbState(plugged));
    m_swap->setChecked(swapped);
    m_swap->setText(urcsimtext::swapState(swapped));
    // Every poll passes here: restyle the light only when it changes.
    if (m_light->property("lit") != QVariant(waiting)) {
        m_light->setStyleSheet(lightStyle(waiting));
        m_light->setProperty("lit", waiting);
    }
    m_lightText->setText(urcsimtext::lightState(waiting));

    // A key that holds no code sends nothing: greyed.
    const QSet<QString> withCode = ownkeys::keysWithCode(m_core.memory());
    for (QPushButton *key : std::as_const(m_ownKeys))
        key->setEnabled(withCode.contains(key->property("keyCode").toString()));
}

void FrontPanel::showInfrared(InfraredStation *station)
{
    if (!m_infrared) {
        m_infrared = new QLabel(this);
        m_infrared->setObjectName(QStringLiteral("infrared"));
        m_infrared->setWordWrap(true);
        // Inserted just above the last-signal line, wherever that sits in the layout.
        static_cast<QVBoxLayout *>(layout())->insertWidget(layout()->indexOf(m_lastSignal), m_infrared);
    }
    m_infrared->setText(station->panelLine());
    connect(station, &InfraredStation::devicesChanged, this,
            [this, station] { m_infrared->setText(station->panelLine()); });
    connect(station, &InfraredStation::pressSeen, this, &FrontPanel::showPress);
    connect(station, &InfraredStation::pressDropped, this, [this] { m_status->setText(urcsimtext::pressDropped()); });
    connect(station, &InfraredStation::signalSent, this, [this](const irdevice::SendResult &result) {
        // Only failed or cut-short sends replace the status; a full send leaves it as it is.
        if (result.kind != irdevice::SendResult::Kind::Sent)
            m_status->setText(result.message);
    });
}

void FrontPanel::showPress(const SeenPress &press)
{
    m_plot->setSignal(press.durationsUs);
    m_lastSignal->setText(urcsimtext::seenByReceiver(pressText(press.durationsUs),
                                                     timingplot::summary(press.carrierHz, press.durationsUs)));
    // The status tells whether the press became the capture the remote waited for or was only
    // shown.
    m_status->setText(press.taken ? urcsimtext::pressTaken() : urcsimtext::pressShown());
    refresh();
}

void FrontPanel::placeOnScreen()
{
    // The widget may have no screen before it is shown, hence the primary screen; with none at all
    // the panel is left where it is.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect work = screen->availableGeometry();
    adjustSize();
    // The height is capped at the work area less four frame margins, so the whole panel fits on
    // the screen.
    resize(width(), std::min(height(), work.height() - panelplacement::kFrameMargin * 4));
    const panelplacement::Placement placement = panelplacement::place(work, size());
    move(placement.at);
    // Over keytutor's window the panel stays in front, or it would vanish
    // behind it. Without a window manager nothing keeps that hint, so the
    // panel then comes back to the front by itself.
    setWindowFlag(Qt::WindowStaysOnTopHint, placement.overlaps);
    if (placement.overlaps)
        m_keepInFront.start();
    else
        m_keepInFront.stop();
}
