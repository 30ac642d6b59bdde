#include "mainkeytutor.h"

#include "codeconverter.h"
#include "deferredpicture.h"
#include "designart.h"
#include "devicelink.h"
#include "displaymode.h"
#include "handshake.h"
#include "ibtn.h"
#include "keypadlayout.h"
#include "keystatuslist.h"
#include "keytutortexts.h"
#include "messageprompts.h"
#include "nearestplace.h"
#include "picturelabel.h"
#include "prompts.h"
#include "sharingdialogs.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

const QColor kBackground(53, 124, 168);

// "MS Sans Serif" 8 pt where it exists, DejaVu Sans otherwise.
QFont windowFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(8);
    return font;
}

// The status line's face, with a CJK-capable fallback for key names such as
// "CBL/前" and full-width marks.
QFont statusFont()
{
    QFont font;
    font.setFamilies(
        {QStringLiteral("文鼎CS中等线"), QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(15);
    font.setBold(true);
    return font;
}

template<typename T>
T *placed(QWidget *parent, const char *name, QRect place)
{
    auto *control = new T(parent);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(place);
    return control;
}

// A picture at its natural size from the top-left corner, or stretched to
// its place.
QLabel *picture(QWidget *parent, const char *name, QRect place, bool stretched, const QString &resource = {})
{
    QLabel *label = stretched ? placed<QLabel>(parent, name, place) : placed<PictureLabel>(parent, name, place);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setScaledContents(stretched);
    if (!resource.isEmpty())
        label->setPixmap(designPicture(resource, parent->devicePixelRatio()));
    return label;
}

QFont scaledFont(QFont font, double factor)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * factor))));
    return font;
}

// White text straight on the window's background.
QLabel *textLabel(QWidget *parent, const char *name, QRect place)
{
    auto *label = placed<QLabel>(parent, name, place);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

QLabel *infoLabel(QWidget *parent, const char *name, QRect place)
{
    auto *label = textLabel(parent, name, place);
    label->setFont(windowFont());
    return label;
}

IBtn *commandButton(QWidget *parent, const char *name, QRect place, const QString &resource = {})
{
    auto *button = placed<IBtn>(parent, name, place);
    if (!resource.isEmpty())
        button->setPicture(designPicture(resource, parent->devicePixelRatio()));
    return button;
}

} // namespace

Tmainkeytutor::Tmainkeytutor(DeviceLink &link, QWidget *parent)
    : Tmainkeytutor(link, Environment(), parent)
{
}

Tmainkeytutor::Tmainkeytutor(DeviceLink &link, Environment environment, QWidget *parent)
    : QWidget(parent)
    , m_link(link)
    , m_environment(std::move(environment))
{
    m_prompts = m_environment.prompts;
    if (!m_prompts) {
        m_ownPrompts = std::make_unique<MessagePrompts>(this);
        m_prompts = m_ownPrompts.get();
    }
    m_display = m_environment.display;
    if (!m_display) {
        m_ownDisplay = createDisplayMode();
        m_display = m_ownDisplay.get();
    }

    buildLayout();
    FormCreate();
}

Tmainkeytutor::~Tmainkeytutor()
{
    joinWorkers();
}

void Tmainkeytutor::buildLayout()
{
    setObjectName(QStringLiteral("mainkeytutor"));
    setWindowRole(objectName());
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(kClientSize);
    setFont(windowFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    setAutoFillBackground(true);

    // Later controls lie above earlier ones; the keypad box and the
    // animation player come last, above every picture and label.
    Image1 = picture(this, "Image1", {0, 0, 1028, 737}, false, DesignArt::kBackground);
    lab_ykqtype = infoLabel(this, "lab_ykqtype", {658, 118, 225, 15});
    lab_softver = infoLabel(this, "lab_softver", {657, 152, 225, 17});
    lab_gjbb = infoLabel(this, "lab_gjbb", {658, 188, 221, 17});
    lab_usbstate = infoLabel(this, "lab_usbstate", {657, 226, 228, 15});
    Imagehint = picture(this, "Imagehint", {472, 275, 413, 86}, true);

    runstate_lab = textLabel(this, "runstate_lab", {467, 375, 422, 22});
    runstate_lab->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    runstate_lab->setFont(statusFont());

    // The mode pictures take turns in one place: each is decoded when it is
    // first shown.
    Image4 = picture(this, "Image4", {472, 411, 410, 168}, false);
    Image5 = picture(this, "Image5", {472, 410, 412, 169}, false);
    Image7 = picture(this, "Image7", {473, 413, 412, 167}, false);
    Image8 = picture(this, "Image8", {471, 409, 411, 171}, false);
    setPictureWhenPainted(Image4, DesignArt::kImage4);
    setPictureWhenPainted(Image5, DesignArt::kImage5);
    setPictureWhenPainted(Image7, DesignArt::kImage7);
    setPictureWhenPainted(Image8, DesignArt::kImage8);

    beginstudyibtn = commandButton(this, "beginstudyibtn", {432, 636, 137, 37}, DesignArt::kStartButton);
    beginstudyibtn->setDisablePic(designPicture(DesignArt::kStartButtonDisablePic, devicePixelRatio()));
    beginstudyibtn->setAccessibleName(keytutortext::startButtonName(false));
    delstudykey = commandButton(this, "delstudykey", {609, 636, 137, 37});
    delallstudykey = commandButton(this, "delallstudykey", {787, 636, 137, 37});
    IBtn79 = commandButton(this, "IBtn79", {969, 5, 50, 43}, DesignArt::kExitButton);
    IBtn79->setToolTip(keytutortext::exitButtonName());
    IBtn79->setAccessibleName(keytutortext::exitButtonName());
    updateibtn = commandButton(this, "updateibtn", {969, 49, 50, 44}, DesignArt::kUpdateButton);
    updateibtn->setToolTip(keytutortext::updateButtonName());
    updateibtn->setAccessibleName(keytutortext::updateButtonName());
    delstudykey->setAccessibleName(keytutortext::deleteButtonName(false));
    delallstudykey->setAccessibleName(keytutortext::deleteAllButtonName());

    ykqbox = placed<QScrollArea>(this, "ykqbox", {146, 0, 197, 731});
    // The keys take the focus, not the box around them.
    ykqbox->setFocusPolicy(Qt::NoFocus);
    ykqbox->setFrameShape(QFrame::NoFrame);
    ykqbox->setBackgroundRole(QPalette::Base);
    buildKeypad();

    donghuaflash2 = placed<QLabel>(this, "donghuaflash2", {473, 277, 409, 84});
    donghuaflash2->hide();

    connect(beginstudyibtn, &IBtn::clicked, this, &Tmainkeytutor::beginstudyibtnClick);
    connect(delstudykey, &IBtn::clicked, this, &Tmainkeytutor::delstudykeyClick);
    connect(delallstudykey, &IBtn::clicked, this, &Tmainkeytutor::delallstudykeyClick);
    connect(IBtn79, &IBtn::clicked, this, &Tmainkeytutor::IBtn79Click);
    connect(updateibtn, &IBtn::clicked, this, &Tmainkeytutor::updateibtnClick);
    connect(beginstudyibtn, &IBtn::mouseMoved, this, &Tmainkeytutor::beginstudyibtnMouseMove);
    connect(updateibtn, &IBtn::mouseMoved, this, &Tmainkeytutor::updateibtnMouseMove);
    connect(delallstudykey, &IBtn::mouseMoved, this, &Tmainkeytutor::delallstudykeyMouseMove);
    connect(IBtn79, &IBtn::mouseMoved, this, &Tmainkeytutor::IBtn79MouseMove);

    LookRules::Controls controls;
    controls.image4 = Image4;
    controls.image5 = Image5;
    controls.image7 = Image7;
    controls.image8 = Image8;
    controls.imagehint = Imagehint;
    controls.donghuaflash2 = donghuaflash2;
    controls.beginstudyibtn = beginstudyibtn;
    controls.delstudykey = delstudykey;
    controls.delallstudykey = delallstudykey;
    controls.ykqbox = ykqbox;
    m_look = std::make_unique<LookRules>(controls, m_panels);

    rememberDesign();
    fitToScreen();
    // The window holds the focus until Tab moves it onto a control, so no
    // focus frame shows before the keyboard is used.
    setFocus();
}

void Tmainkeytutor::rememberDesign()
{
    m_designFont = font();
    for (QWidget *parent : {static_cast<QWidget *>(this), m_pad}) {
        for (QWidget *control : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            std::optional<QFont> font;
            if (control->testAttribute(Qt::WA_SetFont))
                font = control->font();
            m_design.append({control, control->geometry(), font});
        }
    }
}

void Tmainkeytutor::applyLayoutScale(const LayoutScale &scale)
{
    m_scale = scale;
    setFixedSize(scale.size(kClientSize));
    setFont(scaledFont(m_designFont, scale.factor()));
    for (const Design &design : std::as_const(m_design)) {
        if (!design.control)
            continue;
        design.control->setGeometry(scale.place(design.place));
        if (design.font)
            design.control->setFont(scaledFont(*design.font, scale.factor()));
        if (auto *picture = qobject_cast<PictureLabel *>(design.control))
            picture->setPictureScale(scale.factor());
    }
    // The keypad and its body fill the keypad box exactly, so that it never
    // scrolls.
    m_pad->setFixedSize(ykqbox->size());
    z->setGeometry(m_pad->rect());
}

void Tmainkeytutor::fitToScreen()
{
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    const QRect work = screen->availableGeometry();
    const LayoutScale scale = LayoutScale::toFit(kClientSize, work.size());
    if (!(scale == m_scale))
        applyLayoutScale(scale);
    if (!m_placed) {
        // At the top of the work area, centred across it.
        move(work.left() + std::max(0, (work.width() - width()) / 2), work.top());
        m_placed = true;
    } else {
        // Wherever the user put it, inside the work area.
        move(std::clamp(x(), work.left(), std::max(work.left(), work.right() + 1 - width())),
             std::clamp(y(), work.top(), std::max(work.top(), work.bottom() + 1 - height())));
    }
}

void Tmainkeytutor::buildKeypad()
{
    auto *pad = new QWidget;
    m_pad = pad;
    pad->setObjectName(QStringLiteral("keypad"));
    pad->setFixedSize(kKeypadSize);
    z = picture(pad, "z", {QPoint(0, 0), kKeypadSize}, true, DesignArt::kKeypadBody);

    // Every key's click handler passes on the key that was clicked, so the
    // keys that share a handler in the design (IBtn43 with IBtn27; IBtn49,
    // IBtn53 and IBtn57 with IBtn35) act like all the others. A key's own
    // picture comes with the picture sets (showKeyLayoutPictures).
    for (const KeypadKey &entry : keypadKeys()) {
        auto *key = placed<IBtn>(pad, entry.control, entry.place);
        key->setPath(entry.pathText());
        key->setCode(entry.codeText());
        key->setAccessibleName(entry.pathText());
        // One key of the keypad is its stop in the Tab order.
        key->setFocusPolicy(m_keys.isEmpty() ? Qt::TabFocus : Qt::NoFocus);
        key->installEventFilter(this);
        connect(key, &IBtn::clicked, this, [this, key] { HandleKeyClick(key); });
        // Only the left button clicks; the right one's release shows the key's details.
        connect(key, &IBtn::mouseUp, this, [this, key](Qt::MouseButton button) {
            if (button == Qt::RightButton)
                openKeyDetails(key);
        });
        m_keys.append(key);
    }
    ykqbox->setWidget(pad);
}

IBtn *Tmainkeytutor::keyByCode(const QString &code) const
{
    for (IBtn *key : m_keys) {
        if (key->code() == code)
            return key;
    }
    return nullptr;
}

// Creation step: the handshake fills the tables and the two labels; its
// outcome decides whether the window may open.
void Tmainkeytutor::FormCreate()
{
    // The window's title (its task-bar entry) is the application title;
    // window tools find it by its role, its object name.
    setPromptTitle(keytutortext::applicationTitle());
    setWindowTitle(promptTitle());
    m_mode = Mode::Idle;
    m_closing = false;
    m_startupFailed = false;
    CaptureControl = TCollectCode::kMayRun;
    m_pendingKey.clear();

    HandshakeOutcome outcome = runHandshake(m_link, prompts(),
                                            [] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
    m_startupFailed = outcome.result == HandshakeOutcome::Result::StartupFailed;
    m_tables = std::move(outcome.tables);
    if (!outcome.gjbbCaption.isEmpty())
        lab_gjbb->setText(outcome.gjbbCaption);
    if (!outcome.ykqtypeCaption.isEmpty())
        lab_ykqtype->setText(outcome.ykqtypeCaption);
}

void Tmainkeytutor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void Tmainkeytutor::FormShow()
{
    if (m_startupFailed) {
        requestClose();
        return;
    }

    if (!m_linkMonitor) {
        m_linkMonitor = std::make_unique<linkstate>(m_link, prompts(), this, m_tables.deviceIdentity);
        connect(m_linkMonitor.get(), &linkstate::usbStateChanged, lab_usbstate, &QLabel::setText);
        connect(m_linkMonitor.get(), &linkstate::keypadLockChanged, this, [this](bool locked) {
            m_look->lockKeypad(locked);
            refreshInspection();
        });
        connect(m_linkMonitor.get(), &QThread::finished, this, &Tmainkeytutor::LinkMonitorEnded);
        m_linkMonitor->start();
    }

    if (!LoadPictureSets(m_keyPictures, m_panels, m_environment.packFolders, m_environment.movieFile,
                         devicePixelRatio())) {
        prompts().information(keytutortext::loadPictureFailed());
        m_startupFailed = true;
        requestClose();
        return;
    }

    showKeyLayoutPictures();
    checkScreenResolution(*m_display, prompts());
    // Whatever the screen now offers, the window fits it.
    fitToScreen();
    if (QScreen *screen = this->screen())
        connect(screen, &QScreen::availableGeometryChanged, this, &Tmainkeytutor::fitToScreen);
    if (QWindow *window = windowHandle())
        connect(window, &QWindow::screenChanged, this, [this](QScreen *screen) {
            fitToScreen();
            connect(screen, &QScreen::availableGeometryChanged, this, &Tmainkeytutor::fitToScreen,
                    Qt::UniqueConnection);
        });
    RefreshKeyPictures();

    const bool anyLearned = AnyLearnedKey();
    m_look->showHint(LookRules::Hint::Idle);
    m_look->showDeleteButtons(anyLearned);
    if (!anyLearned && DeleteMode())
        setMode(Mode::Idle);
    m_look->showMode(LookRules::Mode::Idle, anyLearned);
    lab_softver->setText(keytutortext::softwareVersion());
}

// A key's own picture in the window design is its plain look, the same
// picture as its EmptyKeyPictures one: it is taken from the loaded set, so
// that no key picture is decoded twice. The window is not on screen before.
void Tmainkeytutor::showKeyLayoutPictures()
{
    for (IBtn *key : std::as_const(m_keys))
        key->setPicture(m_keyPictures.picture(KeySet::Empty, key->code()));
}

void Tmainkeytutor::RefreshKeyPictures()
{
    QList<IBtn *> buttons = m_keys;
    buttons << beginstudyibtn << delstudykey << delallstudykey << IBtn79 << updateibtn;
    QStringList codes;
    for (const IBtn *button : buttons)
        codes << button->code();

    for (const KeyPictureChange &change : keystatus::RefreshKeyPictures(m_tables.keyStatusList, codes)) {
        IBtn *button = buttons.at(change.button);
        if (change.disableFirst)
            button->setIsEnable(false);
        const KeySet set = change.look == KeyPictureChange::Look::Learned ? KeySet::Learned : KeySet::Assigned;
        button->setPicture(m_keyPictures.picture(set, button->code()));
    }
    describeKeys();
}

void Tmainkeytutor::describeKeys()
{
    for (IBtn *key : std::as_const(m_keys)) {
        const std::optional<KeyState> state = keystatus::KeyStateOf(m_tables.keyStatusList, key->code());
        QString description = keytutortext::keyEmpty();
        if (state == KeyState::Learned)
            description = keytutortext::keyLearned();
        else if (state == KeyState::Assigned)
            description = keytutortext::keyAssigned();
        if (key->accessibleDescription() != description)
            key->setAccessibleDescription(description);
    }
}

bool Tmainkeytutor::eventFilter(QObject *watched, QEvent *event)
{
    auto *key = qobject_cast<IBtn *>(watched);
    const qsizetype index = key ? m_keys.indexOf(key) : -1;
    if (index < 0)
        return QWidget::eventFilter(watched, event);

    if (event->type() == QEvent::FocusIn) {
        // The key with the focus is the keypad's stop in the Tab order.
        for (IBtn *other : std::as_const(m_keys))
            other->setFocusPolicy(other == key ? Qt::TabFocus : Qt::NoFocus);
    } else if (event->type() == QEvent::KeyPress) {
        std::optional<Direction> direction;
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Left:
            direction = Direction::Left;
            break;
        case Qt::Key_Right:
            direction = Direction::Right;
            break;
        case Qt::Key_Up:
            direction = Direction::Up;
            break;
        case Qt::Key_Down:
            direction = Direction::Down;
            break;
        default:
            break;
        }
        if (direction) {
            QList<QRect> places;
            for (const KeypadKey &entry : keypadKeys())
                places << entry.place;
            if (const std::optional<qsizetype> next = nearestPlace(places, index, *direction))
                m_keys.at(*next)->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool Tmainkeytutor::AnyLearnedKey() const
{
    return keystatus::AnyLearnedKey(m_tables.keyStatusList);
}

void Tmainkeytutor::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

bool Tmainkeytutor::FormCloseQuery()
{
    const bool connected = m_link.link_state();
    if (connected && LearnMode()) {
        prompts().information(keytutortext::learningClose());
        return false;
    }
    m_closing = true;
    if (m_linkMonitor && m_linkMonitor->isRunning())
        m_linkMonitor->requestStop();
    return true;
}

void Tmainkeytutor::FormClose()
{
    m_look->stopMovie();
    joinWorkers();
    if (m_startupFailed)
        return;
    m_keyPictures.clear();
    m_panels.clear();
    m_tables = DeviceTables();
    m_pendingKey.clear();
    if (!m_environment.movieFile.isEmpty() && QFile::exists(m_environment.movieFile))
        QFile::remove(m_environment.movieFile);
}

void Tmainkeytutor::joinWorkers()
{
    CaptureControl = TCollectCode::kStopRequested;
    if (m_captureThread)
        m_captureThread->wait();
    if (m_linkMonitor) {
        m_linkMonitor->requestStop();
        m_linkMonitor->wait();
    }
}

void Tmainkeytutor::setMode(Mode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    emit modeChanged(mode);
}

void Tmainkeytutor::requestClose()
{
    // Not from inside the show event: the window is not on screen yet.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void Tmainkeytutor::LinkMonitorEnded()
{
    if (!m_closing)
        close();
    // Closing is refused while learning, and no monitor is left to unlock
    // the keypad: learning can still be stopped, so that EXIT can follow.
    if (!m_closing && LearnMode())
        beginstudyibtn->setEnabled(true);
}

void Tmainkeytutor::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // The window manager moves the window where it can; by hand otherwise.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void Tmainkeytutor::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragOffset && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - *m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void Tmainkeytutor::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragOffset.reset();
    QWidget::mouseReleaseEvent(event);
}

void Tmainkeytutor::IBtn79Click()
{
    close();
}

void Tmainkeytutor::updateibtnClick()
{
    if (LearnMode())
        prompts().information(keytutortext::learningUpdate());
    else if (DeleteMode())
        prompts().information(keytutortext::deletingUpdate());
    else
        prompts().information(keytutortext::noUpdate());
}

void Tmainkeytutor::beginstudyibtnMouseMove()
{
    beginstudyibtn->setCursor(Qt::PointingHandCursor);
}

void Tmainkeytutor::updateibtnMouseMove()
{
    updateibtn->setCursor(Qt::PointingHandCursor);
}

void Tmainkeytutor::delallstudykeyMouseMove()
{
    delallstudykey->setCursor(Qt::PointingHandCursor);
}

void Tmainkeytutor::IBtn79MouseMove()
{
    IBtn79->setCursor(Qt::PointingHandCursor);
}
